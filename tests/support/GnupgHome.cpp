/*
 * Runs the real gpg against a throw-away home folder and points the process at such a home when
 * asked. Everything goes through one gpg call that adds the home, batch mode and an empty
 * passphrase; making keys, exporting, importing and signing only differ in their arguments and
 * scratch files. The destructor stops the daemons before it deletes the folder.
 */
#include "tests/support/GnupgHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

std::unique_ptr<QTemporaryDir> shortTemporaryDir() {
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/fg.XXXXXX"));
    if (dir->isValid())
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

GnupgHome::GnupgHome() : m_dir(shortTemporaryDir()) {}

GnupgHome::GnupgHome(const QString& keyUserId) : GnupgHome() {
    m_keyUserId = keyUserId;
    // Skipped without a folder; m_key then stays empty while m_keyUserId is set, which isValid
    // reports as a failure.
    if (m_dir->isValid())
        m_key = makeKey(keyUserId);
}

GnupgHome::~GnupgHome() {
    if (!m_dir->isValid())
        return;
    // Done while the folder still exists, because gpgconf finds the daemons to stop through that
    // home.
    for (const char* component : {"gpg-agent", "dirmngr"})
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), path(), QStringLiteral("--kill"),
                                                      QString::fromLatin1(component)});
    // An agent told to end may still be removing its sockets for a moment.
    m_dir->setAutoRemove(false);
    QDir dir(path());
    // Up to 100 tries with 20 ms between them, about two seconds; after that the folder is left
    // behind.
    for (int attempt = 0; attempt < 100 && !dir.removeRecursively(); ++attempt)
        QThread::msleep(20);
}

QByteArray GnupgHome::gpg(const QStringList& arguments, bool* ok) const {
    QProcess process;
    process.start(QStringLiteral("gpg"),
                  QStringList{QStringLiteral("--homedir"), path(), QStringLiteral("--batch"), QStringLiteral("--yes"),
                              QStringLiteral("--no-tty"), QStringLiteral("--passphrase"), QString()} +
                      arguments);
    // Gives gpg an end of input at once, so a command that reads its standard input cannot wait
    // for more.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(30000);
    // A start that failed or a run longer than 30 seconds leaves finished false, so it counts as a
    // failure like a non-zero exit code.
    const bool succeeded = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    else if (!succeeded)
        qWarning("gpg %s: %s", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QString GnupgHome::makeKey(const QString& userId, const QStringList& extra, const QString& expiry) {
    bool ok = false;
    gpg(extra + QStringList{QStringLiteral("--quick-gen-key"), userId, QStringLiteral("ed25519"),
                            QStringLiteral("sign"), expiry},
        &ok);
    if (!ok)
        return {};
    const QByteArray listing = gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"), userId});
    for (const QByteArray& line : listing.split('\n')) {
        // The first fpr record belongs to the primary key; counted from 0, field 9 of it is the
        // fingerprint.
        if (line.startsWith("fpr:"))
            return QString::fromLatin1(line.split(':').value(9));
    }
    return {};
}

QByteArray GnupgHome::exportKey(const QString& fingerprint) const {
    return gpg({QStringLiteral("--armor"), QStringLiteral("--export"), fingerprint});
}

bool GnupgHome::import(const QByteArray& keys) const {
    bool ok = false;
    gpg({QStringLiteral("--import"), files().write(QStringLiteral("scratch.import"), keys)}, &ok);
    return ok;
}

QByteArray GnupgHome::sign(const QByteArray& text, const QString& key, const QStringList& mode,
                           const QString& time) const {
    const QString input = files().write(QStringLiteral("scratch.to-sign"), text);
    const QString output = files().filePath(QStringLiteral("scratch.signed"));
    // The '!' after the fingerprint makes gpg use exactly this key and not choose a subkey itself.
    QStringList arguments{QStringLiteral("--local-user"), key + '!', QStringLiteral("--output"), output};
    if (!time.isEmpty())
        arguments += {QStringLiteral("--faked-system-time"), time};
    gpg(arguments + mode + QStringList{input});
    QFile signedFile(output);
    return signedFile.open(QIODevice::ReadOnly) ? signedFile.readAll() : QByteArray();
}

UserKeyring::UserKeyring(const QString& home) : m_saved(qgetenv("GNUPGHOME")) {
    qputenv("GNUPGHOME", QFile::encodeName(home));
}

UserKeyring::~UserKeyring() {
    // A null value means the variable was not set before, so it is removed again instead of being
    // left empty.
    if (m_saved.isNull())
        qunsetenv("GNUPGHOME");
    else
        qputenv("GNUPGHOME", m_saved);
}

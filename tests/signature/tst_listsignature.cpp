#include "signature/ListSignature.h"
#include "signature/SignatureWords.h"
#include "tests/support/GnupgHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using ListSignature::State;
using ListSignature::Verdict;

Q_DECLARE_METATYPE(ListSignature::Verdict)

namespace {

const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n"
                         "60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752  ferrow.iso.torrent\n";
const QByteArray kOtherList = "0000000000000000000000000000000000000000000000000000000000000000  ferrow.iso\n";

// Accepts connections on a loopback port and counts them, closing each at once, until destroyed.
class ConnectionRecorder {
public:
    ConnectionRecorder() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting{m_socket, POLLIN, 0};
                if (::poll(&waiting, 1, 20) > 0) {
                    const int connection = ::accept(m_socket, nullptr, nullptr);
                    if (connection >= 0) {
                        ++m_connections;
                        ::close(connection);
                    }
                }
            }
        });
    }
    ~ConnectionRecorder() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace

class tst_listsignature : public QObject {
    Q_OBJECT

    // The publisher's GnuPG home: it made the keys, so it holds and certifies them.
    std::unique_ptr<GnupgHome> m_publisher;
    // A user who imported the release key without certifying it.
    std::unique_ptr<GnupgHome> m_imported;
    // A user without any key, whose gpg.conf asks for missing keys from a keyserver on a local port.
    std::unique_ptr<GnupgHome> m_stranger;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_releaseKey; // fingerprints
    QString m_oldKey;
    QString m_datedKey;
    std::unique_ptr<ConnectionRecorder> m_keyserver;

    QString path(const QString& name) const { return m_files->filePath(name); }

    // Writes a file and returns its path.
    QString write(const QString& name, const QByteArray& contents) {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qWarning("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

    QByteArray sign(const QByteArray& text, const QString& key, const QStringList& mode, const QString& time = {}) {
        return m_publisher->sign(text, key, mode, time);
    }

    QString home(const QString& who) const {
        if (who == QLatin1String("publisher"))
            return m_publisher->path();
        if (who == QLatin1String("imported"))
            return m_imported->path();
        return m_stranger->path();
    }

    QString signedBy(const QString& who, const QString& key) const {
        return QStringLiteral("list signed by %1 (key %2)").arg(who, key.right(16));
    }

    // Ends the agents (and the stranger's key fetcher) the homes started, then removes the homes.
    void killAgents() {
        m_publisher.reset();
        m_imported.reset();
        m_stranger.reset();
    }

public:
    ~tst_listsignature() override { killAgents(); }

private slots:
    void initTestCase() {
        ListSignature::initialise();
        m_publisher = std::make_unique<GnupgHome>();
        m_imported = std::make_unique<GnupgHome>();
        m_stranger = std::make_unique<GnupgHome>();
        m_files = shortTemporaryDir();
        QVERIFY(m_publisher->isValid() && m_imported->isValid() && m_stranger->isValid() && m_files->isValid());

        m_releaseKey = m_publisher->makeKey(QStringLiteral("Example Release Key <release@example.org>"));
        m_oldKey = m_publisher->makeKey(QStringLiteral("Old Release Key <old@example.org>"));
        // Made in 2020 to last a day: long expired now.
        m_datedKey = m_publisher->makeKey(QStringLiteral("Dated Key <dated@example.org>"),
                                          {QStringLiteral("--faked-system-time"), QStringLiteral("20200101T000000")},
                                          QStringLiteral("1d"));
        QVERIFY(!m_releaseKey.isEmpty() && !m_oldKey.isEmpty() && !m_datedKey.isEmpty());

        QVERIFY(m_imported->import(m_publisher->exportKey(m_releaseKey)));

        m_keyserver = std::make_unique<ConnectionRecorder>();
        QVERIFY(m_keyserver->port() > 0);
        const QByteArray keyserver = "keyserver hkp://127.0.0.1:" + QByteArray::number(m_keyserver->port()) + "\n";
        for (const QString& name : {QStringLiteral("gpg.conf"), QStringLiteral("dirmngr.conf")}) {
            QFile conf(QDir(m_stranger->path()).filePath(name));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write((name == QLatin1String("gpg.conf") ? "auto-key-retrieve\n" : "") + keyserver);
        }
    }

    void cleanupTestCase() { killAgents(); }

    // Each row: a list and the signature beside it, checked in one user's home.
    void check_data() {
        QTest::addColumn<QString>("user");         // publisher, imported, stranger
        QTest::addColumn<QByteArray>("contents");  // the list's bytes
        QTest::addColumn<QString>("detachedName"); // the detached signature's suffix, or empty
        QTest::addColumn<QByteArray>("detached");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QByteArray>("entries"); // the text whose entries count
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("linesOutside"); // lines with text outside a clear-signed message

        const QStringList clear{QStringLiteral("--clearsign")};
        const QStringList binary{QStringLiteral("--detach-sign")};
        const QStringList armoured{QStringLiteral("--armor"), QStringLiteral("--detach-sign")};
        const QByteArray clearSigned = sign(kList, m_releaseKey, clear);
        const QByteArray detached = sign(kList, m_releaseKey, binary);
        const QString release = QStringLiteral("Example Release Key <release@example.org>");
        const QString good = signedBy(release, m_releaseKey);
        const QString altered = QStringLiteral("the list was altered after it was signed");

        QTest::newRow("clear-signed, good")
            << "publisher" << clearSigned << QString() << QByteArray() << Verdict::Valid << kList << good << 0;
        const QByteArray notes = "-- release notes\r\n- not a digest\r\n\r\n" + QByteArray(kList).replace("\n", "\r\n");
        QTest::newRow("clear-signed, CRLF and dash-escaped lines")
            << "publisher" << sign(notes, m_releaseKey, clear) << QString() << QByteArray() << Verdict::Valid << notes
            << good << 0;
        QTest::newRow("detached .sign, good")
            << "publisher" << kList << ".sign" << detached << Verdict::Valid << kList << good << 0;
        QTest::newRow("detached .gpg, good")
            << "publisher" << kList << ".gpg" << detached << Verdict::Valid << kList << good << 0;
        QTest::newRow("detached .sig, good")
            << "publisher" << kList << ".sig" << detached << Verdict::Valid << kList << good << 0;
        QTest::newRow("detached .asc, armoured, good")
            << "publisher" << kList << ".asc" << sign(kList, m_releaseKey, armoured) << Verdict::Valid << kList << good
            << 0;

        QByteArray changed = kList;
        changed[10] = changed[10] == 'a' ? 'b' : 'a';
        QTest::newRow("detached, one byte changed")
            << "publisher" << changed << ".sign" << detached << Verdict::Bad << changed << altered << 0;
        QByteArray changedClear = clearSigned;
        const qsizetype digestAt = changedClear.indexOf(kList.left(16));
        QVERIFY(digestAt > 0);
        changedClear[digestAt] = changedClear[digestAt] == 'a' ? 'b' : 'a';
        QTest::newRow("clear-signed, one byte changed")
            << "publisher" << changedClear << QString() << QByteArray() << Verdict::Bad
            << QByteArray(kList).replace(0, 1, QByteArray(1, changedClear[digestAt])) << altered << 0;

        QTest::newRow("key imported, not certified")
            << "imported" << clearSigned << QString() << QByteArray() << Verdict::NotCertified << kList
            << good + ", key not certified" << 0;
        QTest::newRow("key not in the keyring")
            << "stranger" << kList << ".sig" << detached << Verdict::KeyMissing << kList
            << QStringLiteral("signed by key %1, which is not in your keyring").arg(m_releaseKey) << 0;

        // Lines outside the signed text are no part of the list.
        QTest::newRow("line naming the file after the signature")
            << "publisher" << clearSigned + kOtherList << QString() << QByteArray() << Verdict::Valid << kList << good
            << 1;
        QTest::newRow("line naming the file before the signature")
            << "publisher" << kOtherList + clearSigned << QString() << QByteArray() << Verdict::Valid << kList << good
            << 1;
        // A line slipped in among the armour's headers is no entry either.
        QByteArray header = clearSigned;
        header.insert(header.indexOf("Hash: ") + header.mid(header.indexOf("Hash: ")).indexOf('\n') + 1, kOtherList);
        QTest::newRow("line among the armour headers")
            << "publisher" << header << QString() << QByteArray() << Verdict::Bad << "\n" + kList << altered << 0;
        // Another list the same key signed, appended: its entries must not join this one's.
        // gpg refuses the whole: no verdict, and no text counts.
        const QByteArray secondBlock = sign(kOtherList, m_releaseKey, clear);
        const QList<QByteArray> secondBlockLineList = secondBlock.split('\n');
        const int secondBlockLines =
            static_cast<int>(std::count_if(secondBlockLineList.begin(), secondBlockLineList.end(),
                                           [](const QByteArray& line) { return !line.trimmed().isEmpty(); }));
        QTest::newRow("two signed blocks")
            << "publisher" << clearSigned + secondBlock << QString() << QByteArray() << Verdict::Unchecked
            << QByteArray() << QStringLiteral("the signature could not be checked: Bad data") << secondBlockLines;

        // A signed copy of another list, put where a detached signature belongs, says nothing of this one
        // (gpg would verify the copy and never look at this list).
        QTest::newRow("clear-signed other list as the detached signature")
            << "publisher" << kOtherList << ".asc" << clearSigned << Verdict::Unchecked << kOtherList
            << QStringLiteral("the signature could not be checked: no signature found in the signature file") << 0;

        QTest::newRow("unsigned") << "publisher" << kList << QString() << QByteArray() << Verdict::NotSigned << kList
                                  << QStringLiteral("the list is not signed") << 0;
        QTest::newRow("signature file holding no signature")
            << "publisher" << kList << ".sig" << QByteArray("not a signature\n") << Verdict::Unchecked << kList
            << QStringLiteral("the signature could not be checked: no signature found in the signature file") << 0;

        QTest::newRow("expired key") << "publisher" << sign(kList, m_datedKey, clear, QStringLiteral("20200101T000100"))
                                     << QString() << QByteArray() << Verdict::Expired << kList
                                     << signedBy(QStringLiteral("Dated Key <dated@example.org>"), m_datedKey) +
                                            ", expired"
                                     << 0;

        // Signed by two keys: the best of two good ones decides, but a revoked key's signature is an alarm.
        // (The old key is revoked in revokeOldKey below, after these signatures are made.)
        QTest::newRow("signed by two keys")
            << "imported" << kList << ".sig"
            << detached + sign(kList, m_datedKey, binary, QStringLiteral("20200101T000100")) << Verdict::NotCertified
            << kList << good + ", key not certified" << 0;
        const QByteArray byOldKey = sign(kList, m_oldKey, binary);
        QTest::newRow("revoked key") << "publisher" << kList << ".sig" << byOldKey << Verdict::Revoked << kList
                                     << QStringLiteral("the key was revoked") << 0;
        QTest::newRow("a good and a revoked key's signature")
            << "publisher" << kList << ".sig" << detached + byOldKey << Verdict::Revoked << kList
            << QStringLiteral("the key was revoked") << 0;
        revokeOldKey();
    }
    void check() {
        QFETCH(QString, user);
        QFETCH(QByteArray, contents);
        QFETCH(QString, detachedName);
        QFETCH(QByteArray, detached);
        QFETCH(Verdict, verdict);
        QFETCH(QByteArray, entries);
        QFETCH(QString, words);
        QFETCH(int, linesOutside);

        QTemporaryDir folder(QStringLiteral("/tmp/fg.XXXXXX"));
        QVERIFY(folder.isValid());
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        QVector<QPair<QString, QByteArray>> files{{list, contents}};
        if (!detachedName.isEmpty())
            files.append({list + detachedName, detached});
        for (const auto& [name, bytes] : files) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }

        ListSignature::Options options;
        options.homeDirectory = home(user).toStdString();
        const ListSignature::Result result = ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
        QCOMPARE(result.verdict, verdict);
        QCOMPARE(QByteArray::fromStdString(result.signedText), entries);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
        QCOMPARE(result.linesOutside, linesOutside);
        // The signed text stands in the file from signedTextLine on, dash-escapes aside, so its lines
        // can be named by the file's.
        if (result.clearSigned) {
            const QList<QByteArray> file = contents.split('\n');
            const QList<QByteArray> text = entries.split('\n');
            QVERIFY(result.signedTextLine >= 1 && result.signedTextLine - 1 + text.size() <= file.size());
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                const QByteArray line = file.at(result.signedTextLine - 1 + i);
                QCOMPARE(line.startsWith("- ") ? line.mid(2) : line, text.at(i));
            }
        } else {
            QCOMPARE(result.signedTextLine, 1);
        }
        if (verdict != Verdict::NotSigned)
            QCOMPARE(QString::fromStdString(result.signatureFile.string()), list + detachedName);
        QCOMPARE(ListSignature::isAlarm(result.verdict), verdict == Verdict::Bad || verdict == Verdict::Revoked);
    }

    // Without a home of its own the check uses GNUPGHOME, as gpg does.
    void userKeyringFromEnvironment() {
        const QByteArray clearSigned = sign(kList, m_releaseKey, {QStringLiteral("--clearsign")});
        const QByteArray saved = qgetenv("GNUPGHOME");
        qputenv("GNUPGHOME", QFile::encodeName(m_imported->path()));
        const ListSignature::Result result = ListSignature::verifySigned(clearSigned.toStdString());
        if (saved.isNull())
            qunsetenv("GNUPGHOME");
        else
            qputenv("GNUPGHOME", saved);
        QCOMPARE(result.verdict, Verdict::NotCertified);
        QCOMPARE(QString::fromStdString(result.signatures.at(0).email), QStringLiteral("release@example.org"));
        QCOMPARE(QString::fromStdString(result.signatures.at(0).fingerprint), m_releaseKey);
    }

    // The stranger's gpg.conf asks for missing keys from the keyserver that counts connections. gpg
    // itself goes there; a check never does.
    void keysAreNeverFetched() {
        const QByteArray clearSigned = sign(kList, m_releaseKey, {QStringLiteral("--clearsign")});
        ListSignature::Options options;
        options.homeDirectory = m_stranger->path().toStdString();
        const ListSignature::Result result = ListSignature::verifySigned(clearSigned.toStdString(), options);
        QCOMPARE(result.verdict, Verdict::KeyMissing);
        QCOMPARE(m_keyserver->connections(), 0);

        // The same home, used by gpg itself, does reach the keyserver: the setup above can show a fetch.
        const QString signedFile = write(QStringLiteral("fetch.asc"), clearSigned);
        bool verified = true;
        m_stranger->gpg({QStringLiteral("--verify"), signedFile}, &verified);
        QVERIFY(!verified);
        QTRY_VERIFY_WITH_TIMEOUT(m_keyserver->connections() > 0, 10000);
    }

    // Several signatures: any alarm decides, else the best of the rest.
    void combine_data() {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("deciding");
        auto s = [](State state) { return static_cast<int>(state); };
        QTest::newRow("none") << QList<int>{} << Verdict::NotSigned << -1;
        QTest::newRow("missing, then not certified")
            << QList<int>{s(State::KeyMissing), s(State::NotCertified)} << Verdict::NotCertified << 1;
        QTest::newRow("expired, valid, unchecked")
            << QList<int>{s(State::Expired), s(State::Valid), s(State::Unchecked)} << Verdict::Valid << 1;
        QTest::newRow("valid, then bad") << QList<int>{s(State::Valid), s(State::Bad)} << Verdict::Bad << 1;
        QTest::newRow("revoked, then valid") << QList<int>{s(State::Revoked), s(State::Valid)} << Verdict::Revoked << 0;
        QTest::newRow("revoked, then bad") << QList<int>{s(State::Revoked), s(State::Bad)} << Verdict::Bad << 1;
        QTest::newRow("bad, then revoked") << QList<int>{s(State::Bad), s(State::Revoked)} << Verdict::Bad << 0;
    }
    void combine() {
        QFETCH(QList<int>, states);
        QFETCH(Verdict, verdict);
        QFETCH(int, deciding);
        std::vector<ListSignature::Signature> signatures;
        for (int state : states)
            signatures.push_back({static_cast<State>(state), {}, {}, {}, {}});
        int chosen = -2;
        QCOMPARE(ListSignature::combine(signatures, &chosen), verdict);
        QCOMPARE(chosen, deciding);
    }

private:
    // Revokes the old key with the revocation certificate gpg made with it.
    void revokeOldKey() {
        QFile certificate(QDir(m_publisher->path()).filePath(QStringLiteral("openpgp-revocs.d/%1.rev").arg(m_oldKey)));
        QVERIFY(certificate.open(QIODevice::ReadOnly));
        // gpg guards the certificate against an accidental import with a colon before its armour.
        const QByteArray armour = certificate.readAll().replace(":-----BEGIN", "-----BEGIN");
        QVERIFY(m_publisher->import(armour));
    }
};

QTEST_APPLESS_MAIN(tst_listsignature)
#include "tst_listsignature.moc"

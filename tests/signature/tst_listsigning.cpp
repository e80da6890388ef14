// Signing checksum lists with GnuPG homes the test makes: clear and detached signatures that gpg and our own
// check accept, the key chosen, keys that cannot sign left out, a cancelled or stopped pinentry, and a
// terminal pinentry reached while standard output goes to a file.
#include "signature/ListSignature.h"
#include "signature/ListSigning.h"
#include "signature/ListSigningInternal.h"
#include "tests/support/GnupgHome.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <stop_token>
#include <thread>

using ListSigning::Mode;
using ListSigning::Outcome;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ListSigning::Mode)
Q_DECLARE_METATYPE(ListSigning::Outcome)

namespace {

const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n"
                         "55c97802b397ef4da0d8e2ecf4a8fa33c1f4755da0eacec54c62cacbbcfd9713  sub/notes.txt\n";
const QString kPassphrase = QStringLiteral("correct horse");

ListSigning::Options optionsOf(const GnupgHome& home) {
    ListSigning::Options options;
    options.homeDirectory = home.path().toStdString();
    return options;
}

std::string bytes(const QByteArray& text) {
    return text.toStdString();
}

// A pinentry for home: it appends its arguments and every request it gets to a log, and answers the
// passphrase request with answer (an Assuan line: "D ..." or "ERR ..."), or waits there forever when answer
// is empty. Returns the log's path.
QString installPinentry(const GnupgHome& home, const QByteArray& answer) {
    const QString log = home.files().filePath(QStringLiteral("pinentry.log"));
    const QByteArray onGetpin =
        answer.isEmpty() ? QByteArray("echo waiting >> \"$log\"; exec sleep 600") : "echo '" + answer + "'; echo OK";
    const QString pinentry =
        home.files().writeScript(QStringLiteral("pinentry.sh"), "log='" + QFile::encodeName(log) +
                                                                    "'\n"
                                                                    "echo \"args: $*\" >> \"$log\"\n"
                                                                    "echo \"pid: $$\" >> \"$log\"\n"
                                                                    "echo 'OK ready'\n"
                                                                    "while read -r line; do\n"
                                                                    "  echo \"$line\" >> \"$log\"\n"
                                                                    "  case \"$line\" in\n"
                                                                    "    GETPIN*) " +
                                                                    onGetpin +
                                                                    " ;;\n"
                                                                    "    BYE*) echo OK; exit 0 ;;\n"
                                                                    "    *) echo OK ;;\n"
                                                                    "  esac\n"
                                                                    "done\n");
    home.files().write(QStringLiteral("gpg-agent.conf"), "pinentry-program " + QFile::encodeName(pinentry) + "\n");
    // The agent that made the keys reads it again.
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home.path(), QStringLiteral("--reload"),
                                                  QStringLiteral("gpg-agent")});
    return log;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends the pinentry that log names, when it still waits: gpg-agent 2.2 leaves a pinentry it showed up until
// it is answered, though the gpg that asked is gone.
void endWaitingPinentry(const QString& log) {
    const QByteArray asked = readFile(log);
    const qsizetype at = asked.indexOf("pid: ");
    const pid_t pinentry = at < 0 ? 0 : asked.mid(at + 5, asked.indexOf('\n', at) - at - 5).toInt();
    if (pinentry > 0)
        ::kill(pinentry, SIGKILL);
}

// One of the standard streams put elsewhere for as long as this lives.
class RedirectedStream {
public:
    RedirectedStream(int stream, int to) : m_stream(stream), m_saved(::dup(stream)) {
        m_ok = m_saved >= 0 && to >= 0 && ::dup2(to, stream) == stream;
    }
    ~RedirectedStream() {
        if (m_saved >= 0) {
            ::dup2(m_saved, m_stream);
            ::close(m_saved);
        }
    }
    RedirectedStream(const RedirectedStream&) = delete;
    RedirectedStream& operator=(const RedirectedStream&) = delete;
    bool ok() const { return m_ok; }

private:
    int m_stream;
    int m_saved;
    bool m_ok = false;
};

// GPG_TTY unset for as long as this lives.
class NoGpgTty {
public:
    NoGpgTty() : m_saved(qgetenv("GPG_TTY")) { qunsetenv("GPG_TTY"); }
    ~NoGpgTty() {
        if (!m_saved.isNull())
            qputenv("GPG_TTY", m_saved);
    }
    NoGpgTty(const NoGpgTty&) = delete;
    NoGpgTty& operator=(const NoGpgTty&) = delete;

private:
    QByteArray m_saved;
};

} // namespace

class tst_listsigning : public QObject {
    Q_OBJECT

    // A publisher with two keys that can sign, neither with a passphrase.
    std::unique_ptr<GnupgHome> m_publisher;
    QString m_secondKey;

    // Signs. A failure that comes with signature bytes or a signer reads as Done, so that the test's
    // comparison of the outcome fails: nothing half done is ever handed over.
    static ListSigning::SignResult sign(const QByteArray& text, Mode mode, const QString& key,
                                        const ListSigning::Options& options) {
        ListSigning::SignResult result = ListSigning::sign(bytes(text), mode, key.toStdString(), options);
        if (result.outcome != Outcome::Done && (!result.signature.empty() || !result.fingerprint.empty())) {
            qWarning("a signature came with outcome %d", static_cast<int>(result.outcome));
            result.outcome = Outcome::Done;
        }
        return result;
    }

    // Writes the list (and its detached signature) as a caller would, and runs our own check on it.
    static ListSignature::Result writeAndCheck(const FileTree& folder, const QByteArray& list, Mode mode,
                                               const QByteArray& signature, const GnupgHome& home) {
        const QString path = folder.filePath(QStringLiteral("SHA256SUMS"));
        if (mode == Mode::Clear) {
            folder.write(QStringLiteral("SHA256SUMS"), signature);
        } else {
            folder.write(QStringLiteral("SHA256SUMS"), list);
            folder.write(QStringLiteral("SHA256SUMS.asc"), signature);
        }
        return ListSignature::checkFile(QFile::encodeName(path).toStdString(), home.options());
    }

private slots:
    void initTestCase() {
        m_publisher = std::make_unique<GnupgHome>(releaseKeyUserId);
        QVERIFY(m_publisher->isValid());
        m_secondKey = m_publisher->makeKey(QStringLiteral("Second Key <second@example.org>"));
        QVERIFY(!m_secondKey.isEmpty());
    }
    void cleanupTestCase() { m_publisher.reset(); }

    // A signature gpg accepts and our own check reads as valid, by the key asked for: by fingerprint, by
    // user ID, or the default key (gpg's first secret key), in both modes.
    void signs_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("key");    // asked for
        QTest::addColumn<QString>("signer"); // which of the publisher's keys signs: "release" or "second"
        QTest::newRow("clear, default key") << Mode::Clear << QString() << "release";
        QTest::newRow("detached, default key") << Mode::Detached << QString() << "release";
        QTest::newRow("clear, second key by fingerprint") << Mode::Clear << "second"
                                                          << "second";
        QTest::newRow("detached, second key by fingerprint") << Mode::Detached << "second"
                                                             << "second";
        QTest::newRow("detached, first key by fingerprint") << Mode::Detached << "release"
                                                            << "release";
        QTest::newRow("clear, second key by address") << Mode::Clear << "<second@example.org>"
                                                      << "second";
    }
    void signs() {
        QFETCH(Mode, mode);
        QFETCH(QString, key);
        QFETCH(QString, signer);
        const auto fingerprintOf = [this](const QString& name) {
            return name == QLatin1String("release")  ? m_publisher->key()
                   : name == QLatin1String("second") ? m_secondKey
                                                     : name;
        };
        const QString expected = fingerprintOf(signer);
        const ListSigning::SignResult result = sign(kList, mode, fingerprintOf(key), optionsOf(*m_publisher));
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(QString::fromStdString(result.fingerprint), expected);
        const QByteArray signature = QByteArray::fromStdString(result.signature);
        QVERIFY(signature.startsWith(mode == Mode::Clear ? "-----BEGIN PGP SIGNED MESSAGE-----\n"
                                                         : "-----BEGIN PGP SIGNATURE-----\n"));

        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const ListSignature::Result check = writeAndCheck(folder, kList, mode, signature, *m_publisher);
        QCOMPARE(check.verdict, ListSignature::Verdict::Valid);
        QVERIFY(check.decidingSignature());
        QCOMPARE(QString::fromStdString(check.decidingSignature()->fingerprint), expected);
        QCOMPARE(QByteArray::fromStdString(check.signedText), kList);

        bool verified = false;
        QStringList arguments{QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--verify")};
        if (mode == Mode::Clear)
            arguments << folder.filePath(QStringLiteral("SHA256SUMS"));
        else
            arguments << folder.filePath(QStringLiteral("SHA256SUMS.asc"))
                      << folder.filePath(QStringLiteral("SHA256SUMS"));
        const QByteArray status = m_publisher->gpg(arguments, &verified);
        QVERIFY(verified);
        QVERIFY2(status.contains("[GNUPG:] VALIDSIG " + expected.toLatin1()), status.constData());
        // A detached signature covers the bytes as they are: a changed byte fails.
        if (mode == Mode::Detached) {
            QByteArray changed = kList;
            changed[0] = 'a';
            folder.write(QStringLiteral("SHA256SUMS"), changed);
            m_publisher->gpg(arguments, &verified);
            QVERIFY(!verified);
        }
    }

    // A clear signature does not cover a blank or a tab at the end of a line. gpg 2.2 shows it: a list
    // clear-signed with "ferrow.iso " still verifies once that blank is deleted (checked below), so such a
    // list is refused for clear signing, and signed detached.
    void trailingBlank_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("none") << kList << 0;
        QTest::newRow("blanks inside a name") << QByteArray("d  a b c\nd  x\n") << 0;
        QTest::newRow("a blank, second line") << QByteArray("d  a\nd  b \nd  c \n") << 2;
        QTest::newRow("a tab") << QByteArray("d  a\t\n") << 1;
        QTest::newRow("a blank before CR LF") << QByteArray("d  a\r\nd  b \r\n") << 2;
        QTest::newRow("last line without a line break") << QByteArray("d  a\nd  b ") << 2;
        QTest::newRow("a blank line of blanks") << QByteArray("d  a\n \n") << 2;
    }
    void trailingBlank() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QCOMPARE(ListSigning::lineWithTrailingBlank(bytes(text)), static_cast<std::size_t>(line));
        if (line == 0)
            return;
        const ListSigning::SignResult clear = sign(text, Mode::Clear, {}, optionsOf(*m_publisher));
        QCOMPARE(clear.outcome, Outcome::TrailingBlank);
        QCOMPARE(clear.line, static_cast<std::size_t>(line));
        const ListSigning::SignResult detached = sign(text, Mode::Detached, {}, optionsOf(*m_publisher));
        QCOMPARE(detached.outcome, Outcome::Done);
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        QCOMPARE(
            writeAndCheck(folder, text, Mode::Detached, QByteArray::fromStdString(detached.signature), *m_publisher)
                .verdict,
            ListSignature::Verdict::Valid);
    }
    // Why: what gpg itself makes of a clear-signed text whose trailing blank is deleted.
    void clearSignatureIgnoresTrailingBlanks() {
        const QByteArray signedText =
            m_publisher->sign("d  ferrow.iso \n", m_publisher->key(), {QStringLiteral("--clearsign")});
        QVERIFY(signedText.contains("d  ferrow.iso \n"));
        QByteArray altered = signedText;
        altered.replace("d  ferrow.iso \n", "d  ferrow.iso\n");
        bool verified = false;
        m_publisher->gpg(
            {QStringLiteral("--verify"), m_publisher->files().write(QStringLiteral("altered.asc"), altered)},
            &verified);
        QVERIFY(verified);
    }

    // Only keys that can sign: not a public key alone, nor one revoked, expired or disabled.
    void signingKeys() {
        GnupgHome home;
        QVERIFY(home.isValid());
        const QString plain = home.makeKey(QStringLiteral("Plain Key <plain@example.org>"));
        const QString expiring =
            home.makeKey(QStringLiteral("Expiring Key <expiring@example.org>"), {}, QStringLiteral("2y"));
        const QString expired = home.makeKey(QStringLiteral("Expired Key <expired@example.org>"),
                                             {QStringLiteral("--faked-system-time"), QStringLiteral("20200101T000000")},
                                             QStringLiteral("1y"));
        const QString revoked = home.makeKey(QStringLiteral("Revoked Key <revoked@example.org>"));
        const QString disabled = home.makeKey(QStringLiteral("Disabled Key <disabled@example.org>"));
        for (const QString& key : {plain, expiring, expired, revoked, disabled})
            QVERIFY(!key.isEmpty());
        QVERIFY(home.import(m_publisher->exportKey(m_publisher->key())));
        // The revocation certificate gpg made with the key, its armour's first line guarded by a colon.
        QByteArray revocation = readFile(home.files().filePath(QStringLiteral("openpgp-revocs.d/%1.rev").arg(revoked)));
        revocation.replace(":-----BEGIN PGP PUBLIC KEY BLOCK-----", "-----BEGIN PGP PUBLIC KEY BLOCK-----");
        QVERIFY(home.import(revocation));
        bool ok = false;
        home.gpg({QStringLiteral("--edit-key"), disabled, QStringLiteral("disable"), QStringLiteral("quit")}, &ok);
        QVERIFY(ok);
        // One more user ID on the plain key.
        home.gpg({QStringLiteral("--quick-add-uid"), plain, QStringLiteral("Plain Again <again@example.org>")}, &ok);
        QVERIFY(ok);

        const ListSigning::KeyList list = ListSigning::signingKeys(optionsOf(home));
        QCOMPARE(list.outcome, Outcome::Done);
        QCOMPARE(list.keys.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(list.keys[0].fingerprint), plain);
        // In gpg's order: the primary user ID first, which for gpg is the one with the latest self-signature.
        QCOMPARE(list.keys[0].userIds,
                 (std::vector<std::string>{"Plain Again <again@example.org>", "Plain Key <plain@example.org>"}));
        QCOMPARE(list.keys[0].expires, std::int64_t{0});
        QCOMPARE(QString::fromStdString(list.keys[1].fingerprint), expiring);
        QCOMPARE(list.keys[1].userIds, std::vector<std::string>{"Expiring Key <expiring@example.org>"});
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(list.keys[1].expires > now + 365 * 86400 && list.keys[1].expires < now + 3 * 366 * 86400);

        // None of those left out signs, asked for by name.
        for (const QString& key : {expired, revoked, disabled, m_publisher->key()}) {
            const ListSigning::SignResult result = sign(kList, Mode::Detached, key, optionsOf(home));
            QCOMPARE(result.outcome, Outcome::NoSecretKey);
        }
    }

    // What comes back when there is nothing to sign with or the signing program cannot run: a code, and no
    // signature.
    void cannotSign_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withHelper");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("no key at all, default key") << QString() << true << Outcome::NoSecretKey;
        QTest::newRow("no key at all, a key asked for") << "release@example.org" << true << Outcome::NoSecretKey;
        QTest::newRow("no signing program") << QString() << false << Outcome::GnupgNotRun;
    }
    void cannotSign() {
        QFETCH(QString, key);
        QFETCH(bool, withHelper);
        QFETCH(Outcome, outcome);
        GnupgHome home;
        QVERIFY(home.isValid());
        // The publisher's public key alone.
        QVERIFY(home.import(m_publisher->exportKey(m_publisher->key())));
        ListSigning::Options options = optionsOf(home);
        if (!withHelper)
            options.helper = home.files().filePath(QStringLiteral("missing")).toStdString();
        for (const Mode mode : {Mode::Clear, Mode::Detached})
            QCOMPARE(sign(kList, mode, key, options).outcome, outcome);
        if (!withHelper)
            QCOMPARE(ListSigning::signingKeys(options).outcome, outcome);
        else
            QVERIFY(ListSigning::signingKeys(options).keys.empty());
    }

    // A key with a passphrase: gpg-agent asks through its pinentry, and the user cancels.
    void cancelledPinentry() {
        GnupgHome home;
        QVERIFY(home.isValid());
        const QString key = home.makeKey(QStringLiteral("Guarded Key <guarded@example.org>"),
                                         {QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                          QStringLiteral("--passphrase"), kPassphrase});
        QVERIFY(!key.isEmpty());
        const QString log = installPinentry(home, "ERR 83886179 Operation cancelled <Pinentry>");
        for (const Mode mode : {Mode::Clear, Mode::Detached}) {
            const ListSigning::SignResult result = sign(kList, mode, key, optionsOf(home));
            QVERIFY2(result.outcome == Outcome::Cancelled, result.problem.c_str());
        }
        QVERIFY(readFile(log).contains("GETPIN"));
        // The pinentry's answer to a wrong passphrase, three times: gpg's reason.
        installPinentry(home, "D wrong");
        const ListSigning::SignResult wrong = sign(kList, Mode::Detached, key, optionsOf(home));
        QCOMPARE(wrong.outcome, Outcome::Failed);
        QVERIFY(!wrong.problem.empty());
    }

    // With standard output going to a file and a terminal on standard input, the pinentry is told that
    // terminal (as the window's own pinentry would be told the display), and the key's passphrase signs.
    void terminalReachesPinentry() {
        GnupgHome home;
        QVERIFY(home.isValid());
        const QString key = home.makeKey(QStringLiteral("Guarded Key <guarded@example.org>"),
                                         {QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                          QStringLiteral("--passphrase"), kPassphrase});
        QVERIFY(!key.isEmpty());
        const QString log = installPinentry(home, "D " + kPassphrase.toLatin1());

        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        const QByteArray terminalName = ::ptsname(terminal);
        const int user = ::open(terminalName.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(user >= 0);
        const int listFile = ::open(QFile::encodeName(home.files().filePath(QStringLiteral("LIST"))).constData(),
                                    O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ListSigning::SignResult result;
        std::string found;
        {
            NoGpgTty noGpgTty;
            RedirectedStream input(STDIN_FILENO, user);
            RedirectedStream output(STDOUT_FILENO, listFile);
            QVERIFY(input.ok() && output.ok());
            QVERIFY(!::isatty(STDOUT_FILENO));
            found = ListSigning::terminalForPinentry();
            result = sign(kList, Mode::Clear, key, optionsOf(home));
        }
        ::close(listFile);
        ::close(user);
        ::close(terminal);
        QCOMPARE(QByteArray::fromStdString(found), terminalName);
        QVERIFY2(result.outcome == Outcome::Done, result.problem.c_str());
        QCOMPARE(QString::fromStdString(result.fingerprint), key);
        const QByteArray asked = readFile(log);
        QVERIFY2(asked.contains("--ttyname " + terminalName) || asked.contains("OPTION ttyname=" + terminalName),
                 asked.constData());
        QVERIFY(asked.contains("GETPIN"));

        // GPG_TTY the user set is theirs: nothing is put in its place.
        qputenv("GPG_TTY", "/dev/pts/none");
        const std::string whenSet = ListSigning::terminalForPinentry();
        qunsetenv("GPG_TTY");
        QVERIFY(whenSet.empty());
    }

    // Stopped while the pinentry waits: the answer comes at once, with no signature.
    void stopWhilePinentryWaits() {
        GnupgHome home;
        QVERIFY(home.isValid());
        const QString key = home.makeKey(QStringLiteral("Guarded Key <guarded@example.org>"),
                                         {QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                          QStringLiteral("--passphrase"), kPassphrase});
        QVERIFY(!key.isEmpty());
        const QString log = installPinentry(home, {});
        ListSigning::SignResult result;
        QElapsedTimer clock;
        // Stopped and joined when the test ends early, too.
        std::jthread signing([&](std::stop_token stop) {
            ListSigning::Options options = optionsOf(home);
            options.stop = stop;
            result = sign(kList, Mode::Detached, key, options);
        });
        QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("waiting"), 30000);
        clock.start();
        // Ended on every way out of the test.
        const auto ending = qScopeGuard([&] { endWaitingPinentry(log); });
        signing.request_stop();
        signing.join();
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(result.outcome, Outcome::Stopped);
        QVERIFY(result.signature.empty());
    }

    // The signing program's answers come back whole, and an answer cut short, with bytes after its end or
    // with an outcome out of range is refused: a signature is never taken from a broken answer.
    void answers() {
        ListSigning::SignResult signedList;
        signedList.outcome = Outcome::Done;
        signedList.fingerprint = "0123456789ABCDEF0123456789ABCDEF01234567";
        signedList.signature = "-----BEGIN PGP SIGNATURE-----\n...\n";
        const std::string frame = ListSigning::Internal::encode(signedList);
        const std::optional<ListSigning::SignResult> back = ListSigning::Internal::decodeSignResult(frame);
        QVERIFY(back);
        QCOMPARE(back->signature, signedList.signature);
        QCOMPARE(back->fingerprint, signedList.fingerprint);
        for (std::size_t length = 0; length < frame.size(); ++length)
            QVERIFY(!ListSigning::Internal::decodeSignResult(frame.substr(0, length)));
        QVERIFY(!ListSigning::Internal::decodeSignResult(frame + "x"));
        std::string outOfRange = frame;
        outOfRange[4] = 0x7f;
        QVERIFY(!ListSigning::Internal::decodeSignResult(outOfRange));

        ListSigning::KeyList keys;
        keys.keys.push_back({"0123456789ABCDEF0123456789ABCDEF01234567", {"A <a@example.org>", "B"}, 1893456000});
        const std::string listFrame = ListSigning::Internal::encode(keys);
        const std::optional<ListSigning::KeyList> listBack = ListSigning::Internal::decodeKeyList(listFrame);
        QVERIFY(listBack && listBack->keys.size() == 1);
        QCOMPARE(listBack->keys[0].userIds, keys.keys[0].userIds);
        QCOMPARE(listBack->keys[0].expires, std::int64_t{1893456000});
        for (std::size_t length = 0; length < listFrame.size(); ++length)
            QVERIFY(!ListSigning::Internal::decodeKeyList(listFrame.substr(0, length)));
        QVERIFY(!ListSigning::Internal::decodeKeyList(listFrame + "x"));
    }

    // A time limit ends a pinentry that waits.
    void timeLimit() {
        GnupgHome home;
        QVERIFY(home.isValid());
        const QString key = home.makeKey(QStringLiteral("Guarded Key <guarded@example.org>"),
                                         {QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                          QStringLiteral("--passphrase"), kPassphrase});
        QVERIFY(!key.isEmpty());
        const QString log = installPinentry(home, {});
        ListSigning::Options options = optionsOf(home);
        options.timeLimit = 3s;
        const ListSigning::SignResult result = sign(kList, Mode::Clear, key, options);
        endWaitingPinentry(log);
        QCOMPARE(result.outcome, Outcome::TimedOut);
        QVERIFY(result.signature.empty());
    }
};

QTEST_GUILESS_MAIN(tst_listsigning)
#include "tst_listsigning.moc"

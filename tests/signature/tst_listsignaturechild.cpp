// The check's child process: a gpg that fails or hangs, a check stopped or out of time, a checking program
// that cannot start or answers nonsense, and the program dying under a check. Whatever happens, the check
// answers in time and leaves no process behind.
#include "signature/ListSignature.h"
#include "signature/ResultFraming.h"
#include "signature/SignatureWords.h"
#include "tests/support/FileTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stop_token>
#include <thread>

using ListSignature::Reason;
using ListSignature::Verdict;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ListSignature::Verdict)
Q_DECLARE_METATYPE(ListSignature::Reason)

namespace {

const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n";
// Enough for the check to hand it to gpg; gpg itself never gets that far in these tests.
const QByteArray kSignature = "-----BEGIN PGP SIGNATURE-----\n\niHUEABYKAB0WIQQ=\n-----END PGP SIGNATURE-----\n";

// The processes whose command line or environment holds marker, this one aside.
QList<int> processesWith(const QByteArray& marker) {
    QList<int> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || pid == ::getpid())
            continue;
        for (const char* name : {"cmdline", "environ"}) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(entry, QLatin1String(name)));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(marker)) {
                found.append(pid);
                break;
            }
        }
    }
    return found;
}

} // namespace

class tst_listsignaturechild : public QObject {
    Q_OBJECT

    // A short path, as GnuPG's homes have.
    FileTree m_files{std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/fg.XXXXXX"))};
    // In the name of every script, and in the environment of what it starts: how its processes are found.
    QByteArray m_marker;
    QString m_list;

    // Writes an executable script and returns its path.
    QString script(const QString& name, const QByteArray& body) {
        return m_files.writeScript(name + QLatin1Char('-') + QString::fromLatin1(m_marker), body);
    }

    // A gpg that stays silent for a minute, at once or once GPGME has its version.
    QString hangingGpg(bool answersVersion) {
        return script(answersVersion ? QStringLiteral("gpg-hangs-checking") : QStringLiteral("gpg-hangs"),
                      "FERROW_TEST_MARKER=" + m_marker + "; export FERROW_TEST_MARKER\n" +
                          (answersVersion ? "case \"$1\" in --version) exec gpg --version ;; esac\n" : "") +
                          "sleep 60\nexit 2\n");
    }

    // A list with a signature beside it, in a folder of its own.
    QString signedList(const QString& name) {
        const QString list = m_files.write(name, kList);
        m_files.write(name + ".asc", kSignature);
        return list;
    }

    ListSignature::Options options() const {
        ListSignature::Options options;
        // A folder that exists: the keyring is never read in these tests.
        options.homeDirectory = m_files.path().toStdString();
        return options;
    }

    static ListSignature::Result check(const QString& list, const ListSignature::Options& options) {
        return ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_files.isValid());
        m_marker = "ferrow-marker-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        m_list = signedList(QStringLiteral("SHA256SUMS"));
    }

    // Nothing a check started outlives it.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(processesWith(m_marker).isEmpty(), 2000); }

    // The checking program is found from a test program deep in the build tree.
    void defaultHelper() {
        const QFileInfo helper(QString::fromStdString(ListSignature::defaultHelper().string()));
        QVERIFY2(helper.isExecutable(), qPrintable(helper.filePath()));
        QCOMPARE(helper.fileName(), QStringLiteral("ferrow-md5-verify"));
    }

    // A gpg that fails on everything, "--version" too: nothing signed can be checked, but a list without
    // a signature needs no gpg.
    void gnupgFails_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("beside"); // the .sig's bytes; none when empty
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QByteArray>("entries");
        QTest::newRow("detached signature")
            << kList << kSignature << Verdict::Unchecked << Reason::GnupgNotRun << kList;
        QTest::newRow("clear signature") << "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + kList + kSignature
                                         << QByteArray() << Verdict::Unchecked << Reason::GnupgNotRun << QByteArray();
        QTest::newRow("unsigned") << kList << QByteArray() << Verdict::NotSigned << Reason::None << kList;
        QTest::newRow("junk beside it") << kList << QByteArray("junk\n") << Verdict::NotSigned << Reason::None << kList;
    }
    void gnupgFails() {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, beside);
        QFETCH(Verdict, verdict);
        QFETCH(Reason, reason);
        QFETCH(QByteArray, entries);
        FileTree folder(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/fg.XXXXXX")));
        QVERIFY(folder.isValid());
        const QString list = folder.write(QStringLiteral("MD5SUMS"), contents);
        if (!beside.isEmpty())
            folder.write(QStringLiteral("MD5SUMS.sig"), beside);
        ListSignature::Options options = this->options();
        options.engineFileName = script(QStringLiteral("gpg-fails"), "exit 2\n").toStdString();
        const ListSignature::Result result = check(list, options);
        QCOMPARE(result.verdict, verdict);
        QCOMPARE(result.reason, reason);
        QCOMPARE(QByteArray::fromStdString(result.signedText), entries);
        if (reason == Reason::GnupgNotRun)
            QCOMPARE(QString::fromStdString(SignatureWords::describe(result)),
                     QStringLiteral("GnuPG could not be run"));
    }

    // A gpg that never answers: the check ends by its time limit, or by the deadline shared with other
    // checks when that comes first, and kills gpg.
    void gnupgHangs_data() {
        QTest::addColumn<bool>("answersVersion");
        QTest::addColumn<int>("limit");      // ms
        QTest::addColumn<int>("deadlineIn"); // ms from now; -1: none
        // ms the check may take: its limit and a margin for a loaded machine (a sanitizer build beside it),
        // far below the time the hanging gpg would take, and below the limit the row does not use.
        QTest::addColumn<int>("within");
        QTest::addColumn<QString>("words");
        QTest::newRow("at --version") << false << 1000 << -1 << 4000
                                      << QStringLiteral("GnuPG could not be run: no answer within 1 s");
        QTest::newRow("checking") << true << 1000 << -1 << 4000
                                  << QStringLiteral("GnuPG could not be run: no answer within 1 s");
        QTest::newRow("shared deadline first")
            << true << 10000 << 700 << 3700 << QStringLiteral("GnuPG could not be run: no answer within 0.7 s");
        QTest::newRow("shared deadline past")
            << true << 10000 << 0 << 3000 << QStringLiteral("GnuPG could not be run: no answer within 0 s");
    }
    void gnupgHangs() {
        QFETCH(bool, answersVersion);
        QFETCH(int, limit);
        QFETCH(int, deadlineIn);
        QFETCH(int, within);
        QFETCH(QString, words);
        ListSignature::Options options = this->options();
        options.engineFileName = hangingGpg(answersVersion).toStdString();
        options.timeLimit = std::chrono::milliseconds(limit);
        const ListSignature::Clock::time_point start = ListSignature::Clock::now();
        if (deadlineIn >= 0)
            options.deadline = start + std::chrono::milliseconds(deadlineIn);
        QElapsedTimer clock;
        clock.start();
        const ListSignature::Result result = check(m_list, options);
        QVERIFY2(clock.elapsed() < within, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.verdict, Verdict::Unchecked);
        QCOMPARE(result.reason, Reason::TimedOut);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
        QVERIFY(!ListSignature::allowsGreen(result.verdict));
    }

    // Stopped from another thread while gpg hangs: the check ends at once, and so does gpg.
    void stop() {
        ListSignature::Options options = this->options();
        options.engineFileName = hangingGpg(true).toStdString();
        std::stop_source stop;
        options.stop = stop.get_token();
        QElapsedTimer clock;
        clock.start();
        std::jthread stopper([&stop, this] {
            // Once gpg runs: the check is well under way.
            for (int i = 0; i < 200 && processesWith(m_marker).size() < 2; ++i)
                std::this_thread::sleep_for(20ms);
            stop.request_stop();
        });
        const ListSignature::Result result = check(m_list, options);
        stopper.join();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.verdict, Verdict::Unchecked);
        QCOMPARE(result.reason, Reason::Cancelled);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)),
                 QStringLiteral("the signature check was cancelled"));
    }

    // The program dies while a check runs (here a child of the test that is killed): the checking program
    // kills its group, gpg included.
    void programDies() {
        ListSignature::Options options = this->options();
        options.engineFileName = hangingGpg(true).toStdString();
        options.timeLimit = 60s;
        const std::string list = QFile::encodeName(m_list).toStdString();
        const pid_t program = ::fork();
        QVERIFY(program >= 0);
        if (program == 0) {
            ListSignature::checkFile(list, options);
            ::_exit(0);
        }
        // Killed and reaped however the test ends.
        const std::unique_ptr<const pid_t, void (*)(const pid_t*)> dies(&program, [](const pid_t* pid) {
            ::kill(*pid, SIGKILL);
            int status = 0;
            ::waitpid(*pid, &status, 0);
        });
        // The checking program, the gpg script and its sleep.
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(m_marker).size() >= 3, 10000);
        ::kill(program, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(m_marker).isEmpty(), 2000);
    }

    // A checking program that cannot be run, dies, or answers nonsense: no verdict.
    void helperFails_data() {
        QTest::addColumn<QByteArray>("body"); // the script standing for the checking program; empty: none
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("nonsense") << QByteArray("echo 'all good'\n");
        QTest::newRow("killed") << QByteArray("kill -9 $$\n");
        QTest::newRow("answer cut short") << QByteArray("printf 'FMV\\001\\001\\000'\n");
        QTest::newRow("silent") << QByteArray("exit 0\n");
    }
    void helperFails() {
        QFETCH(QByteArray, body);
        ListSignature::Options options = this->options();
        options.helper = body.isEmpty() ? m_files.filePath(QStringLiteral("no-such-helper")).toStdString()
                                        : script(QStringLiteral("helper"), body).toStdString();
        const ListSignature::Result result = check(m_list, options);
        QCOMPARE(result.verdict, Verdict::Unchecked);
        QCOMPARE(result.reason, Reason::GnupgNotRun);
        QVERIFY(result.signedText.empty());
    }

    // The answer's framing: every field comes back, and anything but one whole frame is refused.
    void framing() {
        ListSignature::Result result;
        result.verdict = Verdict::Bad;
        result.reason = Reason::None;
        ListSignature::Part part;
        part.file = "/lists/MD5SUMS.asc";
        part.kind = ListSignature::Part::Kind::Checked;
        part.signatures.push_back({ListSignature::State::Bad, "Name", "name@example.org", "0123ABCD", "problem"});
        result.parts = {part, {"/lists/MD5SUMS.sig", false, ListSignature::Part::Kind::NotOpenPgp, {}, {}}};
        result.signatures = part.signatures;
        result.deciding = 0;
        result.signatureFile = part.file;
        result.clearSigned = true;
        result.signedText = std::string("text\0with a NUL\n", 16);
        result.signedTextLine = 4;
        result.linesOutside = 2;
        result.problem = "Bad data";
        result.keyringFolder = "/home/user/.gnupg";
        result.contentDigest = std::string(64, 'a');
        result.timeLimit = 1500ms;
        const std::string frame = ListSignature::Framing::encode(result);

        const std::optional<ListSignature::Result> back = ListSignature::Framing::decode(frame);
        QVERIFY(back);
        QCOMPARE(ListSignature::Framing::encode(*back), frame);
        QCOMPARE(back->signedText, result.signedText);
        QCOMPARE(back->parts.at(0).signatures.at(0).email, std::string("name@example.org"));

        for (std::size_t length = 0; length < frame.size(); ++length)
            QVERIFY2(!ListSignature::Framing::decode(frame.substr(0, length)), qPrintable(QString::number(length)));
        QVERIFY(!ListSignature::Framing::decode(frame + '\0'));
        // The verdict (the byte after the opening mark) out of range; the first part's name longer than the frame.
        std::string changed = frame;
        changed[4] = 9;
        QVERIFY(!ListSignature::Framing::decode(changed));
        changed = frame;
        changed[13] = '\x7f';
        QVERIFY(!ListSignature::Framing::decode(changed));
        // The deciding signature out of range.
        ListSignature::Result pointing = result;
        pointing.deciding = 1;
        QVERIFY(!ListSignature::Framing::decode(ListSignature::Framing::encode(pointing)));
    }
};

QTEST_APPLESS_MAIN(tst_listsignaturechild)
#include "tst_listsignaturechild.moc"

#include "app/mainwindow/DigestRunner.h"
#include "checksum/engine/OpenSslHashService.h"
#include "checksum/engine/basMD5.h"
#include "tests/support/FileTree.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace {
// These tests let no events run while a digest works, and nothing is waited for.
const auto noYield = [] {};
const auto noWait = [](const std::function<bool()>& ready, std::chrono::steady_clock::time_point) { return ready(); };

// A test file's path, as the file system names it.
std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString stateName(DigestColours::State s) {
    switch (s) {
    case DigestColours::State::Empty:
        return QStringLiteral("Empty");
    case DigestColours::State::Running:
        return QStringLiteral("Running");
    case DigestColours::State::Holds:
        return QStringLiteral("Holds");
    case DigestColours::State::Failed:
        return QStringLiteral("Failed");
    }
    return QString();
}

// A row that writes down each step the sequence takes; showPath can be made to throw.
class LoggingRow : public DigestRunner::Row {
public:
    explicit LoggingRow(QStringList& log) : m_log(log) {}
    void clear() override { m_log << QStringLiteral("clear"); }
    void setState(DigestColours::State s) override { m_log << "state " + stateName(s); }
    void showPath(const QString& path, const std::optional<std::filesystem::path>&) override {
        if (pathFails)
            throw std::runtime_error("no path field");
        m_log << "path " + path;
    }
    void showDigest(const QString& digest) override { m_log << "digest " + digest; }
    void reportError(const Md5Error& error) override { m_log << "error " + QString::number(error.number()); }
    void settled(DigestColours::State s) override { m_log << "settled " + stateName(s); }
    bool pathFails = false;

protected:
    QStringList& m_log;
};

// A row that is not ready to be read until told, and then wants a SHA-256 too.
class WaitingRow final : public LoggingRow {
public:
    using LoggingRow::LoggingRow;
    bool readyToRead() const override { return ready; }
    std::vector<Algorithm> otherAlgorithms() const override {
        m_log << QStringLiteral("others asked");
        return ready ? std::vector<Algorithm>{Algorithm::Sha256} : std::vector<Algorithm>{};
    }
    void showOthers(const std::map<Algorithm, QString>& digests) override {
        for (const auto& [algorithm, digest] : digests)
            m_log << "other " + QString::fromUtf8(Algorithms::displayName(algorithm));
    }
    bool ready = false;
};
} // namespace

class tst_digestrunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void progressText_data();
    void progressText();
    void progressPace();
    void progressGoesOnErrorAndCancel();
    void sequence_data();
    void sequence();
    void waitBeforeTheRead_data();
    void waitBeforeTheRead();
    void skippedStartUpStepIsLogged_data();
    void skippedStartUpStepIsLogged();

private:
    // Shared by the tests, which only read from it; names never written here, such as "missing",
    // serve as the files that cannot be opened.
    FileTree m_dir;
    QString m_file; // 1 MiB: the digest reports its progress many times
    OpenSslHashService m_hash;
};

// Qt Test runs this once before the other tests and runs none of them if it fails, so they can
// rely on m_file being set.
void tst_digestrunner::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_file = m_dir.write(QStringLiteral("mebibyte.bin"), QByteArray(1 << 20, 'm'));
}

// Speeds are in units of 1,000,000 bytes a second, rounded to the nearest whole number with a half
// going up: 5,000,000 bytes in 2 s is 2.5 and shows as 3.
void tst_digestrunner::progressText_data() {
    QTest::addColumn<quint64>("done");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<qint64>("elapsedNs");
    QTest::addColumn<QString>("text");
    // With no time elapsed there is no speed to work out, so neither share nor speed is shown.
    QTest::newRow("at the start") << quint64(0) << quint64(1000) << qint64(0) << QStringLiteral("Reading\u2026");
    // 612 of 1,423 is 43.01 %, shown as 43, and one second makes the speed equal to the amount
    // read.
    QTest::newRow("share and speed") << quint64(612'000'000) << quint64(1'423'000'000) << qint64(1'000'000'000)
                                     << QStringLiteral("Reading\u2026 43 % \u00B7 612 MB/s");
    // The speed must be scaled to a full second: 50 MB in 0.5 s is 100 MB/s, not 50.
    QTest::newRow("half a second") << quint64(50'000'000) << quint64(100'000'000) << qint64(500'000'000)
                                   << QStringLiteral("Reading\u2026 50 % \u00B7 100 MB/s");
    // 4,096 bytes in 1 ms is 4.096 MB/s, shown as 4.
    QTest::newRow("all of it") << quint64(4096) << quint64(4096) << qint64(1'000'000)
                               << QStringLiteral("Reading\u2026 100 % \u00B7 4 MB/s");
    // A /proc file reports no size, a growing one passes it: the amount read instead of a share.
    QTest::newRow("size unknown") << quint64(5'000'000) << quint64(0) << qint64(2'000'000'000)
                                  << QStringLiteral("Reading\u2026 5 MB \u00B7 3 MB/s");
    // As a share this would be about 732,422 %, so a size already passed is treated like an
    // unknown one.
    QTest::newRow("past the size") << quint64(30'000'000) << quint64(4096) << qint64(1'000'000'000)
                                   << QStringLiteral("Reading\u2026 30 MB \u00B7 30 MB/s");
}

void tst_digestrunner::progressText() {
    QFETCH(quint64, done);
    QFETCH(quint64, size);
    QFETCH(qint64, elapsedNs);
    QFETCH(QString, text);
    QCOMPARE(DigestRunner::progressText(done, size, elapsedNs), text);
}

void tst_digestrunner::progressPace() {
    // A clock that moves 100 ms at each look: the text may change only at every third look or later.
    DigestRunner runner(m_hash, noYield, noYield, noWait);
    std::int64_t now = 0;
    runner.setClock([&] { return now += 100'000'000; });
    QList<std::int64_t> shownAt;
    QStringList texts;
    connect(&runner, &DigestRunner::progressChanged, this, [&](DigestRunner::Slot slot, const QString& text) {
        QCOMPARE(slot, DigestRunner::SecondFile);
        shownAt << now;
        texts << text;
    });
    const auto ticket = runner.newTicket(DigestRunner::SecondFile);
    const std::int64_t start = now;
    QCOMPARE(runner.digest(pathOf(m_file), ticket),
             QString::fromLatin1(
                 QCryptographicHash::hash(QByteArray(1 << 20, 'm'), QCryptographicHash::Md5).toHex().toUpper()));
    QVERIFY2(texts.size() >= 4, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.first(), QStringLiteral("Reading\u2026"));
    QCOMPARE(texts.last(), QString()); // gone at the end
    int lastPercent = -1;
    for (qsizetype i = 1; i + 1 < texts.size(); ++i) {
        QVERIFY(shownAt.at(i) - shownAt.at(i - 1) >= DigestRunner::progressIntervalNs); // at most 4 a second
        const QStringList words = texts.at(i).split(QLatin1Char(' '));
        QCOMPARE(words.size(), 6); // Reading… N % · S MB/s
        const int percent = words.at(1).toInt();
        QVERIFY(percent >= lastPercent && percent <= 100);
        lastPercent = percent;
        // 1 MiB over the fake time elapsed so far can be no faster than 1 MiB in 100 ms.
        QVERIFY(words.at(4).toInt() <= 11);
    }
    QVERIFY(shownAt.last() > start);
}

void tst_digestrunner::progressGoesOnErrorAndCancel() {
    DigestRunner runner(m_hash, noYield, noYield, noWait);
    QStringList texts;
    connect(&runner, &DigestRunner::progressChanged, this,
            [&](DigestRunner::Slot, const QString& text) { texts << text; });

    // A digest that fails.
    const auto first = runner.newTicket(DigestRunner::FirstFile);
    QVERIFY_THROWS_EXCEPTION(Md5Error, runner.digest(pathOf(m_dir.filePath("missing")), first));
    QCOMPARE(texts.last(), QString());

    // A digest superseded in its middle: it stops at its next yield and its progress goes.
    texts.clear();
    int yields = 0;
    DigestRunner::Ticket ticket{};
    DigestRunner cancelling(
        m_hash,
        [&] {
            if (++yields == 100)
                cancelling.newTicket(DigestRunner::FirstFile);
        },
        noYield, noWait);
    connect(&cancelling, &DigestRunner::progressChanged, this,
            [&](DigestRunner::Slot, const QString& text) { texts << text; });
    ticket = cancelling.newTicket(DigestRunner::FirstFile);
    QVERIFY_THROWS_EXCEPTION(DigestCancelled, cancelling.digest(pathOf(m_file), ticket));
    QCOMPARE(yields, 100);
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.last(), QString());
}

// The one digest sequence, step by step: start-up and the commands differ only where they are meant to.
void tst_digestrunner::sequence_data() {
    QTest::addColumn<bool>("startUp");
    QTest::addColumn<QString>("file"); // "": nothing chosen; "?": a name that cannot be opened
    QTest::addColumn<QStringList>("steps");
    const QString upper =
        QString::fromLatin1(QCryptographicHash::hash(QByteArray(1 << 20, 'm'), QCryptographicHash::Md5).toHex())
            .toUpper();
    const QString lower = upper.toLower();
    // Taken from the constant because the values of errno names differ between platforms.
    const QString errorNumber = QString::number(ENOENT);
    // The commands follow the case the window shows (capitals here) and report a failure, which ends them.
    QTest::newRow("command holds") << false << "mebibyte.bin"
                                   << QStringList{"clear", "state Running",   "yield",       "path mebibyte.bin",
                                                  "yield", "digest " + upper, "state Holds", "settled Holds",
                                                  "yield"};
    // The log stops at the error: a failed command neither settles nor makes its closing yield.
    QTest::newRow("command fails") << false << "missing"
                                   << QStringList{
                                          "clear",        "state Running",       "yield", "path missing", "yield",
                                          "state Failed", "error " + errorNumber};
    // The refused name is still shown before the failure, so the user sees which choice the error
    // is about.
    QTest::newRow("command refuses a name") << false << "?" << QStringList{"clear",
                                                                           "state Running",
                                                                           "yield",
                                                                           "path ?",
                                                                           "yield",
                                                                           "state Failed",
                                                                           "error " + QString::number(EILSEQ)};
    // No digest, verdict or settling, but the empty path is shown and both later yields still
    // come.
    QTest::newRow("nothing chosen") << false << ""
                                    << QStringList{"clear", "state Empty", "yield", "path ", "yield", "yield"};
    // Start-up shows small letters, reports nothing and goes on to its end with the slot failed.
    QTest::newRow("start-up holds") << true << "mebibyte.bin" << QStringList{"clear",           "state Running",
                                                                             "yield",           "path mebibyte.bin",
                                                                             "digest " + lower, "state Holds",
                                                                             "settled Holds",   "yield"};
    QTest::newRow("start-up fails") << true << "missing"
                                    << QStringList{"clear",        "state Running",  "yield", "path missing",
                                                   "state Failed", "settled Failed", "yield"};
}

void tst_digestrunner::sequence() {
    QFETCH(bool, startUp);
    QFETCH(QString, file);
    QFETCH(QStringList, steps);
    QStringList log;
    DigestRunner runner(
        m_hash, noYield, [&] { log << QStringLiteral("yield"); }, noWait);
    // The commands follow the case the window shows.
    runner.setUpperCase(true);
    DigestRunner::Job job;
    job.slot = DigestRunner::SecondFile;
    job.startUp = startUp;
    job.yieldAfterPath = !startUp;
    job.shownPath = file;
    if (file == QLatin1String("?"))
        job.refusal = Md5Error(EILSEQ, "test", "no name");
    else if (!file.isEmpty())
        job.path = pathOf(m_dir.filePath(file));
    LoggingRow row(log);
    QSignalSpy busy(&runner, &DigestRunner::busyChanged);
    runner.run(job, row);
    QCOMPARE(log, steps);
    QCOMPARE(runner.busyCount(), 0);
    QCOMPARE(busy.size(), 2);
}

// Before the read, the event loop runs until the row is ready, for at most the job's wait: what becomes known
// meanwhile decides the read's algorithms. A digest cleared during the wait stops there.
void tst_digestrunner::waitBeforeTheRead_data() {
    QTest::addColumn<QString>("during");    // what happens while the runner waits: "ready", "nothing", "clear"
    QTest::addColumn<QStringList>("after"); // the steps after the wait
    QTest::addColumn<bool>("ends");         // whether the wait's condition holds once that happened
    QTest::newRow("ready at once") << QString() << QStringList{"others asked", "digest", "other SHA-256", "settled"}
                                   << true;
    QTest::newRow("ready while waiting") << QStringLiteral("ready")
                                         << QStringList{"wait", "others asked", "digest", "other SHA-256", "settled"}
                                         << true;
    QTest::newRow("never ready: the MD5 alone")
        << QStringLiteral("nothing") << QStringList{"wait", "others asked", "digest", "settled"} << false;
    // Clear ends the wait at once, not at its deadline.
    QTest::newRow("cleared while waiting") << QStringLiteral("clear") << QStringList{"wait"} << true;
}

void tst_digestrunner::waitBeforeTheRead() {
    QFETCH(QString, during);
    QFETCH(QStringList, after);
    QFETCH(bool, ends);
    QStringList log;
    bool ended = true;
    WaitingRow row(log);
    row.ready = during.isEmpty();
    std::optional<std::chrono::steady_clock::duration> given;
    DigestRunner* running = nullptr;
    DigestRunner runner(m_hash, noYield, noYield,
                        [&](const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline) {
                            given = deadline - std::chrono::steady_clock::now();
                            log << QStringLiteral("wait");
                            if (during == QLatin1String("ready"))
                                row.ready = true;
                            else if (during == QLatin1String("clear"))
                                running->cancelAll();
                            return ended = ready();
                        });
    running = &runner;
    DigestRunner::Job job =
        DigestRunner::jobFor(DigestRunner::FirstFile, QStringLiteral("mebibyte.bin"), pathOf(m_file));
    job.readyWait = std::chrono::milliseconds(300);
    runner.run(job, row);
    // The steps from the wait on, without their values.
    QStringList steps;
    for (const QString& step : log) {
        if (step.startsWith(QLatin1String("digest ")) || step.startsWith(QLatin1String("settled ")))
            steps << step.section(QLatin1Char(' '), 0, 0);
        else if (step == QLatin1String("wait") || step.startsWith(QLatin1String("other")))
            steps << step;
    }
    QCOMPARE(steps, after);
    QCOMPARE(ended, ends);
    if (!during.isEmpty()) {
        QVERIFY(given);
        QVERIFY(*given > std::chrono::milliseconds(200) && *given <= std::chrono::milliseconds(300));
    }
    QCOMPARE(runner.busyCount(), 0);
}

// A start-up step that fails is skipped and the rest goes on, as before; with the start-up category turned on
// (as QT_LOGGING_RULES does), what was skipped and why is logged, and without it nothing is.
void tst_digestrunner::skippedStartUpStepIsLogged_data() {
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("logged");
    QTest::newRow("off by default") << QString() << false;
    QTest::newRow("turned on") << QStringLiteral("ferrow.startup=true") << true;
    QTest::newRow("every category of ours") << QStringLiteral("ferrow.*=true") << true;
    QTest::newRow("another category") << QStringLiteral("ferrow.commands=true") << false;
}

void tst_digestrunner::skippedStartUpStepIsLogged() {
    QFETCH(QString, rules);
    QFETCH(bool, logged);
    QLoggingCategory::setFilterRules(rules);
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    if (logged)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^skipped \"show the path\": no path field$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    QStringList log;
    DigestRunner runner(m_hash, noYield, noYield, noWait);
    DigestRunner::Job job;
    job.slot = DigestRunner::FirstFile;
    job.startUp = true;
    job.yieldAfterPath = false;
    job.shownPath = QStringLiteral("mebibyte.bin");
    job.path = pathOf(m_file);
    LoggingRow row(log);
    row.pathFails = true;
    runner.run(job, row);
    QCOMPARE(log.filter(QStringLiteral("digest ")),
             QStringList{"digest " +
                         QString::fromLatin1(
                             QCryptographicHash::hash(QByteArray(1 << 20, 'm'), QCryptographicHash::Md5).toHex())});
}

QTEST_GUILESS_MAIN(tst_digestrunner)
#include "tst_digestrunner.moc"

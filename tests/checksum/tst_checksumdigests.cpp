// Digests of every algorithm, and several of them from one read of the file: the MD5 on the calling thread
// as it always was, the others from the same buffers on a second thread.
#include "FakeHashService.h"
#include "checksum/engine/OpenSslHashService.h"
#include "checksum/engine/ReadAhead.h"
#include "checksum/engine/basMD5.h"
#include "tests/support/FakeFileSource.h"
#include "tests/support/FileTree.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

Q_DECLARE_METATYPE(std::vector<Algorithm>)

namespace {

QByteArray pattern(qint64 size) {
    // Made once per size: the sanitizer builds make a byte loop slow.
    static QHash<qint64, QByteArray> made;
    if (made.contains(size))
        return made.value(size);
    QByteArray& data = made[size];
    data = QByteArray(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

// The digest coreutils' own program gives (md5sum, sha1sum ... sha512sum): its own implementation, not
// OpenSSL's. Capitals, as the digests are given.
QString coreutilsDigest(Algorithm algorithm, const QString& path) {
    QProcess program;
    program.start(QString::fromLatin1(Algorithms::key(algorithm)) + QStringLiteral("sum"), {path});
    if (!program.waitForFinished(60000) || program.exitCode() != 0)
        return QStringLiteral("(%1sum failed)").arg(QString::fromLatin1(Algorithms::key(algorithm)));
    return QString::fromLatin1(program.readAllStandardOutput().left(Algorithms::hexLength(algorithm))).toUpper();
}

// Qt's digest of data in memory, for the fake sources.
QString qtDigest(Algorithm algorithm, const QByteArray& data) {
    static const std::map<Algorithm, QCryptographicHash::Algorithm> qt{
        {Algorithm::Md5, QCryptographicHash::Md5},       {Algorithm::Sha1, QCryptographicHash::Sha1},
        {Algorithm::Sha224, QCryptographicHash::Sha224}, {Algorithm::Sha256, QCryptographicHash::Sha256},
        {Algorithm::Sha384, QCryptographicHash::Sha384}, {Algorithm::Sha512, QCryptographicHash::Sha512}};
    return QString::fromLatin1(QCryptographicHash::hash(data, qt.at(algorithm)).toHex().toUpper());
}

QStringList texts(const std::vector<std::string>& digests) {
    QStringList list;
    for (const std::string& digest : digests)
        list << QString::fromStdString(digest);
    return list;
}

// "md5+sha256" and the like, for row names.
QByteArray names(const std::vector<Algorithm>& algorithms) {
    QByteArray name;
    for (const Algorithm algorithm : algorithms)
        name += (name.isEmpty() ? "" : "+") + QByteArray(Algorithms::key(algorithm).data());
    return name;
}

// A gate a thread waits at until the test opens it (opened at the latest when the test ends, so nothing
// hangs on a failed check).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int arrived = 0;
    void pass() {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool waitForArrival() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return arrived > 0; });
    }
    void openUp() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    ~Gate() { openUp(); }
};

} // namespace

class tst_checksumdigests final : public QObject {
    Q_OBJECT

private:
    FileTree m_dir;
    static std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }
    static basMD5::OpenFile fake(const std::shared_ptr<FakeFileControl>& control, int* opens = nullptr) {
        return [control, opens](const std::string&) {
            if (opens)
                ++*opens;
            return std::make_unique<FakeFileSource>(control);
        };
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each algorithm alone and beside MD5 gives what coreutils gives, for an empty file, a short one and one
    // that spans several read buffers with a short last one.
    void eachAlgorithm_data() {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<QByteArray>("content");
        for (const Algorithm algorithm : Algorithms::all) {
            const char* key = Algorithms::key(algorithm).data();
            QTest::addRow("%s, empty", key) << algorithm << QByteArray();
            QTest::addRow("%s, abc", key) << algorithm << QByteArray("abc");
            QTest::addRow("%s, 3 MiB + 7", key) << algorithm << pattern(3 * 1024 * 1024 + 7);
        }
    }
    void eachAlgorithm() {
        QFETCH(Algorithm, algorithm);
        QFETCH(QByteArray, content);
        const QString path = m_dir.write(QStringLiteral("each.bin"), content);
        const QString expected = coreutilsDigest(algorithm, path);
        OpenSslHashService service;
        QCOMPARE(texts(basMD5::GetFileDigests(local(path), {algorithm}, 1024, service, [] {})), QStringList{expected});
        if (algorithm != Algorithm::Md5) {
            QCOMPARE(texts(basMD5::GetFileDigests(local(path), {Algorithm::Md5, algorithm}, 1024, service, [] {})),
                     (QStringList{coreutilsDigest(Algorithm::Md5, path), expected}));
        }
    }

    // Several digests from one read equal the digests of separate reads, in the order asked, whether MD5
    // is among them or not; the file is opened once and each byte read once.
    void oneReadForAll_data() {
        QTest::addColumn<std::vector<Algorithm>>("algorithms");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("readSize");
        const std::vector<std::vector<Algorithm>> sets{
            {Algorithm::Md5, Algorithm::Sha256},
            {Algorithm::Sha512, Algorithm::Md5},
            {Algorithm::Sha1, Algorithm::Md5, Algorithm::Sha224, Algorithm::Sha384},
            {Algorithm::Sha256},
            {Algorithm::Sha224, Algorithm::Sha512},
        };
        for (const std::vector<Algorithm>& set : sets) {
            QTest::addRow("%s, 5 MiB + 3", names(set).constData()) << set << qint64(5 * 1024 * 1024 + 3) << 0;
            QTest::addRow("%s, short reads", names(set).constData()) << set << qint64(2 * 1024 * 1024 + 5) << 65537;
        }
    }
    void oneReadForAll() {
        QFETCH(std::vector<Algorithm>, algorithms);
        QFETCH(qint64, size);
        QFETCH(int, readSize);
        const QByteArray content = pattern(size);
        auto control = std::make_shared<FakeFileControl>(content.toStdString());
        if (readSize > 0)
            control->readSize = std::size_t(readSize);
        QStringList expected;
        for (const Algorithm algorithm : algorithms)
            expected << qtDigest(algorithm, content);
        int opens = 0;
        QStringList log;
        FakeHashService service(log);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
        const std::vector<std::string> digests = basMD5::GetFileDigests(
            "fake", algorithms, 1024, service, [] {},
            [&progress](std::uint64_t done, std::uint64_t estimate) { progress.emplace_back(done, estimate); },
            fake(control, &opens));
        QCOMPARE(texts(digests), expected);
        QCOMPARE(opens, 1);
        // As many reads as the MD5 alone makes: nothing read twice.
        auto md5Control = std::make_shared<FakeFileControl>(content.toStdString());
        md5Control->readSize = control->readSize;
        OpenSslHashService md5Service;
        basMD5::GetFileMD5HashCode(
            "fake", 1024, md5Service, [] {}, {}, fake(md5Control));
        QCOMPARE(control->readsStarted(), md5Control->readsStarted());
        QVERIFY(control->isClosed());
        QVERIFY(!progress.empty());
        QCOMPARE(progress.back(), (std::pair<std::uint64_t, std::uint64_t>(size, size)));
        // Whole buffers to the other algorithms, and each algorithm's handles released.
        const QStringList others = service.otherLog();
        for (const Algorithm algorithm : algorithms) {
            if (algorithm == Algorithm::Md5)
                continue;
            const QString key = QString::fromLatin1(Algorithms::key(algorithm));
            QVERIFY(others.contains("data(1048576) " + key));
            QVERIFY(others.contains("destroy " + key));
            QVERIFY(others.contains("release " + key));
        }
    }

    // Beside another algorithm, the MD5 goes exactly as it goes alone: the same blocks, each after a yield,
    // the same digest yields, and the block size it was given stored as before.
    void md5KeepsItsBlocksAndYields() {
        const QString path = m_dir.write(QStringLiteral("blocks.bin"), pattern(2 * 1024 * 1024 + 100003));
        struct Run {
            QStringList steps;
            QString md5;
            std::int32_t blockSize;
        };
        const auto run = [&](const std::vector<Algorithm>& algorithms) -> Run {
            QStringList log;
            FakeHashService service(log);
            basMD5::blockSize = 0;
            const std::vector<std::string> digests = basMD5::GetFileDigests(local(path), algorithms, 1000, service,
                                                                            [&log] { log << QStringLiteral("yield"); });
            // Yields while waiting for the reader or the other hasher come in runs: a run counts as one, and
            // none is left before the first acquisition (waits for the open) or between the last block and
            // the length query.
            QStringList steps;
            for (const QString& entry : log) {
                if (entry == "yield" && (steps.isEmpty() || steps.back() == "yield"))
                    continue;
                if (entry == "length" && steps.back() == "yield")
                    steps.removeLast();
                steps << entry;
            }
            return {steps, QString::fromStdString(digests.front()), basMD5::blockSize};
        };
        const Run alone = run({Algorithm::Md5});
        const Run beside = run({Algorithm::Md5, Algorithm::Sha384});
        QCOMPARE(beside.md5, alone.md5);
        QCOMPARE(beside.blockSize, 1000);
        QCOMPARE(beside.steps.size(), alone.steps.size());
        QVERIFY(beside.steps == alone.steps);
        // Buffers of whole blocks: a block never straddles two of them.
        QCOMPARE(alone.steps.count(QStringLiteral("data(1000)")), (2 * 1024 * 1024 + 100003) / 1000);
    }

    // A buffer goes back to the reader only when both hashers are done with it: while the other hasher is
    // held at its first buffer, the MD5 gets no further than the buffers there are, and nothing more is
    // read; let go, both finish with the right digests.
    void bufferWaitsForBothHashers() {
        const QByteArray content = pattern(6 * 1024 * 1024);
        auto control = std::make_shared<FakeFileControl>(content.toStdString());
        QStringList log;
        FakeHashService service(log);
        Gate gate;
        service.beforeOtherBlock = [&gate] { gate.pass(); };
        int yields = 0;
        int blocks = 0;
        int fourBuffersAt = -1;
        int blocksWhileHeld = -1;
        int readsWhileHeld = -1;
        bool arrived = false;
        const basMD5::Yield yield = [&] {
            ++yields;
            // The first yield once the hashers exist (the ones before wait for the file to open).
            if (!arrived && log.contains(QStringLiteral("create"))) {
                QVERIFY(gate.waitForArrival());
                arrived = true;
            }
            if (!log.isEmpty() && log.back().startsWith(QLatin1String("data(")) && ++blocks == 4 * 1024)
                fourBuffersAt = yields;
            log << QStringLiteral("yield");
            // The MD5 has used up the four buffers; a hundred yields later it has had time to go on, were a
            // buffer given back while the other hasher still holds it.
            if (fourBuffersAt > 0 && yields == fourBuffersAt + 100) {
                blocksWhileHeld = blocks;
                readsWhileHeld = control->readsStarted();
                gate.openUp();
            }
        };
        const std::vector<std::string> digests = basMD5::GetFileDigests("fake", {Algorithm::Md5, Algorithm::Sha256},
                                                                        1024, service, yield, {}, fake(control));
        QCOMPARE(texts(digests),
                 (QStringList{qtDigest(Algorithm::Md5, content), qtDigest(Algorithm::Sha256, content)}));
        QCOMPARE(blocksWhileHeld, 4 * 1024);
        QCOMPARE(readsWhileHeld, 4);
    }

    // Cancelling from the yield, wherever the two hashers are, ends both: DigestCancelled arrives unchanged,
    // every hash object and context is released, the second thread has been joined, and the reader closes
    // the file (at once, or when a read it is blocked in returns).
    void cancelEndsBoth_data() {
        QTest::addColumn<std::vector<Algorithm>>("algorithms");
        QTest::addColumn<int>("holdFrom");
        QTest::addColumn<int>("cancelAt"); // the yield that cancels
        const std::vector<Algorithm> withMd5{Algorithm::Md5, Algorithm::Sha256};
        const std::vector<Algorithm> alone{Algorithm::Sha512};
        QTest::newRow("with MD5, at the first yield") << withMd5 << -1 << 1;
        QTest::newRow("with MD5, while hashing") << withMd5 << -1 << 1500;
        QTest::newRow("with MD5, while the reader is blocked") << withMd5 << 2 << 2100;
        QTest::newRow("alone, at the first yield") << alone << -1 << 1;
        QTest::newRow("alone, while the reader is blocked") << alone << 2 << 50;
    }
    void cancelEndsBoth() {
        QFETCH(std::vector<Algorithm>, algorithms);
        QFETCH(int, holdFrom);
        QFETCH(int, cancelAt);
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        auto control = std::make_shared<FakeFileControl>(pattern(6 * 1024 * 1024).toStdString());
        control->holdFrom = holdFrom;
        QStringList log;
        FakeHashService service(log);
        int yields = 0;
        const basMD5::Yield yield = [&] {
            if (++yields == 1 && holdFrom >= 0)
                QVERIFY(control->waitForRead(holdFrom));
            if (yields == cancelAt)
                throw DigestCancelled{};
        };
        bool cancelled = false;
        try {
            basMD5::GetFileDigests("fake", algorithms, 1024, service, yield, {}, fake(control));
        } catch (const DigestCancelled&) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(log.count("destroy"), log.count("create"));
        QCOMPARE(log.count("release"), log.count("create"));
        const QStringList others = service.otherLog();
        QCOMPARE(others.filter(QStringLiteral("destroy ")).size(), others.filter(QStringLiteral("create ")).size());
        QCOMPARE(others.filter(QStringLiteral("release ")).size(), others.filter(QStringLiteral("create ")).size());
        if (holdFrom >= 0) {
            // The reader alone is left, inside its read, until the read returns.
            QCOMPARE(ReadAhead::readersRunning(), 1);
            QVERIFY(!control->isClosed());
            control->release(1000);
        }
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QCOMPARE(ReadAhead::readersRunning(), 0);
        QVERIFY(!control->isOpen());
    }

    // Failures on either side end both with an error and no digest, everything released: the other
    // algorithm's context or hash object cannot be made (the description names it), it refuses a block,
    // the MD5 refuses one, a read fails, the file changed or was replaced while it was read.
    void failuresEndBoth_data() {
        QTest::addColumn<std::vector<Algorithm>>("algorithms");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        const std::vector<Algorithm> withMd5{Algorithm::Md5, Algorithm::Sha256};
        const std::vector<Algorithm> alone{Algorithm::Sha512};
        const QString md5Source = QStringLiteral("basMD5 - GetFileMD5HashCode");
        const QString digestsSource = QStringLiteral("basMD5 - GetFileDigests");
        QTest::newRow("with MD5, no context")
            << withMd5 << "acquire" << 1 << md5Source << "Failed to acquire cryptographic context for SHA-256";
        QTest::newRow("alone, no context")
            << alone << "acquire" << 1 << digestsSource << "Failed to acquire cryptographic context for SHA-512";
        QTest::newRow("with MD5, no hash object")
            << withMd5 << "create" << 3 << md5Source << "Can NOT Create new SHA-256 hash";
        QTest::newRow("alone, no hash object")
            << alone << "create" << 3 << digestsSource << "Can NOT Create new SHA-512 hash";
        QTest::newRow("with MD5, other block refused")
            << withMd5 << "other block" << 2 << md5Source << "Can NOT Add this data to the SHA-256 hash";
        QTest::newRow("alone, block refused")
            << alone << "other block" << 2 << digestsSource << "Can NOT Add this data to the SHA-512 hash";
        QTest::newRow("with MD5, MD5 block refused")
            << withMd5 << "md5 block" << 2 << md5Source << "Can NOT Add this data to the hash";
        QTest::newRow("with MD5, read fails")
            << withMd5 << "read" << ESTALE << md5Source << QString::fromLocal8Bit(strerror(ESTALE));
        QTest::newRow("alone, read fails")
            << alone << "read" << ESTALE << digestsSource << QString::fromLocal8Bit(strerror(ESTALE));
        QTest::newRow("with MD5, file changed")
            << withMd5 << "changed" << EIO << md5Source << "Read error: the file changed while it was read";
        QTest::newRow("alone, file changed")
            << alone << "changed" << EIO << digestsSource << "Read error: the file changed while it was read";
        QTest::newRow("with MD5, file replaced")
            << withMd5 << "replaced" << ESTALE << md5Source << "Read error: the file was replaced while it was read";
        QTest::newRow("alone, file replaced")
            << alone << "replaced" << ESTALE << digestsSource << "Read error: the file was replaced while it was read";
    }
    void failuresEndBoth() {
        QFETCH(std::vector<Algorithm>, algorithms);
        QFETCH(QString, failure);
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, description);
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        auto control = std::make_shared<FakeFileControl>(pattern(6 * 1024 * 1024).toStdString());
        QStringList log;
        FakeHashService service(log);
        const Algorithm other = algorithms.back();
        if (failure == "acquire")
            service.failAcquireOf = {other};
        else if (failure == "create")
            service.failCreateOf = {other};
        else if (failure == "other block")
            service.refuseOtherBlock = 1;
        else if (failure == "md5 block")
            service.refuseBlock = 1500;
        else if (failure == "read") {
            control->failAt = 3;
            control->failure = Md5Error(ESTALE, "basMD5 - HashFile", std::strerror(ESTALE));
        } else if (failure == "changed")
            control->changed = true;
        else if (failure == "replaced")
            control->replaced = true;
        try {
            const std::vector<std::string> digests = basMD5::GetFileDigests(
                "fake", algorithms, 1024, service, [] {}, {}, fake(control));
            QFAIL(qPrintable("no error raised; digests " + texts(digests).join(' ')));
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(QString::fromStdString(error.source()), source);
            QCOMPARE(QString::fromStdString(error.description()), description);
        }
        QVERIFY(!log.contains("length"));
        QCOMPARE(log.count("destroy"), log.count("create"));
        QCOMPARE(log.count("release"), log.count("create"));
        const QStringList others = service.otherLog();
        QVERIFY(others.filter(QStringLiteral("length ")).isEmpty());
        QCOMPARE(others.filter(QStringLiteral("destroy ")).size(),
                 others.filter(QStringLiteral("create ")).size() - (failure == "create" ? 1 : 0));
        QCOMPARE(others.filter(QStringLiteral("release ")).size(),
                 others.filter(QStringLiteral("acquire(")).size() - (failure == "acquire" ? 2 : 0));
        if (failure == "other block" && algorithms.front() == Algorithm::Md5) {
            // The MD5 stops soon after: it never gets past the buffers there are.
            QVERIFY(log.count(QStringLiteral("data(1024)")) <= 4 * 1024);
        }
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QVERIFY(control->isClosed());
    }
};

QTEST_GUILESS_MAIN(tst_checksumdigests)
#include "tst_checksumdigests.moc"

#include "FakeHashService.h"
#include "checksum/engine/OpenSslHashService.h"
#include "checksum/engine/ReadAhead.h"
#include "checksum/engine/basMD5.h"
#include "tests/support/FakeFileSource.h"
#include "tests/support/FileTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSource = "basMD5 - GetFileMD5HashCode";

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// A digest that ends while its reader is inside a read leaves the reader to close the file when the read
// returns; wait for that before counting what is open.
int descriptorsOnceReadersEnd() {
    if (!ReadAhead::waitForReaders(std::chrono::seconds(30)))
        return -1;
    return openDescriptors();
}

// The digest also yields while it waits for the reader thread, as often as that takes. Where a test
// checks the one yield before each block, a run of yields counts as one, and the yields while waiting for
// the file to open (before the first acquisition) or for the end-of-file check (between the last block and
// the length query) are dropped.
QStringList withoutWaits(QStringList log) {
    const bool acquires =
        std::any_of(log.cbegin(), log.cend(), [](const QString& entry) { return entry.startsWith("acquire"); });
    while (acquires && !log.isEmpty() && log.front() == "yield")
        log.removeFirst();
    const qsizetype end = log.contains("release") ? log.indexOf("release") : log.size();
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (log[i] == "yield" && i + 1 < log.size() && (log[i + 1] == "yield" || log[i + 1] == "length"))
            log.removeAt(i);
    }
    return log;
}

QByteArray pattern(qint64 size) {
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

QString md5sumOf(const QString& path) {
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {path});
    if (!md5sum.waitForFinished(60000) || md5sum.exitCode() != 0)
        return {};
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32)).toUpper();
}

// The yield the tests hand in: logs itself, may run a step of the test, and may abandon the digest at
// the nth yield after a given entry of the log.
struct TestYield {
    explicit TestYield(QStringList& log) : log(log) {}
    QStringList& log;
    int calls = 0;
    QString cancelAfter; // the first such entry; empty: never
    int cancelNth = 1;
    std::function<void()> onCall;

    // Yields since the first entry equal to after (-1 when there is none yet).
    int yieldsSince(const QString& after) const {
        const qsizetype at = log.indexOf(after);
        return at < 0 ? -1 : int(log.mid(at + 1).count(QStringLiteral("yield")));
    }

    basMD5::Yield function() {
        return [this] {
            ++calls;
            log << QStringLiteral("yield");
            if (onCall)
                onCall();
            if (!cancelAfter.isEmpty() && yieldsSince(cancelAfter) == cancelNth)
                throw DigestCancelled{};
        };
    }
};

} // namespace

class tst_checksum : public QObject {
    Q_OBJECT

private:
    FileTree m_dir;
    static std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void rfc1321Suite_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray("") << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("a") << QByteArray("a") << "0CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("message digest") << QByteArray("message digest") << "F96B697D7CB7938D525A2F31AAF161D0";
        QTest::newRow("a..z") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "C3FCD3D76192E4007DFB496CCA67E13B";
        QTest::newRow("A..Za..z0..9") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                      << "D174AB98D277D9F5A5611C2C9F419D9F";
        QTest::newRow("1234567890 x8")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57EDF4A22BE3C955AC49DA2E2107B67A";
    }
    void rfc1321Suite() {
        QFETCH(QByteArray, message);
        QFETCH(QString, digest);
        OpenSslHashService service;
        const std::string text =
            basMD5::GetFileMD5HashCode(local(m_dir.write("rfc.txt", message)), 1024, service, [] {});
        QCOMPARE(QString::fromStdString(text), digest);
        QCOMPARE(basMD5::blockSize, 1024);
    }

    // Blocks of the given size, a shrunk last one, one yield before each, and the same digest as md5sum;
    // the larger sizes cross the boundaries of the internal read buffer.
    void blocks_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("blockSize");
        for (qint64 size : {0, 1, 1023, 1024, 1025, 2048})
            QTest::addRow("%lld bytes", size) << size << 1024;
        QTest::newRow("128 KiB + 1") << qint64(128 * 1024 + 1) << 1024;
        QTest::newRow("3 x 128 KiB + 1000") << qint64(3 * 128 * 1024 + 1000) << 1024;
        QTest::newRow("odd block size") << qint64(100003) << 7;
        QTest::newRow("block larger than a read") << qint64(700001) << 300000;
    }
    void blocks() {
        QFETCH(qint64, size);
        QFETCH(int, blockSize);
        const QString path = m_dir.write(QStringLiteral("blocks.bin"), pattern(size));
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        const std::string text = basMD5::GetFileMD5HashCode(local(path), blockSize, service, yield.function());
        QCOMPARE(QString::fromStdString(text), md5sumOf(path));
        QCOMPARE(basMD5::blockSize, blockSize);

        // The read loop runs at least once: an empty file feeds one empty block.
        QStringList expected{"acquire(0)", "create"};
        qint64 remaining = size;
        do {
            const qint64 chunk = std::min<qint64>(remaining, blockSize);
            expected << "yield" << QStringLiteral("data(%1)").arg(chunk);
            remaining -= chunk;
        } while (remaining > 0);
        expected << "length"
                 << "value(16)"
                 << "destroy"
                 << "release";
        for (int i = 0; i < 1 + 16; ++i)
            expected << "yield";
        QCOMPARE(withoutWaits(log), expected);
    }

    // Progress climbs as blocks are hashed, against the size the file had when opened, and ends at the
    // file's length.
    void progress() {
        const qint64 size = 1000 * 1000;
        const QString path = m_dir.write(QStringLiteral("progress.bin"), pattern(size));
        OpenSslHashService service;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
        basMD5::GetFileMD5HashCode(
            local(path), 1024, service, [] {},
            [&calls](std::uint64_t done, std::uint64_t estimate) { calls.emplace_back(done, estimate); });
        QVERIFY(calls.size() >= 3);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].second, std::uint64_t(size));
            if (i > 0)
                QVERIFY(calls[i].first >= calls[i - 1].first);
        }
        QCOMPARE(calls.back().first, std::uint64_t(size));
    }

    // Each digest byte as two capitals, a byte below 16 keeping its leading zero.
    void digestText() {
        QStringList log;
        FakeHashService service(log);
        service.digestOverride = std::vector<std::uint8_t>{0x00, 0x01, 0x0A, 0x0F, 0x10, 0x7F, 0xA0, 0xFF,
                                                           0x09, 0x90, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x05};
        const std::string text = basMD5::GetFileMD5HashCode(local(m_dir.write("text.bin", "x")), 1024, service, [] {});
        QCOMPARE(QString::fromStdString(text), QStringLiteral("00010A0F107FA0FF0990ABCDEF123405"));
    }

    void hashFileFillsArray() {
        OpenSslHashService service;
        basMD5::blockSize = 1024;
        std::vector<std::uint8_t> bytes;
        QCOMPARE(basMD5::HashFile(local(m_dir.write("abc.txt", "abc")), bytes, service, [] {}), 16);
        const QByteArray expected = QByteArray::fromHex("900150983cd24fb0d6963f7d28e17f72");
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), expected);
    }

    // The hash service's failures: the own errors with their numbers and texts, everything obtained
    // released (the hash before the context), the file closed, and the one quiet failure.
    void serviceFailures_data() {
        QTest::addColumn<int>("failAcquisitions");
        QTest::addColumn<bool>("failCreate");
        QTest::addColumn<int>("refuseBlock");
        QTest::addColumn<bool>("failLength");
        QTest::addColumn<bool>("failValue");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("expected");
        const QStringList threeBlocks{"yield", "data(1024)", "yield", "data(1024)", "yield", "data(1)"};
        const QStringList digestYields = QStringList(17, QStringLiteral("yield"));
        QTest::newRow("both acquisitions fail")
            << 2 << false << -1 << false << false << 1 << "Failed to acquire cryptographic context"
            << QStringList{"acquire(0)", "yield", "acquire(newKeySet)"};
        QTest::newRow("second acquisition succeeds")
            << 1 << false << -1 << false << false << 0 << ""
            << QStringList{"acquire(0)", "yield", "acquire(newKeySet)", "create"} + threeBlocks +
                   QStringList{"length", "value(16)", "destroy", "release"} + digestYields;
        QTest::newRow("create fails") << 0 << true << -1 << false << false << 3 << "Can NOT Create new MD5 hash"
                                      << QStringList{"acquire(0)", "create", "release"};
        QTest::newRow("second block refused")
            << 0 << false << 1 << false << false << 2 << "Can NOT Add this data to the hash"
            << QStringList{"acquire(0)", "create", "yield", "data(1024)", "yield", "data(1024)", "destroy", "release"};
        QTest::newRow("length query fails (quiet)")
            << 0 << false << -1 << true << false << 0 << ""
            << QStringList{"acquire(0)", "create"} + threeBlocks + QStringList{"length", "destroy", "release"};
        QTest::newRow("value read fails (quiet)") << 0 << false << -1 << false << true << 0 << ""
                                                  << QStringList{"acquire(0)", "create"} + threeBlocks +
                                                         QStringList{"length", "value(16)", "destroy", "release"};
    }
    void serviceFailures() {
        QFETCH(int, failAcquisitions);
        QFETCH(bool, failCreate);
        QFETCH(int, refuseBlock);
        QFETCH(bool, failLength);
        QFETCH(bool, failValue);
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(QStringList, expected);
        const QString path = m_dir.write(QStringLiteral("service.bin"), pattern(2049));
        QStringList log;
        FakeHashService service(log);
        service.failAcquisitions = failAcquisitions;
        service.failCreate = failCreate;
        service.refuseBlock = refuseBlock;
        service.failLength = failLength;
        service.failValue = failValue;
        TestYield yield(log);
        const int descriptors = openDescriptors();
        try {
            const std::string text = basMD5::GetFileMD5HashCode(local(path), 1024, service, yield.function());
            QVERIFY2(number == 0, "no error raised");
            QCOMPARE(QString::fromStdString(text), (failLength || failValue) ? QString() : md5sumOf(path));
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()), description);
        }
        QCOMPARE(withoutWaits(log), expected);
        QCOMPARE(descriptorsOnceReadersEnd(), descriptors);
    }

    void quietFailureLeavesArrayAlone() {
        QStringList log;
        FakeHashService service(log);
        service.failValue = true;
        basMD5::blockSize = 1024;
        std::vector<std::uint8_t> bytes{1, 2, 3};
        QCOMPARE(basMD5::HashFile(local(m_dir.write("quiet.bin", "abc")), bytes, service, [] {}), 0);
        QCOMPARE(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    }

    void errorSourceOfHashFile() {
        OpenSslHashService service;
        basMD5::blockSize = 1024;
        std::vector<std::uint8_t> bytes;
        try {
            basMD5::HashFile(local(m_dir.filePath("absent")), bytes, service, [] {});
            QFAIL("no error raised");
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), ENOENT);
            QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("basMD5 - HashFile"));
        }
    }

    // Paths that cannot be digested: the system's number and text for the failed open, or a clear
    // refusal of anything but a regular file; never a block, never anything created, nothing left open.
    void badPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        const QString notRegular = QStringLiteral("Not a regular file: the path names ");
        QTest::newRow("empty path") << QString() << ENOENT << QString();
        QTest::newRow("missing file") << m_dir.filePath("absent.bin") << ENOENT << QString();
        QTest::newRow("missing folder") << m_dir.filePath("nowhere/absent.bin") << ENOENT << QString();
        QTest::newRow("file used as folder") << m_dir.write("plain.txt", "x") + "/inner" << ENOTDIR << QString();
        QTest::newRow("directory") << m_dir.path() << EISDIR << QString();
        const QString fifo = m_dir.filePath("fifo");
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0)
            QTest::newRow("FIFO without a writer") << fifo << EINVAL << notRegular + "a FIFO";
        QTest::newRow("character device") << QStringLiteral("/dev/zero") << EINVAL << notRegular + "a character device";
        const QString socketPath = m_dir.filePath("socket");
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            QTest::newRow("socket") << socketPath << EINVAL << notRegular + "a socket";
        if (s >= 0)
            ::close(s);
    }
    void badPaths() {
        QFETCH(QString, path);
        QFETCH(int, number);
        QFETCH(QString, description);
        if (description.isEmpty())
            description = QString::fromLocal8Bit(std::strerror(number));
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        QStringList log;
        FakeHashService service(log);
        const int descriptors = openDescriptors();
        try {
            basMD5::GetFileMD5HashCode(local(path), 1024, service, [] {});
            QFAIL("no error raised");
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()), description);
        }
        QVERIFY(log.isEmpty()); // the file is opened before the service is asked for anything
        QCOMPARE(descriptorsOnceReadersEnd(), descriptors);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    }

    // A file without read permission. Root reads anything, so as root the digest runs in a child
    // process that has given up root first.
    void noReadPermission() {
        const QString path = m_dir.write(QStringLiteral("secret.bin"), "secret");
        QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ExeOther));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
        auto digest = [&]() -> std::pair<int, std::string> {
            OpenSslHashService service;
            try {
                basMD5::GetFileMD5HashCode(local(path), 1024, service, [] {});
                return {0, {}};
            } catch (const Md5Error& error) {
                return {error.number(), error.source() + "|" + error.description()};
            }
        };
        std::pair<int, std::string> result;
        // No reader thread may hold a lock when the process is forked below.
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        if (::geteuid() != 0) {
            result = digest();
        } else {
#if defined(__SANITIZE_THREAD__)
            // The digest starts its reader thread in the child, and ThreadSanitizer cannot start threads in a
            // child forked from a process that has threads (it takes the new thread for one of the parent's).
            QSKIP("running as root: the denied read needs a forked child, which cannot start threads under "
                  "ThreadSanitizer");
#endif
            int pipeFds[2];
            QVERIFY(::pipe(pipeFds) == 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(pipeFds[0]);
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
                const auto [number, text] = digest();
                const std::string line = std::to_string(number) + "|" + text;
                ::_exit(::write(pipeFds[1], line.data(), line.size()) == ssize_t(line.size()) ? 0 : 4);
            }
            ::close(pipeFds[1]);
            char buffer[512];
            const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            ::close(pipeFds[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
                QSKIP("running as root and cannot drop to an unprivileged user to test a denied read");
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0 && got > 0);
            const QString line = QString::fromLocal8Bit(buffer, got);
            result = {line.section('|', 0, 0).toInt(), line.section('|', 1).toStdString()};
        }
        QCOMPARE(result.first, EACCES);
        QCOMPARE(QString::fromStdString(result.second),
                 QString::fromLatin1(kSource) + "|" + QString::fromLocal8Bit(std::strerror(EACCES)));
        QFileInfo after(path);
        QCOMPARE(after.size(), 6); // untouched
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY(QFile::setPermissions(m_dir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // A file that changes while it is read is a read error, never a digest: shrunk (inside the buffer
    // being hashed, at a buffer's end, to nothing), grown, or rewritten in place with its size kept. The
    // change comes after the first block is hashed, while bytes are still to be read or hashed.
    void fileChangesWhileRead_data() {
        QTest::addColumn<qint64>("newSize"); // -1: keep the size
        QTest::addColumn<qint64>("writeAt"); // -1: write nothing
        QTest::newRow("shrinks inside a buffer") << qint64(1536 * 1024) << qint64(-1);
        QTest::newRow("shrinks to a buffer's end") << qint64(1024 * 1024) << qint64(-1);
        QTest::newRow("shrinks to nothing") << qint64(0) << qint64(-1);
        QTest::newRow("grows") << qint64(4 * 1024 * 1024) << qint64(-1);
        QTest::newRow("grows by a byte") << qint64(3 * 1024 * 1024 + 6) << qint64(-1);
        QTest::newRow("rewritten at its start") << qint64(-1) << qint64(0);
        QTest::newRow("rewritten at its end") << qint64(-1) << qint64(3 * 1024 * 1024);
    }
    void fileChangesWhileRead() {
        QFETCH(qint64, newSize);
        QFETCH(qint64, writeAt);
        const QString path = m_dir.write(QStringLiteral("changes.bin"), pattern(3 * 1024 * 1024 + 5));
        // An old modification time, so a rewrite is seen however coarse the file system's clock is.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC),
                                  QFileDevice::FileModificationTime));
        }
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        yield.onCall = [&] {
            if (yield.yieldsSince(QStringLiteral("data(1024)")) != 1)
                return;
            if (newSize >= 0)
                QVERIFY(::truncate(QFile::encodeName(path).constData(), newSize) == 0);
            if (writeAt >= 0) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(writeAt) && f.write("XYZ", 3) == 3);
            }
        };
        const int descriptors = openDescriptors();
        try {
            const std::string text = basMD5::GetFileMD5HashCode(local(path), 1024, service, yield.function());
            QFAIL(qPrintable("no error raised; digest " + QString::fromStdString(text)));
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), EIO);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()),
                     QStringLiteral("Read error: the file changed while it was read"));
        }
        QVERIFY(!log.contains("length"));
        QCOMPARE(log.mid(log.size() - 2), (QStringList{"destroy", "release"}));
        QCOMPARE(descriptorsOnceReadersEnd(), descriptors);
    }

    // Files whose size says nothing of their content are read to their end, as md5sum reads them.
    void readToEndOfFile_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("/proc/version (size 0)") << QStringLiteral("/proc/version");
        QTest::newRow("a sysfs file (size 4096)") << QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
    }
    void readToEndOfFile() {
        QFETCH(QString, path);
        if (!QFileInfo::exists(path))
            QSKIP("this system does not have the file");
        OpenSslHashService service;
        const std::string text = basMD5::GetFileMD5HashCode(local(path), 1024, service, [] {});
        QCOMPARE(QString::fromStdString(text), md5sumOf(path));
        QVERIFY(text != "D41D8CD98F00B204E9800998ECF8427E");
    }

    // Reads that return less than asked, and a size that is only an estimate: the blocks are still whole,
    // the digest is of every byte, and progress goes past the estimate.
    void shortReads() {
        const QByteArray content = pattern(5000);
        auto control = std::make_shared<FakeFileControl>(content.toStdString());
        control->readSize = 1000;
        control->sizeEstimate = 0;
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        std::pair<std::uint64_t, std::uint64_t> lastProgress{};
        const std::string text = basMD5::GetFileMD5HashCode(
            "fake", 1024, service, yield.function(),
            [&](std::uint64_t done, std::uint64_t estimate) {
                lastProgress = {done, estimate};
            },
            [&](const std::string&) { return std::make_unique<FakeFileSource>(control); });
        QCOMPARE(QString::fromStdString(text),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toUpper()));
        QStringList expected{"acquire(0)", "create"};
        for (int size : {1024, 1024, 1024, 1024, 904})
            expected << "yield" << QStringLiteral("data(%1)").arg(size);
        expected << "length"
                 << "value(16)"
                 << "destroy"
                 << "release";
        QCOMPARE(withoutWaits(log).mid(0, expected.size()), expected);
        QCOMPARE(lastProgress, (std::pair<std::uint64_t, std::uint64_t>{5000, 0}));
        QVERIFY(control->isClosed());
    }

    // While the reader waits on the disk, the digest does not: it keeps yielding, so the window keeps
    // running, and hashes nothing until the read returns.
    void yieldsWhileReadBlocked() {
        const QByteArray content = pattern(3 * 1024 * 1024 + 7);
        auto control = std::make_shared<FakeFileControl>(content.toStdString());
        control->holdFrom = 0;
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        int releasedAt = -1;
        yield.onCall = [&] {
            if (yield.calls == 1)
                QVERIFY(control->waitForRead(0));
            if (yield.calls == 50) {
                releasedAt = int(log.size());
                control->release(1000);
            }
        };
        const std::string text =
            basMD5::GetFileMD5HashCode("fake", 1024, service, yield.function(), {},
                                       [&](const std::string&) { return std::make_unique<FakeFileSource>(control); });
        QCOMPARE(releasedAt > 0, true);
        QCOMPARE(log.mid(0, releasedAt).filter(QStringLiteral("data(")), QStringList());
        QCOMPARE(log.mid(0, releasedAt).count(QStringLiteral("yield")), 50);
        QCOMPARE(QString::fromStdString(text),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toUpper()));
        QVERIFY(control->isClosed());
    }

    // A read that fails ends the digest with the system's number and text, after the bytes read before it
    // were hashed, and releases everything.
    void readFails_data() {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("blocksBefore");
        QTest::newRow("first read") << 0 << EIO << 0;
        QTest::newRow("after two buffers") << 2 << ESTALE << 2048;
    }
    void readFails() {
        QFETCH(int, failAt);
        QFETCH(int, number);
        QFETCH(int, blocksBefore);
        auto control = std::make_shared<FakeFileControl>(pattern(5 * 1024 * 1024).toStdString());
        control->failAt = failAt;
        control->failure = Md5Error(number, "basMD5 - HashFile", std::strerror(number));
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        try {
            basMD5::GetFileMD5HashCode("fake", 1024, service, yield.function(), {},
                                       [&](const std::string&) { return std::make_unique<FakeFileSource>(control); });
            QFAIL("no error raised");
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()), QString::fromLocal8Bit(std::strerror(number)));
        }
        QCOMPARE(log.filter(QStringLiteral("data(")).size(), blocksBefore);
        QCOMPARE(log.mid(log.size() - 2), (QStringList{"destroy", "release"}));
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QVERIFY(control->isClosed());
    }

    // A file that reports a change, or a name that names another file, once everything was read gives no
    // digest either; a replacement is the one said when both are reported.
    void changeSeenAtTheEnd_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("changed") << true << false << EIO << "Read error: the file changed while it was read";
        QTest::newRow("replaced") << false << true << ESTALE << "Read error: the file was replaced while it was read";
        QTest::newRow("both") << true << true << ESTALE << "Read error: the file was replaced while it was read";
    }
    void changeSeenAtTheEnd() {
        QFETCH(bool, changed);
        QFETCH(bool, replaced);
        QFETCH(int, number);
        QFETCH(QString, description);
        auto control = std::make_shared<FakeFileControl>(std::string(3000, 'x'));
        control->changed = changed;
        control->replaced = replaced;
        QStringList log;
        FakeHashService service(log);
        try {
            basMD5::GetFileMD5HashCode(
                "fake", 1024, service, [] {}, {},
                [&](const std::string&) { return std::make_unique<FakeFileSource>(control); });
            QFAIL("no error raised");
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()), description);
        }
        QCOMPARE(log.filter(QStringLiteral("data(")).size(), 3);
        QVERIFY(!log.contains("length"));
    }

    // The file's name is looked up again once it is read: a digest is given only when it still names the
    // file that was opened (same device, same inode), links followed. A file renamed over it (a download
    // finishing), a deletion, a move away, a link pointed elsewhere: an error, however unchanged the bytes
    // read. Moved away and back, it is the same file.
    void fileReplacedWhileRead_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("another file renamed over it") << "rename over" << false << true;
        QTest::newRow("a copy of its bytes renamed over it") << "rename copy over" << false << true;
        QTest::newRow("deleted") << "delete" << false << true;
        QTest::newRow("moved away") << "move away" << false << true;
        QTest::newRow("moved away and back") << "move away and back" << false << false;
        QTest::newRow("its link pointed at another file") << "retarget link" << true << true;
        QTest::newRow("renamed over, through its link") << "rename over" << true << true;
        QTest::newRow("untouched, through its link") << "" << true << false;
    }
    void fileReplacedWhileRead() {
        QFETCH(QString, action);
        QFETCH(bool, throughLink);
        QFETCH(bool, replaced);
        FileTree dir;
        QVERIFY(dir.isValid());
        const QByteArray content = pattern(3 * 1024 * 1024 + 5);
        const std::string target = local(dir.filePath(QStringLiteral("a.iso")));
        const std::string link = local(dir.filePath(QStringLiteral("latest.iso")));
        dir.write(QStringLiteral("a.iso"), content);
        if (throughLink)
            QCOMPARE(::symlink("a.iso", link.c_str()), 0);
        const std::string other = local(dir.filePath(QStringLiteral("other")));
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        yield.onCall = [&] {
            if (yield.yieldsSince(QStringLiteral("data(1024)")) != 1)
                return;
            if (action == "rename over" || action == "rename copy over") {
                dir.write(QStringLiteral("other"), action == "rename over" ? pattern(100) : content);
                QCOMPARE(::rename(other.c_str(), target.c_str()), 0);
            } else if (action == "delete") {
                QCOMPARE(::unlink(target.c_str()), 0);
            } else if (action == "move away") {
                QCOMPARE(::rename(target.c_str(), other.c_str()), 0);
            } else if (action == "move away and back") {
                QCOMPARE(::rename(target.c_str(), other.c_str()), 0);
                QCOMPARE(::rename(other.c_str(), target.c_str()), 0);
            } else if (action == "retarget link") {
                dir.write(QStringLiteral("b.iso"), content);
                QCOMPARE(::unlink(link.c_str()), 0);
                QCOMPARE(::symlink("b.iso", link.c_str()), 0);
            }
        };
        const int descriptors = openDescriptors();
        try {
            const std::string text =
                basMD5::GetFileMD5HashCode(throughLink ? link : target, 1024, service, yield.function());
            QVERIFY2(!replaced, qPrintable("no error raised; digest " + QString::fromStdString(text)));
            QVERIFY(log.contains("length"));
        } catch (const Md5Error& error) {
            QVERIFY2(replaced, error.what());
            QCOMPARE(error.number(), ESTALE);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
            QCOMPARE(QString::fromStdString(error.description()),
                     QStringLiteral("Read error: the file was replaced while it was read"));
            QVERIFY(!log.contains("length"));
        }
        QVERIFY(log.filter(QStringLiteral("data(")).size() > 3 * 1024); // the whole file was read
        QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^(destroy|release)$"))),
                 (QStringList{"destroy", "release"}));
        QCOMPARE(descriptorsOnceReadersEnd(), descriptors);
    }

    // Cancelling while the reader is blocked in a read returns at once; the reader closes the file and
    // ends when its read returns, and no reader is left. Readers are counted by their registry: the
    // process has other threads (the test library's watchdog, a sanitizer's) that come and go.
    void cancelWhileReadBlocked_data() {
        QTest::addColumn<int>("holdFrom");
        QTest::addColumn<QString>("cancelAfter");
        QTest::newRow("before any data") << 0 << "create";
        QTest::newRow("after a buffer") << 1 << "data(1024)";
    }
    void cancelWhileReadBlocked() {
        QFETCH(int, holdFrom);
        QFETCH(QString, cancelAfter);
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QCOMPARE(ReadAhead::readersRunning(), 0);
        auto control = std::make_shared<FakeFileControl>(pattern(3 * 1024 * 1024).toStdString());
        control->holdFrom = holdFrom;
        QStringList log;
        FakeHashService service(log);
        TestYield yield(log);
        yield.cancelAfter = cancelAfter;
        yield.onCall = [&] {
            if (yield.yieldsSince(cancelAfter) == 1)
                QVERIFY(control->waitForRead(holdFrom));
        };
        bool cancelled = false;
        try {
            basMD5::GetFileMD5HashCode("fake", 1024, service, yield.function(), {},
                                       [&](const std::string&) { return std::make_unique<FakeFileSource>(control); });
        } catch (const DigestCancelled&) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(log.mid(log.size() - 2), (QStringList{"destroy", "release"}));
        // Still blocked: the file is open and the reader is there until the read returns.
        QVERIFY(!control->isClosed());
        QCOMPARE(ReadAhead::readersRunning(), 1);
        QCOMPARE(control->readsStarted(), holdFrom + 1);
        control->release();
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QVERIFY(control->isClosed());
        QCOMPARE(control->readsStarted(), holdFrom + 1); // nothing read after the cancel
        QCOMPARE(ReadAhead::readersRunning(), 0);
    }

    // The file is opened on the reader's thread: while an open hangs (a dead network share) the digest keeps
    // yielding and acquires nothing, a cancel returns at once, and the file the open finally gives is closed
    // unread by the reader, which then ends.
    void cancelWhileOpenHangs() {
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        auto control = std::make_shared<FakeFileControl>(pattern(64 * 1024).toStdString());
        std::mutex mutex;
        std::condition_variable changes;
        bool opening = false;
        bool letOpen = false;
        const basMD5::OpenFile hangingOpen = [&](const std::string&) {
            std::unique_lock lock(mutex);
            opening = true;
            changes.notify_all();
            changes.wait(lock, [&] { return letOpen; });
            return std::make_unique<FakeFileSource>(control);
        };
        QStringList log;
        FakeHashService service(log);
        int yields = 0;
        const basMD5::Yield yield = [&] {
            if (++yields == 1) {
                std::unique_lock lock(mutex);
                QVERIFY(changes.wait_for(lock, std::chrono::seconds(30), [&] { return opening; }));
            }
            if (yields == 5)
                throw DigestCancelled{};
        };
        bool cancelled = false;
        try {
            basMD5::GetFileMD5HashCode("fake", 1024, service, yield, {}, hangingOpen);
        } catch (const DigestCancelled&) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(yields, 5);
        QVERIFY(log.isEmpty()); // no context was acquired for a file not open yet
        QCOMPARE(ReadAhead::readersRunning(), 1);
        {
            const std::lock_guard lock(mutex);
            letOpen = true;
            changes.notify_all();
        }
        QVERIFY(ReadAhead::waitForReaders(std::chrono::seconds(30)));
        QCOMPARE(ReadAhead::readersRunning(), 0);
        QVERIFY(control->isClosed());
        QCOMPARE(control->readsStarted(), 0);
    }

    // A yield that throws DigestCancelled abandons the digest: everything held is released and the
    // exception arrives unchanged, wherever the digest was.
    void cancellation_data() {
        QTest::addColumn<int>("failAcquisitions");
        QTest::addColumn<QString>("cancelAfter");
        QTest::addColumn<int>("cancelNth");
        QTest::addColumn<QStringList>("expectedTail");
        QTest::newRow("while retrying the acquisition") << 1 << "acquire(0)" << 1 << QStringList{"acquire(0)", "yield"};
        QTest::newRow("before the first block")
            << 0 << "create" << 1 << QStringList{"create", "yield", "destroy", "release"};
        QTest::newRow("between blocks") << 0 << "data(1024)" << 1
                                        << QStringList{"data(1024)", "yield", "destroy", "release"};
        QTest::newRow("before the text") << 0 << "release" << 1 << QStringList{"destroy", "release", "yield"};
        QTest::newRow("at a digest byte")
            << 0 << "release" << 9 << QStringList{"release"} + QStringList(9, QStringLiteral("yield"));
    }
    void cancellation() {
        QFETCH(int, failAcquisitions);
        QFETCH(QString, cancelAfter);
        QFETCH(int, cancelNth);
        QFETCH(QStringList, expectedTail);
        const QString path = m_dir.write(QStringLiteral("cancel.bin"), pattern(3000));
        QStringList log;
        FakeHashService service(log);
        service.failAcquisitions = failAcquisitions;
        TestYield yield(log);
        yield.cancelAfter = cancelAfter;
        yield.cancelNth = cancelNth;
        const int descriptors = openDescriptors();
        bool cancelled = false;
        try {
            basMD5::GetFileMD5HashCode(local(path), 1024, service, yield.function());
        } catch (const DigestCancelled&) {
            cancelled = true;
        } catch (...) {
            QFAIL("something other than DigestCancelled arrived");
        }
        QVERIFY(cancelled);
        QCOMPARE(log.mid(log.size() - expectedTail.size()), expectedTail);
        QCOMPARE(log.count("destroy"), log.count("create"));
        QCOMPARE(log.count("release"), log.contains("create") ? 1 : 0);
        QCOMPARE(descriptorsOnceReadersEnd(), descriptors);
    }

    // A digest started from inside a yield (another command) runs to its end; the interrupted one then
    // finishes with its own file, handles and block size.
    void nestedDigest() {
        const QString outerPath = m_dir.write(QStringLiteral("outer.bin"), pattern(5000));
        const QString innerPath = m_dir.write(QStringLiteral("inner.txt"), "abc");
        OpenSslHashService service;
        std::string inner;
        int yields = 0;
        const basMD5::Yield yield = [&] {
            if (++yields == 2)
                inner = basMD5::GetFileMD5HashCode(local(innerPath), 7, service, [] {});
        };
        const std::string outer = basMD5::GetFileMD5HashCode(local(outerPath), 1024, service, yield);
        QCOMPARE(QString::fromStdString(inner), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        QCOMPARE(QString::fromStdString(outer), md5sumOf(outerPath));
    }

    void invalidBlockSize() {
        OpenSslHashService service;
        try {
            basMD5::GetFileMD5HashCode(local(m_dir.write("any.bin", "x")), 0, service, [] {});
            QFAIL("no error raised");
        } catch (const Md5Error& error) {
            QCOMPARE(error.number(), EINVAL);
            QCOMPARE(QString::fromStdString(error.source()), QString::fromLatin1(kSource));
        }
    }

    // Lengths beyond 32 bits: a sparse file of 4 GiB and a little more, with marks around the 2 GiB and
    // 4 GiB boundaries. Its digest was taken with md5sum from a file built the same way.
    void sparseFileOver4GiB() {
        if (qEnvironmentVariableIntValue("FERROW_SKIP_LARGE_FILE_TEST"))
            QSKIP("FERROW_SKIP_LARGE_FILE_TEST is set (reading 4 GiB is slow in this build)");
        const qint64 size = (qint64(1) << 32) + 1027;
        // tmpfs reads a hole at memory speed; a disk filesystem fills the page cache with zeros first.
        QTemporaryDir shm(QStringLiteral("/dev/shm/tst_checksum-XXXXXX"));
        const QString path = (shm.isValid() ? shm.path() : m_dir.path()) + QStringLiteral("/sparse.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!f.resize(size))
            QSKIP(qPrintable("the filesystem cannot hold a file of 4 GiB + 1027 bytes: " + f.errorString()));
        const QList<qint64> marks{
            0, (qint64(1) << 31) - 1, qint64(1) << 31, (qint64(1) << 32) - 1, qint64(1) << 32, size - 1};
        for (qint64 at : marks) {
            QVERIFY(f.seek(at));
            QCOMPARE(f.write(QByteArray(1, char(0x5A))), 1);
        }
        f.close();
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        if (qint64(info.st_blocks) * 512 > size / 2) {
            QFile::remove(path);
            QSKIP("the filesystem does not keep the file sparse");
        }
        OpenSslHashService service;
        qint64 yields = 0;
        const std::string text = basMD5::GetFileMD5HashCode(local(path), 1024, service, [&yields] { ++yields; });
        QFile::remove(path);
        QCOMPARE(QString::fromStdString(text), QStringLiteral("4BDAE33845878F91C9C9E9D144E8CD06"));
        QVERIFY(yields >= (size + 1023) / 1024 + 17); // one per block and per digest byte, and while waiting
    }
};

QTEST_GUILESS_MAIN(tst_checksum)
#include "tst_checksum.moc"

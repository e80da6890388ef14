// The pool that checks a whole list: results, their order, cancel, the rule for rotating disks, and the
// page-cache and rotation answers of the file reader.
#include "checksum/pool/ListChecker.h"
#include "tests/support/FakeFileSource.h"
#include "tests/support/FileTree.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

using Status = CheckResult::Status;

QByteArray pattern(qint64 size, quint32 seed) {
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = seed | 1;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

std::string hexOf(const QByteArray& data, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(data, algorithm).toHex().toStdString();
}

ListEntry entry(std::string name, std::string digest, Algorithm algorithm = Algorithm::Md5) {
    return ListEntry{std::move(name), std::move(digest), algorithm, 0};
}

// Every result, in the order handed out; fails the test on a gap in the order or a run that never ends.
std::vector<CheckResult> drain(ListChecker& checker) {
    std::vector<CheckResult> results;
    std::size_t index = 0;
    CheckResult result;
    for (;;) {
        const ListChecker::Next next = checker.next(index, result, std::chrono::seconds(60));
        if (next == ListChecker::Next::End)
            break;
        if (next == ListChecker::Next::NotYet) {
            qWarning("no result within a minute");
            break;
        }
        if (index != results.size())
            qWarning("result %zu handed out as %zu", results.size(), index);
        results.push_back(std::move(result));
    }
    return results;
}

// Files in memory, opened by name through the pool's open function.
struct FakeFiles {
    std::map<std::string, std::shared_ptr<FakeFileControl>> files;
    std::mutex mutex;
    std::vector<std::string> opened;

    std::shared_ptr<FakeFileControl> add(const std::string& name, std::string content) {
        auto control = std::make_shared<FakeFileControl>(std::move(content));
        files["/list/" + name] = control;
        return control;
    }
    std::function<std::unique_ptr<FileSource>(const std::string&)> opener() {
        return [this](const std::string& path) -> std::unique_ptr<FileSource> {
            {
                const std::lock_guard lock(mutex);
                opened.push_back(path);
            }
            const auto found = files.find(path);
            if (found == files.end())
                throw Md5Error(ENOENT, "test", "No such file or directory");
            return std::make_unique<FakeFileSource>(found->second);
        };
    }
    std::size_t openedCount() {
        const std::lock_guard lock(mutex);
        return opened.size();
    }
};

std::string md5Of(const std::string& text) {
    return hexOf(QByteArray::fromStdString(text), QCryptographicHash::Md5);
}

// A file of the system whose first read, once done, runs a step of the test; it is read on after it.
class AfterFirstRead final : public FileSource {
public:
    AfterFirstRead(std::unique_ptr<FileSource> file, std::function<void()> step)
        : m_file(std::move(file)), m_step(std::move(step)) {}
    std::size_t read(std::uint8_t* buffer, std::size_t count) override {
        const std::size_t got = m_file->read(buffer, count);
        if (const std::function<void()> step = std::exchange(m_step, nullptr))
            step();
        return got;
    }
    std::uint64_t sizeEstimate() const override { return m_file->sizeEstimate(); }
    bool changedSinceOpen() override { return m_file->changedSinceOpen(); }
    bool replacedSinceOpen() override { return m_file->replacedSinceOpen(); }

private:
    std::unique_ptr<FileSource> m_file;
    std::function<void()> m_step;
};

// A list whose first file is slow (its read is held until released), then 20 quick files of which one
// differs from its entry; checked by two workers.
struct SlowFirstList {
    FakeFiles files;
    std::shared_ptr<FakeFileControl> slow = files.add("slow", "slow content");
    std::vector<ListEntry> entries{entry("slow", md5Of("slow content"))};

    SlowFirstList() {
        slow->holdFrom = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string name = "f" + std::to_string(i);
            files.add(name, name);
            entries.push_back(entry(name, i == 3 ? md5Of("other") : md5Of(name)));
        }
    }
    ListChecker::Options options() {
        ListChecker::Options options;
        options.workers = 2;
        options.open = files.opener();
        return options;
    }
    // The status each entry's result has.
    static Status expected(std::size_t index) { return index == 4 ? Status::Failed : Status::Ok; }
};

} // namespace

class tst_checksumlist final : public QObject {
    Q_OBJECT

private slots:
    // Real files on disk: each kind of result, MD5 and SHA-256, files of several buffers read by two
    // threads at once, whatever the number of workers.
    void realFiles_data() {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("bufferBytes");
        QTest::newRow("one worker") << 1 << 4096;
        QTest::newRow("two workers, small buffers") << 2 << 4096;
        QTest::newRow("four workers, default buffers") << 4 << 0;
    }
    void realFiles() {
        QFETCH(int, workers);
        QFETCH(int, bufferBytes);
        FileTree dir;
        QVERIFY(dir.isValid());
        const QByteArray big = pattern(1'000'003, 7), small = pattern(5000, 9), empty;
        dir.write("big", big);
        dir.write("small file", small);
        dir.write("empty", empty);
        dir.makeFolder("folder");
        const std::string wrong(32, '0');
        std::vector<ListEntry> entries{
            entry("big", hexOf(big, QCryptographicHash::Md5)),
            entry("small file", wrong),
            entry("missing", wrong),
            entry("folder", wrong),
            entry("empty", hexOf(empty, QCryptographicHash::Md5)),
            entry("big", hexOf(big, QCryptographicHash::Sha256), Algorithm::Sha256),
            entry("small file", hexOf(small, QCryptographicHash::Sha512), Algorithm::Sha512),
            entry(QFile::encodeName(dir.filePath("small file")).toStdString(), hexOf(small, QCryptographicHash::Md5)),
        };
        ListChecker::Options options;
        options.workers = workers;
        if (bufferBytes > 0)
            options.bufferBytes = std::size_t(bufferBytes);
        ListChecker checker(QFile::encodeName(dir.path()).toStdString(), entries, options);
        const std::vector<CheckResult> results = drain(checker);
        QCOMPARE(results.size(), entries.size());
        const Status expected[] = {Status::Ok, Status::Failed, Status::Missing, Status::Unreadable,
                                   Status::Ok, Status::Ok,     Status::Ok,      Status::Ok};
        for (std::size_t i = 0; i < results.size(); ++i)
            QCOMPARE(int(results[i].status), int(expected[i]));
        QCOMPARE(results[1].digest, hexOf(small, QCryptographicHash::Md5));
        QCOMPARE(results[0].bytes, std::uint64_t(big.size()));
        QCOMPARE(results[2].errorNumber, ENOENT);
        QCOMPARE(results[2].reason, std::string("No such file or directory"));
        QCOMPARE(results[3].errorNumber, EISDIR);
        QCOMPARE(results[5].digest.size(), std::size_t(64));
        QCOMPARE(checker.bytesRead(), std::uint64_t(2 * big.size() + 3 * small.size()));
    }

    // The first entry's file is slow: the entries after it are checked meanwhile, but their results wait
    // for it, so a reader sees the list's order.
    void resultsComeInListOrder() {
        SlowFirstList list;
        ListChecker checker("/list", list.entries, list.options());
        const auto releaseSlow = qScopeGuard([&] { list.slow->release(1000); }); // a failed check ends at once
        QVERIFY(list.slow->waitForRead(0));
        // The other worker gets through every other file while the first one's read is held.
        QTRY_COMPARE_WITH_TIMEOUT(list.files.openedCount(), list.entries.size(), 30000);
        std::size_t index = 99;
        CheckResult result;
        QCOMPARE(checker.next(index, result, std::chrono::milliseconds(50)), ListChecker::Next::NotYet);
        list.slow->release(1000);
        const std::vector<CheckResult> results = drain(checker);
        QCOMPARE(results.size(), list.entries.size());
        for (std::size_t i = 0; i < results.size(); ++i)
            QCOMPARE(int(results[i].status), int(SlowFirstList::expected(i)));
    }

    // Taken in batches, never more than asked for, in list order, the first result's index with each; the
    // slow first file holds back every result after it; End comes with the last batch and stays.
    void takenInBatches() {
        SlowFirstList list;
        const std::vector<ListEntry>& entries = list.entries;
        ListChecker checker("/list", entries, list.options());
        const auto releaseSlow = qScopeGuard([&] { list.slow->release(1000); }); // a failed check ends at once
        QTRY_COMPARE_WITH_TIMEOUT(list.files.openedCount(), entries.size(), 30000);
        std::vector<CheckResult> results;
        std::size_t first = 99;
        // Busy while a thread holds the lock just then; otherwise nothing is ready before the slow file.
        QTRY_COMPARE(int(checker.takeReady(results, 7, first)), int(ListChecker::Take::Taken));
        QCOMPARE(results.size(), std::size_t(0));
        list.slow->release(1000);
        ListChecker::Take take = ListChecker::Take::Taken;
        for (int round = 0; take != ListChecker::Take::End && round < 100000; ++round) {
            const std::size_t before = results.size();
            take = checker.takeReady(results, 7, first);
            QVERIFY(results.size() - before <= 7);
            if (results.size() > before)
                QCOMPARE(first, before);
            if (take != ListChecker::Take::End)
                QThread::usleep(100);
        }
        QCOMPARE(int(take), int(ListChecker::Take::End));
        QCOMPARE(results.size(), entries.size());
        for (std::size_t i = 0; i < results.size(); ++i)
            QCOMPARE(int(results[i].status), int(SlowFirstList::expected(i)));
        QTRY_COMPARE(int(checker.takeReady(results, 7, first)), int(ListChecker::Take::End));
        QCOMPARE(results.size(), entries.size());
    }

    // Threads of low priority run below the one that made the pool (lowered by 10, as far as 19 goes).
    void lowPriority() {
#if defined(__linux__)
        FakeFiles files;
        files.add("a", "a");
        std::mutex mutex;
        std::vector<int> seen;
        ListChecker::Options options;
        options.workers = 2;
        options.lowPriority = true;
        options.open = [&, open = files.opener()](const std::string& path) {
            const std::lock_guard lock(mutex);
            seen.push_back(getpriority(PRIO_PROCESS, id_t(gettid())));
            return open(path);
        };
        ListChecker checker("/list", {entry("a", md5Of("a"))}, options);
        QCOMPARE(drain(checker).size(), std::size_t(1));
        const int ours = getpriority(PRIO_PROCESS, id_t(gettid()));
        QCOMPARE(seen, std::vector<int>{std::min(ours + 10, 19)});
#else
        QSKIP("threads have no priority of their own here");
#endif
    }

    // Cancel while reads are blocked: next() ends at once, no further file is opened, and every file
    // opened is closed once the pool is gone.
    void cancelStopsEverything() {
        FakeFiles files;
        std::vector<ListEntry> entries;
        std::vector<std::shared_ptr<FakeFileControl>> controls;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "f" + std::to_string(i);
            controls.push_back(files.add(name, std::string(100'000, char('a' + i))));
            controls.back()->holdFrom = 1;
            controls.back()->readSize = 1000;
            entries.push_back(entry(name, md5Of(controls.back()->content)));
        }
        ListChecker::Options options;
        options.workers = 2;
        options.open = files.opener();
        auto checker = std::make_unique<ListChecker>("/list", entries, options);
        const auto releaseAll = [&] {
            for (auto& control : controls)
                control->release(1000);
        };
        const auto released = qScopeGuard(releaseAll); // a failed check ends at once
        QVERIFY(controls[0]->waitForRead(1));
        QVERIFY(controls[1]->waitForRead(1));
        checker->cancel();
        std::size_t index = 0;
        CheckResult result;
        QCOMPARE(checker->next(index, result, std::chrono::seconds(5)), ListChecker::Next::End);
        QVERIFY(checker->isCancelled());
        releaseAll();
        checker.reset();
        QCOMPARE(files.openedCount(), std::size_t(2));
        QVERIFY(controls[0]->isClosed());
        QVERIFY(controls[1]->isClosed());
        QVERIFY(controls[0]->readsStarted() <= 2); // the held read, then nothing more
    }

    // A file that changed while it was read, one whose name names another file once it was read, and one
    // whose read fails part way, whatever their digest: none gives a digest.
    void changedAndFailedReads() {
        FakeFiles files;
        auto changed = files.add("changed", "content");
        changed->changed = true;
        auto failing = files.add("failing", std::string(50'000, 'x'));
        failing->readSize = 1000;
        failing->failAt = 3;
        failing->failure = Md5Error(EIO, "test", "Input/output error");
        auto replaced = files.add("replaced", "content");
        replaced->replaced = true;
        std::vector<ListEntry> entries{entry("changed", md5Of("content")), entry("failing", md5Of(failing->content)),
                                       entry("replaced", md5Of("content"))};
        ListChecker::Options options;
        options.open = files.opener();
        ListChecker checker("/list", entries, options);
        const std::vector<CheckResult> results = drain(checker);
        QCOMPARE(results.size(), std::size_t(3));
        QCOMPARE(int(results[0].status), int(Status::Changed));
        QCOMPARE(results[0].reason, std::string("changed while it was read"));
        QCOMPARE(int(results[1].status), int(Status::Unreadable));
        QCOMPARE(results[1].errorNumber, EIO);
        QCOMPARE(results[1].reason, std::string("Input/output error"));
        QCOMPARE(int(results[2].status), int(Status::Changed));
        QCOMPARE(results[2].errorNumber, ESTALE);
        QCOMPARE(results[2].reason, std::string("replaced while it was read"));
        for (const CheckResult& result : results)
            QCOMPARE(result.digest, std::string());
    }

    // Real files whose name is changed under the check after the first read: one renamed over (a download
    // finishing) is replaced, one grown in place changed, and one moved away and back is the same file.
    void realFileReplacedWhileRead_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("renamed over") << "rename over" << int(Status::Changed) << ESTALE;
        QTest::newRow("deleted") << "delete" << int(Status::Changed) << ESTALE;
        QTest::newRow("grown in place") << "grow" << int(Status::Changed) << 0;
        QTest::newRow("moved away and back") << "move away and back" << int(Status::Ok) << 0;
    }
    void realFileReplacedWhileRead() {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(int, errorNumber);
        FileTree dir;
        QVERIFY(dir.isValid());
        const QByteArray content = pattern(100'000, 5);
        for (const char* name : {"a.iso", "new.iso", "b.iso"})
            dir.write(name, content);
        const std::string target = QFile::encodeName(dir.filePath("a.iso")).toStdString();
        const std::string other = QFile::encodeName(dir.filePath("new.iso")).toStdString();
        // Runs on a worker: it only records how it went.
        std::atomic<bool> stepDone{false};
        const auto step = [&]() {
            bool done = false;
            if (action == "rename over")
                done = ::rename(other.c_str(), target.c_str()) == 0;
            else if (action == "delete")
                done = ::unlink(target.c_str()) == 0;
            else if (action == "grow")
                done = ::truncate(target.c_str(), content.size() + 1) == 0;
            else if (action == "move away and back")
                done = ::rename(target.c_str(), other.c_str()) == 0 && ::rename(other.c_str(), target.c_str()) == 0;
            stepDone = done;
        };
        ListChecker::Options options;
        options.workers = 1;
        options.bufferBytes = 4096;
        options.open = [&](const std::string& path) -> std::unique_ptr<FileSource> {
            if (path == target)
                return std::make_unique<AfterFirstRead>(openFileSource(path), step);
            return openFileSource(path);
        };
        const std::string md5 = hexOf(content, QCryptographicHash::Md5);
        ListChecker checker(QFile::encodeName(dir.path()).toStdString(), {entry("a.iso", md5), entry("b.iso", md5)},
                            options);
        const std::vector<CheckResult> results = drain(checker);
        QVERIFY(stepDone);
        QCOMPARE(results.size(), std::size_t(2));
        QCOMPARE(int(results[0].status), status);
        QCOMPARE(results[0].errorNumber, errorNumber);
        QVERIFY(results[0].bytes >= std::uint64_t(content.size())); // read to its end
        QCOMPARE(results[0].digest.empty(), status != int(Status::Ok));
        QCOMPARE(int(results[1].status), int(Status::Ok));
    }

    // Files the rule marks are read one at a time, from first read to end; others meanwhile go on.
    void filesReadAloneNeverOverlap_data() {
        QTest::addColumn<bool>("alone");
        QTest::newRow("rule says alone") << true;
        QTest::newRow("rule says together") << false;
    }
    void filesReadAloneNeverOverlap() {
        QFETCH(bool, alone);
        FakeFiles files;
        auto first = files.add("first", std::string(20'000, '1'));
        auto second = files.add("second", std::string(20'000, '2'));
        auto cached = files.add("cached", "cached");
        first->readSize = second->readSize = 1000;
        first->holdFrom = 2; // the first file stops part way until released
        // The cached file waits until the first is held, so the second file is reached only then, however
        // late the first file's worker starts.
        cached->holdFrom = 0;
        std::vector<ListEntry> entries{entry("first", md5Of(first->content)), entry("cached", md5Of("cached")),
                                       entry("second", md5Of(second->content))};
        ListChecker::Options options;
        options.workers = 2;
        options.open = files.opener();
        options.readAlone = [alone, cached](FileSource& file) {
            auto* fake = dynamic_cast<FakeFileSource*>(&file);
            return alone && fake && file.sizeEstimate() != cached->content.size();
        };
        ListChecker checker("/list", entries, options);
        // A failed check must not leave a worker held for ever: the pool's end waits for its workers.
        const auto releaseAll = qScopeGuard([&] {
            first->release(1000);
            cached->release(1000);
        });
        QVERIFY(first->waitForRead(2));
        cached->release(1000);
        // The cached file is checked while the first is held, then the second file is opened.
        QTRY_COMPARE_WITH_TIMEOUT(files.openedCount(), std::size_t(3), 30000);
        if (alone) {
            QTest::qWait(200);
            QCOMPARE(second->readsStarted(), 0);
        } else {
            QVERIFY(second->waitForRead(0));
        }
        first->release(1000);
        const std::vector<CheckResult> results = drain(checker);
        QCOMPARE(results.size(), std::size_t(3));
        for (const CheckResult& result : results)
            QCOMPARE(int(result.status), int(Status::Ok));
    }

    // The reader's answer for the page cache follows the file's pages: evicted, reading would wait;
    // read once, it would not.
    void pageCacheAnswer() {
        FileTree dir(std::make_unique<QTemporaryDir>(QDir::currentPath() + "/cache-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString path = dir.write("file", pattern(1 << 20, 3));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        const std::string local = QFile::encodeName(path).toStdString();
        const bool evicted = openFileSource(local)->startWouldWait();
        if (!evicted)
            QSKIP("this file system keeps the file in memory or cannot tell");
        std::unique_ptr<FileSource> source = openFileSource(local);
        std::vector<std::uint8_t> buffer(1 << 20);
        while (source->read(buffer.data(), buffer.size()) > 0) {
        }
        QVERIFY(!openFileSource(local)->startWouldWait());
        // The rule asks the device only for files not in memory.
        QVERIFY(!ListChecker::rotatingAndNotCached(*openFileSource(local)));
    }
};

QTEST_APPLESS_MAIN(tst_checksumlist)
#include "tst_checksumlist.moc"

#pragma once

#include "checksum/engine/FileSource.h"
#include "checksum/lists/ListEntry.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What checking one entry of a list found.
struct CheckResult {
    enum class Status {
        Ok,         // read to the end; the digest agrees
        Failed,     // read to the end; the digest differs
        Missing,    // no file of that name
        Unreadable, // it could not be opened or read (reason says why)
        Changed,    // its size or modification time changed while it was read, or its name names another
                    // file (or none) once it was read: it was replaced (errorNumber ESTALE)
    };
    Status status = Status::Unreadable;
    std::string digest;      // the digest computed, lower-case hex: Ok and Failed only
    std::uint64_t bytes = 0; // bytes read
    int errorNumber = 0;     // the system's number when Missing or Unreadable; ESTALE when Changed by a replacement
    std::string reason;      // the system's description when Missing or Unreadable; when Changed, "changed while
                             // it was read" or "replaced while it was read"
};

// How many results there are of each status.
struct CheckCounts {
    int ok = 0;
    int failed = 0;
    int missing = 0;
    int unreadable = 0;
    int changed = 0;

    void add(CheckResult::Status status);
};

// Checks every entry of a checksum list on a few threads of its own, one per core by default. Each thread
// takes the next entry not yet taken, reads the file into buffers it keeps from file to file and hashes
// them whole; a thread with nothing left to take reads ahead for one still hashing, so a single large file
// is read and hashed at the same time. Files in memory never exceed the threads' buffers, however long the
// list; the results, small, are kept until they are taken.
//
// Results are handed out in the list's order, each as soon as it and all before it are done.
class ListChecker {
public:
    struct Options {
        int workers = 0;                      // 0: one per core
        std::size_t bufferBytes = 256 * 1024; // the size of one read
        int buffersPerWorker = 3;             // the reads one file may have ahead of its digest
        std::function<std::unique_ptr<FileSource>(const std::string& path)> open; // default: openFileSource
        // Whether a file just opened must be read while no other such file is: reading two files at once
        // from one rotating disk makes its heads seek between them. Default: the device says it rotates
        // and the file's start is not in the page cache.
        std::function<bool(FileSource& file)> readAlone;
        // The threads give way to the process's others: a window whose check keeps every core busy still
        // gets one at once whenever it has something to draw.
        bool lowPriority = false;
    };

    enum class Next { Ready, NotYet, End };

    // Starts checking at once. Names are relative to folder unless absolute.
    ListChecker(std::filesystem::path folder, std::vector<ListEntry> entries, Options options);
    ListChecker(std::filesystem::path folder, std::vector<ListEntry> entries);
    ListChecker(const ListChecker&) = delete;
    ListChecker& operator=(const ListChecker&) = delete;
    // Cancels what is left and waits for the threads, which stop at their next buffer.
    ~ListChecker();

    // The result of the next entry in list order (index counts from 0), waiting at most wait for it:
    // NotYet when it is not there by then, End after the last entry or once cancelled.
    Next next(std::size_t& index, CheckResult& result, std::chrono::milliseconds wait);

    // The results ready in list order, at most most of them, appended to into, without ever waiting: when
    // one of the threads holds the lock just then, nothing is taken (Busy) and the caller asks again later.
    // A thread waiting for a user interface's next frame must not wait for a reader that the system has
    // put aside. first is the index of the first result taken; End once every result is handed out (the last
    // ones may come with it), or once cancelled.
    enum class Take { Taken, Busy, End };
    Take takeReady(std::vector<CheckResult>& into, std::size_t most, std::size_t& first);

    // Stops taking entries and abandons the files being read; returns at once, and next() gives End from
    // then on. The threads stop at their next buffer and are joined by the destructor.
    void cancel();
    bool isCancelled() const;

    // Bytes read so far, all files together: for progress, from any thread.
    std::uint64_t bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
    std::size_t size() const { return m_entryCount; }
    int workerCount() const { return static_cast<int>(m_threads.size()); }

    // The default rule for readAlone.
    static bool rotatingAndNotCached(FileSource& file);

private:
    struct Shared;
    struct Slot;
    void work(int worker);
    void helpOrWait(std::unique_lock<std::mutex>& lock, int worker);
    void readInto(std::unique_lock<std::mutex>& lock, Slot& slot);

    std::unique_ptr<Shared> m_shared;
    std::size_t m_entryCount = 0;
    std::atomic<std::uint64_t> m_bytesRead{0};
    std::vector<std::thread> m_threads;
};

#include "checksum/ReadAhead.h"
#include "checksum/Md5Error.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// Every reader thread, counted from its start to its very end, and the threads of readers whose digest
// ended while they were inside a read. Process-wide because such a reader outlives the digest (and
// possibly the window) that started it; never destroyed, because one may still finish while the
// program's static objects are destroyed.
struct Readers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::vector<std::thread> detached;
};

Readers& readers() {
    static Readers* const instance = new Readers;
    return *instance;
}

// At exit, give readers still inside a read a little time to return and close their files; a read that
// hangs (a dead network share) does not hold the exit longer, and ending the process closes the file.
struct WaitAtExit {
    ~WaitAtExit() { ReadAhead::waitForReaders(std::chrono::seconds(2)); }
} waitAtExit;

} // namespace

struct ReadAhead::Shared {
    std::mutex mutex;
    std::condition_variable toReader; // a buffer came back, the check was asked for, or stop
    std::condition_variable toHasher; // a buffer is ready, the end or a failure was reached, or finished

    std::unique_ptr<FileSource> source; // touched only by the reader thread once it runs
    std::size_t bufferBytes = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
    std::vector<std::size_t> sizes;
    std::deque<int> free;   // buffers the reader may fill
    std::deque<int> filled; // buffers ready for the hasher, in file order

    bool atEnd = false;
    std::exception_ptr failure; // after the filled buffers
    bool checkAsked = false;
    std::optional<bool> changed;

    std::atomic<bool> stop{false}; // also read between partial reads, without the lock
    bool inCall = false;           // the reader is inside a read or a check of the file
    bool finished = false;         // the reader has closed the file
};

ReadAhead::ReadAhead(std::unique_ptr<FileSource> source, std::size_t bufferBytes, int bufferCount)
    : m_shared(std::make_shared<Shared>()) {
    Shared& s = *m_shared;
    s.source = std::move(source);
    s.bufferBytes = bufferBytes;
    for (int i = 0; i < bufferCount; ++i) {
        // Not initialised: read() fills them, and untouched pages cost no memory.
        s.buffers.emplace_back(new std::uint8_t[bufferBytes]);
        s.sizes.push_back(0);
        s.free.push_back(i);
    }
    Readers& r = readers();
    {
        const std::lock_guard lock(r.mutex);
        ++r.running;
    }
    try {
        m_thread = std::thread(&ReadAhead::run, m_shared);
    } catch (const std::system_error& error) {
        {
            const std::lock_guard lock(r.mutex);
            --r.running;
        }
        const int number = error.code().value();
        throw Md5Error(number, "basMD5 - HashFile", std::strerror(number));
    }
}

ReadAhead::~ReadAhead() {
    Shared& s = *m_shared;
    bool inRead;
    {
        std::unique_lock lock(s.mutex);
        s.stop = true;
        s.toReader.notify_all();
        // Either the reader ends now (it is waiting, or between reads: it reads nothing more once stop is
        // set), or it is inside a read that may take seconds.
        s.toHasher.wait(lock, [&s] { return s.finished || s.inCall; });
        inRead = !s.finished;
    }
    if (!inRead) {
        m_thread.join();
        return;
    }
    Readers& r = readers();
    const std::lock_guard lock(r.mutex);
    r.detached.push_back(std::move(m_thread));
}

void ReadAhead::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    try {
        for (;;) {
            int index;
            {
                std::unique_lock lock(s.mutex);
                s.toReader.wait(lock, [&s] { return s.stop || !s.free.empty(); });
                if (s.stop)
                    break;
                index = s.free.front();
                s.free.pop_front();
                s.inCall = true;
            }
            // Fill the buffer completely: a read may return less than asked (/proc files always do).
            std::uint8_t* const buffer = s.buffers[static_cast<std::size_t>(index)].get();
            std::size_t size = 0;
            bool end = false;
            while (size < s.bufferBytes && !s.stop) {
                const std::size_t got = s.source->read(buffer + size, s.bufferBytes - size);
                if (got == 0) {
                    end = true;
                    break;
                }
                size += got;
            }
            {
                const std::lock_guard lock(s.mutex);
                s.inCall = false;
                if (s.stop)
                    break;
                s.sizes[static_cast<std::size_t>(index)] = size;
                (size > 0 ? s.filled : s.free).push_back(index);
                s.atEnd = end;
                s.toHasher.notify_all();
            }
            if (end) {
                // Whether the file changed is asked once the hasher has everything, so a change made at
                // any time during the digest is seen.
                {
                    std::unique_lock lock(s.mutex);
                    s.toReader.wait(lock, [&s] { return s.stop || s.checkAsked; });
                    if (s.stop)
                        break;
                    s.inCall = true;
                }
                const bool changed = s.source->changedSinceOpen();
                const std::lock_guard lock(s.mutex);
                s.inCall = false;
                s.changed = changed;
                s.toHasher.notify_all();
                break;
            }
        }
    } catch (...) {
        const std::lock_guard lock(s.mutex);
        s.inCall = false;
        s.failure = std::current_exception();
        s.toHasher.notify_all();
    }
    // Close the file now, whoever still holds the buffers.
    s.source.reset();
    {
        const std::lock_guard lock(s.mutex);
        s.finished = true;
        s.toHasher.notify_all();
    }
    Readers& r = readers();
    const std::lock_guard lock(r.mutex);
    --r.running;
    r.ended.notify_all();
}

ReadAhead::Next ReadAhead::next(const std::uint8_t*& data, std::size_t& size, std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    if (m_current >= 0) {
        s.free.push_back(m_current);
        m_current = -1;
        s.toReader.notify_all();
    }
    s.toHasher.wait_for(lock, wait, [&s] { return !s.filled.empty() || s.failure || s.atEnd; });
    if (!s.filled.empty()) {
        m_current = s.filled.front();
        s.filled.pop_front();
        data = s.buffers[static_cast<std::size_t>(m_current)].get();
        size = s.sizes[static_cast<std::size_t>(m_current)];
        return Next::Ready;
    }
    if (s.failure)
        std::rethrow_exception(s.failure);
    return s.atEnd ? Next::End : Next::NotYet;
}

std::optional<bool> ReadAhead::changedSinceOpen(std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    if (!s.checkAsked) {
        s.checkAsked = true;
        s.toReader.notify_all();
    }
    s.toHasher.wait_for(lock, wait, [&s] { return s.changed.has_value() || s.failure; });
    if (s.changed)
        return s.changed;
    if (s.failure)
        std::rethrow_exception(s.failure);
    return std::nullopt;
}

bool ReadAhead::waitForReaders(std::chrono::milliseconds timeout) {
    Readers& r = readers();
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(r.mutex);
        if (!r.ended.wait_for(lock, timeout, [&r] { return r.running == 0; }))
            return false;
        threads.swap(r.detached);
    }
    for (std::thread& thread : threads)
        thread.join();
    return true;
}

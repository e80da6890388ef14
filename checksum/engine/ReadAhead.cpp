#include "checksum/engine/ReadAhead.h"
#include "checksum/engine/Md5Error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// Ends the reader's work when the digest stopped it before the file was open.
struct Stopped {};

} // namespace

struct ReadAhead::Shared {
    std::mutex mutex;
    std::condition_variable toReader; // a buffer came back, the check was asked for, or stop
    std::condition_variable toHasher; // a buffer is ready, the end or a failure was reached, or finished

    Open open;                                 // run by the reader thread first
    std::unique_ptr<FileSource> source;        // touched only by the reader thread once it runs
    std::optional<std::uint64_t> sizeEstimate; // once the file is open
    std::size_t bufferBytes = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
    std::vector<std::size_t> sizes;
    std::deque<int> free;            // buffers the reader may fill
    std::deque<int> filled;          // buffers filled and not yet given back by every consumer, in file order
    std::uint64_t frontSequence = 0; // the place in the file's sequence of buffers of filled.front()
    std::vector<int> holders;        // per buffer in filled: the consumers that have not given it back

    struct Consumer {
        std::uint64_t nextSequence = 0; // the buffer it takes next
        int current = -1;               // the buffer it holds, if any
        bool left = false;
    };
    std::vector<Consumer> consumers;
    int activeConsumers = 0;

    // A consumer gives back the buffer at this place in filled (under the lock); buffers every consumer
    // has given back go to the reader. Consumers take and give back in file order, so those are always
    // at the front.
    void giveBack(std::size_t place) {
        --holders[static_cast<std::size_t>(filled[place])];
        bool freed = false;
        while (!filled.empty() && holders[static_cast<std::size_t>(filled.front())] == 0) {
            free.push_back(filled.front());
            filled.pop_front();
            ++frontSequence;
            freed = true;
        }
        if (freed)
            toReader.notify_all();
    }

    bool atEnd = false;
    std::exception_ptr failure; // after the filled buffers
    bool checkAsked = false;
    std::optional<Change> change;

    std::atomic<bool> stop{false}; // also read between partial reads, without the lock
    bool inCall = false;           // the reader is inside the open, a read or a check of the file
    bool finished = false;         // the reader has closed the file
};

ReadAhead::ReadAhead(Open open, std::size_t bufferBytes, int bufferCount, int consumers)
    : m_shared(std::make_shared<Shared>()) {
    Shared& s = *m_shared;
    s.open = std::move(open);
    s.bufferBytes = bufferBytes;
    for (int i = 0; i < bufferCount; ++i) {
        // Not initialised: read() fills them, and untouched pages cost no memory.
        s.buffers.emplace_back(new std::uint8_t[bufferBytes]);
        s.sizes.push_back(0);
        s.holders.push_back(0);
        s.free.push_back(i);
    }
    s.consumers.resize(static_cast<std::size_t>(std::max(1, consumers)));
    s.activeConsumers = static_cast<int>(s.consumers.size());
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
        throw Md5Error(number, "ReadAhead", std::strerror(number));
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
        {
            const std::lock_guard lock(s.mutex);
            if (s.stop)
                throw Stopped{};
            s.inCall = true;
        }
        std::unique_ptr<FileSource> source = s.open();
        if (!source)
            throw Md5Error(EBADF, "ReadAhead", std::strerror(EBADF));
        const std::uint64_t size = source->sizeEstimate();
        {
            const std::lock_guard lock(s.mutex);
            s.inCall = false;
            s.source = std::move(source);
            if (s.stop)
                throw Stopped{};
            s.sizeEstimate = size;
            s.toHasher.notify_all();
        }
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
                s.holders[static_cast<std::size_t>(index)] = s.activeConsumers;
                (size > 0 && s.activeConsumers > 0 ? s.filled : s.free).push_back(index);
                s.atEnd = end;
                s.toHasher.notify_all();
            }
            if (end) {
                // Whether the file changed or was replaced is asked once the hasher has everything, so a
                // change made at any time during the digest is seen.
                {
                    std::unique_lock lock(s.mutex);
                    s.toReader.wait(lock, [&s] { return s.stop || s.checkAsked; });
                    if (s.stop)
                        break;
                    s.inCall = true;
                }
                // A replaced file first: its old bytes may well be unchanged, and they are not the path's.
                const Change change = s.source->replacedSinceOpen()  ? Change::Replaced
                                      : s.source->changedSinceOpen() ? Change::Changed
                                                                     : Change::None;
                const std::lock_guard lock(s.mutex);
                s.inCall = false;
                s.change = change;
                s.toHasher.notify_all();
                break;
            }
        }
    } catch (const Stopped&) {
        // Stopped before or during the open: nothing to tell.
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

std::optional<std::uint64_t> ReadAhead::opened(std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    s.toHasher.wait_for(lock, wait, [&s] { return s.sizeEstimate.has_value() || s.failure; });
    if (s.sizeEstimate)
        return s.sizeEstimate;
    if (s.failure)
        std::rethrow_exception(s.failure);
    return std::nullopt;
}

ReadAhead::Next ReadAhead::next(const std::uint8_t*& data, std::size_t& size, std::chrono::milliseconds wait,
                                int consumer) {
    Shared& s = *m_shared;
    Shared::Consumer& c = s.consumers.at(static_cast<std::size_t>(consumer));
    std::unique_lock lock(s.mutex);
    if (c.left)
        return Next::End;
    if (c.current >= 0) {
        s.giveBack(static_cast<std::size_t>(c.nextSequence - 1 - s.frontSequence));
        c.current = -1;
    }
    const auto available = [&s, &c] { return c.nextSequence < s.frontSequence + s.filled.size(); };
    s.toHasher.wait_for(lock, wait, [&] { return available() || s.failure || s.atEnd || c.left; });
    if (c.left)
        return Next::End;
    if (available()) {
        c.current = s.filled[static_cast<std::size_t>(c.nextSequence - s.frontSequence)];
        ++c.nextSequence;
        data = s.buffers[static_cast<std::size_t>(c.current)].get();
        size = s.sizes[static_cast<std::size_t>(c.current)];
        return Next::Ready;
    }
    if (s.failure)
        std::rethrow_exception(s.failure);
    return s.atEnd ? Next::End : Next::NotYet;
}

void ReadAhead::leave(int consumer) {
    Shared& s = *m_shared;
    Shared::Consumer& c = s.consumers.at(static_cast<std::size_t>(consumer));
    const std::lock_guard lock(s.mutex);
    if (c.left)
        return;
    c.left = true;
    --s.activeConsumers;
    // Everything from the buffer it holds (or the next one it would take) to the last one filled.
    const std::uint64_t from = c.current >= 0 ? c.nextSequence - 1 : c.nextSequence;
    c.current = -1;
    for (std::uint64_t sequence = s.frontSequence + s.filled.size(); sequence-- > from;)
        s.giveBack(static_cast<std::size_t>(sequence - s.frontSequence));
    s.toHasher.notify_all();
}

std::optional<ReadAhead::Change> ReadAhead::changeSinceOpen(std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    if (!s.checkAsked) {
        s.checkAsked = true;
        s.toReader.notify_all();
    }
    s.toHasher.wait_for(lock, wait, [&s] { return s.change.has_value() || s.failure; });
    if (s.change)
        return s.change;
    if (s.failure)
        std::rethrow_exception(s.failure);
    return std::nullopt;
}

int ReadAhead::readersRunning() {
    Readers& r = readers();
    const std::lock_guard lock(r.mutex);
    return r.running;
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

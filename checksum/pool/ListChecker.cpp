#include "checksum/pool/ListChecker.h"
#include "checksum/engine/Md5Error.h"
#include "checksum/engine/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

struct MdFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using MdPointer = std::unique_ptr<EVP_MD, MdFree>;
using MdContextPointer = std::unique_ptr<EVP_MD_CTX, MdContextFree>;

std::string toHex(const unsigned char* bytes, unsigned int length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(std::size_t(length) * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    return hex;
}

CheckResult openFailure(const Md5Error& error) {
    CheckResult result;
    result.status = error.number() == ENOENT ? CheckResult::Status::Missing : CheckResult::Status::Unreadable;
    result.errorNumber = error.number();
    result.reason = error.description();
    return result;
}

} // namespace

void CheckCounts::add(CheckResult::Status status) {
    switch (status) {
    case CheckResult::Status::Ok:
        ++ok;
        break;
    case CheckResult::Status::Failed:
        ++failed;
        break;
    case CheckResult::Status::Missing:
        ++missing;
        break;
    case CheckResult::Status::Unreadable:
        ++unreadable;
        break;
    case CheckResult::Status::Changed:
        ++changed;
        break;
    }
}

// One worker's file: the buffers it keeps from file to file and the state of the file it is checking.
// Everything but the buffers' contents is guarded by Shared::mutex. A buffer's contents belong to whoever
// took it out of free (a reader) or filled (the hasher) until it is put back.
struct ListChecker::Slot {
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
    std::vector<std::size_t> sizes;
    std::deque<int> free;
    std::deque<int> filled; // in file order

    bool active = false; // a file is being checked
    std::size_t index = 0;
    std::unique_ptr<FileSource> source; // read by one thread at a time: the one whose reading is set
    bool reading = false;
    bool atEnd = false;
    std::optional<Md5Error> failure;
    bool readAlone = false;
    std::uint64_t bytes = 0;
};

struct ListChecker::Shared {
    std::filesystem::path folder;
    std::vector<ListEntry> entries;
    Options options;
    std::map<Algorithm, MdPointer> mds;

    std::mutex mutex;
    std::condition_variable toWorkers; // a buffer was read or hashed, a file ended, or cancel
    std::condition_variable toTaker;   // a result is ready, or cancel
    bool cancelled = false;
    std::atomic<bool> stop{false}; // cancelled, read without the lock between the reads of one buffer
    std::size_t nextToTake = 0;
    std::vector<std::optional<CheckResult>> results;
    std::size_t nextToHand = 0;
    std::vector<Slot> slots;
    const Slot* aloneOwner = nullptr; // the file being read alone, if any

    // Whether reading slot's file now keeps to the rule that files read alone are read one at a time.
    bool mayRead(const Slot& slot) const { return !slot.readAlone || aloneOwner == nullptr || aloneOwner == &slot; }
    static bool wantsRead(const Slot& slot) {
        return slot.active && !slot.reading && !slot.free.empty() && !slot.atEnd && !slot.failure;
    }
};

ListChecker::ListChecker(std::filesystem::path folder, std::vector<ListEntry> entries)
    : ListChecker(std::move(folder), std::move(entries), Options{}) {}

ListChecker::ListChecker(std::filesystem::path folder, std::vector<ListEntry> entries, Options options)
    : m_shared(std::make_unique<Shared>()), m_entryCount(entries.size()) {
    Shared& s = *m_shared;
    s.folder = std::move(folder);
    s.entries = std::move(entries);
    s.options = std::move(options);
    if (!s.options.open)
        s.options.open = openFileSource;
    if (!s.options.readAlone)
        s.options.readAlone = rotatingAndNotCached;
    s.options.bufferBytes = std::max<std::size_t>(s.options.bufferBytes, 4096);
    s.options.buffersPerWorker = std::max(s.options.buffersPerWorker, 1);
    for (const ListEntry& entry : s.entries) {
        if (s.mds.count(entry.algorithm))
            continue;
        MdPointer md(EVP_MD_fetch(nullptr, std::string(Algorithms::key(entry.algorithm)).c_str(), nullptr));
        if (!md)
            throw std::runtime_error("OpenSSL offers no " + std::string(Algorithms::displayName(entry.algorithm)));
        s.mds.emplace(entry.algorithm, std::move(md));
    }
    s.results.resize(s.entries.size());

    int workers = s.options.workers > 0 ? s.options.workers : int(std::thread::hardware_concurrency());
    // A list shorter than the pool still gets every thread: the ones with no file read ahead for the others.
    workers = s.entries.empty() ? 0 : std::max(workers, 1);
    s.slots.resize(std::size_t(workers));
    try {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back(&ListChecker::work, this, i);
    } catch (const std::system_error&) {
        cancel();
        for (std::thread& thread : m_threads)
            thread.join();
        throw;
    }
}

ListChecker::~ListChecker() {
    cancel();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ListChecker::cancel() {
    Shared& s = *m_shared;
    const std::lock_guard lock(s.mutex);
    s.cancelled = true;
    s.stop = true;
    s.toWorkers.notify_all();
    s.toTaker.notify_all();
}

bool ListChecker::isCancelled() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->cancelled;
}

ListChecker::Next ListChecker::next(std::size_t& index, CheckResult& result, std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    auto answered = [&] {
        return s.cancelled || s.nextToHand >= s.results.size() || s.results[s.nextToHand].has_value();
    };
    if (!s.toTaker.wait_for(lock, wait, answered))
        return Next::NotYet;
    if (s.cancelled || s.nextToHand >= s.results.size())
        return Next::End;
    index = s.nextToHand;
    result = std::move(*s.results[index]);
    s.results[index].reset();
    ++s.nextToHand;
    return Next::Ready;
}

ListChecker::Take ListChecker::takeReady(std::vector<CheckResult>& into, std::size_t most, std::size_t& first) {
    Shared& s = *m_shared;
    const std::unique_lock lock(s.mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return Take::Busy;
    if (s.cancelled)
        return Take::End;
    first = s.nextToHand;
    for (std::size_t taken = 0; taken < most && s.nextToHand < s.results.size() && s.results[s.nextToHand]; ++taken) {
        into.push_back(std::move(*s.results[s.nextToHand]));
        s.results[s.nextToHand].reset();
        ++s.nextToHand;
    }
    return s.nextToHand >= s.results.size() ? Take::End : Take::Taken;
}

bool ListChecker::rotatingAndNotCached(FileSource& file) {
    // The page cache first: one call, and a cached file never needs the disk's answer.
    return file.startWouldWait() && file.onRotatingDevice();
}

// Fills one free buffer of slot's file; called and returns with the lock held. The buffer is filled
// completely unless the file ends, so only the last buffer of a file is short.
void ListChecker::readInto(std::unique_lock<std::mutex>& lock, Slot& slot) {
    Shared& s = *m_shared;
    const int buffer = slot.free.front();
    slot.free.pop_front();
    slot.reading = true;
    if (slot.readAlone)
        s.aloneOwner = &slot;
    FileSource& source = *slot.source;
    std::uint8_t* data = slot.buffers[std::size_t(buffer)].get();
    lock.unlock();

    std::size_t size = 0;
    bool atEnd = false;
    std::optional<Md5Error> failure;
    try {
        while (size < s.options.bufferBytes && !s.stop.load(std::memory_order_relaxed)) {
            const std::size_t got = source.read(data + size, s.options.bufferBytes - size);
            if (got == 0) {
                atEnd = true;
                break;
            }
            size += got;
            m_bytesRead.fetch_add(got, std::memory_order_relaxed);
        }
    } catch (const Md5Error& error) {
        failure = error;
    }

    lock.lock();
    slot.reading = false;
    slot.bytes += size;
    if (size > 0 && !failure) {
        slot.sizes[std::size_t(buffer)] = size;
        slot.filled.push_back(buffer);
    } else {
        slot.free.push_front(buffer);
    }
    slot.atEnd = atEnd;
    slot.failure = std::move(failure);
    if ((slot.atEnd || slot.failure) && s.aloneOwner == &slot)
        s.aloneOwner = nullptr;
    s.toWorkers.notify_all();
}

// A worker whose own file needs nothing from it reads ahead for another one's, or waits.
void ListChecker::helpOrWait(std::unique_lock<std::mutex>& lock, int worker) {
    Shared& s = *m_shared;
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        Slot& other = s.slots[i];
        if (int(i) != worker && Shared::wantsRead(other) && s.mayRead(other)) {
            readInto(lock, other);
            return;
        }
    }
    s.toWorkers.wait(lock);
}

void ListChecker::work(int worker) {
    Shared& s = *m_shared;
    if (s.options.lowPriority)
        lowerCurrentThreadPriority(); // where the system cannot, the threads run as any other
    const MdContextPointer context(EVP_MD_CTX_new());
    std::unique_lock lock(s.mutex);
    Slot& slot = s.slots[std::size_t(worker)];
    if (!context) {
        // Without a digest context this worker can only read ahead for the others.
        while (!s.cancelled && std::any_of(s.slots.begin(), s.slots.end(), [](const Slot& x) { return x.active; }))
            helpOrWait(lock, worker);
        return;
    }
    for (std::size_t i = 0; i < std::size_t(s.options.buffersPerWorker); ++i) {
        slot.buffers.emplace_back(new std::uint8_t[s.options.bufferBytes]);
        slot.sizes.push_back(0);
    }

    auto store = [&](std::size_t index, CheckResult result) {
        s.results[index] = std::move(result);
        s.toTaker.notify_all();
    };

    while (!s.cancelled) {
        if (!slot.active) {
            if (s.nextToTake >= s.entries.size()) {
                // Nothing left to take: help the files still being read, and end with the last of them.
                if (std::none_of(s.slots.begin(), s.slots.end(), [](const Slot& x) { return x.active; }))
                    break;
                helpOrWait(lock, worker);
                continue;
            }
            const std::size_t index = s.nextToTake++;
            const ListEntry& entry = s.entries[index];
            const std::string path = (s.folder / entry.name).string();
            const EVP_MD* md = s.mds.at(entry.algorithm).get();
            lock.unlock();
            std::unique_ptr<FileSource> source;
            std::optional<CheckResult> failed;
            bool alone = false;
            try {
                source = s.options.open(path);
                alone = s.options.readAlone(*source);
            } catch (const Md5Error& error) {
                failed = openFailure(error);
            }
            if (!failed && EVP_DigestInit_ex2(context.get(), md, nullptr) != 1)
                failed = openFailure(Md5Error(ENOMEM, "ListChecker", "The digest could not be started"));
            lock.lock();
            if (failed) {
                store(index, std::move(*failed));
                continue;
            }
            slot.active = true;
            slot.index = index;
            slot.source = std::move(source);
            slot.free.clear();
            slot.filled.clear();
            for (int i = 0; i < s.options.buffersPerWorker; ++i)
                slot.free.push_back(i);
            slot.atEnd = false;
            slot.failure.reset();
            slot.readAlone = alone;
            slot.bytes = 0;
            continue;
        }

        if (!slot.filled.empty()) {
            const int buffer = slot.filled.front();
            slot.filled.pop_front();
            const std::uint8_t* data = slot.buffers[std::size_t(buffer)].get();
            const std::size_t size = slot.sizes[std::size_t(buffer)];
            lock.unlock();
            const bool hashed = EVP_DigestUpdate(context.get(), data, size) == 1;
            lock.lock();
            slot.free.push_back(buffer);
            if (!hashed && !slot.failure)
                slot.failure = Md5Error(EIO, "ListChecker", "The digest failed");
            s.toWorkers.notify_all();
            continue;
        }

        if ((slot.atEnd || slot.failure) && !slot.reading) {
            // Every buffer read is hashed and no one reads any more: the file's result.
            const std::size_t index = slot.index;
            std::unique_ptr<FileSource> source = std::move(slot.source);
            std::optional<Md5Error> failure = std::move(slot.failure);
            const std::uint64_t bytes = slot.bytes;
            lock.unlock();
            CheckResult result;
            if (failure) {
                result = openFailure(*failure);
                result.status = CheckResult::Status::Unreadable;
            } else {
                unsigned char value[EVP_MAX_MD_SIZE];
                unsigned int length = 0;
                // A file whose name now names another file (or none) gives that name no verdict: the bytes
                // read are not the ones there now. Asked first, as the old file itself may be unchanged.
                bool replaced = false;
                bool changed = false;
                try {
                    replaced = source->replacedSinceOpen();
                    changed = !replaced && source->changedSinceOpen();
                } catch (const Md5Error&) {
                    changed = true;
                }
                if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
                    result = openFailure(Md5Error(EIO, "ListChecker", "The digest failed"));
                    result.status = CheckResult::Status::Unreadable;
                } else if (replaced || changed) {
                    // No digest: it is of bytes that are not the file's, or no longer the name's.
                    result.status = CheckResult::Status::Changed;
                    result.errorNumber = replaced ? ESTALE : 0;
                    result.reason = replaced ? "replaced while it was read" : "changed while it was read";
                } else {
                    result.digest = toHex(value, length);
                    result.status = result.digest == s.entries[index].digest ? CheckResult::Status::Ok
                                                                             : CheckResult::Status::Failed;
                }
            }
            result.bytes = bytes;
            source.reset(); // closes the file outside the lock
            lock.lock();
            slot.active = false;
            store(index, std::move(result));
            s.toWorkers.notify_all();
            continue;
        }

        if (Shared::wantsRead(slot) && s.mayRead(slot)) {
            readInto(lock, slot);
            continue;
        }
        // Someone is reading this file ahead, or it must wait for another file read alone.
        helpOrWait(lock, worker);
    }
}

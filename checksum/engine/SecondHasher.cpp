/*
 * Feeds each buffer of one read-ahead consumer to a set of hash objects on a worker thread and
 * reports the outcome to the calling thread. The constructor makes the handles and starts run(),
 * which loops over next() until the end, a stop or a failure. m_mutex guards m_done, m_finished
 * and m_failure, while atomics carry the stop request, the failure hint and the byte count. The
 * caller polls waitUntilDone() until it returns true and only then calls digests(), which reads
 * the hash objects without a lock.
 */
#include "checksum/engine/SecondHasher.h"
#include "checksum/engine/Md5Error.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

std::string name(Algorithm algorithm) {
    return std::string(Algorithms::displayName(algorithm));
}

// How long the thread waits for a buffer before it looks at its stop flag again; leaving the read ends the
// wait sooner.
constexpr std::chrono::milliseconds kBufferWait(500);

} // namespace

// Hash objects go before the contexts they were made from. The lists may differ in length: if the
// second createHash fails, there are two contexts and one hash.
SecondHasher::Handles::~Handles() {
    for (const HashService::Hash hash : hashes)
        service.destroyHash(hash);
    for (const HashService::Context context : contexts)
        service.releaseContext(context);
}

SecondHasher::SecondHasher(ReadAhead& reader, int consumer, HashService& service,
                           const std::vector<Algorithm>& algorithms, const std::function<void()>& yield,
                           const char* source)
    : m_reader(reader), m_consumer(consumer), m_source(source), m_algorithms(algorithms), m_handles(service) {
    // Reserved up front, so no push_back below has to allocate and throw while a fresh handle is
    // not yet in its list.
    m_handles.contexts.reserve(algorithms.size());
    m_handles.hashes.reserve(algorithms.size());
    for (const Algorithm algorithm : algorithms) {
        HashService::Context context{};
        if (!service.acquireContext(context, false, algorithm)) {
            yield();
            if (!service.acquireContext(context, true, algorithm))
                throw Md5Error(1, m_source, "Failed to acquire cryptographic context for " + name(algorithm));
        }
        // Stored before createHash, so a refused hash still gets its context released: m_handles
        // is destroyed even when this constructor throws.
        m_handles.contexts.push_back(context);
        HashService::Hash hash{};
        if (!service.createHash(context, hash))
            throw Md5Error(3, m_source, "Can NOT Create new " + name(algorithm) + " hash");
        m_handles.hashes.push_back(hash);
    }
    try {
        m_thread = std::thread(&SecondHasher::run, this);
    } catch (const std::system_error& error) {
        const int number = error.code().value();
        throw Md5Error(number, m_source, std::strerror(number));
    }
}

SecondHasher::~SecondHasher() {
    stop();
}

void SecondHasher::stop() {
    // Set before leave(), which makes next() return End: run() must already see the stop, or it
    // would take that End for the end of the file.
    m_stop = true;
    m_reader.leave(m_consumer);
    if (m_thread.joinable())
        m_thread.join();
}

void SecondHasher::run() {
    try {
        for (;;) {
            const std::uint8_t* data = nullptr;
            std::size_t size = 0;
            const ReadAhead::Next next = m_reader.next(data, size, kBufferWait, m_consumer);
            // Tested before the result, so an End caused by leaving never sets m_done.
            if (m_stop)
                break;
            if (next == ReadAhead::Next::NotYet)
                continue;
            if (next == ReadAhead::Next::End) {
                const std::lock_guard lock(m_mutex);
                m_done = true;
                break;
            }
            for (std::size_t i = 0; i < m_algorithms.size(); ++i) {
                if (!m_handles.service.hashData(m_handles.hashes[i], data, size))
                    throw Md5Error(2, m_source, "Can NOT Add this data to the " + name(m_algorithms[i]) + " hash");
            }
            // Counted once per buffer, however many algorithms hashed it.
            m_bytes.fetch_add(size, std::memory_order_relaxed);
        }
    } catch (...) {
        {
            const std::lock_guard lock(m_mutex);
            // Stored before the flag is raised, so throwIfFailed() never finds the flag set with
            // no exception to rethrow.
            m_failure = std::current_exception();
            m_failed = true;
        }
        // Then out of the read, so the other consumer is not held up by buffers this one never gives back
        // (and sees the failure at its next buffer).
        m_reader.leave(m_consumer);
    }
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    m_ended.notify_all();
}

void SecondHasher::throwIfFailed() {
    // The flag spares the lock on the usual path, as the caller asks after each of its own next()
    // calls.
    if (!m_failed.load())
        return;
    const std::lock_guard lock(m_mutex);
    std::rethrow_exception(m_failure);
}

bool SecondHasher::waitUntilDone(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    m_ended.wait_for(lock, wait, [this] { return m_finished; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    // False on a timeout, so the caller can yield and ask again.
    return m_done && m_finished;
}

std::vector<std::string> SecondHasher::digests() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> texts;
    for (const HashService::Hash hash : m_handles.hashes) {
        std::string text;
        std::uint32_t length = 0;
        if (m_handles.service.getHashLength(hash, length)) {
            std::vector<std::uint8_t> bytes(length);
            if (m_handles.service.getHashValue(hash, bytes.data(), length)) {
                for (const std::uint8_t value : bytes) {
                    // High half first, leading zeros kept: 10 gives "0A", 175 gives "AF".
                    text += kDigits[value >> 4];
                    text += kDigits[value & 15];
                }
            }
        }
        // Pushed even when empty, so each text keeps its algorithm's position.
        texts.push_back(std::move(text));
    }
    return texts;
}

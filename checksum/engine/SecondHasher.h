#pragma once

#include "checksum/engine/Algorithm.h"
#include "checksum/engine/HashService.h"
#include "checksum/engine/ReadAhead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Hashes every buffer one consumer of a read-ahead takes, for one or more algorithms at once, on a thread of
// its own: the second core works on the same bytes the calling thread hashes (or waits for), so the file is
// read once. Whole buffers go to the hash service; nothing here touches the digest block-size variable.
//
// The hash service's contexts and hash objects are made and read on the calling thread; only the data goes
// through the service on the second one. The thread is always joined: by the destructor, which first takes
// the consumer out of the read so a wait for the next buffer ends at once.
class SecondHasher {
public:
    // Acquires a context and creates a hash object for each algorithm (a failure throws Md5Error whose
    // description names the algorithm, as reported by source; yield runs between the two attempts at a
    // context), then starts hashing the consumer's buffers.
    SecondHasher(ReadAhead& reader, int consumer, HashService& service, const std::vector<Algorithm>& algorithms,
                 const std::function<void()>& yield, const char* source);
    SecondHasher(const SecondHasher&) = delete;
    SecondHasher& operator=(const SecondHasher&) = delete;
    ~SecondHasher();

    // Throws the failure that ended the thread early (a refused block, a read error), if there is one.
    void throwIfFailed();
    // Waits at most wait for the thread to have hashed the last buffer; true once it has. Throws its
    // failure instead.
    bool waitUntilDone(std::chrono::milliseconds wait);
    // Bytes hashed so far, for progress.
    std::uint64_t bytesHashed() const { return m_bytes.load(std::memory_order_relaxed); }
    // Once done: each algorithm's digest in capital hex, in the order asked; an empty text where the service
    // computed the digest but reading it back failed.
    std::vector<std::string> digests();

private:
    struct Handles {
        explicit Handles(HashService& service) : service(service) {}
        Handles(const Handles&) = delete;
        Handles& operator=(const Handles&) = delete;
        ~Handles();
        HashService& service;
        std::vector<HashService::Context> contexts;
        std::vector<HashService::Hash> hashes;
    };
    void run();
    void stop();

    ReadAhead& m_reader;
    const int m_consumer;
    const std::string m_source;
    std::vector<Algorithm> m_algorithms;
    Handles m_handles;

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;     // the last buffer is hashed
    bool m_finished = false; // the thread has left its loop
    std::exception_ptr m_failure;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_bytes{0};
    std::thread m_thread; // last: started once everything above exists
};

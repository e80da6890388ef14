#pragma once

#include "checksum/FileSource.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

// Reads a file ahead of the digest on a thread of its own, into a few buffers that are handed over in file
// order and come back once hashed, so memory stays flat however large the file. The thread that hashes
// never calls into the file: it asks for the next buffer and waits at most a given time, so it can keep
// its event loop running while a read takes long.
//
// Ending: the destructor stops the reader and returns at once, even while a read is blocked on slow
// storage (a read of a regular file cannot be interrupted). Such a reader owns the file and its buffers;
// when its read returns it closes the file and ends on its own. Readers still running are waited for, up
// to a bound, when the program exits (and by waitForReaders), so none outlives the program.
class ReadAhead {
public:
    enum class Next { Ready, NotYet, End };

    // Starts reading at once into bufferCount buffers of bufferBytes each. Every buffer but the last is
    // filled completely, so a buffer holding a whole number of blocks never splits one.
    ReadAhead(std::unique_ptr<FileSource> source, std::size_t bufferBytes, int bufferCount);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // Gives back the buffer handed out before and hands out the next one (Ready: data and size stay valid
    // until the next call), waiting at most wait for it: NotYet when it is not there by then, End after the
    // last one. A read that failed throws its error here, after the buffers read before it.
    Next next(const std::uint8_t*& data, std::size_t& size, std::chrono::milliseconds wait);

    // After End: whether the file's size or modification time differs from when it was opened, or nothing
    // when the reader has not answered within wait (ask again).
    std::optional<bool> changedSinceOpen(std::chrono::milliseconds wait);

    // Waits until every reader thread has ended, those left reading by a cancelled digest included, and
    // joins them; false when some are still running at the timeout. Call it with no digest running.
    static bool waitForReaders(std::chrono::milliseconds timeout);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    int m_current = -1; // the buffer handed out, if any
};

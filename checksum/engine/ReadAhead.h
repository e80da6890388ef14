#pragma once

#include "checksum/engine/FileSource.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// Opens a file and reads it ahead of the digest on a thread of its own, into a few buffers that are handed over in file
// order and come back once hashed, so memory stays flat however large the file. The thread that hashes
// never calls into the file: it asks for the next buffer and waits at most a given time, so it can keep
// its event loop running while a read takes long.
//
// Several hashers (consumers) may take the same buffers, each every buffer in file order at its own pace:
// a buffer goes back to the reader once every consumer has given it back, so the file is read once for
// all of them.
//
// Ending: the destructor stops the reader and returns at once, even while a read is blocked on slow
// storage (a read of a regular file cannot be interrupted). Such a reader owns the file and its buffers;
// when its read returns it closes the file and ends on its own. A program waits for readers still
// running, up to a bound, with waitForReaders before it ends.
class ReadAhead {
public:
    enum class Next { Ready, NotYet, End };
    using Open = std::function<std::unique_ptr<FileSource>()>;

    // Starts the reader thread at once: it opens the file with open (an open on a hung network share
    // blocks that thread, never the caller's), then reads into bufferCount buffers of bufferBytes each, for
    // consumers 0 .. consumers-1. Every buffer but the last is filled completely, so a buffer holding a
    // whole number of blocks never splits one.
    ReadAhead(Open open, std::size_t bufferBytes, int bufferCount, int consumers = 1);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // Waits at most wait for the file to be open: its size estimate once it is (see FileSource), nothing
    // when it is not open yet (ask again). A failed open throws its error here.
    std::optional<std::uint64_t> opened(std::chrono::milliseconds wait);

    // Gives back the buffer handed out to this consumer before and hands out its next one (Ready: data and
    // size stay valid until its next call), waiting at most wait for it: NotYet when it is not there by
    // then, End after the last one (and at once for a consumer that has left). A read that failed throws
    // its error here, after the buffers read before it. Each consumer calls from one thread at a time.
    Next next(const std::uint8_t*& data, std::size_t& size, std::chrono::milliseconds wait, int consumer = 0);

    // The consumer takes no more buffers: the one it holds and those it has not taken go back to the reader
    // as far as it is concerned, so the others go on without it. A next() it is waiting in returns End.
    // Any thread may call it.
    void leave(int consumer);

    // After End: whether the file's path now names another file or none (Replaced; see FileSource), else
    // whether its size or modification time differs from when it was opened (Changed), or nothing when the
    // reader has not answered within wait (ask again).
    enum class Change { None, Changed, Replaced };
    std::optional<Change> changeSinceOpen(std::chrono::milliseconds wait);

    // Waits until every reader thread has ended, those left reading by a cancelled digest included, and
    // joins them; false when some are still running at the timeout. Call it with no digest running.
    static bool waitForReaders(std::chrono::milliseconds timeout);
    // How many reader threads are running now, those left reading by a cancelled digest included.
    static int readersRunning();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

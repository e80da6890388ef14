#pragma once

#include "checksum/engine/FileSource.h"
#include "checksum/engine/Md5Error.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A file in memory whose reads the test controls: from a given read on, each read waits until the test
// lets it go; one read may fail; the file may report a change or a replacement. The test keeps the control; the source
// is owned by the reader thread, so everything is behind the control's lock (plain std types: the reader thread never
// touches Qt's implicitly shared ones).
struct FakeFileControl {
    explicit FakeFileControl(std::string content) : content(std::move(content)) {}

    // Set before the digest starts.
    std::string content;
    std::size_t readSize = SIZE_MAX; // the most one read returns
    int holdFrom = -1;               // reads with this index (0-based) and later wait to be released; -1 none
    int failAt = -1;                 // this read throws failure
    std::optional<Md5Error> failure;
    bool changed = false;
    bool replaced = false;                 // the name it was opened by names another file now
    std::uint64_t sizeEstimate = SIZE_MAX; // SIZE_MAX: the content's size

    // Waits until read index has started (and, when held, is waiting); false after a generous time, so a
    // broken digest fails the test instead of hanging it.
    bool waitForRead(int index) {
        std::unique_lock lock(mutex);
        return changes.wait_for(lock, std::chrono::seconds(30), [&] { return started > index; });
    }
    void release(int reads = 1) {
        const std::lock_guard lock(mutex);
        released += reads;
        changes.notify_all();
    }
    bool isClosed() {
        const std::lock_guard lock(mutex);
        return closed;
    }
    // Opened and not closed yet (a digest cancelled before its open never opens the file).
    bool isOpen() {
        const std::lock_guard lock(mutex);
        return opened && !closed;
    }
    int readsStarted() {
        const std::lock_guard lock(mutex);
        return started;
    }

    std::mutex mutex;
    std::condition_variable changes;
    int started = 0;
    int released = 0;
    bool opened = false;
    bool closed = false;
};

class FakeFileSource final : public FileSource {
public:
    explicit FakeFileSource(std::shared_ptr<FakeFileControl> control) : m_control(std::move(control)) {
        const std::lock_guard lock(m_control->mutex);
        m_control->opened = true;
    }
    ~FakeFileSource() override {
        const std::lock_guard lock(m_control->mutex);
        m_control->closed = true;
        m_control->changes.notify_all();
    }

    std::size_t read(std::uint8_t* buffer, std::size_t count) override {
        FakeFileControl& c = *m_control;
        std::unique_lock lock(c.mutex);
        const int index = c.started++;
        c.changes.notify_all();
        if (c.holdFrom >= 0 && index >= c.holdFrom)
            c.changes.wait(lock, [&] { return index < c.holdFrom + c.released; });
        if (index == c.failAt)
            throw *c.failure;
        const std::size_t n = std::min({count, c.readSize, c.content.size() - m_position});
        std::memcpy(buffer, c.content.data() + m_position, n);
        m_position += n;
        return n;
    }
    std::uint64_t sizeEstimate() const override {
        const std::lock_guard lock(m_control->mutex);
        return m_control->sizeEstimate == SIZE_MAX ? m_control->content.size() : m_control->sizeEstimate;
    }
    bool changedSinceOpen() override {
        const std::lock_guard lock(m_control->mutex);
        return m_control->changed;
    }
    bool replacedSinceOpen() override {
        const std::lock_guard lock(m_control->mutex);
        return m_control->replaced;
    }

private:
    std::shared_ptr<FakeFileControl> m_control;
    std::size_t m_position = 0;
};

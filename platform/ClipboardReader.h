#pragma once

#include <QString>
#include <chrono>
#include <memory>

// Reads the clipboard's text for the main window's check field. A clipboard owner that does not answer
// (a stopped or hung program) must not hold the window: a reader gives up after its timeout and returns
// an empty text, and says so by gaveUp().
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    virtual QString text() = 0;
    // Whether the last text() gave up on an owner that did not answer (rather than read no text).
    virtual bool gaveUp() const { return false; }

    // How long a reader waits for the clipboard's owner.
    static constexpr std::chrono::milliseconds timeout{1000};
};

// Qt's clipboard. Used where the window system has no reader of its own (and on the offscreen
// platform, whose clipboard lives in the process).
class QtClipboardReader final : public ClipboardReader {
public:
    QString text() override;
};

// The reader for the platform Qt runs on: on X11 one that asks over a connection of its own and gives
// up after the timeout (Qt's own X11 clipboard waits five seconds at each step); elsewhere Qt's. Each
// window system's file defines it.
std::unique_ptr<ClipboardReader> makeClipboardReader();

#pragma once

#include <chrono>
#include <functional>

class ClipboardReader;
class ClipboardWriter;
class MessageDialog;
class OpenFileDialog;
class QThreadPool;
class SaveFileDialog;
class SystemInfo;
class UrlOpener;

// The operating-system services a window relies on, handed to it by whoever creates it. None of them
// may be missing: whoever builds the struct names every one.
struct Services {
    UrlOpener& urlOpener;
    OpenFileDialog& fileDialog;
    SaveFileDialog& saveDialog;
    // The warnings and questions a window shows in a box of its own.
    MessageDialog& messages;
    const SystemInfo& system;
    // The clipboard's text, read without waiting long for an owner that does not answer.
    ClipboardReader& clipboard;
    // What the copy buttons put on the clipboard.
    ClipboardWriter& clipboardWriter;
    // Where background work the window starts runs (reading checksum files); the program's own pool,
    // waited for with a bound at exit.
    QThreadPool& background;
    // Lets the event loop run during long work; rate-limited in the program, counting in tests.
    std::function<void()> yield;
    // Lets the event loop run now (after showing a window, before work starts).
    std::function<void()> yieldNow;
    // Lets the event loop run until ready() holds or the deadline passes, blocked between events rather
    // than spinning; says whether ready() held.
    std::function<bool(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline)> waitUntil;
};

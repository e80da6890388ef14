#pragma once

#include <chrono>
#include <functional>

class ClipboardReader;
class OpenFileDialog;
class QThreadPool;
class SystemInfo;
class UrlOpener;

// The operating-system services a window relies on, handed to it by whoever creates it. None of them
// may be missing: whoever builds the struct names every one.
struct Services {
    UrlOpener& urlOpener;
    OpenFileDialog& fileDialog;
    const SystemInfo& system;
    // The clipboard's text, read without waiting long for an owner that does not answer.
    ClipboardReader& clipboard;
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

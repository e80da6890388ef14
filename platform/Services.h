#pragma once

#include <functional>

class OpenFileDialog;
class SystemInfo;
class UrlOpener;

// The operating-system services a window relies on, handed to it by whoever creates it.
struct Services {
    UrlOpener* urlOpener = nullptr;
    OpenFileDialog* fileDialog = nullptr;
    const SystemInfo* system = nullptr;
    // Lets the event loop run during long work; rate-limited in the program, counting in tests.
    std::function<void()> yield;
    // Lets the event loop run now (after showing a window, before work starts).
    std::function<void()> yieldNow;
};

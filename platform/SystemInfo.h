#pragma once

#include "platform/OleColor.h"

#include <QString>

// What the program asks of the display and the desktop theme.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The colour of system colour index (0 scroll bar ... 15 button face ... 30 menu bar), as 0x00BBGGRR.
    virtual OleColor sysColor(int index) const = 0;
    // Bits per pixel of the primary screen; 0 when there is no screen.
    virtual int displayDepth() const = 0;
    // Name of the active visual theme; empty when none is known.
    virtual QString themeName() const = 0;
    // True where translucent top-level windows blend with what lies below: an X11 display of 16 or more bits
    // per pixel with a compositing manager running.
    virtual bool translucentWindowsAvailable() const = 0;
};

// The real answers, from QGuiApplication's screen, palette and style.
class QtSystemInfo final : public SystemInfo {
public:
    OleColor sysColor(int index) const override;
    int displayDepth() const override;
    QString themeName() const override;
    bool translucentWindowsAvailable() const override;
};

// Fixed answers for tests.
class FixedSystemInfo final : public SystemInfo {
public:
    OleColor sysColor(int index) const override;
    int displayDepth() const override { return depth; }
    QString themeName() const override { return theme; }
    bool translucentWindowsAvailable() const override { return translucent; }

    int depth = 24;
    QString theme;
    bool translucent = true;
};

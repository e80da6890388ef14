#pragma once

#include "forms/OleColor.h"

#include <QString>
#include <memory>

class CompositorWatch;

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
    // Tells when the answer of translucentWindowsAvailable may have changed because a compositing manager
    // came or went; null where nothing watches.
    virtual CompositorWatch* compositorWatch() const = 0;
};

// The real answers, from QGuiApplication's screen, palette and style.
class QtSystemInfo final : public SystemInfo {
public:
    QtSystemInfo();
    ~QtSystemInfo() override;
    OleColor sysColor(int index) const override;
    int displayDepth() const override;
    QString themeName() const override;
    bool translucentWindowsAvailable() const override;
    CompositorWatch* compositorWatch() const override;

private:
    mutable std::unique_ptr<CompositorWatch> m_compositor; // made on first use, when the application exists
};

// Resolves a system colour through the given system; plain colours pass unchanged.
OleColor resolveColor(OleColor c, const SystemInfo& system);
inline QColor toQColor(OleColor c, const SystemInfo& system) {
    return toQColor(resolveColor(c, system));
}

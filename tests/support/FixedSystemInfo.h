#pragma once

#include "platform/SystemInfo.h"

#include <QHash>
#include <QString>

class CompositorWatch;

// Fixed answers for tests.
class FixedSystemInfo final : public SystemInfo {
public:
    OleColor sysColor(int index) const override;
    int displayDepth() const override { return depth; }
    QString themeName() const override { return theme; }
    // With a watch, translucency also needs its compositing manager running.
    bool translucentWindowsAvailable() const override;
    CompositorWatch* compositorWatch() const override { return watch; }

    // Colours that replace the classic defaults, by index (a theme's, for instance).
    QHash<int, OleColor> colours;
    int depth = 24;
    QString theme;
    bool translucent = true;
    CompositorWatch* watch = nullptr;
};

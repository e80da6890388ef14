#include "platform/CompositorWatch.h"

#include <QGuiApplication>

std::unique_ptr<CompositorWatch> createX11CompositorWatch(); // CompositorWatchX11.cpp; null without X11

namespace {
// Offscreen, Wayland and the like: no compositing manager the program could rely on.
class NoCompositorWatch final : public CompositorWatch {
public:
    bool isRunning() const override { return false; }
};
} // namespace

std::unique_ptr<CompositorWatch> createCompositorWatch() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<CompositorWatch> watch = createX11CompositorWatch())
            return watch;
    return std::make_unique<NoCompositorWatch>();
}

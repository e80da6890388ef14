#include "platform/SystemInfo.h"

#include "platform/CompositorWatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

OleColor resolveColor(OleColor c, const SystemInfo& system) {
    return isSystemColor(c) ? system.sysColor(int(c & 0xFF)) : c;
}

QtSystemInfo::QtSystemInfo() = default;
QtSystemInfo::~QtSystemInfo() = default;

OleColor QtSystemInfo::sysColor(int index) const {
    const QPalette pal = QGuiApplication::palette();
    auto role = [&](QPalette::ColorGroup group, QPalette::ColorRole r) { return fromQColor(pal.color(group, r)); };
    switch (index) {
    case 1:  // desktop
    case 12: // application workspace
        return role(QPalette::Active, QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot-tracked item
    case 27:
    case 29:
        return role(QPalette::Active, QPalette::Highlight);
    case 3:
    case 28:
        return role(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return role(QPalette::Active, QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return role(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return role(QPalette::Active, QPalette::Text);
    case 9:  // caption text
    case 14: // highlighted text
        return role(QPalette::Active, QPalette::HighlightedText);
    case 16: // button shadow
        return role(QPalette::Active, QPalette::Mid);
    case 17: // grey text
        return role(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return role(QPalette::Active, QPalette::ButtonText);
    case 19:
        return role(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return role(QPalette::Active, QPalette::Light);
    case 22: // 3D light
        return role(QPalette::Active, QPalette::Midlight);
    case 23:
        return role(QPalette::Active, QPalette::ToolTipText);
    case 24:
        return role(QPalette::Active, QPalette::ToolTipBase);
    case 0: // scroll bar
    case 4: // menu
    case 10:
    case 11:
    case 15: // button face
    case 25:
    case 30:
    default:
        return role(QPalette::Active, QPalette::Button);
    }
}

int QtSystemInfo::displayDepth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

QString QtSystemInfo::themeName() const {
    const QStyle* style = QApplication::style();
    return style ? style->name() : QString();
}

bool QtSystemInfo::translucentWindowsAvailable() const {
    // Per-pixel alpha only blends where a compositing manager runs; without one a translucent window
    // shows its premultiplied colours on black.
    const CompositorWatch* watch = compositorWatch();
    return displayDepth() >= 16 && watch && watch->isRunning();
}

CompositorWatch* QtSystemInfo::compositorWatch() const {
    if (!m_compositor && qGuiApp)
        m_compositor = createCompositorWatch();
    return m_compositor.get();
}

/*
 * Small helpers for building and placing windows: shadow, position, links and colours. The shadow
 * and the opening of an address are extras, so their failures are swallowed here and never reach
 * the caller.
 */
#include "app/FormSupport.h"

#include "app/Fonts.h"
#include "app/LinkLabel.h"
#include "controls/shadow/clsShadow.h"
#include "platform/OleColor.h"
#include "platform/UrlOpener.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace FormSupport {

std::unique_ptr<clsShadow> attachShadow(QWidget* window, const SystemInfo& system) {
    try {
        auto shadow = std::make_unique<clsShadow>(system);
        shadow->Shadow(window);
        shadow->setColor(rgbColor(0, 0, 255));
        return shadow;
    } catch (...) {
        // A null result means the window simply goes without a shadow.
        return nullptr;
    }
}

void openAddress(UrlOpener& opener, const QString& address) {
    try {
        opener.openUrl(address);
    } catch (...) {
    }
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before its first show a window knows no frame; its frame is then taken as its client area.
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    // Half the spare room goes on each side: 1920 wide with a window of 800 gives an offset of
    // 560. The area's own origin is added because a panel may shift it.
    window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

LinkLabel* makeLinkLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                         const QPoint& place) {
    auto* link = new LinkLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setFont(Fonts::designFont(QStringLiteral("Segoe UI"), 9.75, true));
    link->setTextFormat(Qt::PlainText);
    link->setText(text);
    setTextColor(link, colour);
    link->move(place);
    // Must follow the font and the text, which decide the size.
    link->fitToText();
    return link;
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    // Without this a child widget would not paint the new background colour.
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    // Labels draw with WindowText and entry fields with Text, so setting both serves either kind.
    pal.setColor(QPalette::Text, colour);
    widget->setPalette(pal);
}

} // namespace FormSupport

/*
 * Places a window on the primary screen, shrinks it where it would not fit, and builds and colours
 * the widgets it holds. The functions keep no state between calls and work on the widget they are
 * given. centreOnScreen leaves the arithmetic of shrinking to fittedSize, and makeLinkLabel
 * colours its link through setTextColor. Attaching the shadow and opening an address catch every
 * exception and log it through SkippedSteps, so a failure there does not reach the caller.
 */
#include "app/support/FormSupport.h"

#include "app/support/Fonts.h"
#include "app/support/SkippedSteps.h"
#include "app/widgets/LinkLabel.h"
#include "controls/shadow/clsShadow.h"
#include "forms/OleColor.h"
#include "platform/UrlOpener.h"
#include "platform/WindowFrame.h"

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
        SkippedSteps::logCurrent(lcStartup(), "attach the drop shadow");
        return nullptr;
    }
}

void openAddress(UrlOpener& opener, const QString& address) {
    try {
        opener.openUrl(address);
    } catch (...) {
        SkippedSteps::logCurrent(lcCommands(), "open a link's address");
    }
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Centred by its outer frame, the one the window manager gives it (asked for before the first show).
    // The client area is placed, inside that frame: move() places the frame or the client area depending on
    // whether the native window exists yet.
    const QMargins frame = expectedFrameMargins(window);
    const QSize fitted = fittedSize(window->size(), frame, area.size(), window->minimumSize());
    // Resized before the outer size is taken below, so that the window is centred by the size it
    // really has.
    if (fitted != window->size())
        window->resize(fitted);
    const QSize outer = window->size().grownBy(frame);
    const QPoint corner(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    // With an area of 1920x1040 at 0,0, a frame of 1 left, 30 top, 1 right and 1 bottom, and a
    // 400x300 window, the outer size is 402x331, the corner 759,354 and the client area starts at
    // 760,384.
    window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
}

QSize fittedSize(QSize client, const QMargins& frame, QSize area, QSize minimum) {
    // A frame larger than the area leaves a room of zero, not a negative one.
    const QSize room = area.shrunkBy(frame).expandedTo(QSize(0, 0));
    // An empty client goes back unchanged, which also keeps zero out of the divisions below.
    if (client.isEmpty() || (client.width() <= room.width() && client.height() <= room.height()))
        return client;
    // In whole numbers, so that the side that decides takes all its room.
    const qint64 w = client.width(), h = client.height();
    // Cross-multiplied to find the tighter side: 800x600 in a room of 1000x450 compares 600000
    // with 360000, so the height decides and the result is 600x450.
    const QSize scaled = room.width() * h <= room.height() * w ? QSize(room.width(), int(h * room.width() / w))
                                                               : QSize(int(w * room.height() / h), room.height());
    // The minimum wins over both the room and the proportions.
    return scaled.expandedTo(minimum);
}

LinkLabel* makeLinkLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                         const QPoint& place) {
    auto* link = new LinkLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setFont(Fonts::windowFont(9.75, true));
    link->setTextFormat(Qt::PlainText);
    link->setText(text);
    setTextColor(link, colour);
    link->move(place);
    // Comes after the font and the text, since both decide the size.
    link->fitToText();
    return link;
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    // Labels draw with WindowText and line edits with Text, so both are set.
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    widget->setPalette(pal);
}

} // namespace FormSupport

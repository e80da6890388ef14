#include "controls/shadow/ShadowStrip.h"

#include "platform/OwnedWindow.h"

#include <QPainter>

// Bypassing the window manager makes an override-redirect window on X11; transparent for input gives it an
// empty input shape, so the pointer's window is the one beneath.
ShadowStrip::ShadowStrip(QWidget* form)
    : QWidget(form, Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::NoDropShadowWindowHint |
                        Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    // Both must be set before the native window exists: they choose a visual with alpha.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    keepAboveOwner(this, form);
}

void ShadowStrip::setImage(const QImage& image, qreal opacity, const QRect& geometry) {
    m_image = image;
    m_opacity = opacity;
    setGeometry(geometry);
    update();
}

void ShadowStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (m_image.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The constant opacity goes on at drawing time, so the image keeps the per-pixel alpha alone.
    painter.setOpacity(m_opacity);
    painter.drawImage(0, 0, m_image);
}

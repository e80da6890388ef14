#include "app/widgets/DropHint.h"

#include <QPainter>

DropHint::DropHint(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("dropHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropHint::showOver(const QList<QRect>& areas) {
    if (areas == m_areas && isVisible() == !areas.isEmpty())
        return;
    m_areas = areas;
    if (areas.isEmpty()) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void DropHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = QColor::fromRgba(frameColour);
    fill.setAlpha(36);
    for (const QRect& area : m_areas) {
        painter.fillRect(area, fill);
        // The frame lies inside the area, so its outer edge is the area's edge.
        const QRect inner = area.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
        const QColor frame = QColor::fromRgba(frameColour);
        painter.fillRect(QRect(area.left(), area.top(), area.width(), frameWidth), frame);
        painter.fillRect(QRect(area.left(), inner.bottom() + 1, area.width(), frameWidth), frame);
        painter.fillRect(QRect(area.left(), inner.top(), frameWidth, inner.height()), frame);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), frameWidth, inner.height()), frame);
    }
}

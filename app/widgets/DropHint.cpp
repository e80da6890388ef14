#include "app/widgets/DropHint.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

DropHint::DropHint(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("dropHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropHint::showOver(const QList<QRect>& areas, const QString& caption) {
    if (areas == m_areas && caption == m_caption && isVisible() == !areas.isEmpty())
        return;
    m_areas = areas;
    m_caption = areas.isEmpty() ? QString() : caption;
    setAccessibleDescription(m_caption);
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
    if (!m_caption.isEmpty() && !m_areas.isEmpty()) {
        // Dark text on a light plate, readable over any picture beneath.
        const QRect area = m_areas.front();
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(std::max(12, std::min(area.height() / 5, 20)));
        painter.setFont(font);
        const QFontMetrics metrics(font);
        QRect plate(QPoint(), metrics.size(Qt::TextSingleLine, m_caption) + QSize(24, 12));
        plate.moveCenter(area.center());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor::fromRgba(frameColour));
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(plate, 6, 6);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(plate, Qt::AlignCenter, m_caption);
    }
}

/*
 * showOver and showRefusal both end in present(), which stores the areas, the refused band and the
 * caption, then either hides the widget or lays it over its parent and asks for a repaint.
 * Painting works from those three fields alone: a tinted, framed rectangle for each area, then one
 * caption plate. showOver passes a null band and showRefusal passes no areas, so a hint is one
 * kind or the other, not both.
 */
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

// Without areas the caption is dropped too, so no old words stay in caption() or the accessible
// description once the hint is hidden this way.
void DropHint::showOver(const QList<QRect>& areas, const QString& caption) {
    present(areas, QRect(), areas.isEmpty() ? QString() : caption);
}

void DropHint::showRefusal(const QRect& band, const QString& reason) {
    present({}, band, reason);
}

void DropHint::present(const QList<QRect>& areas, const QRect& refusedIn, const QString& caption) {
    const bool shown = !areas.isEmpty() || !refusedIn.isNull();
    // A repeated call with the same values ends here, without another raise or repaint. Visibility
    // is compared as well, so a hint that was hidden by other means is shown again.
    if (areas == m_areas && refusedIn == m_refusedIn && caption == m_caption && isVisible() == shown)
        return;
    m_areas = areas;
    m_refusedIn = refusedIn;
    m_caption = caption;
    setAccessibleDescription(m_caption);
    if (!shown) {
        hide();
        return;
    }
    // Covering the parent from its origin makes the window's coordinates this widget's own, so the
    // rectangles can be painted without translation.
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
        // QRect's bottom() is the last row inside, hence the + 1: for an area 40 high starting at
        // 0, inner holds rows 3 to 36 and this strip covers 37 to 39.
        painter.fillRect(QRect(area.left(), inner.bottom() + 1, area.width(), frameWidth), frame);
        painter.fillRect(QRect(area.left(), inner.top(), frameWidth, inner.height()), frame);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), frameWidth, inner.height()), frame);
    }
    if (m_caption.isEmpty())
        return;
    if (!m_areas.isEmpty())
        drawPlate(painter, m_areas.front(), frameColour, 1);
    else if (!m_refusedIn.isNull())
        drawPlate(painter, m_refusedIn, refusalColour, 2);
}

void DropHint::drawPlate(QPainter& painter, const QRect& area, QRgb edge, int edgeWidth) const {
    // Dark text on a light plate, readable over any picture beneath; kept inside the window.
    QFont font = this->font();
    font.setBold(true);
    // A fifth of the area's height, held between 12 and 20 pixels: a height of 80 gives 16, 40
    // gives 12 and 200 gives 20.
    font.setPixelSize(std::max(12, std::min(area.height() / 5, 20)));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect plate(QPoint(), metrics.size(Qt::TextSingleLine, m_caption) + QSize(24, 12));
    plate.moveCenter(area.center());
    // The outer max wins when the plate is wider than the window: the limit turns negative and the
    // plate starts at 0, keeping its left end in view.
    plate.moveLeft(std::max(0, std::min(plate.left(), width() - plate.width())));
    plate.moveTop(std::max(0, std::min(plate.top(), height() - plate.height())));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(edge), edgeWidth));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(plate, 6, 6);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(plate, Qt::AlignCenter, m_caption);
}

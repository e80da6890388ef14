// The green check mark and the window icon built from it.
#include "resources/tool/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

namespace {

// The tick in a unit box: a short arm down from the left, a long gently bowed arm up to the right.
QPainterPath checkPath(const QRectF& box) {
    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    QPainterPath path;
    path.moveTo(at(0.00, 0.57));
    path.lineTo(at(0.19, 0.38));
    path.lineTo(at(0.39, 0.59));
    path.quadTo(at(0.60, 0.34), at(0.80, 0.00));
    path.lineTo(at(1.00, 0.16));
    path.quadTo(at(0.72, 0.62), at(0.41, 1.00));
    path.closeSubpath();
    return path;
}

} // namespace

void drawCheckMark(QPainter& p, const QRectF& box, const QColor& outline, qreal outlineWidth, bool gloss) {
    // The outline is centred on the edge: keep it inside the box.
    const qreal inset = outlineWidth / 2;
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = checkPath(inner);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(inner.topLeft(), inner.bottomLeft());
    fill.setColorAt(0.0, QColor(196, 255, 96));
    fill.setColorAt(0.45, QColor(128, 224, 24));
    fill.setColorAt(1.0, QColor(54, 150, 0));
    p.fillPath(path, fill);

    if (gloss) {
        // A glassy sheen over the upper part of the tick.
        p.save();
        p.setClipPath(path);
        QLinearGradient sheen(inner.topLeft(), QPointF(inner.left(), inner.top() + inner.height() * 0.62));
        sheen.setColorAt(0.0, QColor(255, 255, 255, 190));
        sheen.setColorAt(1.0, QColor(255, 255, 255, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        const QRectF glare(inner.left() - inner.width() * 0.3, inner.top() - inner.height() * 0.55, inner.width() * 1.5,
                           inner.height() * 1.12);
        p.drawEllipse(glare);
        p.restore();
    }

    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

QImage windowIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const qreal outline = size <= 16 ? 1.1 : size <= 32 ? 1.6 : size <= 48 ? 2.2 : size <= 128 ? 5.0 : size / 25.6;
    const qreal margin = size <= 16 ? 0.0 : size / 32.0;
    const qreal w = size - 2 * margin;
    const qreal h = w * 0.8;
    drawCheckMark(p, QRectF(margin, (size - h) / 2, w, h), QColor(16, 56, 8), outline, true);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace resgen

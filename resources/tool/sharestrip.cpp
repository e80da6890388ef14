// The share strip: five buttons side by side on white, each within the pixel range the strip's
// region picking gives its network at 310 pixels (twitter 0-96, facebook 97-170, google 171-223,
// linkedin 224-256, pinterest 257-309).
#include "resources/tool/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace resgen {

namespace {

// Both bounds are inclusive, so a region is right - left + 1 pixels wide.
struct StripButton {
    int left;  // first pixel of the region
    int right; // last pixel of the region
    QColor colour;
    QString label;
    enum Mark { None, Bubble, Heart, Pin } mark;
};

// The rounded box takes the upper three quarters of r and the tail reaches its bottom edge. For
// the 11-pixel mark box that makes a body 8.25 pixels high.
void drawBubble(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.75), 3, 3);
    QPolygonF tail;
    tail << QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.70)
         << QPointF(r.left() + r.width() * 0.20, r.bottom())
         << QPointF(r.left() + r.width() * 0.50, r.top() + r.height() * 0.70);
    path.addPolygon(tail);
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path.simplified(), Qt::white);
}

// Two mirrored curves run from the bottom tip up to the notch at 28% of the height and back down.
// The control points lie slightly outside r, but the curves don't reach them: halfway along, the
// left one is at 0.125 of the width.
void drawHeart(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(r.left() + w / 2, r.bottom());
    path.cubicTo(r.left() - w * 0.05, r.top() + h * 0.55, r.left() + w * 0.05, r.top() - h * 0.05, r.left() + w / 2,
                 r.top() + h * 0.28);
    path.cubicTo(r.right() - w * 0.05, r.top() - h * 0.05, r.right() + w * 0.05, r.top() + h * 0.55, r.left() + w / 2,
                 r.bottom());
    p.fillPath(path, Qt::white);
}

void drawPin(QPainter& p, const QRectF& r) {
    // A push pin: round head, short needle.
    const qreal cx = r.center().x();
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(cx - r.width() / 2, r.top(), r.width(), r.width()));
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, r.top() + r.width() * 0.8), QPointF(cx, r.bottom()));
}

// Layers go from back to front: shadow, face, gloss, mark, label. The painter's pen, brush and
// font are not restored, so each layer sets what it needs. The face keeps its outline within the
// region: for 0 to 96 it spans 1.5 to 95.5, leaving pixels 0 and 96 free and so a white gap
// between neighbours.
void drawButton(QPainter& p, const StripButton& b) {
    const QRectF face(b.left + 1.5, 5.5, b.right - b.left - 2.0, 22.0);
    const QColor base = b.colour;

    // Soft drop shadow under the button.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    // The shadow must come before the face, which covers all but the part that sticks out below.
    p.drawRoundedRect(face.translated(0, 1.5), 4, 4);

    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0.0, base.lighter(135));
    fill.setColorAt(0.48, base.lighter(112));
    // The stops at 0.48 and 0.52 are less than a pixel apart on a face 22 high, so the shade
    // changes abruptly at mid-height, giving the glassy look.
    fill.setColorAt(0.52, base);
    fill.setColorAt(1.0, base.darker(112));
    p.setBrush(fill);
    p.setPen(QPen(base.darker(150), 1.0));
    p.drawRoundedRect(face, 4, 4);

    // Glass highlight over the upper half.
    QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The inset keeps the highlight off the outline, and taking half the height from the bottom
    // ends it at the face's centre line, where its gradient ends too.
    p.drawRoundedRect(face.adjusted(1.5, 1.5, -1.5, -face.height() / 2), 3, 3);

    QFont font(sansFamily());
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const qreal markWidth = b.mark == StripButton::None ? 0.0 : b.mark == StripButton::Pin ? 7.0 : 12.0;
    const qreal gap = b.mark == StripButton::None ? 0.0 : 3.0;
    const qreal textWidth = fm.horizontalAdvance(b.label);
    // Mark, gap and label are centred as one group. A pin puts 7 + 3 = 10 pixels before the label;
    // without a mark both values are 0 and the label alone is centred.
    const qreal start = face.center().x() - (markWidth + gap + textWidth) / 2;
    const QRectF markBox(start, face.center().y() - 5.5, markWidth, 11);
    switch (b.mark) {
    case StripButton::Bubble:
        drawBubble(p, markBox);
        break;
    case StripButton::Heart:
        // Only the top edge moves, so the heart is 10 pixels high and keeps the bottom line of the
        // other marks.
        drawHeart(p, markBox.adjusted(0, 1, 0, 0));
        break;
    case StripButton::Pin:
        drawPin(p, markBox);
        break;
    case StripButton::None:
        break;
    }
    // The 2 extra pixels leave room beyond the measured width; as the label is left-aligned, they
    // don't shift it.
    const QRectF textBox(start + markWidth + gap, face.top(), textWidth + 2, face.height());
    p.setPen(base.darker(170));
    // A darker copy one pixel lower goes first, so that the white label on top appears engraved.
    // Reversing the two would put the dark text over the white.
    p.drawText(textBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, b.label);
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, b.label);
}

} // namespace

// The white fill makes every pixel opaque, so the final conversion to a format without alpha loses
// nothing.
QImage shareStrip() {
    QImage img(310, 33, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The regions are contiguous: each left is the previous right plus 1, and the last right is
    // the image width minus 1. Moving one bound means moving its neighbour as well.
    const StripButton buttons[] = {
        {0, 96, QColor(40, 160, 220), QStringLiteral("Tweet"), StripButton::Bubble},
        {97, 170, QColor(66, 98, 170), QStringLiteral("Like"), StripButton::Heart},
        {171, 223, QColor(214, 72, 56), QStringLiteral("+1"), StripButton::None},
        {224, 256, QColor(0, 112, 170), QStringLiteral("in"), StripButton::None},
        {257, 309, QColor(196, 30, 40), QStringLiteral("Pin it"), StripButton::Pin},
    };
    for (const auto& b : buttons)
        drawButton(p, b);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace resgen

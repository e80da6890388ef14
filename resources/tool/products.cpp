// The products window's small pictures: the boxed software package and the window icon, a speech
// bubble with a blue question mark in 16 colours.
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

QImage softwareBox() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(30, 40, 90);

    // The box: front face, right side and top, seen slightly from above.
    const QPolygonF front({QPointF(2.5, 9.5), QPointF(19.5, 9.5), QPointF(19.5, 29.5), QPointF(2.5, 29.5)});
    const QPolygonF side({QPointF(19.5, 9.5), QPointF(26.5, 4.5), QPointF(26.5, 24.5), QPointF(19.5, 29.5)});
    const QPolygonF top({QPointF(2.5, 9.5), QPointF(9.5, 4.5), QPointF(26.5, 4.5), QPointF(19.5, 9.5)});
    QLinearGradient frontFill(2, 9, 19, 29);
    frontFill.setColorAt(0.0, QColor(90, 130, 235));
    frontFill.setColorAt(1.0, QColor(40, 70, 180));
    p.setPen(QPen(edge, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(frontFill);
    p.drawPolygon(front);
    p.setBrush(QColor(36, 58, 150));
    p.drawPolygon(side);
    p.setBrush(QColor(150, 180, 250));
    p.drawPolygon(top);
    // A label band across the front.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawRect(QRectF(3, 13, 16, 3));

    // The disc, half out of the box at the lower right.
    const QPointF c(21.5, 22.5);
    QRadialGradient disc(c - QPointF(2, 3), 11);
    disc.setColorAt(0.0, QColor(255, 255, 255));
    disc.setColorAt(0.7, QColor(200, 208, 222));
    disc.setColorAt(1.0, QColor(150, 160, 180));
    p.setPen(QPen(QColor(80, 88, 110), 1.0));
    p.setBrush(disc);
    p.drawEllipse(c, 9, 9);
    QConicalGradient sheen(c, 40);
    sheen.setColorAt(0.0, QColor(255, 120, 170, 90));
    sheen.setColorAt(0.33, QColor(120, 200, 255, 90));
    sheen.setColorAt(0.66, QColor(170, 255, 140, 80));
    sheen.setColorAt(1.0, QColor(255, 120, 170, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, 8, 8);
    p.setPen(QPen(QColor(110, 118, 140), 1.0));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 2.5, 2.5);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QImage helpIcon(int size) {
    // Drawn without antialiasing in palette colours, then stored with the VGA palette plus one
    // transparent entry.
    QImage art(size, size, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    QPainter p(&art);
    const qreal s = size / 16.0;
    QPainterPath bubble;
    bubble.addEllipse(QRectF(0.5 * s, 0.5 * s, 14.5 * s, 11.0 * s));
    QPolygonF tail;
    tail << QPointF(3.0 * s, 9.0 * s) << QPointF(1.5 * s, 15.0 * s) << QPointF(7.5 * s, 10.5 * s);
    bubble.addPolygon(tail);
    bubble.setFillRule(Qt::WindingFill);
    bubble = bubble.simplified();
    p.setPen(QPen(Qt::black, size >= 32 ? 2.0 : 1.0));
    p.setBrush(Qt::white);
    p.drawPath(bubble);
    if (size >= 32) {
        // A grey shading along the lower rim of the bubble.
        p.setPen(QPen(QColor(128, 128, 128), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5 * s, 1.2 * s, 11.8 * s, 9.6 * s), 200 * 16, 130 * 16);
    }
    QFont f(sansFamily());
    f.setPixelSize(int(11 * s));
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(QColor(0, 0, 255));
    p.drawText(QRectF(0.5 * s, 0.3 * s, 14.5 * s, 11.0 * s), Qt::AlignCenter, QStringLiteral("?"));
    p.end();

    QVector<QRgb> palette = vgaPalette();
    const int transparent = int(palette.size());
    palette << qRgba(0, 0, 0, 0);
    QImage img(size, size, QImage::Format_Indexed8);
    img.setColorTable(palette);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = art.pixel(x, y);
            int best = transparent;
            if (qAlpha(c) >= 128) {
                int bestDistance = INT_MAX;
                for (int i = 0; i < transparent; ++i) {
                    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                              db = qBlue(c) - qBlue(palette[i]);
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
            }
            img.setPixel(x, y, uint(best));
        }
    }
    return img;
}

} // namespace resgen

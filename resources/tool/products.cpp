// The products window's small pictures: the boxed software package and the window icon, a speech
// bubble with a blue question mark in 16 colours.
#include "resources/tool/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

// Painted from back to front: box, label band, then disc, each covering part of what came before.
// Painting uses the premultiplied format, and the result is converted to plain ARGB at the end.
QImage softwareBox() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(30, 40, 90);

    // The box: front face, right side and top, seen slightly from above.
    const QPolygonF front({QPointF(2.5, 9.5), QPointF(19.5, 9.5), QPointF(19.5, 29.5), QPointF(2.5, 29.5)});
    // Side and top reuse the corners of the front and continue them by the same offset of (7, -5):
    // (19.5, 29.5) becomes (26.5, 24.5). Move a corner in all the faces that share it, or the box
    // opens up. The half-pixel coordinates let the 1-pixel pen fill whole pixels on straight
    // edges.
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
    // The front's outline covers x from 2 to 3 and from 19 to 20, so a band from 3 to 19 fits
    // exactly between the two edges.
    p.drawRect(QRectF(3, 13, 16, 3));

    // The disc, half out of the box at the lower right.
    const QPointF c(21.5, 22.5);
    // The gradient's centre lies up and to the left of the disc's centre, at (19.5, 19.5), which
    // puts the bright spot off centre.
    QRadialGradient disc(c - QPointF(2, 3), 11);
    disc.setColorAt(0.0, QColor(255, 255, 255));
    disc.setColorAt(0.7, QColor(200, 208, 222));
    disc.setColorAt(1.0, QColor(150, 160, 180));
    p.setPen(QPen(QColor(80, 88, 110), 1.0));
    p.setBrush(disc);
    // With half the pen width the disc reaches 22.5 + 9 + 0.5 = 32 at the bottom, exactly the edge
    // of the picture. A larger radius or a lower centre would be cut off.
    p.drawEllipse(c, 9, 9);
    // The first and last stops have the same colour, so no seam shows where the sweep closes. The
    // low alpha keeps the grey disc visible beneath, and the radius of 8 leaves its rim uncovered.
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

namespace {

// The transparent entry goes last, as index 16, so that the VGA indexes 0 to 15 keep their
// meaning.
QVector<QRgb> vgaWithTransparent() {
    QVector<QRgb> palette = vgaPalette();
    palette << qRgba(0, 0, 0, 0);
    return palette;
}

// The 16-pixel icon is drawn pixel by pixel: letters as in glyphs.cpp, '.' transparent.
QImage helpIcon16() {
    return imageFromRows({"....KKKKKKKK....", //
                          "..KKWWWWWWWWKK..", //
                          ".KWWWWBBBBWWWWK.", //
                          ".KWWWBBWWBBWWSK.", //
                          "KWWWWWWWWBBWWWSK", //
                          "KWWWWWWWBBWWWWSK", //
                          "KWWWWWWBBWWWWWSK", //
                          "KWWWWWWBBWWWWWSK", //
                          ".KWWWWWWWWWWWSK.", //
                          ".KWWWWWBBWWWWSK.", //
                          "..KKWWWBBWWSKK..", //
                          "...KWWKKKKKKK...", //
                          "...KWK..........", //
                          "..KWK...........", //
                          "..KK............", //
                          "................"},
                         vgaWithTransparent(), QStringLiteral("KRGONPTSDrxYBMAW."));
}

} // namespace

// Size 16 comes from the hand-set rows; any other size is painted in full colour and then reduced
// to palette indexes pixel by pixel.
QImage helpIcon(int size) {
    if (size == 16)
        return helpIcon16();
    // Larger sizes are drawn without antialiasing in palette colours, then stored with the VGA
    // palette plus one transparent entry.
    QImage art(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the reduction below reads the alpha of every pixel,
    // including those never painted.
    art.fill(Qt::transparent);
    QPainter p(&art);
    // Shapes are laid out on a 16-unit grid and scaled by s, which is 2 for a 32-pixel icon. The
    // outline pen below is not scaled: it stays 2 pixels wide.
    const qreal s = size / 16.0;
    QPainterPath bubble;
    bubble.addEllipse(QRectF(0.5 * s, 0.5 * s, 14.8 * s, 11.2 * s));
    QPainterPath tail;
    tail.moveTo(3.4 * s, 9.6 * s);
    tail.lineTo(1.2 * s, 15.2 * s);
    tail.lineTo(7.0 * s, 11.0 * s);
    tail.closeSubpath();
    // Uniting the two shapes gives one contour, so the outline does not draw a line across the
    // joint between bubble and tail.
    bubble = bubble.united(tail);
    // A silver shade inside the lower right rim, then the outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192));
    p.drawPath(bubble);
    p.setBrush(Qt::white);
    // The white ellipse is smaller than the silver one and leaves a crescent. At size 32 white
    // ends at x 29 and y 22, silver at 30.6 and 23.4.
    p.drawEllipse(QRectF(0.6 * s, 0.6 * s, 13.9 * s, 10.4 * s));
    p.drawPath(tail.translated(0.3 * s, -0.3 * s));
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The outline comes after the fills, which would otherwise paint over its inner half.
    p.drawPath(bubble);
    QFont f(sansFamily());
    f.setPixelSize(int(11 * s));
    f.setBold(true);
    // Smoothed glyph edges would bring in mixed colours, which the palette search would turn into
    // stray pixels of other entries.
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(QColor(0, 0, 255));
    p.drawText(QRectF(0.5 * s, 0.4 * s, 14.8 * s, 11.2 * s), Qt::AlignCenter, QStringLiteral("?"));
    p.end();

    const QVector<QRgb> palette = vgaWithTransparent();
    // This index is also the limit of the colour search, so an opaque pixel can only get one of
    // the 16 VGA colours.
    const int transparent = int(palette.size()) - 1;
    QImage img(size, size, QImage::Format_Indexed8);
    img.setColorTable(palette);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = art.pixel(x, y);
            int best = transparent;
            // Pixels less than half opaque keep the transparent index; the others take the entry
            // with the smallest squared RGB distance.
            if (qAlpha(c) >= 128) {
                int bestDistance = INT_MAX;
                for (int i = 0; i < transparent; ++i) {
                    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                              db = qBlue(c) - qBlue(palette[i]);
                    const int d = dr * dr + dg * dg + db * db;
                    // The strict comparison keeps the lowest index on a tie. Silver (192, 192,
                    // 192) finds entry 7 at distance 0, while white is 3 * 63 * 63 = 11907 away.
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

// Helpers shared by the picture families.
#include "resources/tool/Pictures.h"

namespace resgen {

QString sansFamily() {
    return QStringLiteral("Liberation Sans");
}

// The order is a contract: the letter strings in glyphs.cpp and products.cpp rely on a letter's
// position matching its entry here.
QVector<QRgb> vgaPalette() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Each character's position in letters becomes the pixel's palette index: with ".KW", 'W' gives 2.
// The first row sets the width, so rows must not be empty, no row may be shorter, and each
// character must occur in letters.
QImage imageFromRows(const QStringList& rows, const QVector<QRgb>& palette, const QString& letters) {
    const int h = int(rows.size());
    const int w = int(rows.front().size());
    QImage img(w, h, QImage::Format_Indexed8);
    img.setColorTable(palette);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int index = int(letters.indexOf(rows[y][x]));
            Q_ASSERT(index >= 0);
            img.setPixel(x, y, uint(index));
        }
    }
    return img;
}

} // namespace resgen

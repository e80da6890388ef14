// The hand cursor shown over the share strip: a white hand with a black outline, pointing up.
// Its hot spot, the tip of the index finger, is in include/FerrowPictures.h.
#include "resources/tool/Pictures.h"

namespace resgen {

QImage handCursor() {
    const QStringList hand = {
        ".....KK.........", //
        "....KWWK........", //
        "....KWWK........", //
        "....KWWK........", //
        "....KWWK........", //
        "....KWWKKK......", //
        "....KWWKWWKKK...", //
        "....KWWKWWKWWKK.", //
        "....KWWKWWKWWKWK", //
        ".KK.KWWKWWKWWKWK", //
        "KWWKKWWWWWWWWWWK", //
        "KWWWKWWWWWWWWWWK", //
        ".KWWKWWWWWWWWWWK", //
        "..KWWWWWWWWWWWWK", //
        "..KWWWWWWWWWWWWK", //
        "...KWWWWWWWWWWWK", //
        "...KWWWWWWWWWWK.", //
        "....KWWWWWWWWWK.", //
        "....KWWWWWWWWK..", //
        ".....KWWWWWWWK..", //
        ".....KWWWWWWWK..", //
        ".....KKKKKKKKK..", //
    };
    // Pad to the usual 32x32 cursor size, the hand in the top-left corner.
    QStringList rows;
    for (int y = 0; y < 32; ++y)
        rows << (y < hand.size() ? hand[y] : QString()).leftJustified(32, QLatin1Char('.'));
    const QVector<QRgb> palette = {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return imageFromRows(rows, palette, QStringLiteral(".KW"));
}

} // namespace resgen

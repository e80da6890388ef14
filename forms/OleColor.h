#pragma once

#include <QColor>
#include <cstdint>

// A colour as the windows store it: 0x00BBGGRR, or 0x80000000 + index for a system colour.
using OleColor = std::uint32_t;

constexpr OleColor systemColorFlag = 0x80000000u;
constexpr OleColor buttonFaceColor = systemColorFlag + 15u;

constexpr OleColor rgbColor(int red, int green, int blue) {
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}
constexpr bool isSystemColor(OleColor c) {
    return (c & systemColorFlag) != 0;
}
constexpr int redOf(OleColor c) {
    return int(c & 0xFF);
}
constexpr int greenOf(OleColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(OleColor c) {
    return int((c >> 16) & 0xFF);
}

// Plain RGB colours only; a system colour is resolved through the system first (SystemInfo.h).
inline QColor toQColor(OleColor c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline OleColor fromQColor(const QColor& c) {
    return rgbColor(c.red(), c.green(), c.blue());
}

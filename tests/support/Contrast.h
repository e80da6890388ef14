#pragma once

#include <QColor>

// How readable text of one colour is on another: the relative luminance of a colour and the contrast
// ratio of two, as the web's accessibility guidelines define them. Body text needs 4.5:1 or more.
namespace Contrast {

inline constexpr double minimumForText = 4.5;

// 0 for black to 1 for white, from the colour's sRGB channels.
double relativeLuminance(const QColor& colour);
// From 1:1 (the same luminance) to 21:1 (black on white); the order of the two colours does not matter.
double ratio(const QColor& a, const QColor& b);

} // namespace Contrast

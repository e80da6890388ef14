/*
 * Chooses text colours by measured contrast. A colour's channels are made linear and weighted into
 * a luminance, two luminances give a ratio, and reads() holds that ratio against minimumContrast.
 * textOn() and greyOn() keep the preferred colour when it passes and otherwise turn to black or
 * white, whichever contrasts more.
 */
#include "app/rules/ReadableText.h"

#include <algorithm>
#include <cmath>

namespace ReadableText {

namespace {

constexpr OleColor black = 0x00000000;
constexpr OleColor white = 0x00FFFFFF;

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(OleColor colour) {
    return 0.2126 * linear(redOf(colour)) + 0.7152 * linear(greenOf(colour)) + 0.0722 * linear(blueOf(colour));
}

double contrast(OleColor a, OleColor b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero on black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool reads(OleColor text, OleColor background) {
    return contrast(text, background) >= minimumContrast;
}

OleColor textOn(OleColor background, OleColor preferred) {
    if (reads(preferred, background))
        return preferred;
    return contrast(white, background) > contrast(black, background) ? white : black;
}

OleColor greyOn(OleColor background, OleColor preferred) {
    if (reads(preferred, background))
        return preferred;
    // Every background has black or white at 4.5:1 or more, so the walk ends on a grey that reads.
    const bool lighter = contrast(white, background) > contrast(black, background);
    // A coloured preference loses its hue here: (200, 100, 60) starts the walk at 120.
    const int start = (redOf(preferred) + greenOf(preferred) + blueOf(preferred)) / 3;
    for (int level = start; level >= 0 && level <= 255; level += lighter ? 1 : -1)
        if (const OleColor grey = rgbColor(level, level, level); reads(grey, background))
            return grey;
    return lighter ? white : black;
}

} // namespace ReadableText

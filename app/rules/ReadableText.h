#pragma once

#include "forms/OleColor.h"

// Which colour text takes so that it reads on its background, by the contrast of the two colours' relative
// luminance (the web's accessibility measure). Plain colours only: resolve a system colour first.
namespace ReadableText {

// What body text needs.
inline constexpr double minimumContrast = 4.5;

// 0 for black to 1 for white.
double relativeLuminance(OleColor colour);
// From 1 (the same luminance) to 21 (black on white), whichever colour is the lighter.
double contrast(OleColor a, OleColor b);
bool reads(OleColor text, OleColor background);

// `preferred` where it reads on `background`; otherwise black, or white where white reads better (on a dark
// background).
OleColor textOn(OleColor background, OleColor preferred);

// The grey `preferred` where it reads on `background`; otherwise the nearest grey that does, darker on a light
// background and lighter on a dark one, so greyed text stays greyed but legible.
OleColor greyOn(OleColor background, OleColor preferred);

} // namespace ReadableText

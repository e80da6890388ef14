#pragma once

#include "forms/OleColor.h"
#include "forms/WindowMessages.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <cstdint>

// The drawing of the drop shadow as plain functions: where its two strips go and the alpha of every
// pixel. D is the shadow's depth in pixels; columns and rows count from the strip's left and top edge.
// All divisions drop the remainder.

// The right strip runs down the form's right edge, D wide, as high as the form; the bottom strip runs
// along its bottom edge, D high, from D right of the form's left edge to its right edge.
struct ShadowGeometry {
    QRect right;
    QRect bottom;
};
ShadowGeometry shadowGeometry(const WINDOWPOS& owner, int depth);

// Right strip: fades over D rows at both ends (the end near the bottom wins when they overlap),
// and from its left edge towards its right edge.
int rightStripRowFactor(int row, int height, int depth);
int rightStripAlpha(int column, int row, int height, int depth);
// Bottom strip: fades over its first D columns, and from its top edge down to 0 in its bottom row.
int bottomStripColumnFactor(int column, int depth);
int bottomStripAlpha(int column, int row, int depth);

// One premultiplied pixel (QImage's ARGB32_Premultiplied layout: bytes blue, green, red, alpha in
// memory) of the given colour at alpha 0..255; channels rounded to nearest, halves to even.
std::uint32_t ShadowPixel(int alpha, OleColor color);

// Under the "Luna" style the right strip's top-right corner is rounded off: 5, 3, 2, 1 and 1 pixels
// at the right end of its first five rows. Only the pixels that lie inside the strip.
QList<QPoint> lunaCornerPixels(int width, int height);

// A whole strip; a null image when it has no pixels.
QImage renderStripImage(int width, int height, bool rightStrip, int depth, OleColor color, bool lunaCorner);

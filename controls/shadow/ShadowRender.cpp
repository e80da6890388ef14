/*
 * Turns the shadow's depth and the form's size into strip positions, integer alphas and finished
 * images. renderStripImage takes a pixel's alpha from the strip's alpha function, where an edge
 * factor of 0 to 255 is scaled by a linear fade across the depth, and ShadowPixel converts it to a
 * premultiplied colour. Nothing is kept between calls, so they may come in any order.
 */
#include "controls/shadow/ShadowRender.h"

#include <cmath>

ShadowGeometry shadowGeometry(const WINDOWPOS& owner, int depth) {
    return {QRect(owner.x + owner.cx, owner.y + depth, depth, owner.cy),
            QRect(owner.x + depth, owner.y + owner.cy, owner.cx - depth, depth)};
}

int rightStripRowFactor(int row, int height, int depth) {
    if (depth <= 0)
        return 0;
    const int k = height - 1 - row; // counted from the bottom row
    if (k < depth)
        return k * 255 / depth;
    // The two ends differ by one step: with height 100 and depth 5 the bottom row has k = 0 and
    // factor 0, while the top row has k = 99 and factor 1 * 255 / 5 = 51.
    if (k >= height - depth)
        return (height - k) * 255 / depth;
    return 255;
}

int rightStripAlpha(int column, int row, int height, int depth) {
    if (depth <= 0)
        return 0;
    return rightStripRowFactor(row, height, depth) * (depth - column) / depth;
}

int bottomStripColumnFactor(int column, int depth) {
    if (depth <= 0)
        return 0;
    return column < depth ? column * 255 / depth : 255;
}

int bottomStripAlpha(int column, int row, int depth) {
    if (depth <= 0)
        return 0;
    // The top row already starts one step down: at depth 5 its k is 4, so full columns get 255 * 4
    // / 5 = 204.
    const int k = depth - 1 - row;
    return bottomStripColumnFactor(column, depth) * k / depth;
}

std::uint32_t ShadowPixel(int alpha, OleColor color) {
    const std::uint32_t a = std::uint32_t(alpha) & 0xFF;
    const double f = double(a) / 255.0;
    // nearbyint rounds halves to even in the default rounding mode.
    auto scale = [f](int channel) { return std::uint32_t(std::nearbyint(channel * f)) & 0xFF; };
    return (a << 24) | (scale(redOf(color)) << 16) | (scale(greenOf(color)) << 8) | scale(blueOf(color));
}

QList<QPoint> lunaCornerPixels(int width, int height) {
    static constexpr int cut[5] = {5, 3, 2, 1, 1};
    QList<QPoint> points;
    // A strip 3 wide loses columns 2, 1 and 0 in its first row, not 5 pixels.
    for (int row = 0; row < 5 && row < height; ++row)
        for (int i = 1; i <= cut[row]; ++i)
            if (width - i >= 0)
                points.append(QPoint(width - i, row));
    return points;
}

QImage renderStripImage(int width, int height, bool rightStrip, int depth, OleColor color, bool lunaCorner) {
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image; // no pixel memory: nothing to write through
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const int alpha =
                rightStrip ? rightStripAlpha(column, row, height, depth) : bottomStripAlpha(column, row, depth);
            line[column] = ShadowPixel(alpha, color);
        }
    }
    if (rightStrip && lunaCorner)
        for (const QPoint& p : lunaCornerPixels(width, height))
            reinterpret_cast<std::uint32_t*>(image.scanLine(p.y()))[p.x()] = 0;
    return image;
}

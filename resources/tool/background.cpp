// The main window's background: a blue band with a curved lower edge and a soft shadow, the check
// mark in its corner, a faint strip of fine lines on the white body and a second band at the bottom.
#include "resources/tool/Pictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

const QColor kBand(63, 72, 204);
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBottomBand = 703;

// Depth of the top band at x: 83 at the left edge, then a cubic through about 108 at 400,
// 176 at 763 and 258 at the right edge.
double bandDepth(double x) {
    return 83.0 + x * (9.573940410e-3 + x * (1.1591347522e-4 + x * 4.100418439e-8));
}

QRgb mix(QRgb under, const QColor& over, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto ch = [&](int a, int b) { return int(std::lround(a + (b - a) * alpha)); };
    return qRgb(ch(qRed(under), over.red()), ch(qGreen(under), over.green()), ch(qBlue(under), over.blue()));
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

QImage background() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);

    const QColor shadow(96, 96, 110);
    const QColor lines(150, 150, 160);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double edge = bandDepth(x + 0.5);
            QRgb c = qRgb(255, 255, 255);

            // Fine lines every third row in a strip that fades towards its sides, its top and its bottom.
            if (x >= 78 && x <= 263 && y % 3 == 0 && y < kBottomBand) {
                const double across = std::sin(M_PI * (x - 78 + 0.5) / 186.0);
                const double down = smoothstep(edge + 4, edge + 140, y) * (1.0 - smoothstep(440, kBottomBand - 8, y));
                c = mix(c, lines, 0.30 * across * across * down);
            }

            // Soft shadow under the curve, strongest right at the edge.
            const double below = y + 0.5 - edge;
            if (below > 0 && below < 12)
                c = mix(c, shadow, 0.42 * std::exp(-below / 2.2));
            // The shadow above the bottom band is lighter: that band stays hidden at the design size.
            const double above = kBottomBand - (y + 0.5);
            if (above > 0 && above < 8)
                c = mix(c, shadow, 0.25 * std::exp(-above / 1.8));

            // The band, with partial coverage of the pixel the edge crosses.
            const double cover = std::clamp(edge - y, 0.0, 1.0);
            if (cover > 0) {
                c = mix(c, kBand, cover);
            }
            if (y >= kBottomBand)
                c = kBand.rgb();
            row[x] = c;
        }
    }

    QPainter p(&img);
    drawCheckMark(p, QRectF(25, 16, 57, 41), Qt::black, 2.0, true);
    p.end();
    return img;
}

} // namespace resgen

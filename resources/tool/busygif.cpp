// The busy indicator: twelve dots around a circle with a fading trail, one frame per step.
// The frames share one palette: entry 0 transparent, then 63 steps from white to the band's blue,
// so the antialiased edges blend into the white window behind them.
#include "resources/tool/Pictures.h"

#include <QPainter>
#include <cmath>

namespace resgen {

namespace {

constexpr int kSize = 32;
constexpr int kDots = 12;
constexpr int kShades = 63;

} // namespace

QList<QImage> busyFrames() {
    QVector<QRgb> palette{qRgba(0, 0, 0, 0)};
    const QColor blue(63, 72, 204);
    for (int k = 1; k <= kShades; ++k) {
        const double t = double(k) / kShades;
        auto ch = [&](int to) { return int(std::lround(255 + (to - 255) * t)); };
        palette << qRgb(ch(blue.red()), ch(blue.green()), ch(blue.blue()));
    }

    QList<QImage> frames;
    for (int step = 0; step < kDots; ++step) {
        QImage cover(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        cover.fill(Qt::transparent);
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < kDots; ++i) {
            // The head dot is full strength; the ones behind it fade, the rest stay faint.
            const int behind = (step - i + kDots) % kDots;
            const double strength = std::max(0.18, 1.0 - behind / 7.0);
            const double angle = 2 * M_PI * i / kDots - M_PI / 2;
            const QPointF centre(kSize / 2.0 + 11.0 * std::cos(angle), kSize / 2.0 + 11.0 * std::sin(angle));
            const double radius = 2.2 + 0.9 * strength;
            p.setBrush(QColor(0, 0, 0, int(std::lround(255 * strength))));
            p.drawEllipse(centre, radius, radius);
        }
        p.end();

        QImage frame(kSize, kSize, QImage::Format_Indexed8);
        frame.setColorTable(palette);
        for (int y = 0; y < kSize; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
            uchar* dst = frame.scanLine(y);
            for (int x = 0; x < kSize; ++x) {
                const int a = qAlpha(src[x]);
                dst[x] = a == 0 ? 0 : uchar(1 + std::lround((kShades - 1) * a / 255.0));
            }
        }
        frames << frame;
    }
    return frames;
}

} // namespace resgen

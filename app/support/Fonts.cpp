#include "app/support/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <cmath>

namespace Fonts {

void installSubstitutes() {
    // Only where the real font is missing, so a system that has it keeps it.
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QLatin1String(windowFamily), Qt::CaseInsensitive))
        QFont::insertSubstitution(QLatin1String(windowFamily), QLatin1String(segoeSubstitute));
    if (!families.contains(QLatin1String(captionFamily), Qt::CaseInsensitive))
        QFont::insertSubstitution(QLatin1String(captionFamily), QLatin1String(arialSubstitute));
}

QFont designFont(const QString& family, double points, bool underline) {
    QFont f(family);
    // Points become pixels at a fixed 96 per inch, whatever the screen: 9 points give 12 pixels.
    f.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    f.setUnderline(underline);
    return f;
}

QFont windowFont(double points, bool underline) {
    return designFont(QLatin1String(windowFamily), points, underline);
}

QFont fittedFont(const QFont& font, const QString& text, QSize box) {
    QFont f = font;
    // A font sized in points reports no pixel size, so its line height serves as the start.
    if (f.pixelSize() <= 0)
        f.setPixelSize(QFontMetrics(font).height());
    // Only shrinks, and stops at one pixel even if the text still overflows.
    while (f.pixelSize() > 1) {
        const QSize needed = QFontMetrics(f).size(Qt::TextSingleLine, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
        f.setPixelSize(f.pixelSize() - 1);
    }
    return f;
}

} // namespace Fonts

#include "app/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

namespace Fonts {

void installSubstitutes() {
    // Only where the real font is missing, so a system that has it keeps it.
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("Segoe UI"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), QLatin1String(segoeSubstitute));
    if (!families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Arial"), QLatin1String(arialSubstitute));
}

QFont designFont(const QString& family, double points, bool underline) {
    QFont f(family);
    // A point is 1/72 inch, so at 96 dots per inch 9.75 points give 13 pixels.
    f.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    f.setUnderline(underline);
    return f;
}

} // namespace Fonts

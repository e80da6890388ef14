#pragma once

#include <QString>
#include <functional>

// The verdict over two lines of different widths: its own place beside the legend, and the free row below
// the legend. The first line takes the verdict's leading parts (split at " · ") that fit, or the words of
// its first part that fit; the second line takes the rest. When that does not fit, the same verdict with the
// signer named briefly is tried, and what still does not fit is cut short on the second line.
namespace VerdictLines {

struct Lines {
    QString first;
    QString second;
};

// The width of a text as drawn, and the text cut short ("…") to a width.
using Measure = std::function<int(const QString&)>;
using Elide = std::function<QString(const QString&, int width)>;

// shorter: the verdict with the signer named briefly (empty, or the same: there is none).
Lines split(const QString& text, const QString& shorter, int firstWidth, int secondWidth, const Measure& width,
            const Elide& elide);

} // namespace VerdictLines

#pragma once

#include <QFont>

// The program's fonts. The windows are designed in "Segoe UI" and "Arial" at 96 dots per inch; where
// those are missing the substitutes below stand in, and sizes are set in pixels so that the text fits
// the controls whatever the display's dots per inch.
namespace Fonts {

// The windows' own family, and the one the button captions are drawn in.
inline constexpr const char* windowFamily = "Segoe UI";
inline constexpr const char* captionFamily = "Arial";

inline constexpr const char* segoeSubstitute = "Open Sans";
inline constexpr const char* arialSubstitute = "Liberation Sans";

// Registers the substitutes with Qt's font matching; call once after the application object exists.
void installSubstitutes();

// A font of the design: family and size in points as designed, at 96 dots per inch.
QFont designFont(const QString& family, double points, bool underline = false);
// A font of the windows' own family (windowFamily) at a designed size.
QFont windowFont(double points, bool underline = false);

// The font at the largest pixel size, up to its own, at which one line of text fits the box: where a
// substitute runs wider than the designed font, the text gets smaller instead of overrunning.
QFont fittedFont(const QFont& font, const QString& text, QSize box);

} // namespace Fonts

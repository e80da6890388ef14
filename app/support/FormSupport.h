#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class clsShadow;
class LinkLabel;
class QColor;
class QWidget;
class SystemInfo;
class UrlOpener;

// What the program's windows have in common: their design units, their drop shadow, their links and
// where they first appear.
namespace FormSupport {

// Window places and sizes are designed in twips; 15 twips make a pixel at 96 dots per inch.
constexpr int px(int twips) {
    return twips / 15;
}
constexpr QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// A blue drop shadow with the class's default depth and transparency, attached to `window`. Where the
// desktop cannot show one the shadow declines and the window simply has none; null when attaching fails.
std::unique_ptr<clsShadow> attachShadow(QWidget* window, const SystemInfo& system);

// Opens a link's web address. A link that cannot be opened does nothing visible; the user may click again.
void openAddress(UrlOpener& opener, const QString& address);

// Moves `window` to the middle of the primary screen's available area (the screen less its panels). A
// window whose frame would not fit there (a large scale factor on a small screen) is first made as large
// as fits in its own proportions, not below its minimum size; its resizer scales what it holds.
void centreOnScreen(QWidget* window);

// The largest size in client's proportions whose outer size (with frame) fits area; client itself when it
// fits already. Not below minimum.
QSize fittedSize(QSize client, const QMargins& frame, QSize area, QSize minimum = {});

// A link label in the links' font and `colour`, its top left at `place`, sized to its text.
LinkLabel* makeLinkLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                         const QPoint& place);

// Fills the widget's background with `colour`.
void setBackground(QWidget* widget, const QColor& colour);
// Draws the widget's text (a label's or a field's) in `colour`.
void setTextColor(QWidget* widget, const QColor& colour);

} // namespace FormSupport

/*
 * Multiplies three check-box metrics by the widget's font pixel size over the design size, and
 * passes other metrics through unchanged.
 */
#include "app/widgets/FontScaledStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>

// QProxyStyle takes ownership of its base style, so it gets a new instance created by name, not
// the application's own object.
FontScaledStyle::FontScaledStyle(int designPixelSize)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_designPixelSize(designPixelSize) {}

int FontScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int own = QProxyStyle::pixelMetric(metric, option, widget);
    // pixelSize() is -1 for a font sized in points; such a widget keeps the style's own metrics.
    if (!widget || m_designPixelSize <= 0 || widget->font().pixelSize() <= 0)
        return own;
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_CheckBoxLabelSpacing:
        return std::max(1, int(std::lround(own * double(widget->font().pixelSize()) / m_designPixelSize)));
    default:
        return own;
    }
}

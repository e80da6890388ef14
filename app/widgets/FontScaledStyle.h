#pragma once

#include <QProxyStyle>

// The application's style with the check-box indicator and its spacing sized in proportion to the
// widget's font: a check box whose text the window's resizer scales keeps its box in step with the
// text, so at half size the box and the caption still fit the control. At the design font size the
// metrics are the style's own.
class FontScaledStyle final : public QProxyStyle {
public:
    // designPixelSize: the font size, in pixels, at which the style's own metrics apply.
    explicit FontScaledStyle(int designPixelSize);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    int m_designPixelSize;
};

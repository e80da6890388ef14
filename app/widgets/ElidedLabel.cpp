/*
 * Shortens the text to the contents width at paint time, so the stored text is not cut and a
 * resize needs no extra work. setTextAndToolTip keeps the accessible description equal to the full
 * text.
 */
#include "app/widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Its width is the place it is given, never its text's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setTextAndToolTip(const QString& text, const QString& toolTip) {
    if (text == this->text() && toolTip == this->toolTip())
        return;
    setText(text);
    setToolTip(toolTip);
    setAccessibleDescription(text);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    // With no minimum width, a layout may make the label narrower than its text; the height stays
    // QLabel's.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

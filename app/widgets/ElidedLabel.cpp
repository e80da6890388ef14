/*
 * Draws a label's text cut to its width while text() keeps the whole of it. Alone, a label elides
 * its text at each paint; with a next line, layOutLines splits the text, keeps this line's part in
 * m_drawn and hands the rest to the next label. The split therefore has to be made again whenever
 * the text, or the width or font of either label, changes.
 */
#include "app/widgets/ElidedLabel.h"

#include "app/rules/VerdictLines.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Its width is the place it is given, never its text's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setTextAndToolTip(const QString& text, const QString& toolTip, const QString& shorter) {
    // Nothing changed, so no new layout; this also stops a chain of lines from being laid out
    // again needlessly.
    if (text == this->text() && toolTip == this->toolTip() && shorter == m_shorter)
        return;
    m_shorter = shorter;
    setText(text);
    setToolTip(toolTip);
    setAccessibleDescription(text);
    layOutLines();
}

QString ElidedLabel::shownText() const {
    // m_next turns null by itself when that label is destroyed, and this one then goes back to
    // plain eliding.
    if (m_next)
        return m_drawn;
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::setNextLine(ElidedLabel* next) {
    // The old next line must stop reporting its resizes here before it is replaced.
    if (m_next)
        m_next->removeEventFilter(this);
    m_next = next;
    if (m_next)
        m_next->installEventFilter(this);
    layOutLines();
}

QSize ElidedLabel::minimumSizeHint() const {
    // A width of zero lets a layout make the label narrower than its text.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn here and not by QLabel, which would paint the whole text and clip it.
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    layOutLines();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layOutLines();
}

bool ElidedLabel::eventFilter(QObject* watched, QEvent* event) {
    // The next line's width or font decides what goes on it.
    if (watched == m_next && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        layOutLines();
    return QLabel::eventFilter(watched, event);
}

void ElidedLabel::layOutLines() {
    if (!m_next)
        return;
    const QFontMetrics mine = fontMetrics();
    const QFontMetrics next = m_next->fontMetrics();
    // Both lines are measured in this label's font; the window gives them the same one.
    const VerdictLines::Lines lines = VerdictLines::split(
        text(), m_shorter, contentsRect().width(), m_next->contentsRect().width(),
        [&](const QString& t) { return mine.horizontalAdvance(t); },
        [&](const QString& t, int width) { return next.elidedText(t, Qt::ElideRight, width); });
    m_drawn = lines.first;
    // The next label lays itself out in this call, so the text can run on over a third line if it
    // has a next one too.
    m_next->setTextAndToolTip(lines.second, toolTip());
    // A change of m_drawn alone does not make Qt repaint the label.
    update();
}

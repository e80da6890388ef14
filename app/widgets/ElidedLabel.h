#pragma once

#include <QLabel>
#include <QPointer>

// A one-line label that shows as much of its text as fits, ending in "…", while its text stays whole:
// assistive tools read all of it, and it is also the label's accessible description. The tool tip is
// set apart (it may say more than the text).
//
// A label may go on over a second one (setNextLine): what does not fit on its own line is drawn on the
// next one, laid out as VerdictLines lays out a verdict. Its text stays the whole text; the next line's
// text is what it draws.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text; the tool tip is set with it, so the two never describe different things. shorter:
    // the same text said more briefly, drawn instead where the whole does not fit on the lines there are.
    void setTextAndToolTip(const QString& text, const QString& toolTip, const QString& shorter = QString());
    // The text as drawn at the label's width now (on this line only).
    QString shownText() const;
    // What does not fit on this line goes on next (a label of its own, placed by the window).
    void setNextLine(ElidedLabel* next);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutLines();

    QString m_shorter;
    QPointer<ElidedLabel> m_next;
    QString m_drawn; // with a next line: what this line draws
};

#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as fits, ending in "…", while its text stays whole:
// assistive tools read all of it, and it is also the label's accessible description. The tool tip is
// set apart (it may say more than the text).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text; the tool tip is set with it, so the two never describe different things.
    void setTextAndToolTip(const QString& text, const QString& toolTip);
    // The text as drawn at the label's width now.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

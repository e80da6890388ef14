#pragma once

#include <QLabel>

// A label drawn as a hyperlink: underlined text that a hover rule turns bold. It is sized to its text
// and grows or shrinks to the right, its left edge fixed, when its text or weight changes (its size
// policy is fixed: the window's resizer keeps it sized to its text too).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    bool isBold() const { return font().bold(); }
    // Setting the weight it already has changes nothing.
    void setBold(bool bold);
    // Resizes to the text's size, keeping the left edge.
    void fitToText();

    // Lets assistive tools see every link label as a link named by its text, with a press action
    // that clicks it. Call once after the application object exists.
    static void installAccessibility();

signals:
    void mouseMoved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

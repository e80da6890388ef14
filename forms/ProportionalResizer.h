#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps a window's contents in proportion when the window is resized: each control is placed at its
// design geometry scaled by (current client size / design client size). The controls are the window's
// child widgets and the children of the given containers (a picture box holding other controls);
// what lies inside a control (a text box's parts, a composite control's own pieces) is the control's
// to place. Nothing moves until the window's size differs from its design size, so the first show
// rescales nothing.
//
// Text follows the window too: each control's font is its design font scaled by the smaller of the
// two ratios, so text keeps its proportions and fits its box in both directions. A control sized to
// its content (a fixed size policy, as a label sized to its text has) keeps its scaled place and takes
// the size its scaled font needs.
class ProportionalResizer : public QObject {
    Q_OBJECT
public:
    // Records the design geometry of the current controls; call once the window is laid out.
    ProportionalResizer(QWidget* window, QSize designClientSize, const QList<QWidget*>& containers = {});

    // Adds a widget created later, with its design geometry.
    void track(QWidget* widget, const QRect& designGeometry);
    QRect designGeometry(const QWidget* widget) const;

    // Scales a design rectangle to the given client size (exposed for tests).
    static QRect scaled(const QRect& design, QSize designClient, QSize client);
    // The factor fonts are scaled by: the smaller of the width and height ratios.
    static qreal fontScale(QSize designClient, QSize client);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QPointer<QWidget> m_window;
    QSize m_designClient;
    struct Tracked {
        QPointer<QWidget> widget;
        QRect design;
        qreal designFontSize; // in pixels when the design font is sized in pixels, else in points
        bool pixelSized;
    };
    static Tracked record(QWidget* widget, const QRect& design);
    static void scaleFont(const Tracked& t, qreal factor);
    QList<Tracked> m_tracked;
};

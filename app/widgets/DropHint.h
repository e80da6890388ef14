#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QPainter;

// While a drag is over the window, marks the rows a drop would go to with a frame; over a place that
// refuses the drop, says why, without a frame. Lies over the whole window and lets the pointer through.
class DropHint : public QWidget {
    Q_OBJECT
public:
    // The frame's colour, a blue apart from the match and mismatch colours.
    static constexpr QRgb frameColour = 0xFF1E64DC;
    static constexpr int frameWidth = 3;
    // The edge of the plate that says why a drop is refused: a dark red, not the frame's blue.
    static constexpr QRgb refusalColour = 0xFFA01E1E;

    explicit DropHint(QWidget* window);

    // Frames these rectangles (the window's coordinates), with caption written in the first; none hides
    // the hint.
    void showOver(const QList<QRect>& areas, const QString& caption = {});
    // Says why a drop is refused, on a plate in the middle of band (the window's coordinates); frames
    // nothing.
    void showRefusal(const QRect& band, const QString& reason);
    const QList<QRect>& areas() const { return m_areas; }
    // What the hint says: over a framed area, what the drop does there; where it is refused, why.
    const QString& caption() const { return m_caption; }
    bool isRefusal() const { return !m_refusedIn.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void present(const QList<QRect>& areas, const QRect& refusedIn, const QString& caption);
    void drawPlate(QPainter& painter, const QRect& area, QRgb edge, int edgeWidth) const;

    QList<QRect> m_areas;
    QRect m_refusedIn;
    QString m_caption;
};

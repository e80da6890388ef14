#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

// While a drag is over the window, marks the rows a drop would go to with a frame; shows nothing over
// a place that refuses the drop. Lies over the whole window and lets the pointer through.
class DropHint : public QWidget {
    Q_OBJECT
public:
    // The frame's colour, a blue apart from the match and mismatch colours.
    static constexpr QRgb frameColour = 0xFF1E64DC;
    static constexpr int frameWidth = 3;

    explicit DropHint(QWidget* window);

    // Frames these rectangles (the window's coordinates), with caption written in the first; none hides
    // the hint.
    void showOver(const QList<QRect>& areas, const QString& caption = {});
    const QList<QRect>& areas() const { return m_areas; }
    const QString& caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRect> m_areas;
    QString m_caption;
};

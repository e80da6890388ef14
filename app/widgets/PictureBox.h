#pragma once

#include <QImage>
#include <QWidget>

// A borderless picture box: a background colour with a picture drawn from its top-left corner. When
// the box is resized away from its design size, or shown at a scale factor above 1, the picture is
// scaled with it to the device pixels it covers.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QImage& picture, const QColor& background, QSize designSize, QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }

signals:
    // The mouse moved over the box itself, not over one of the controls it holds.
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QImage m_scaled; // the picture at the device pixels it covers, when that is not its own size
    QColor m_background;
    QSize m_designSize;
};

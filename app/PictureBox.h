#pragma once

#include <QImage>
#include <QWidget>

// A borderless picture box: a background colour with a picture drawn from its top-left corner. When
// the box is resized away from its design size the picture is scaled with it.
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
    QColor m_background;
    QSize m_designSize;
};

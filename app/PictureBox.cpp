/*
 * Fills the widget with a background and draws the picture over it, stretched by the ratio of the
 * current size to the design size, and signals mouse moves that hit no child.
 */
#include "app/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(const QImage& picture, const QColor& background, QSize designSize, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_background(background), m_designSize(designSize) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), m_background);
    if (m_picture.isNull())
        return;
    if (size() == m_designSize || m_designSize.isEmpty()) {
        p.drawImage(QPoint(0, 0), m_picture);
        return;
    }
    // Each axis has its own factor: a design width of 1024 shown at 512 gives sx 0.5, whatever sy
    // is.
    const double sx = double(width()) / m_designSize.width();
    const double sy = double(height()) / m_designSize.height();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, m_picture.width() * sx, m_picture.height() * sy), m_picture);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a child that does not take them arrive here too; only the box's own area counts.
    if (!childAt(event->position().toPoint()))
        emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

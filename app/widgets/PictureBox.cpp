#include "app/widgets/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PictureBox::PictureBox(const QImage& picture, const QColor& background, QSize designSize, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_background(background), m_designSize(designSize) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), m_background);
    if (m_picture.isNull())
        return;
    const qreal scale = devicePixelRatioF();
    const bool designSize = size() == m_designSize || m_designSize.isEmpty();
    if (designSize && scale == 1.0) {
        p.drawImage(QPoint(0, 0), m_picture);
        return;
    }
    // Scaled once to the device pixels it covers, then copied pixel for pixel: sharp at any scale
    // factor, and no rescaling at each paint.
    const double sx = designSize ? 1.0 : double(width()) / m_designSize.width();
    const double sy = designSize ? 1.0 : double(height()) / m_designSize.height();
    const QSize device(int(std::lround(m_picture.width() * sx * scale)),
                       int(std::lround(m_picture.height() * sy * scale)));
    if (m_scaled.size() != device || m_scaled.devicePixelRatio() != scale) {
        m_scaled = m_picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(scale);
    }
    p.drawImage(QPointF(0, 0), m_scaled);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a child that does not take them arrive here too; only the box's own area counts.
    if (!childAt(event->position().toPoint()))
        emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

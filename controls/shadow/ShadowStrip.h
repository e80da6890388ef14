#pragma once

#include <QImage>
#include <QWidget>

// One strip of the drop shadow: a frameless, translucent, click-through window that never takes the
// focus, owned by the form (a child window of it, so it stays with the form and goes with it). It
// shows its premultiplied image at a constant opacity on top of the image's own alpha.
class ShadowStrip final : public QWidget {
    Q_OBJECT
public:
    explicit ShadowStrip(QWidget* form);

    // Draws `image` (Format_ARGB32_Premultiplied) at `opacity` 0..1 and places the window at `geometry`.
    void setImage(const QImage& image, qreal opacity, const QRect& geometry);
    const QImage& image() const { return m_image; }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    qreal m_opacity = 1.0;
};

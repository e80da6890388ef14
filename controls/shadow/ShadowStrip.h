#pragma once

#include <QImage>
#include <QWidget>

// One strip of the drop shadow: a translucent window that is never managed by the window manager (no
// frame, no place in the task bar or window list, no focus) and lets every click through to what lies
// beneath. It is owned by the form: a child window of it, so it goes with the form, and kept directly
// above the form's frame in the stacking order. It shows its premultiplied image at a constant opacity
// on top of the image's own alpha.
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

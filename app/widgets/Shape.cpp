/*
 * Paints a square as wide as the widget's shorter side, anchored top left, and resolves both
 * colours through SystemInfo at each paint.
 */
#include "app/widgets/Shape.h"

#include "platform/SystemInfo.h"

#include <QPainter>

Shape::Shape(const SystemInfo& system, OleColor fillColor, QWidget* parent)
    : QWidget(parent), m_system(system), m_fillColor(fillColor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int side = std::min(width(), height());
    const QRect square(0, 0, side, side);
    p.fillRect(square, toQColor(m_fillColor, m_system));
    p.setPen(QPen(toQColor(m_borderColor, m_system), 1));
    // A 1-pixel outline extends one pixel past the given width and height, so a side of 10 is
    // drawn as 9 by 9.
    p.drawRect(square.adjusted(0, 0, -1, -1));
}

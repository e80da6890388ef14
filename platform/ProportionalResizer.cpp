/*
 * Scales child widgets along with their window. The constructor records each child's geometry as
 * its design, and a Resize of the window sets the tracked widgets anew from those designs.
 * Starting from the design, not the current geometry, keeps rounding errors from adding up over
 * many resizes.
 */
#include "platform/ProportionalResizer.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

ProportionalResizer::ProportionalResizer(QWidget* window, QSize designClientSize, const QList<QWidget*>& containers)
    : QObject(window), m_window(window), m_designClient(designClientSize) {
    // Only children that exist now are recorded; later ones need track(), which also replaces a
    // design already recorded.
    QList<QWidget*> parents{window};
    parents += containers;
    for (const QWidget* parent : parents)
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow())
                m_tracked.append({w, w->geometry()});
    window->installEventFilter(this);
}

void ProportionalResizer::track(QWidget* widget, const QRect& designGeometry) {
    for (Tracked& t : m_tracked)
        if (t.widget == widget) {
            t.design = designGeometry;
            return;
        }
    m_tracked.append({widget, designGeometry});
}

QRect ProportionalResizer::designGeometry(const QWidget* widget) const {
    for (const Tracked& t : m_tracked)
        if (t.widget == widget)
            return t.design;
    return QRect();
}

QRect ProportionalResizer::scaled(const QRect& design, QSize designClient, QSize client) {
    // An empty design size would mean dividing by zero.
    if (designClient.isEmpty())
        return design;
    const double sx = double(client.width()) / designClient.width();
    const double sy = double(client.height()) / designClient.height();
    // Edges are rounded rather than sizes, so widgets that touch in the design still touch: at
    // scale 1.5 a widget at x 0, width 5, ends at 8 (from 7.5), where its neighbour at x 5 starts.
    const int left = int(std::lround(design.x() * sx));
    const int top = int(std::lround(design.y() * sy));
    const int right = int(std::lround((design.x() + design.width()) * sx));
    const int bottom = int(std::lround((design.y() + design.height()) * sy));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

bool ProportionalResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void ProportionalResizer::apply() {
    if (!m_window)
        return;
    const QSize client = m_window->size();
    // A container's children are scaled in its coordinates, which scale alike.
    for (const Tracked& t : m_tracked)
        if (t.widget)
            t.widget->setGeometry(scaled(t.design, m_designClient, client));
}

/*
 * Recomputes the place and font of each recorded widget from its stored design values on every
 * resize of the window, so rounding errors do not build up from one resize to the next. The
 * constructor fills the list and installs the event filter, which runs apply() on each resize. The
 * entries hold guarded pointers, so a widget deleted meanwhile is skipped.
 */
#include "forms/ProportionalResizer.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

ProportionalResizer::ProportionalResizer(QWidget* window, QSize designClientSize, const QList<QWidget*>& containers)
    : QObject(window), m_window(window), m_designClient(designClientSize) {
    // Children that are windows themselves, such as dialogs, are left out: their geometry is in
    // screen coordinates.
    QList<QWidget*> parents{window};
    parents += containers;
    for (const QWidget* parent : parents)
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow())
                m_tracked.append(record(w, w->geometry()));
    window->installEventFilter(this);
}

// A widget already recorded gets only the new rectangle and keeps its recorded font size. A new
// one has its current font taken as the design font. Neither moves before the next resize.
void ProportionalResizer::track(QWidget* widget, const QRect& designGeometry) {
    for (Tracked& t : m_tracked)
        if (t.widget == widget) {
            t.design = designGeometry;
            return;
        }
    m_tracked.append(record(widget, designGeometry));
}

ProportionalResizer::Tracked ProportionalResizer::record(QWidget* widget, const QRect& design) {
    const QFont f = widget->font();
    // Qt reports -1 for the unit a font was not sized in, so exactly one of the two sizes is
    // usable.
    const bool pixelSized = f.pixelSize() > 0;
    return Tracked{widget, design, pixelSized ? qreal(f.pixelSize()) : f.pointSizeF(), pixelSized};
}

QRect ProportionalResizer::designGeometry(const QWidget* widget) const {
    for (const Tracked& t : m_tracked)
        if (t.widget == widget)
            return t.design;
    return QRect();
}

// Scales the edges rather than the size, so neighbours that touch still touch. At 1.5, spans 0-5
// and 5-10 become 0-8 and 8-15, widths 8 and 7; rounding each width alone would give 8 twice and
// overlap.
QRect ProportionalResizer::scaled(const QRect& design, QSize designClient, QSize client) {
    if (designClient.isEmpty())
        return design;
    const double sx = double(client.width()) / designClient.width();
    const double sy = double(client.height()) / designClient.height();
    const int left = int(std::lround(design.x() * sx));
    const int top = int(std::lround(design.y() * sy));
    const int right = int(std::lround((design.x() + design.width()) * sx));
    const int bottom = int(std::lround((design.y() + design.height()) * sy));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// From 400x300 to 800x450 the ratios are 2 and 1.5, so fonts grow by 1.5.
qreal ProportionalResizer::fontScale(QSize designClient, QSize client) {
    if (designClient.isEmpty())
        return 1.0;
    return std::min(double(client.width()) / designClient.width(), double(client.height()) / designClient.height());
}

void ProportionalResizer::scaleFont(const Tracked& t, qreal factor) {
    // Only the size changes: a weight or underline the control set meanwhile (a link's hover) stays.
    QFont f = t.widget->font();
    // Whole pixels round down, so a text never outgrows its box, which scales at least as much.
    if (t.pixelSized)
        f.setPixelSize(std::max(1, int(std::floor(t.designFontSize * factor + 1e-9))));
    else if (t.designFontSize > 0)
        f.setPointSizeF(std::max(1.0, t.designFontSize * factor));
    if (f != t.widget->font())
        t.widget->setFont(f);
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
    const qreal factor = fontScale(m_designClient, client);
    // A container's children are scaled in its coordinates, which scale alike.
    for (const Tracked& t : m_tracked) {
        if (!t.widget)
            continue;
        // The font must come first, because sizeHint() below depends on it.
        scaleFont(t, factor);
        const QRect place = scaled(t.design, m_designClient, client);
        const QSizePolicy policy = t.widget->sizePolicy();
        const bool sizedToContent =
            policy.horizontalPolicy() == QSizePolicy::Fixed && policy.verticalPolicy() == QSizePolicy::Fixed;
        t.widget->setGeometry(sizedToContent ? QRect(place.topLeft(), t.widget->sizeHint()) : place);
    }
}

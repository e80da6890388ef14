/*
 * Mouse releases and the accessible press action both end in the clicked() signal, so a receiver
 * need not tell them apart. installAccessibility registers a factory that Qt asks by class name;
 * for a LinkLabel it returns an interface whose name and description fall back to the label's text
 * and tool tip when none were set.
 */
#include "app/widgets/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

class LinkLabelAccessible final : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<LinkLabel*>(widget())->text();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The caller gets its answer before the page or the window opens.
        QPointer<LinkLabel> label = static_cast<LinkLabel*>(widget());
        // The label is the timer's context object, so destroying it before the shot cancels the
        // click.
        QTimer::singleShot(0, label, [label] { emit label->clicked(); });
    }
};

QAccessibleInterface* linkLabelAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    // Null lets Qt go on to its other factories, so other widgets keep their usual interfaces.
    return nullptr;
}

} // namespace

void LinkLabel::installAccessibility() {
    QAccessible::installFactory(linkLabelAccessibleFactory);
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // Without tracking, move events come only while a button is held, and mouseMoved() would miss
    // plain hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont f = font();
    f.setUnderline(true);
    QLabel::setFont(f);
}

void LinkLabel::setBold(bool bold) {
    if (font().bold() == bold)
        return;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    // This must follow setFont(): the size hint is computed from the current font.
    fitToText();
}

void LinkLabel::fitToText() {
    const QSize hint = sizeHint();
    setGeometry(x(), y(), hint.width(), hint.height());
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QLabel::mouseMoveEvent(event);
}

// After a press the label keeps receiving the mouse even outside its area, so dragging off before
// letting go gives no click.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a release of the left button over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

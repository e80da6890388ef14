/*
 * A label that behaves as a link: it reports mouse movement and clicks as signals, then passes the
 * events on to QLabel. Changing the weight changes the text's width, so setBold also refits the
 * label.
 */
#include "app/LinkLabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // Without tracking, move events arrive only while a button is pressed.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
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

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a release of the left button over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

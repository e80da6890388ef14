#include "platform/WindowFrame.h"

#include "platform/X11Support.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include <xcb/xcb.h>

namespace {

using X11Support::internAtom;
using X11Support::Reply;

// The window manager's _NET_SUPPORTED list names `atom`.
bool supportedByWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, atom) != atoms + count;
}

// Left, right, top, bottom, as the window manager wrote them on the window; false until it has.
bool readFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents, QMargins& out) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || reply->value_len != 4)
        return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    return true;
}

// The window manager counts in the screen's pixels, the window's geometry in Qt's scaled ones
// (QT_SCALE_FACTOR): a frame part of a pixel wide still takes one.
QMargins scaledDown(const QMargins& device, qreal ratio) {
    if (ratio <= 1)
        return device;
    const auto down = [ratio](int side) { return int(std::ceil(side / ratio)); };
    return QMargins(down(device.left()), down(device.top()), down(device.right()), down(device.bottom()));
}

} // namespace

QMargins expectedFrameMargins(QWidget* window) {
    if (!window)
        return {};
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    }
    xcb_connection_t* connection = X11Support::connection();
    if (!connection)
        return {};
    const xcb_window_t root = X11Support::rootWindow(connection);
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (!supportedByWindowManager(connection, root, request))
        return {};
    const auto id = xcb_window_t(window->winId()); // the native window, not yet mapped
    QMargins margins;
    if (readFrameExtents(connection, id, extents, margins))
        return scaledDown(margins, window->devicePixelRatioF());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer is a property on the window; a window manager that says it supports the request writes
    // it at once. A short wait at the first show only, and none without a window manager.
    QDeadlineTimer deadline(500);
    while (!readFrameExtents(connection, id, extents, margins)) {
        if (deadline.hasExpired())
            return {};
        QThread::msleep(2);
    }
    return scaledDown(margins, window->devicePixelRatioF());
}

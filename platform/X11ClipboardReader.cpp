#include "platform/X11ClipboardReader.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Waits until the server sends an event that accept() takes, or the deadline passes.
template <typename Accept> bool waitForEvent(xcb_connection_t* c, Clock::time_point deadline, Accept accept) {
    xcb_flush(c);
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            const Reply<xcb_generic_event_t> event(raw);
            if (accept(event.get()))
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        // Rounded up: a wait that ends a fraction of a millisecond early would end before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

} // namespace

std::unique_ptr<ClipboardReader> makeClipboardReader() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto x11 = X11ClipboardReader::create())
            return x11;
    return std::make_unique<QtClipboardReader>();
}

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::create() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11ClipboardReader>(new X11ClipboardReader(c));
}

X11ClipboardReader::X11ClipboardReader(xcb_connection_t* connection) : m_connection(connection) {
    xcb_connection_t* c = m_connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // An unmapped window of our own receives the converted text in one of its properties.
    m_window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    m_clipboard = internAtom(c, "CLIPBOARD");
    m_utf8 = internAtom(c, "UTF8_STRING");
    m_string = XCB_ATOM_STRING;
    m_incr = internAtom(c, "INCR");
    m_property = internAtom(c, "FERROW_CLIPBOARD");
    xcb_flush(c);
}

X11ClipboardReader::~X11ClipboardReader() {
    xcb_destroy_window(m_connection, m_window);
    xcb_disconnect(m_connection);
}

QString X11ClipboardReader::text() {
    m_gaveUp = false;
    // Our own clipboard is answered by this thread, which would be waiting here: read Qt's copy.
    if (const QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && clipboard->ownsClipboard())
        return clipboard->text();
    const auto deadline = Clock::now() + timeout;
    QByteArray bytes;
    // An owner that refused both forms answered: the clipboard holds no text. One that did not answer
    // (in time, or at all) is given up on, whatever the clock says once the wait has ended.
    switch (convert(m_utf8, deadline, bytes)) {
    case Conversion::Converted:
        return QString::fromUtf8(bytes);
    case Conversion::NoAnswer:
        m_gaveUp = true;
        return QString();
    case Conversion::Refused:
        break;
    }
    switch (convert(m_string, deadline, bytes)) {
    case Conversion::Converted:
        return QString::fromLatin1(bytes);
    case Conversion::NoAnswer:
        m_gaveUp = true;
        return QString();
    case Conversion::Refused:
        break;
    }
    return QString();
}

X11ClipboardReader::Conversion
X11ClipboardReader::convert(std::uint32_t target, std::chrono::steady_clock::time_point deadline, QByteArray& bytes) {
    xcb_connection_t* c = m_connection;
    if (xcb_connection_has_error(c))
        return Conversion::NoAnswer;
    // An answer to an earlier request that came after its deadline is no answer to this one.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c))
        std::free(stale);
    xcb_delete_property(c, m_window, m_property);
    xcb_convert_selection(c, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
    bool converted = false;
    const bool answered = waitForEvent(c, deadline, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (notify->requestor != m_window || notify->selection != m_clipboard || notify->target != target)
            return false;
        converted = notify->property != XCB_ATOM_NONE;
        return true;
    });
    if (!answered)
        return Conversion::NoAnswer;
    if (!converted)
        return Conversion::Refused;

    // Reads the property whole and deletes it, which tells an incremental owner to send the next part.
    auto take = [&](xcb_atom_t& type, QByteArray& into) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff), nullptr));
        if (!reply)
            return false;
        type = reply->type;
        into.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
        return true;
    };
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray first;
    if (!take(type, first))
        return Conversion::NoAnswer;
    if (type != m_incr) {
        bytes = first;
        return Conversion::Converted;
    }
    // A large text comes in parts: each new value of the property is one, an empty one ends it.
    bytes.clear();
    for (;;) {
        const bool arrived = waitForEvent(c, deadline, [&](xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            return notify->window == m_window && notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!arrived)
            return Conversion::NoAnswer;
        QByteArray part;
        if (!take(type, part))
            return Conversion::NoAnswer;
        if (part.isEmpty())
            return Conversion::Converted;
        bytes.append(part);
    }
}

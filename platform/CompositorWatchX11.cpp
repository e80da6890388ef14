#include "platform/CompositorWatch.h"

#include "platform/X11Support.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

std::unique_ptr<CompositorWatch> createX11CompositorWatch();

namespace {

// A compositing manager on X11 owns the selection _NET_WM_CM_S<screen> while it runs. The X fixes
// extension reports every change of its owner, the manager's exit included, so nothing is polled.
class X11CompositorWatch final : public CompositorWatch, public QAbstractNativeEventFilter {
public:
    X11CompositorWatch(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection, uint8_t firstEvent)
        : m_connection(connection), m_selection(selection), m_firstEvent(firstEvent) {
        // The same mask Qt asks for on the root window, so that Qt's own interest in the selection stays.
        xcb_xfixes_select_selection_input(connection, root, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(connection);
        m_running = isRunning();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11CompositorWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool isRunning() const override {
        X11Support::Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != m_selection)
            return false;
        const bool running =
            notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE;
        if (running != m_running) {
            m_running = running;
            emit runningChanged(running);
        }
        return false; // Qt keeps its own view of the selection
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_selection;
    uint8_t m_firstEvent;
    bool m_running = false;
};

} // namespace

std::unique_ptr<CompositorWatch> createX11CompositorWatch() {
    xcb_connection_t* connection = X11Support::connection();
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!fixes || !fixes->present)
        return nullptr;
    // Selection events need version 1 or later, agreed on before the first request of the extension.
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
    const xcb_atom_t selection = X11Support::internAtom(connection, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return nullptr;
    return std::make_unique<X11CompositorWatch>(connection, X11Support::rootWindow(connection), selection,
                                                fixes->first_event);
}

#include "platform/OwnedWindow.h"

#include "platform/X11Support.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Where an owner keeps its stack keeper.
constexpr char keeperProperty[] = "_ferrow_ownedWindowStack";

using X11Support::Reply;

// Watching the root window's substructure has a side effect: the X server then hands this program every
// request that any client sends to the root window for the window manager (as the EWMH asks them to be
// sent), this program's own included. Qt takes those naming one of its windows as messages to that window
// and warns on the ones it does not know ("Unhandled client message: _NET_REQUEST_FRAME_EXTENTS"). This
// filter, installed with the watch for the rest of the program's life, takes out the window-manager
// requests Qt has no use for, so Qt sees what it would see without the watch. Requests Qt itself expects
// back through its own root-window events (_NET_ACTIVE_WINDOW, _NET_WM_STATE, WM_CHANGE_STATE) pass.
class WindowManagerRequestFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    static void ensure(xcb_connection_t* connection) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            return;
        new WindowManagerRequestFilter(app, connection);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return m_requests.contains(request->type);
    }

private:
    static constexpr char name[] = "_ferrow_windowManagerRequestFilter";

    WindowManagerRequestFilter(QCoreApplication* app, xcb_connection_t* connection) : QObject(app) {
        setObjectName(QLatin1String(name));
        for (const char* name :
             {"_NET_REQUEST_FRAME_EXTENTS", "_NET_CLOSE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_MOVERESIZE",
              "_NET_RESTACK_WINDOW", "_NET_WM_DESKTOP", "_NET_WM_FULLSCREEN_MONITORS", "_KDE_WM_CHANGE_STATE"})
            if (const xcb_atom_t atom = X11Support::internAtom(connection, name); atom != XCB_ATOM_NONE)
                m_requests.append(atom);
        app->installNativeEventFilter(this);
    }
    ~WindowManagerRequestFilter() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    QList<xcb_atom_t> m_requests;
};

// Keeps an owner's owned windows directly above the owner's frame: the window the window manager put
// round it, or the owner's own window where there is no window manager. Override-redirect windows are
// stacked by nobody but their program, so every change of the desktop's stacking order is watched (the
// root window's substructure) and the windows are put back above the frame when they are not there.
class X11OwnedStack final : public QObject, public QAbstractNativeEventFilter {
public:
    X11OwnedStack(QWidget* owner, xcb_connection_t* connection, xcb_window_t root)
        : QObject(owner), m_owner(owner), m_connection(connection), m_root(root) {
        owner->setProperty(keeperProperty, QVariant::fromValue<QObject*>(this));
        // Adds to the events this program already asks of the root window; other programs' masks are their own.
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr));
        const uint32_t mask =
            (attributes ? attributes->your_event_mask : 0u) | uint32_t(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        WindowManagerRequestFilter::ensure(connection);
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11OwnedStack() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    static X11OwnedStack* of(QWidget* owner) {
        return dynamic_cast<X11OwnedStack*>(owner->property(keeperProperty).value<QObject*>());
    }

    void add(QWidget* window) {
        m_windows.append(window);
        window->installEventFilter(this);
        restack();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY: {
            // Managed and plain windows; an override-redirect window (ours included) moving says nothing
            // about the owner's place.
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->event == m_root && !configure->override_redirect)
                scheduleRestack();
            break;
        }
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == m_root)
                scheduleRestack();
            break;
        case XCB_REPARENT_NOTIFY:
            if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->event == m_root)
                scheduleRestack();
            break;
        case XCB_CIRCULATE_NOTIFY:
            if (reinterpret_cast<const xcb_circulate_notify_event_t*>(event)->event == m_root)
                scheduleRestack();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Show comes after the native window exists and before it is mapped: put it in place now, so it
        // never appears above a window that covers the owner.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            restack();
        return false;
    }

private:
    void scheduleRestack() {
        if (m_restackDue)
            return;
        m_restackDue = true;
        QMetaObject::invokeMethod(this, &X11OwnedStack::restack, Qt::QueuedConnection);
    }

    // The child of the root window that holds `window`: its frame, or itself when unframed.
    xcb_window_t topLevelOf(xcb_window_t window) const {
        for (int depth = 0; depth < 16; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
                return window;
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    void restack() {
        m_restackDue = false;
        m_windows.removeAll(nullptr);
        if (!m_owner || !m_owner->internalWinId())
            return;
        QList<xcb_window_t> own;
        for (const QPointer<QWidget>& window : std::as_const(m_windows))
            if (window->internalWinId())
                own.append(xcb_window_t(window->internalWinId()));
        if (own.isEmpty())
            return;
        const xcb_window_t frame = topLevelOf(xcb_window_t(m_owner->internalWinId()));
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree || frame == XCB_WINDOW_NONE)
            return;
        // Children of the root, bottom first.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        const QList<xcb_window_t> stack(children, children + count);
        const qsizetype at = stack.indexOf(frame);
        if (at < 0)
            return;
        for (xcb_window_t window : own)
            if (!stack.contains(window))
                return; // not a sibling of the frame (yet): nothing to stack against
        if (stack.mid(at + 1, own.size()) == own)
            return; // already in place: restacking would only wake every other watcher
        // Each goes directly above the frame, the last first, so they end up in their order above it.
        for (qsizetype i = own.size() - 1; i >= 0; --i) {
            const uint32_t values[] = {frame, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_connection, own[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values);
        }
        xcb_flush(m_connection);
    }

    QPointer<QWidget> m_owner;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    QList<QPointer<QWidget>> m_windows;
    bool m_restackDue = false;
};

} // namespace

void keepAboveOwner(QWidget* window, QWidget* owner) {
    xcb_connection_t* connection = X11Support::connection();
    if (!window || !owner || !connection)
        return;
    X11OwnedStack* stack = X11OwnedStack::of(owner);
    if (!stack)
        stack = new X11OwnedStack(owner, connection, X11Support::rootWindow(connection));
    stack->add(window);
}

#include "forms/WindowMessageFilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {
// Where a window keeps its filter, so that every hook on the window shares one procedure chain.
constexpr char filterProperty[] = "_ferrow_windowMessageFilter";
} // namespace

bool translateWindowEvent(const QWidget& window, const QEvent& event, TranslatedEvent& out) {
    out = TranslatedEvent{};
    auto windowPos = [&](std::uint32_t flags) {
        const QRect frame = window.frameGeometry();
        out.pos.x = frame.x();
        out.pos.y = frame.y();
        out.pos.cx = frame.width();
        out.pos.cy = frame.height();
        out.pos.flags = flags;
        out.messages[out.count++] = {WM_WINDOWPOSCHANGED, 0, 0};
    };
    auto size = [&] {
        const quintptr kind = window.isMinimized()   ? SIZE_MINIMIZED
                              : window.isMaximized() ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        out.messages[out.count++] = {WM_SIZE, kind, makeLParam(window.width(), window.height())};
    };
    switch (event.type()) {
    case QEvent::Move:
        windowPos(0);
        break;
    case QEvent::Resize:
        windowPos(0);
        size();
        break;
    case QEvent::Show:
        windowPos(SWP_SHOWWINDOW);
        break;
    case QEvent::Hide:
        windowPos(SWP_HIDEWINDOW);
        break;
    case QEvent::WindowStateChange:
        size();
        break;
    case QEvent::StyleChange:
        // A desktop theme change reaches a widget as ThemeChange, which it answers with a StyleChange
        // to itself; a new application or widget style comes as StyleChange alone. One message each.
        out.messages[out.count++] = {WM_THEMECHANGED, 0, 0};
        break;
    default:
        break;
    }
    return out.count > 0;
}

// The Qt event behind the message being sent, and whether the window is due to handle it.
struct WindowMessageFilter::OwnHandling {
    QEvent* event = nullptr;
    int depth = -1; // dispatch depth of the message that carries the event; -1 until it is sent
    bool due = false;
    bool done = false;
    OwnHandling* outer = nullptr;
};

WindowMessageFilter* WindowMessageFilter::forWindow(QWidget* window) {
    if (!window)
        return nullptr;
    if (WindowMessageFilter* filter = existing(window))
        return filter;
    return new WindowMessageFilter(window);
}

WindowMessageFilter* WindowMessageFilter::existing(const QWidget* window) {
    if (!window)
        return nullptr;
    return qobject_cast<WindowMessageFilter*>(window->property(filterProperty).value<QObject*>());
}

WindowMessageFilter::WindowMessageFilter(QWidget* window) : m_window(window), m_proc(DefaultProc{this}) {
    // Not a child of the window: children go before the window's last message (WM_NCDESTROY).
    window->setProperty(filterProperty, QVariant::fromValue<QObject*>(this));
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &WindowMessageFilter::windowDestroyed);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            displayChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &WindowMessageFilter::displayChanged);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &WindowMessageFilter::displayChanged);
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
    }
    watchNativeWindow();
}

void WindowMessageFilter::watchNativeWindow() {
    QWindow* native = m_window ? m_window->windowHandle() : nullptr;
    if (native == m_native)
        return;
    if (m_native)
        m_native->removeEventFilter(this);
    m_native = native;
    if (native)
        native->installEventFilter(this);
}

void WindowMessageFilter::checkFrame() {
    m_frameCheckDue = false;
    if (!m_window || !m_window->isVisible())
        return;
    const QRect frame = m_window->frameGeometry();
    if (frame == m_lastFrame)
        return;
    m_lastFrame = frame;
    WINDOWPOS pos;
    pos.x = frame.x();
    pos.y = frame.y();
    pos.cx = frame.width();
    pos.cy = frame.height();
    sendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<qintptr>(&pos));
}

void WindowMessageFilter::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &WindowMessageFilter::displayChanged);
}

void WindowMessageFilter::displayChanged() {
    if (!m_window)
        return;
    const QScreen* screen = m_window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const quintptr depth = screen ? quintptr(screen->depth()) : 0;
    const QSize size = screen ? screen->size() : QSize();
    sendMessage(WM_DISPLAYCHANGE, depth, makeLParam(size.width(), size.height()));
}

void WindowMessageFilter::windowDestroyed() {
    // The window's last message. Its widget part is gone already: the pointer is only an identity now.
    if (m_window) {
        ++m_busy;
        dispatch(WM_NCDESTROY, 0, 0);
        --m_busy;
    }
    m_window = nullptr;
    if (m_busy == 0)
        delete this;
    else
        m_deleteWhenIdle = true;
}

WindowProc WindowMessageFilter::setWindowProc(WindowProc proc) {
    if (!m_window || !proc)
        return {};
    WindowProc previous = std::move(m_proc);
    m_proc = std::move(proc);
    return previous;
}

bool WindowMessageFilter::isSubclassed() const {
    return m_proc.target<DefaultProc>() == nullptr;
}

qintptr WindowMessageFilter::sendMessage(std::uint32_t message, quintptr wParam, qintptr lParam) {
    if (!m_window)
        return 0;
    ++m_busy;
    const qintptr result = dispatch(message, wParam, lParam);
    --m_busy;
    if (m_busy == 0 && m_deleteWhenIdle)
        deleteLater();
    return result;
}

qintptr WindowMessageFilter::dispatch(std::uint32_t message, quintptr wParam, qintptr lParam) {
    // A copy: the procedure may replace itself while it runs.
    const WindowProc proc = m_proc;
    ++m_dispatchDepth;
    const qintptr result = proc(m_window, message, wParam, lParam);
    --m_dispatchDepth;
    return result;
}

qintptr WindowMessageFilter::DefaultProc::operator()(QWidget*, std::uint32_t, quintptr, qintptr) const {
    // Only the message that carries the current Qt event, not one sent while it is in progress.
    OwnHandling* own = filter->m_pending;
    if (own && own->depth == filter->m_dispatchDepth)
        own->due = true;
    return 0;
}

qintptr WindowMessageFilter::finishOwnHandling(qintptr result) {
    OwnHandling* own = m_pending;
    if (!own || own->depth != m_dispatchDepth || !own->due || own->done || !m_window)
        return result;
    own->done = true;
    // QObject::event is public: this is the window's own handler, without another pass through filters.
    return static_cast<QObject*>(m_window)->event(own->event) ? 1 : 0;
}

bool WindowMessageFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!m_window)
        return false;
    if (watched == m_native && watched) {
        // The native window moved or was exposed: perhaps framed anew. Look once the event is through,
        // when the widget has heard whatever it is going to hear of it.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Expose) && !m_frameCheckDue) {
            m_frameCheckDue = true;
            QMetaObject::invokeMethod(this, &WindowMessageFilter::checkFrame, Qt::QueuedConnection);
        }
        return false;
    }
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::WinIdChange)
        watchNativeWindow();
    TranslatedEvent translated;
    if (!translateWindowEvent(*m_window, *event, translated))
        return false;
    if (translated.messages[0].message == WM_WINDOWPOSCHANGED)
        m_lastFrame = QRect(translated.pos.x, translated.pos.y, translated.pos.cx, translated.pos.cy);

    ++m_busy;
    OwnHandling own;
    own.event = event;
    own.outer = m_pending;
    m_pending = &own;
    for (int i = 0; i < translated.count && m_window; ++i) {
        TranslatedEvent::Message& msg = translated.messages[i];
        if (msg.message == WM_WINDOWPOSCHANGED)
            msg.lParam = reinterpret_cast<qintptr>(&translated.pos);
        if (i == translated.count - 1)
            own.depth = m_dispatchDepth + 1;
        dispatch(msg.message, msg.wParam, msg.lParam);
    }
    m_pending = own.outer;
    --m_busy;

    // Due and not yet handled: let the event go on, through earlier filters, to the window.
    const bool filtered = !(own.due && !own.done);
    if (m_busy == 0 && m_deleteWhenIdle)
        deleteLater();
    return filtered;
}

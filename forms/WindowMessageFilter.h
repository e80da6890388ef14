#pragma once

#include "forms/WindowMessages.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWindow;

// Gives a window a replaceable window procedure. Installed as an event filter on the window, it turns
// the window's Qt events into window messages (see translateWindowEvent) and sends each through the
// current procedure; screen changes arrive as WM_DISPLAYCHANGE, and the window's destruction as
// WM_NCDESTROY, its last message (sent when the window is already past its widget destructor, so a
// procedure may use the window pointer only as an identity then). Whoever replaces the procedure keeps
// the previous one and passes messages on to it; at the bottom of the chain is the window's own
// handling, which lets the Qt event go on to the window.
//
// The window's own handling is lazy: unless someone asks for it during the message (finishOwnHandling),
// the Qt event simply continues after the filter returns, so event filters installed on the window
// earlier still see it. A procedure that does not pass a message on drops the Qt event.
//
// A window manager may frame or re-frame a window without moving its client area: the widget then
// hears nothing, only its native window does. The filter watches that too and, once the event is
// through, sends WM_WINDOWPOSCHANGED when the outer frame is no longer where it last said it was.
//
// One filter per window, created on first use; it deletes itself once the window is gone.
class WindowMessageFilter final : public QObject {
    Q_OBJECT
public:
    // The window's filter, created and installed on first use; null for no window.
    static WindowMessageFilter* forWindow(QWidget* window);
    // The window's filter if it has one.
    static WindowMessageFilter* existing(const QWidget* window);

    QWidget* window() const { return m_window; }
    bool windowGone() const { return m_window == nullptr; }

    // Makes `proc` the window procedure and returns the one it replaces; returns an empty procedure
    // (and changes nothing) when the window is gone or `proc` is empty.
    WindowProc setWindowProc(WindowProc proc);
    WindowProc windowProc() const { return m_proc; }
    // True while a procedure other than the window's own handling is in place.
    bool isSubclassed() const;

    // Sends a message through the current procedure, as the window system would.
    qintptr sendMessage(std::uint32_t message, quintptr wParam, qintptr lParam);
    // Sends WM_DISPLAYCHANGE with the window's screen's depth and size: for a change of what the display
    // can show that no screen signal reports, such as a compositing manager coming or going.
    void sendDisplayChange() { displayChanged(); }

    // Called from a procedure after it passed the current message on: if that message carries a Qt
    // event that the window is due to handle, the window handles it now, and the result is whether it
    // took the event (1 or 0); otherwise `result` comes back unchanged. The event is then consumed
    // here, so event filters installed on the window before this one do not see it.
    qintptr finishOwnHandling(qintptr result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowMessageFilter(QWidget* window);
    struct OwnHandling;
    struct DefaultProc {
        WindowMessageFilter* filter;
        qintptr operator()(QWidget* window, std::uint32_t message, quintptr wParam, qintptr lParam) const;
    };
    qintptr dispatch(std::uint32_t message, quintptr wParam, qintptr lParam);
    void watchScreen(QScreen* screen);
    void displayChanged();
    void windowDestroyed();
    void watchNativeWindow();
    void checkFrame();

    QWidget* m_window;
    WindowProc m_proc;
    OwnHandling* m_pending = nullptr; // the Qt event being translated, innermost first
    int m_dispatchDepth = 0;
    int m_busy = 0; // calls in progress; the filter outlives them
    bool m_deleteWhenIdle = false;
    QPointer<QWindow> m_native;   // the window's native window, watched for frame changes
    QRect m_lastFrame;            // the outer frame of the last WM_WINDOWPOSCHANGED translated or sent
    bool m_frameCheckDue = false; // a check is queued
};

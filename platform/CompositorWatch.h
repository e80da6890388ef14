#pragma once

#include <QObject>
#include <memory>

// Whether a compositing manager runs, and when that changes. Translucent windows blend with what lies
// below them only while one runs; without one they show their colours on black.
class CompositorWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Asks now, not from what was last heard.
    virtual bool isRunning() const = 0;

signals:
    // A compositing manager started (true) or went away (false). Sent as soon as the change is heard,
    // before the event loop does anything else.
    void runningChanged(bool running);
};

// The watch for the window system the application runs on: on X11 the owner of the compositing
// manager's selection; where the program cannot tell (offscreen, Wayland) one that never reports a
// manager. Needs a QGuiApplication.
std::unique_ptr<CompositorWatch> createCompositorWatch();

// A watch the test sets.
class FakeCompositorWatch final : public CompositorWatch {
    Q_OBJECT
public:
    explicit FakeCompositorWatch(bool running = true) : m_running(running) {}
    bool isRunning() const override { return m_running; }
    // Changes the answer and, when it changed, reports it.
    void setRunning(bool running) {
        if (running == m_running)
            return;
        m_running = running;
        emit runningChanged(running);
    }

private:
    bool m_running;
};

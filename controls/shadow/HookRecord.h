#pragma once

#include "forms/WindowMessages.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;
class WindowMessageFilter;

// As a message number given to an add or remove: every message. As a table count: match everything.
constexpr std::int32_t ALL_MESSAGES = -1;
// Capacity of one message table.
constexpr int MSG_ENTRIES = 32;
// Bits of the when mask: the before table (callback before the window's own handling) and the after table.
constexpr int WHEN_BEFORE = 1;
constexpr int WHEN_AFTER = 2;
// A released hook frees its record this long after the window's previous procedure is back.
constexpr int HOOK_RELEASE_DELAY_MS = 100;

// States of a hook record; anything but HOOK_ACTIVE passes every message on and takes the hook out.
constexpr std::uint32_t HOOK_ACTIVE = 0;
constexpr std::uint32_t HOOK_RELEASE_REQUESTED = 1;
constexpr std::uint32_t HOOK_CALLBACK_LOST = 0x82;
constexpr std::uint32_t HOOK_WINDOW_GONE = 0x8000;

// A count and 32 message numbers. Count 0 matches nothing, a negative count everything; otherwise
// entries 0..count-1 are searched. A slot holding 0 was freed by a removal; the count never shrinks.
struct MessageTable {
    std::int32_t count = 0;
    std::array<std::int32_t, MSG_ENTRIES> entries{};

    bool matches(std::uint32_t message) const;
};

// The owner's message handler: before (true from the before table), handled (set in a before call
// to consume the message), result (returned for the message), window, message, wParam, lParam and
// the hook's user value (kept between messages).
using HookCallback =
    std::function<void(bool before, bool& handled, qintptr& result, QWidget* window, std::uint32_t message,
                       quintptr wParam, qintptr lParam, std::int32_t& userValue)>;

// One hooked window: the hook's window procedure, its tables and state. It is never freed while a
// call runs in it: it takes itself out at the outermost exit of a message once it is no longer
// active, and frees itself from its own one-shot release timer. Until then it belongs to the
// application object, so a timer still pending at exit does not leak it.
class HookRecord final : public QObject {
    Q_OBJECT
public:
    HookRecord();
    ~HookRecord() override;

    // The hook's window procedure, and the same as a procedure to put in place on the window.
    WindowProc procedure();
    qintptr windowProc(QWidget* window, std::uint32_t message, quintptr wParam, qintptr lParam);

    bool releasePending() const { return releaseTimer.isActive(); }

    std::int32_t nestingCount = 0;
    std::uint32_t state = HOOK_ACTIVE;
    QPointer<QWidget> window;
    quintptr handle = 0;                  // the hooked window's handle, also after the window is gone
    QPointer<WindowMessageFilter> filter; // where the window's procedure is replaced and restored
    QPointer<QObject> callbackOwner;
    HookCallback callback;
    WindowProc previousProc;
    MessageTable beforeTable;
    MessageTable afterTable;
    std::int32_t userValue = 0;
    bool destroyWhenOrphaned = false;
    bool unicode = false;
    QBasicTimer releaseTimer;
    bool installed = false; // the hook's procedure is the window's procedure

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    qintptr passOn(QWidget* window, std::uint32_t message, quintptr wParam, qintptr lParam);
    bool callbackAlive() const;
    void takeOut();
};

#include "controls/shadow/HookRecord.h"

#include "forms/WindowMessageFilter.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>

bool MessageTable::matches(std::uint32_t message) const {
    if (count == 0)
        return false;
    if (count < 0)
        return true;
    const int n = std::min<int>(count, MSG_ENTRIES);
    for (int i = 0; i < n; ++i)
        if (entries[std::size_t(i)] == std::int32_t(message))
            return true;
    return false;
}

namespace {
// The procedure a hook puts in place: a named type, so a record can tell whether it is still on top.
struct HookProc {
    HookRecord* record;
    qintptr operator()(QWidget* window, std::uint32_t message, quintptr wParam, qintptr lParam) const {
        return record->windowProc(window, message, wParam, lParam);
    }
};

bool isOnTop(const HookRecord* record, const WindowMessageFilter& filter) {
    const WindowProc current = filter.windowProc();
    const HookProc* proc = current.target<HookProc>();
    return proc && proc->record == record;
}
} // namespace

HookRecord::HookRecord() : QObject(QCoreApplication::instance()) {}

HookRecord::~HookRecord() {
    // Freed early (the application is ending): never leave the window calling into a freed record.
    if (installed && filter && isOnTop(this, *filter))
        filter->setWindowProc(previousProc);
}

WindowProc HookRecord::procedure() {
    return HookProc{this};
}

bool HookRecord::callbackAlive() const {
    return callback && !callbackOwner.isNull();
}

qintptr HookRecord::passOn(QWidget* hwnd, std::uint32_t message, quintptr wParam, qintptr lParam) {
    // A message reaching the record puts its release off until after this message.
    if (releaseTimer.isActive())
        releaseTimer.stop();
    const WindowProc previous = previousProc;
    return previous ? previous(hwnd, message, wParam, lParam) : 0;
}

qintptr HookRecord::windowProc(QWidget* hwnd, std::uint32_t message, quintptr wParam, qintptr lParam) {
    ++nestingCount;
    qintptr result = 0;
    if (state != HOOK_ACTIVE) {
        result = passOn(hwnd, message, wParam, lParam);
    } else if (!callbackAlive()) {
        state = HOOK_CALLBACK_LOST;
        result = passOn(hwnd, message, wParam, lParam);
    } else {
        bool handled = false;
        if (beforeTable.matches(message))
            callback(true, handled, result, hwnd, message, wParam, lParam, userValue);
        if (!handled) {
            result = passOn(hwnd, message, wParam, lParam);
            if (afterTable.matches(message)) {
                // The after call sees the window's own handling done.
                if (filter)
                    result = filter->finishOwnHandling(result);
                // The owner may have gone during this very message.
                if (callbackAlive()) {
                    bool ignored = false;
                    callback(false, ignored, result, hwnd, message, wParam, lParam, userValue);
                } else {
                    state = HOOK_CALLBACK_LOST;
                }
            }
        }
    }
    --nestingCount;
    if (message == WM_NCDESTROY)
        state = HOOK_WINDOW_GONE;
    if (nestingCount == 0 && state != HOOK_ACTIVE)
        takeOut();
    return result;
}

void HookRecord::takeOut() {
    if (installed) {
        if (!filter) {
            installed = false;
        } else if (isOnTop(this, *filter)) {
            filter->setWindowProc(previousProc);
            installed = false;
        }
    }
    // Another hook installed later still passes messages through this one: stay until it goes.
    if (installed)
        return;
    if (state == HOOK_CALLBACK_LOST && destroyWhenOrphaned && window)
        window->deleteLater(); // not from inside the window's own event
    releaseTimer.start(HOOK_RELEASE_DELAY_MS, Qt::PreciseTimer, this);
}

void HookRecord::timerEvent(QTimerEvent* event) {
    if (event->timerId() != releaseTimer.timerId())
        return QObject::timerEvent(event);
    releaseTimer.stop();
    if (nestingCount > 0)
        return; // a call is running in the record; its exit arms the timer again
    delete this;
}

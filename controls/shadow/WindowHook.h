#pragma once

#include "controls/shadow/HookRecord.h"
#include "controls/shadow/HookRegistry.h"

#include <QString>
#include <initializer_list>
#include <memory>

class QObject;
class QWidget;

// The window message hook: lets an owner see a window's messages before and/or after the window
// handles them, filtered through a before and an after message table per window, without any
// cooperation from the window. The owner keeps one of these privately; its registry holds the
// windows it hooked. Failures go to ReportHookError and show only in the results.
class WindowHook {
public:
    using ErrorObserver = std::function<void(const QString& source, const QString& text)>;

    // `hookingObject` is the callback owner when an install names none.
    explicit WindowHook(QObject* hookingObject);
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // Installs the hook on `window`. `callback` is the owner's message handler; `callbackOwner` (or,
    // when null, the hooking object) is the object it belongs to: once that object is gone, the
    // callback counts as lost. `useUnicode` comes back as whether the window takes Unicode messages
    // when it came in true. With `destroyWhenOrphaned`, a lost callback also destroys the window.
    bool ssc_Subclass(QWidget* window, std::int32_t userValue, HookCallback callback, QObject* callbackOwner,
                      bool& useUnicode, bool destroyWhenOrphaned);
    // Adds each message to the table(s) of the window's hook chosen by `when`.
    void AddHookMessages(QWidget* window, int when, std::initializer_list<std::int32_t> messages);
    // Adds one message (or ALL_MESSAGES) to one table; false when the table is full.
    bool zAddMsg(std::int32_t message, MessageTable& table) const;
    // Removes one message (or all) from one table; a freed slot keeps its place, the count stays.
    static void RemoveTableMessage(std::int32_t message, MessageTable& table);
    // The hook record of a window (kind 0 is the only kind), or null.
    HookRecord* zMap_VFunction(const QWidget* window, int kind, bool ignoreErrors) const;
    HookRecord* zMap_VFunction(quintptr handle, int kind, bool ignoreErrors) const;
    // Asks the window's hook to take itself out at the end of the window's next message, and forgets it.
    void UnhookWindow(const QWidget* window, int kind = 0);
    void UnhookWindow(quintptr handle, int kind = 0);
    // Unhooks every window hooked here and drops the registry.
    void UnhookAll();
    // The facility's one error sink: shows, raises and records nothing. A diagnostic observer may
    // listen (tests do; the program sets none).
    void ReportHookError(const QString& source, const QString& text) const;
    void setErrorObserver(ErrorObserver observer) { m_observer = std::move(observer); }

    const HookRegistry* registry() const { return m_registry.get(); }
    // A window's handle: the number the registry knows it by.
    static quintptr handleOf(const QWidget* window) { return reinterpret_cast<quintptr>(window); }

private:
    QObject* m_hookingObject;
    std::unique_ptr<HookRegistry> m_registry;
    ErrorObserver m_observer;
};

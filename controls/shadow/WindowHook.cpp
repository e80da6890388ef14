/*
 * Hooks windows by putting a HookRecord's procedure in front of their own, and finds the records
 * again by window handle in a registry made at the first hook. ssc_Subclass installs a record with
 * empty message tables, so its callback hears nothing until AddHookMessages fills them.
 * UnhookWindow only marks the record and forgets it; the record restores the previous procedure
 * and frees itself later, while handling messages and its timer. Errors go to the observer, if one
 * is set.
 */
#include "controls/shadow/WindowHook.h"

#include "forms/WindowMessageFilter.h"

#include <QThread>
#include <QWidget>
#include <cerrno>
#include <new>

WindowHook::WindowHook(QObject* hookingObject) : m_hookingObject(hookingObject) {}

void WindowHook::ReportHookError(const QString& source, const QString& text) const {
    if (m_observer)
        m_observer(source, text);
}

bool WindowHook::ssc_Subclass(QWidget* window, std::int32_t userValue, HookCallback callback, QObject* callbackOwner,
                              bool& useUnicode, bool destroyWhenOrphaned) {
    const QString source = QStringLiteral("ssc_Subclass");
    if (!window) {
        ReportHookError(source, QStringLiteral("Invalid window handle"));
        return false;
    }
    // Only the thread that owns the window may hook it.
    if (window->thread() != QThread::currentThread()) {
        ReportHookError(source, QStringLiteral("Window handle belongs to another process"));
        return false;
    }
    // The record calls back only while this object lives; once it is destroyed, the next message
    // makes the record take itself out.
    QObject* owner = callbackOwner ? callbackOwner : m_hookingObject;
    if (!callback || !owner) {
        ReportHookError(source, QStringLiteral("Callback method not found"));
        return false;
    }
    // The record exists before the handle is checked, so the failure paths below have to delete it
    // themselves.
    auto* record = new (std::nothrow) HookRecord;
    if (!record) {
        ReportHookError(source, QStringLiteral("VirtualAlloc failed, error: ") + QString::number(errno));
        return false;
    }

    if (!m_registry)
        m_registry = std::make_unique<HookRegistry>();
    const quintptr handle = handleOf(window);
    const QString key = HookRegistry::keyFor(handle);
    if (m_registry->contains(key)) {
        // A record that has already freed itself (its window went) no longer holds the handle.
        if (m_registry->value(key)) {
            ReportHookError(source, QStringLiteral("Window handle is already subclassed"));
            delete record;
            return false;
        }
        // The stale entry must go first: lookups stop at the first match, so a new entry appended
        // behind it would never be found.
        m_registry->remove(key);
    }
    m_registry->add(key, record);

    record->window = window;
    record->handle = handle;
    record->callbackOwner = owner;
    record->callback = std::move(callback);
    record->userValue = userValue;
    record->destroyWhenOrphaned = destroyWhenOrphaned;
    // Qt windows always take Unicode messages.
    if (useUnicode)
        useUnicode = true;
    record->unicode = useUnicode;

    WindowMessageFilter* filter = WindowMessageFilter::forWindow(window);
    WindowProc previous = filter ? filter->setWindowProc(record->procedure()) : WindowProc();
    // An empty procedure stands for failure, whether there was no filter or it gave nothing back.
    // The record can be deleted directly here: installed is still false, so its destructor leaves
    // the filter alone.
    if (!previous) {
        ReportHookError(source, QStringLiteral("SetWindowLong failed, error #") + QString::number(0));
        m_registry->remove(key);
        delete record;
        return false;
    }
    record->filter = filter;
    record->previousProc = std::move(previous);
    // From here on the record's takeOut and destructor know there is a procedure to put back.
    record->installed = true;
    return true;
}

bool WindowHook::zAddMsg(std::int32_t message, MessageTable& table) const {
    if (message == ALL_MESSAGES) {
        table.count = -1;
        return true;
    }
    // i counts from 1, so when the loop finds neither a freed slot nor the message, i is count +
    // 1: the position of the new entry and also the new count. With all 32 slots taken it ends at
    // 33 and the message is refused.
    int i = 1;
    for (; i <= table.count; ++i) {
        std::int32_t& slot = table.entries[std::size_t(i - 1)];
        if (slot == 0) {
            slot = message;
            return true;
        }
        if (slot == message)
            return true;
    }
    if (i > MSG_ENTRIES) {
        ReportHookError(QStringLiteral("zAddMsg"),
                        QStringLiteral("Message table overflow. Either increase the value of Const MSG_ENTRIES or "
                                       "use ALL_MESSAGES instead of specific message values"));
        return false;
    }
    table.entries[std::size_t(i - 1)] = message;
    table.count = i;
    return true;
}

void WindowHook::RemoveTableMessage(std::int32_t message, MessageTable& table) {
    if (message == ALL_MESSAGES) {
        // The old entries stay in the array but are no longer searched, and later adds overwrite
        // them from the first slot.
        table.count = 0;
        return;
    }
    for (int i = 0; i < table.count && i < MSG_ENTRIES; ++i)
        if (table.entries[std::size_t(i)] == message) {
            // Later entries keep their places: removing 15 from {15, 20} leaves {0, 20} with count
            // 2, and the next new message takes the first slot.
            table.entries[std::size_t(i)] = 0;
            return;
        }
}

void WindowHook::AddHookMessages(QWidget* window, int when, std::initializer_list<std::int32_t> messages) {
    HookRecord* record = zMap_VFunction(window, 0, false);
    if (!record)
        return;
    for (const std::int32_t message : messages) {
        // A table that overflows loses its bit for the rest of the list, so its error is reported
        // once while the other table still gets the remaining messages.
        if ((when & WHEN_BEFORE) && !zAddMsg(message, record->beforeTable))
            when &= ~WHEN_BEFORE;
        if ((when & WHEN_AFTER) && !zAddMsg(message, record->afterTable))
            when &= ~WHEN_AFTER;
    }
}

HookRecord* WindowHook::zMap_VFunction(const QWidget* window, int kind, bool ignoreErrors) const {
    return zMap_VFunction(handleOf(window), kind, ignoreErrors);
}

HookRecord* WindowHook::zMap_VFunction(quintptr handle, int kind, bool ignoreErrors) const {
    if (kind != 0) {
        ReportHookError(QStringLiteral("zMap_Vfunction"), QStringLiteral("Invalid thunk type passed"));
        return nullptr;
    }
    const QString source = QStringLiteral("zMap_VFunction");
    // Reported even with ignoreErrors, which silences only a missing key. A registry that exists
    // but is empty gives null without a report.
    if (!m_registry) {
        ReportHookError(source, QStringLiteral("Thunk hasn't been initialized"));
        return nullptr;
    }
    if (m_registry->isEmpty())
        return nullptr;
    const QString key = HookRegistry::keyFor(handle);
    if (!m_registry->contains(key)) {
        if (!ignoreErrors)
            ReportHookError(source, QStringLiteral("Thunk type for ") + QString::number(kind) +
                                        QStringLiteral(" does not exist"));
        return nullptr;
    }
    return m_registry->value(key); // null once the record has freed itself
}

void WindowHook::UnhookWindow(const QWidget* window, int kind) {
    UnhookWindow(handleOf(window), kind);
}

void WindowHook::UnhookWindow(quintptr handle, int kind) {
    // A handle missing from the registry is no error here, so unhooking a window twice is harmless
    // while the registry exists.
    HookRecord* record = zMap_VFunction(handle, kind, true);
    if (kind != 0)
        return;
    if (record) {
        // The record is not deleted, because this may be called from its own callback. The new
        // state makes it pass messages on and take itself out at the outermost exit.
        record->state = HOOK_RELEASE_REQUESTED;
        RemoveTableMessage(ALL_MESSAGES, record->beforeTable);
        // When the before callback unhooks its own window, windowProc does not look at the state
        // again for that message; the emptied after table is what stops the after call.
        RemoveTableMessage(ALL_MESSAGES, record->afterTable);
    }
    // Forgetting the handle at once lets the window be hooked anew while the old record is still
    // waiting to go. It also drops an entry whose record has already freed itself.
    if (m_registry)
        m_registry->remove(HookRegistry::keyFor(handle));
}

void WindowHook::UnhookAll() {
    if (!m_registry)
        return;
    // The list is a copy, so UnhookWindow can remove entries from the registry during the loop.
    for (const QPointer<HookRecord>& record : m_registry->recordsLastFirst())
        if (record)
            UnhookWindow(record->handle, 0);
    // Entries left over from records that freed themselves go too; the next ssc_Subclass makes a
    // new registry.
    m_registry.reset();
}

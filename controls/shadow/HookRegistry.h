#pragma once

#include "controls/shadow/HookRecord.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

// The hooked windows of one owner, keyed "h" + the window's handle in decimal, in the order they
// were hooked. A record that has freed itself reads back as null, so nobody touches it again.
class HookRegistry {
public:
    static QString keyFor(quintptr handle) { return QStringLiteral("h") + QString::number(handle); }

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // The record under `key`; null when the key is missing or its record has freed itself.
    HookRecord* value(const QString& key) const {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : m_entries[i].second.data();
    }
    void add(const QString& key, HookRecord* record) { m_entries.append({key, record}); }
    // A missing key is ignored.
    void remove(const QString& key) {
        const qsizetype i = indexOf(key);
        if (i >= 0)
            m_entries.removeAt(i);
    }
    // The records from the last hooked to the first; null where a record has freed itself.
    QList<QPointer<HookRecord>> recordsLastFirst() const {
        QList<QPointer<HookRecord>> out;
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            out.append(m_entries[i].second);
        return out;
    }

private:
    qsizetype indexOf(const QString& key) const {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return i;
        return -1;
    }
    QList<std::pair<QString, QPointer<HookRecord>>> m_entries;
};

#pragma once

#include "checksum/ChecksumDiscovery.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <stop_token>

class QThreadPool;

// Paths are the file system's bytes.
//
// Reads checksum files away from the user-interface thread, on the program's pool for background work,
// so a folder on a slow share never holds up the window, and hands each answer back on the window's
// thread. Only the answer to the latest request is delivered: a new request (or cancel()) supersedes the
// one before, whose answer is dropped. Each request's watcher is this object's child, so an answer that
// comes after this object has gone goes nowhere.
class ChecksumLookup : public QObject {
    Q_OBJECT
public:
    struct Result {
        using Status = ChecksumDiscovery::Lookup::Status;
        Status status = Status::NoEntry;
        QByteArray target;       // the file whose digest was looked for
        QByteArray checksumFile; // the checksum file that was read (Found: the one holding the entry)
        QString digest;          // Found: 32 hex digits as written in the checksum file
        int line = 0;            // Found: 1-based line of the entry
    };

    ChecksumLookup(QThreadPool& pool, QObject* parent = nullptr);
    ~ChecksumLookup() override;

    // Looks for target's entry in the checksum files beside it; answers NoEntry when none holds one.
    void findBeside(const QByteArray& target);
    // Looks for target's entry in the checksum file at checksumFile.
    void lookUp(const QByteArray& checksumFile, const QByteArray& target);
    // Drops the answer of the running request, if any.
    void cancel();
    // Whether a request's answer is still to come.
    bool isPending() const { return m_pending; }

signals:
    void answered(const ChecksumLookup::Result& result);

private:
    // Runs work on the pool; failed is the answer when the work throws.
    template <typename Work> void start(Work work, const Result& failed);

    QThreadPool& m_pool;
    std::stop_source m_stop;
    std::uint64_t m_request = 0;
    bool m_pending = false;
};

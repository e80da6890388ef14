#include "app/ChecksumLookup.h"

#include "checksum/ChecksumDiscovery.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::filesystem::path localPath(const QByteArray& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace

ChecksumLookup::ChecksumLookup(QThreadPool& pool, QObject* parent) : QObject(parent), m_pool(pool) {}

ChecksumLookup::~ChecksumLookup() {
    // A search still running stops early; its watcher goes with this object.
    m_stop.request_stop();
}

void ChecksumLookup::cancel() {
    m_stop.request_stop();
    ++m_request;
    m_pending = false;
}

template <typename Work> void ChecksumLookup::start(Work work, const Result& failed) {
    cancel();
    m_stop = std::stop_source();
    m_pending = true;
    const std::uint64_t request = m_request;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != m_request)
            return;
        m_pending = false;
        emit answered(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, [work = std::move(work), failed, stop = m_stop.get_token()] {
        // Nothing may leave the task, or the answer would throw on the window's thread.
        try {
            return work(stop);
        } catch (...) {
            return failed;
        }
    }));
}

void ChecksumLookup::findBeside(const QByteArray& target) {
    start(
        [target, path = localPath(target)](std::stop_token stop) {
            const auto found = ChecksumDiscovery::findBeside(path, stop);
            if (!found)
                return Result{Result::Status::NoEntry, target, {}, {}, 0};
            return Result{Result::Status::Found, target, QByteArray::fromStdString(found->checksumFile.string()),
                          QString::fromStdString(found->entry.digest), found->entry.line};
        },
        Result{Result::Status::NoEntry, target, {}, {}, 0});
}

void ChecksumLookup::lookUp(const QByteArray& checksumFile, const QByteArray& target) {
    start(
        [checksumFile, target, file = localPath(checksumFile), path = localPath(target)](std::stop_token) {
            const ChecksumDiscovery::Lookup lookup = ChecksumDiscovery::lookUp(file, path);
            return Result{lookup.status, target, checksumFile, QString::fromStdString(lookup.entry.digest),
                          lookup.entry.line};
        },
        Result{Result::Status::Unreadable, target, checksumFile, {}, 0});
}

/*
 * Runs searches of checksum lists on a thread pool and signals the result in the object's own
 * thread. findBeside and lookUp both go through start, which cancels the request before it, so at
 * most one answer is pending. The request number decides which answer counts; the stop token only
 * lets old work end sooner.
 */
#include "app/ChecksumLookup.h"

#include "checksum/ListSearch.h"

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
    // The new number is what drops a late answer: if request 5 is running, the count becomes 6 and
    // its handler finds that 5 is not 6.
    ++m_request;
    m_pending = false;
}

template <typename Work> void ChecksumLookup::start(Work work, const Result& failed) {
    cancel();
    // A stopped source stays stopped, so each request needs its own.
    m_stop = std::stop_source();
    m_pending = true;
    const std::uint64_t request = m_request;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != m_request)
            return;
        // Cleared before the signal, so a listener can start the next request and its pending flag
        // stays set.
        m_pending = false;
        emit answered(watcher->result());
    });
    // Set after connect, so that finished cannot be missed. The task holds copies and no this, so
    // it may outlive the object.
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
            ListSearch::Options options;
            options.stop = stop;
            return Result{target, {}, ListSearch::search(path, options)};
        },
        Result{target, {}, {}});
}

void ChecksumLookup::lookUp(const QByteArray& checksumFile, const QByteArray& target) {
    // The failure answer is built in advance, so that an exception while reading is reported as an
    // unreadable list.
    ListSearch::ListOutcome outcome;
    outcome.list = localPath(checksumFile).filename().string();
    outcome.kind = ListSearch::ListOutcome::Kind::Unreadable;
    outcome.reason = "it could not be read";
    ListSearch::Result unreadable;
    unreadable.lists.push_back(outcome);
    start(
        [checksumFile, target, file = localPath(checksumFile), path = localPath(target)](std::stop_token stop) {
            ListSearch::Options options;
            options.stop = stop;
            return Result{target, checksumFile, ListSearch::searchList(file, path, options)};
        },
        Result{target, checksumFile, unreadable});
}

#include "app/ChecksumLookup.h"

#include "checksum/ChecksumDiscovery.h"

#include <mutex>
#include <system_error>
#include <thread>

// The worker threads' way back to the window: a worker posts its answer only while the lookup object
// lives. The object clears the pointer under the lock before it goes, so a worker that finishes
// late (a hung network share) posts nothing and simply ends.
struct ChecksumLookup::Mailbox {
    std::mutex mutex;
    ChecksumLookup* owner = nullptr;
};

namespace {

std::filesystem::path localPath(const QByteArray& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace

ChecksumLookup::ChecksumLookup(QObject* parent) : QObject(parent), m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->owner = this;
}

ChecksumLookup::~ChecksumLookup() {
    m_stop.request_stop();
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->owner = nullptr;
}

void ChecksumLookup::cancel() {
    m_stop.request_stop();
    ++m_request;
    m_pending = false;
}

template <typename Work> void ChecksumLookup::start(Work work) {
    cancel();
    m_stop = std::stop_source();
    m_pending = true;
    const std::uint64_t request = m_request;
    // A thread of its own for each request: a search stuck on a dead share must not hold up the next.
    try {
        std::thread([mailbox = m_mailbox, stop = m_stop.get_token(), request, work = std::move(work)] {
            const Result result = work(stop);
            if (stop.stop_requested())
                return;
            const std::lock_guard lock(mailbox->mutex);
            if (ChecksumLookup* owner = mailbox->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, request, result] { owner->deliver(request, result); }, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: no answer comes, as if nothing had been found.
        m_pending = false;
    }
}

void ChecksumLookup::findBeside(const QByteArray& target) {
    start([target, path = localPath(target)](std::stop_token stop) {
        const auto found = ChecksumDiscovery::findBeside(path, stop);
        if (!found)
            return Result{Result::Status::NoEntry, target, {}, {}, 0};
        return Result{Result::Status::Found, target, QByteArray::fromStdString(found->checksumFile.string()),
                      QString::fromStdString(found->entry.digest), found->entry.line};
    });
}

void ChecksumLookup::lookUp(const QByteArray& checksumFile, const QByteArray& target) {
    start([checksumFile, target, file = localPath(checksumFile), path = localPath(target)](std::stop_token) {
        const ChecksumDiscovery::Lookup lookup = ChecksumDiscovery::lookUp(file, path);
        return Result{lookup.status, target, checksumFile, QString::fromStdString(lookup.entry.digest),
                      lookup.entry.line};
    });
}

void ChecksumLookup::deliver(std::uint64_t request, const Result& result) {
    if (request != m_request)
        return;
    m_pending = false;
    emit answered(result);
}

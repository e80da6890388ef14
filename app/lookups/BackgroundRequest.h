#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <type_traits>
#include <utility>

// Runs work() on the pool and calls answer(result) on owner's thread through a watcher that is owner's
// child, so an answer that comes after owner has gone goes nowhere. Every call answers, in the order the
// work ends. failed is the result when work throws: nothing may leave the task, or the answer would throw
// on owner's thread.
template <typename Work, typename Answer>
void runInBackground(QThreadPool& pool, QObject* owner, Work work, std::invoke_result_t<const Work&> failed,
                     Answer answer) {
    using Result = std::invoke_result_t<const Work&>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, answer = std::move(answer)] {
        watcher->deleteLater();
        answer(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(&pool, [work = std::move(work), failed = std::move(failed)] {
        try {
            return work();
        } catch (...) {
            return failed;
        }
    }));
}

// The requests an object of the windows sends away from their thread: each runs on the program's pool for
// background work, and its answer comes back on the owner's thread through a watcher that is the owner's
// child, so an answer that comes after the owner has gone goes nowhere. Only the latest request answers:
// a new one, or cancel(), drops the answer of the one before.
class BackgroundRequest {
public:
    BackgroundRequest(QThreadPool& pool, QObject* owner) : m_pool(pool), m_owner(owner) {}

    // Runs work() on the pool and calls answer(result) on the owner's thread, unless another request or
    // cancel() came meanwhile. failed is the result when work throws: nothing may leave the task, or the
    // answer would throw on the owner's thread.
    template <typename Work, typename Answer>
    void start(Work work, std::invoke_result_t<const Work&> failed, Answer answer) {
        const std::uint64_t request = ++m_request;
        m_pending = true;
        runInBackground(m_pool, m_owner, std::move(work), std::move(failed),
                        [this, request, answer = std::move(answer)](auto result) {
                            if (request != m_request)
                                return;
                            m_pending = false;
                            answer(std::move(result));
                        });
    }
    // Drops the answer of the running request, if any.
    void cancel() {
        ++m_request;
        m_pending = false;
    }
    // Whether a request's answer is still to come.
    bool isPending() const { return m_pending; }

private:
    QThreadPool& m_pool;
    QObject* m_owner;
    std::uint64_t m_request = 0;
    bool m_pending = false;
};

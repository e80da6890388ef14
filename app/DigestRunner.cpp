/*
 * Computes digests on the calling thread and abandons those that a newer command, Clear or closing
 * has made stale. Each slot has a counter, and a ticket is current while its number equals that
 * counter. A yield may run any handler, even one that deletes this runner, so code that follows a
 * yield asks a QPointer before it touches a member.
 */
#include "app/DigestRunner.h"

#include "checksum/basMD5.h"

#include <QElapsedTimer>

namespace {

constexpr std::int32_t digestBlockSize = 1024;

// Runs a function when the scope is left, however it is left.
template <typename F> class OnExit {
public:
    explicit OnExit(F f) : m_f(std::move(f)) {}
    ~OnExit() { m_f(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F m_f;
};

} // namespace

DigestRunner::DigestRunner(HashService& hashService, std::function<void()> yield, std::function<void()> yieldNow,
                           QObject* parent)
    : QObject(parent), m_hashService(hashService), m_yield(std::move(yield)), m_yieldNow(std::move(yieldNow)) {
    Q_ASSERT(m_yield && m_yieldNow);
    // The inner lambda runs once, here, so the timer starts with the runner and all readings count
    // from then.
    m_clock = [timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }()] { return timer.nsecsElapsed(); };
}

DigestRunner::Ticket DigestRunner::newTicket(Slot slot) {
    // The counters start at 0, so the first ticket is number 1. The same step makes the slot's
    // previous ticket stale and leaves the other slot alone.
    return Ticket{slot, ++m_tickets[slot]};
}

bool DigestRunner::isCurrent(const Ticket& ticket) const {
    return !m_stopped && m_tickets[ticket.slot] == ticket.id;
}

void DigestRunner::cancelAll() {
    for (const Slot slot : {FirstFile, SecondFile}) {
        // Moves the counter on without handing out a ticket, so none in existence matches until
        // the next newTicket.
        ++m_tickets[slot];
        emit progressChanged(slot, QString());
    }
}

void DigestRunner::stop() {
    // Set before the signals go out, so their receivers already see the runner as stopped.
    m_stopped = true;
    cancelAll();
}

void DigestRunner::yieldOnce(const Ticket& ticket) {
    const QPointer<DigestRunner> self(this);
    m_yieldNow();
    if (!self || !self->isCurrent(ticket))
        throw DigestCancelled{};
}

QString DigestRunner::digest(const QByteArray& path, const Ticket& ticket) {
    const QPointer<DigestRunner> self(this);
    // A copy, because the runner and its m_yield may be destroyed while the function is still
    // running.
    const std::function<void()> yield = m_yield;
    auto blockYield = [self, yield, ticket] {
        yield();
        if (!self || !self->isCurrent(ticket))
            throw DigestCancelled{};
    };
    const Slot slot = ticket.slot;
    // Counting the start as shown delays the first figures by a full interval.
    m_progress[slot].startNs = m_progress[slot].shownNs = m_clock();
    emit progressChanged(slot, progressText(0, 0, 0));
    // Runs on a throw as well, possibly after the runner is gone, hence the test.
    const OnExit clearProgress([self, slot] {
        if (self)
            emit self->progressChanged(slot, QString());
    });
    // Told between yields only, and a yield throws once this runner is gone.
    auto progress = [this, slot](std::uint64_t bytesDone, std::uint64_t sizeEstimate) {
        reportProgress(slot, bytesDone, sizeEstimate);
    };
    const std::string digest =
        basMD5::GetFileMD5HashCode(path.toStdString(), digestBlockSize, m_hashService, blockYield, progress);
    // A digest that finished while it was being superseded still belongs to the old command.
    if (!self || !isCurrent(ticket))
        throw DigestCancelled{};
    return QString::fromLatin1(digest);
}

void DigestRunner::reportProgress(Slot slot, std::uint64_t bytesDone, std::uint64_t sizeEstimate) {
    const std::int64_t now = m_clock();
    Progress& progress = m_progress[slot];
    if (now - progress.shownNs < progressIntervalNs)
        return;
    progress.shownNs = now;
    emit progressChanged(slot, progressText(bytesDone, sizeEstimate, now - progress.startNs));
}

QString DigestRunner::progressText(std::uint64_t bytesDone, std::uint64_t sizeEstimate, std::int64_t elapsedNs) {
    QString text = QStringLiteral("Reading\u2026");
    if (elapsedNs <= 0)
        return text;
    // Multiplies before dividing, as whole numbers would otherwise give 0: 430 of 1000 bytes is
    // 43000 / 1000 = 43 %. The test for zero also guards the division.
    if (sizeEstimate > 0 && bytesDone <= sizeEstimate)
        text += QStringLiteral(" %1 %").arg(bytesDone * 100 / sizeEstimate);
    else
        text += QStringLiteral(" %1 MB").arg(bytesDone / 1'000'000);
    // Bytes per nanosecond times a thousand: megabytes (10^6 bytes) per second.
    const double megabytesPerSecond = double(bytesDone) * 1000.0 / double(elapsedNs);
    // For example 500,000,000 bytes in 2,000,000,000 ns give 250 MB/s.
    text += QStringLiteral(" \u00B7 %1 MB/s").arg(qRound64(megabytesPerSecond));
    return text;
}

DigestRunner::BusyScope::BusyScope(DigestRunner& runner) : m_runner(&runner) {
    // Signals only the step from 0 to 1, so overlapping commands do not announce busy twice.
    if (++runner.m_busyCount == 1)
        emit runner.busyChanged(true);
}

void DigestRunner::BusyScope::end() {
    // Null after an earlier end() or once the runner is gone, so the count drops at most once per
    // scope.
    if (!m_runner)
        return;
    if (--m_runner->m_busyCount == 0)
        emit m_runner->busyChanged(false);
    m_runner = nullptr;
}

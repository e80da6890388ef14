/*
 * Computes the digests of a chosen file for one slot and hands them to that slot's row, while the
 * window stays alive through the yield functions it was given. run() drives a job from start to
 * end: it takes a ticket, clears the row, waits until the file can be read, calls digests() and
 * shows the outcome. The counters in m_tickets tie it together: a newer ticket, cancelAll() or
 * stop() makes the older ones stale. Staleness is noticed after a yield or a wait and thrown as
 * DigestCancelled, which run() swallows. Progress leaves by signals, apart from the row.
 */
#include "app/mainwindow/DigestRunner.h"

#include "app/rules/Messages.h"
#include "app/support/SkippedSteps.h"
#include "checksum/engine/basMD5.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>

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

// Runs one step of a sequence whose steps are each guarded when guard is set (start-up): a failure skips
// only that step, and is logged. A cancelled digest is not a failure of the step; it ends the whole sequence.
template <typename Action> void step(bool guard, const char* name, Action&& action) {
    if (!guard) {
        action();
        return;
    }
    try {
        action();
    } catch (const DigestCancelled&) {
        throw;
    } catch (...) {
        SkippedSteps::logCurrent(lcStartup(), name);
    }
}

} // namespace

DigestRunner::DigestRunner(HashService& hashService, std::function<void()> yield, std::function<void()> yieldNow,
                           WaitUntil waitUntil, QObject* parent)
    : QObject(parent), m_hashService(hashService), m_yield(std::move(yield)), m_yieldNow(std::move(yieldNow)),
      m_waitUntil(std::move(waitUntil)) {
    // All three functions are called later without a test, so each must be given.
    Q_ASSERT(m_yield && m_yieldNow && m_waitUntil);
    // The timer starts while the lambda is being built, so m_clock counts nanoseconds from the
    // runner's construction. Only differences between two readings are used.
    m_clock = [timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }()] { return timer.nsecsElapsed(); };
}

// Raising the slot's counter makes its earlier tickets stale: with the counter at 4, the new
// ticket gets 5, and a run still holding 4 fails isCurrent() at its next check. Other slots are
// untouched.
DigestRunner::Ticket DigestRunner::newTicket(Slot slot) {
    return Ticket{slot, ++m_tickets[slot]};
}

bool DigestRunner::isCurrent(const Ticket& ticket) const {
    return !m_stopped && m_tickets[ticket.slot] == ticket.id;
}

// Raises the counters without handing out a ticket, so whatever runs now is stale at its next
// check. The empty text and -1 clear the progress at once, before those runs have unwound.
void DigestRunner::cancelAll() {
    for (const Slot slot : {FirstFile, SecondFile, OtherAlgorithm}) {
        ++m_tickets[slot];
        emit progressChanged(slot, QString());
        emit percentChanged(slot, -1);
    }
}

void DigestRunner::stop() {
    // Set before cancelAll() emits its signals, so that a ticket taken by a handler of those
    // signals is not current either.
    m_stopped = true;
    cancelAll();
}

void DigestRunner::yieldOnce(const Ticket& ticket) {
    // Code run during the yield may delete this runner. The guard lives on the stack, so it can be
    // asked afterwards without touching a member.
    const QPointer<DigestRunner> self(this);
    m_yieldNow();
    if (!self || !self->isCurrent(ticket))
        throw DigestCancelled{};
}

QString DigestRunner::digest(const std::filesystem::path& path, const Ticket& ticket) {
    return digests(path, ticket, {Algorithm::Md5}).at(Algorithm::Md5);
}

std::map<Algorithm, QString> DigestRunner::digests(const std::filesystem::path& path, const Ticket& ticket,
                                                   const std::vector<Algorithm>& algorithms) {
    const QPointer<DigestRunner> self(this);
    // A copy, because m_yield would be destroyed along with the runner if that happened during the
    // yield.
    const std::function<void()> yield = m_yield;
    auto blockYield = [self, yield, ticket] {
        yield();
        if (!self || !self->isCurrent(ticket))
            throw DigestCancelled{};
    };
    const Slot slot = ticket.slot;
    // Both times start equal, so the first report comes one full interval after the start.
    m_progress[slot].startNs = m_progress[slot].shownNs = m_clock();
    emit progressChanged(slot, progressText(0, 0, 0));
    emit percentChanged(slot, -1);
    // Clears the progress on success, error and cancellation alike; the runner may already be gone
    // when an exception unwinds through here.
    const OnExit clearProgress([self, slot] {
        if (self) {
            emit self->progressChanged(slot, QString());
            emit self->percentChanged(slot, -1);
        }
    });
    // Told between yields only, and a yield throws once this runner is gone.
    auto progress = [this, slot](std::uint64_t bytesDone, std::uint64_t sizeEstimate) {
        reportProgress(slot, bytesDone, sizeEstimate);
    };
    const std::vector<std::string> texts =
        basMD5::GetFileDigests(path.string(), algorithms, digestBlockSize, m_hashService, blockYield, progress);
    // A digest that finished while it was being superseded still belongs to the old command.
    if (!self || !isCurrent(ticket))
        throw DigestCancelled{};
    std::map<Algorithm, QString> digests;
    // Texts are matched to algorithms by position; an algorithm without a text gets no entry in
    // the map.
    for (std::size_t i = 0; i < algorithms.size() && i < texts.size(); ++i)
        digests[algorithms[i]] = QString::fromLatin1(texts[i]);
    return digests;
}

// Running out of time is not an error here: the caller goes on to read the file, and a failure
// then surfaces as the read's own error.
void DigestRunner::waitUntilReady(const Job& job, const Row& row, const Ticket& ticket) {
    const QPointer<DigestRunner> self(this);
    // The wait ends as soon as the row is ready, or the digest went stale meanwhile (Clear, another file,
    // the window closed).
    m_waitUntil([&] { return !self || !self->isCurrent(ticket) || row.readyToRead(); },
                std::chrono::steady_clock::now() + job.readyWait);
    if (!self || !self->isCurrent(ticket))
        throw DigestCancelled{};
}

DigestRunner::Job DigestRunner::jobFor(Slot slot, const QString& shown,
                                       const std::optional<std::filesystem::path>& path) {
    Job job;
    job.slot = slot;
    job.shownPath = shown;
    job.path = path;
    // A path that is shown but could not be resolved becomes a refusal, which run() throws where
    // it would have read the file. Nothing shown and no path means an empty row, without refusal.
    if (!shown.isEmpty() && !path)
        job.refusal = Md5Error(EILSEQ, "frmMain", Messages::namesReadAlike().toStdString());
    return job;
}

void DigestRunner::run(const Job& job, Row& row) {
    using State = DigestColours::State;
    Q_ASSERT(job.path || job.refusal || job.shownPath.isEmpty());
    const bool guard = job.startUp;
    const bool chosen = !job.shownPath.isEmpty();
    // Taken before the row is cleared, so an older run in this slot is stale from here on.
    const Ticket ticket = newTicket(job.slot);
    step(guard, "clear the row", [&] { row.clear(); });
    step(guard, "show the row's state", [&] { row.setState(chosen ? State::Running : State::Empty); });
    try {
        BusyScope busy(*this);
        step(guard, "let the window paint", [&] { yieldOnce(ticket); });
        step(guard, "show the path", [&] { row.showPath(job.shownPath, job.path); });
        if (job.yieldAfterPath)
            step(guard, "let the window paint", [&] { yieldOnce(ticket); });
        if (chosen) {
            // Stays Failed until the digest has been shown; a start-up failure that is only logged
            // therefore still settles as Failed.
            State outcome = State::Failed;
            try {
                if (!job.path)
                    throw *job.refusal;
                step(guard, "wait until the file can be read", [&] {
                    if (!row.readyToRead())
                        waitUntilReady(job, row, ticket);
                });
                // Md5 comes first and does not depend on the row's answer: if asking fails at
                // start-up, it is still computed. The search below keeps an algorithm from being
                // computed twice.
                std::vector<Algorithm> algorithms{Algorithm::Md5};
                step(guard, "ask which other algorithms to compute", [&] {
                    for (const Algorithm other : row.otherAlgorithms())
                        if (std::find(algorithms.begin(), algorithms.end(), other) == algorithms.end())
                            algorithms.push_back(other);
                });
                std::map<Algorithm, QString> texts = digests(*job.path, ticket, algorithms);
                const QString text = texts.at(Algorithm::Md5);
                row.showDigest(job.startUp ? text.toLower() : shownCase(text));
                outcome = State::Holds;
                if (texts.size() > 1) {
                    // Md5 has been shown already, so showOthers() gets only the rest.
                    texts.erase(Algorithm::Md5);
                    step(guard, "show the other digests", [&] { row.showOthers(texts); });
                }
            } catch (const DigestCancelled&) {
                throw;
            } catch (const Md5Error& error) {
                // At start-up the error goes to the row and the run carries on, to set the state
                // and call settled() with Failed.
                if (job.startUp && isCurrent(ticket))
                    step(guard, "show why the file cannot be read", [&] { row.startUpFailed(error); });
                if (!job.startUp) {
                    // Outside start-up the busy state ends before the error is reported, and the
                    // run returns without calling settled(). The ticket is tested after end(),
                    // since handlers of busyChanged may have started another digest.
                    busy.end();
                    if (isCurrent(ticket)) {
                        row.setState(State::Failed);
                        row.reportError(error);
                    }
                    return;
                }
            } catch (...) {
                if (!job.startUp)
                    throw;
                SkippedSteps::logCurrent(lcStartup(), "digest the file");
            }
            if (!isCurrent(ticket))
                throw DigestCancelled{};
            step(guard, "show the row's state", [&] { row.setState(outcome); });
            step(guard, "tell the window the digest settled", [&] { row.settled(outcome); });
        }
        busy.end();
        step(guard, "let the window paint", [&] { yieldOnce(ticket); });
    } catch (const DigestCancelled&) {
        // Cleared, superseded or closed meanwhile: the digest leaves no trace.
    }
}

void DigestRunner::reportProgress(Slot slot, std::uint64_t bytesDone, std::uint64_t sizeEstimate) {
    const std::int64_t now = m_clock();
    Progress& progress = m_progress[slot];
    // Limits how often the signals go out; a skipped report leaves shownNs alone, so the interval
    // counts from the last one shown.
    if (now - progress.shownNs < progressIntervalNs)
        return;
    progress.shownNs = now;
    emit progressChanged(slot, progressText(bytesDone, sizeEstimate, now - progress.startNs));
    // 512 of 2048 bytes gives 25. An unknown size (0), or a file that outgrew its estimate, gives
    // -1 rather than a division by zero or more than 100.
    emit percentChanged(slot, sizeEstimate > 0 && bytesDone <= sizeEstimate ? int(bytesDone * 100 / sizeEstimate) : -1);
}

QString DigestRunner::progressText(std::uint64_t bytesDone, std::uint64_t sizeEstimate, std::int64_t elapsedNs) {
    QString text = QStringLiteral("Reading\u2026");
    // No time has passed at the start, so there is no speed to divide out yet.
    if (elapsedNs <= 0)
        return text;
    if (sizeEstimate > 0 && bytesDone <= sizeEstimate)
        text += QStringLiteral(" %1 %").arg(bytesDone * 100 / sizeEstimate);
    else
        text += QStringLiteral(" %1 MB").arg(bytesDone / 1'000'000);
    // Bytes per nanosecond times a thousand: megabytes (10^6 bytes) per second.
    const double megabytesPerSecond = double(bytesDone) * 1000.0 / double(elapsedNs);
    text += QStringLiteral(" \u00B7 %1 MB/s").arg(qRound64(megabytesPerSecond));
    return text;
}

// Scopes may overlap, one per run: only the first to begin and the last to end emit busyChanged.
DigestRunner::BusyScope::BusyScope(DigestRunner& runner) : m_runner(&runner) {
    if (++runner.m_busyCount == 1)
        emit runner.busyChanged(true);
}

// May be called early and again later: the first call drops m_runner, so the count goes down once
// per scope.
void DigestRunner::BusyScope::end() {
    if (!m_runner)
        return;
    if (--m_runner->m_busyCount == 0)
        emit m_runner->busyChanged(false);
    m_runner = nullptr;
}

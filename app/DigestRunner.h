#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class HashService;

// The window's digests and what goes with them: a ticket per slot, the busy count, the digest call with
// its yields, its progress and its cancelling.
//
// Digests run on the user-interface thread and let the event loop run between blocks, so other commands
// can start meanwhile. Each of the two slots (first file, second file) has a ticket: a command that
// starts a digest takes a new ticket for its slot, and Clear and closing the window make every ticket
// stale. A digest whose ticket is no longer current stops at its next yield by throwing DigestCancelled,
// and its command writes nothing: a digest never stands beside another file's path and nothing stale
// appears after Clear.
class DigestRunner : public QObject {
    Q_OBJECT
public:
    enum Slot { FirstFile = 0, SecondFile = 1 };
    Q_ENUM(Slot)
    struct Ticket {
        Slot slot;
        std::uint64_t id;
    };
    // A monotonic clock in nanoseconds; the progress text's pace and speed are measured with it.
    using Clock = std::function<std::int64_t()>;

    // yield lets the event loop run during work (rate-limited in the program); yieldNow lets it run at once.
    // Neither may be empty.
    DigestRunner(HashService& hashService, std::function<void()> yield, std::function<void()> yieldNow,
                 QObject* parent = nullptr);

    // A new ticket for the slot; a digest still running there is superseded.
    Ticket newTicket(Slot slot);
    bool isCurrent(const Ticket& ticket) const;
    // Every running digest stops and writes nothing (Clear).
    void cancelAll();
    // Like cancelAll, for good: the window is closed and no later ticket is current either.
    void stop();
    bool isStopped() const { return m_stopped; }

    // Lets the event loop run once; throws DigestCancelled when the ticket went stale meanwhile.
    void yieldOnce(const Ticket& ticket);
    // The digest of the file named by path (the file system's bytes, never decoded), in capitals. Failures
    // leave as Md5Error; a stale ticket as DigestCancelled. While it runs, progressChanged gives its slot's
    // progress text, and an empty text when it ends, however it ends.
    QString digest(const QByteArray& path, const Ticket& ticket);

    // The number of commands computing a digest; the busy indicator shows while it is above zero.
    int busyCount() const { return m_busyCount; }
    // Counts a command as busy from its start until end() or its end, however the command ends.
    class BusyScope {
    public:
        explicit BusyScope(DigestRunner& runner);
        ~BusyScope() { end(); }
        void end();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        QPointer<DigestRunner> m_runner;
    };

    // The progress text is shown at most once per this interval.
    static constexpr std::int64_t progressIntervalNs = 250'000'000;
    // "Reading… 43 % · 612 MB/s": the share done (or the amount read when the size is not known or was
    // passed) and the speed since the start (none before any time has passed).
    static QString progressText(std::uint64_t bytesDone, std::uint64_t sizeEstimate, std::int64_t elapsedNs);
    // For tests: the clock that paces the progress text.
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void busyChanged(bool busy);
    // The text to show in the slot's digest field while its digest runs; empty when none.
    void progressChanged(DigestRunner::Slot slot, const QString& text);

private:
    struct Progress {
        std::int64_t startNs = 0;
        std::int64_t shownNs = 0;
    };
    void reportProgress(Slot slot, std::uint64_t bytesDone, std::uint64_t sizeEstimate);

    HashService& m_hashService;
    std::function<void()> m_yield;
    std::function<void()> m_yieldNow;
    Clock m_clock;
    std::array<std::uint64_t, 2> m_tickets{};
    std::array<Progress, 2> m_progress{};
    bool m_stopped = false;
    int m_busyCount = 0;
};

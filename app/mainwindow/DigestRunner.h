#pragma once

#include "app/rules/DigestColours.h"
#include "checksum/engine/Algorithm.h"
#include "checksum/engine/Md5Error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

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
    // OtherAlgorithm: a read of the first file for the algorithm of a check text that came after its digest.
    enum Slot { FirstFile = 0, SecondFile = 1, OtherAlgorithm = 2 };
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
    // The slot's ticket now, superseding nothing: isCurrent() of it tells whether anything took the slot since.
    Ticket current(Slot slot) const { return Ticket{slot, m_tickets[slot]}; }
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
    // Digests of the file in each of algorithms from one read, in capitals, as digest() computes its one:
    // the MD5 (when asked) on this thread with its yields, the others from the same read on a second one.
    std::map<Algorithm, QString> digests(const QByteArray& path, const Ticket& ticket,
                                         const std::vector<Algorithm>& algorithms);

    // One digest of a slot from its start to its end: the one sequence start-up, Browse, Compare and drops
    // run, with their differences as parameters. It takes a new ticket for the slot, empties the slot and
    // marks it running (empty when no file was chosen), counts as busy, lets the event loop run, shows
    // the path, digests the file, shows the digest and marks the slot as holding it, then lets the event
    // loop run once more. A stale ticket stops it at any step, leaving no trace.
    struct Job {
        Slot slot = FirstFile;
        // Start-up: every step is guarded on its own, the digest is shown in small letters, and a failing
        // digest is not reported; the sequence goes on to its end with the slot failed. Otherwise (the
        // commands) the digest follows the case the window shows, and a failure is reported and ends it.
        bool startUp = false;
        // The commands let the event loop run once more between showing the path and the digest.
        bool yieldAfterPath = true;
        // The path as the path field shows it; empty: no file was chosen (the second file only).
        QString shownPath;
        // The file system's bytes of the path; none when the name cannot be opened from here, in which
        // case the digest fails with refusal.
        std::optional<QByteArray> path;
        std::optional<Md5Error> refusal;

        // The window's side of the steps. clear and settled may be empty.
        std::function<void()> clear;                        // empties the slot's fields first
        std::function<void(DigestColours::State)> setState; // what the slot holds now
        std::function<void(const QString&)> showPath;
        std::function<QString(const QString&)> shownCase; // the commands' case (start-up: small letters)
        std::function<void(const QString&)> showDigest;
        // Other algorithms to compute from the same read as the MD5, asked just before the read begins
        // (may be empty), and their digests in capitals once it ended (after showDigest).
        std::function<std::vector<Algorithm>()> otherAlgorithms;
        std::function<void(const std::map<Algorithm, QString>&)> showOthers;
        // Before the read begins, the event loop runs until readyToRead() or readyWaitMs have passed: work
        // that decides the read's algorithms gets that long.
        std::function<bool()> readyToRead;
        std::int64_t readyWaitMs = 0;
        std::function<void(const Md5Error&)> reportError; // the commands only
        // Start-up: a failing digest, which is not reported (may be empty).
        std::function<void(const Md5Error&)> startUpFailed;
        // The digest's outcome is shown (Holds, or Failed at start-up).
        std::function<void(DigestColours::State)> settled;
    };
    void run(const Job& job);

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
    // The share of the slot's file read so far, at the pace of the progress text; -1 when not known, and
    // when the digest ends.
    void percentChanged(DigestRunner::Slot slot, int percent);

private:
    struct Progress {
        std::int64_t startNs = 0;
        std::int64_t shownNs = 0;
    };
    void reportProgress(Slot slot, std::uint64_t bytesDone, std::uint64_t sizeEstimate);
    void waitUntilReady(const Job& job, const Ticket& ticket);

    HashService& m_hashService;
    std::function<void()> m_yield;
    std::function<void()> m_yieldNow;
    Clock m_clock;
    std::array<std::uint64_t, 3> m_tickets{};
    std::array<Progress, 3> m_progress{};
    bool m_stopped = false;
    int m_busyCount = 0;
};

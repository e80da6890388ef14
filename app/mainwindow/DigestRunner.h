#pragma once

#include "app/rules/DigestColours.h"
#include "checksum/engine/Algorithm.h"
#include "checksum/engine/Md5Error.h"
#include "platform/Services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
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

    using WaitUntil = decltype(Services::waitUntil);
    // yield lets the event loop run during work (rate-limited in the program); yieldNow lets it run at once;
    // waitUntil lets it run until a condition holds. None may be empty.
    DigestRunner(HashService& hashService, std::function<void()> yield, std::function<void()> yieldNow,
                 WaitUntil waitUntil, QObject* parent = nullptr);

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
    // The digest of the file at path, in capitals. Failures leave as Md5Error; a stale ticket as
    // DigestCancelled. While it runs, progressChanged gives its slot's progress text, and an empty text when
    // it ends, however it ends.
    QString digest(const std::filesystem::path& path, const Ticket& ticket);
    // Digests of the file in each of algorithms from one read, in capitals, as digest() computes its one:
    // the MD5 (when asked) on this thread with its yields, the others from the same read on a second one.
    std::map<Algorithm, QString> digests(const std::filesystem::path& path, const Ticket& ticket,
                                         const std::vector<Algorithm>& algorithms);

    // One slot's side of a digest: the fields that show it and what the window keeps of it. run() calls
    // it at each step of the sequence, in the order the sequence gives.
    class Row {
    public:
        virtual ~Row() = default;
        // Empties the slot's fields, first thing.
        virtual void clear() = 0;
        // What the slot holds now.
        virtual void setState(DigestColours::State state) = 0;
        // path: the file shown names (none when the name cannot be opened from here).
        virtual void showPath(const QString& shown, const std::optional<std::filesystem::path>& path) = 0;
        // Whether the read may begin: until then, for at most the job's readyWait, the event loop runs, so
        // work that decides the read's algorithms gets that long.
        virtual bool readyToRead() const { return true; }
        // Other algorithms to compute from the same read as the MD5, asked just before the read begins.
        virtual std::vector<Algorithm> otherAlgorithms() const { return {}; }
        // The MD5, in the case it is shown in.
        virtual void showDigest(const QString& digest) = 0;
        // The other algorithms' digests of the read, in capitals, after showDigest.
        virtual void showOthers(const std::map<Algorithm, QString>& /*digests*/) {}
        // A command's failing digest, which ends it.
        virtual void reportError(const Md5Error& error) = 0;
        // Start-up's failing digest, which is not reported.
        virtual void startUpFailed(const Md5Error& /*error*/) {}
        // The digest's outcome is shown (Holds, or Failed at start-up).
        virtual void settled(DigestColours::State /*outcome*/) {}
    };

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
        // The file; none when the name cannot be opened from here, in which case the digest fails with
        // refusal.
        std::optional<std::filesystem::path> path;
        std::optional<Md5Error> refusal;
        // How long the read waits for row.readyToRead().
        std::chrono::milliseconds readyWait{0};
    };
    // A command's job for the slot: shown as the path field shows it, path the file; a name that cannot be
    // opened from here (no path) fails with a refusal.
    static Job jobFor(Slot slot, const QString& shown, const std::optional<std::filesystem::path>& path);
    void run(const Job& job, Row& row);

    // The case the commands show digests in: the window's choice (start-up shows small letters).
    void setUpperCase(bool upper) { m_upperCase = upper; }
    QString shownCase(const QString& digest) const { return m_upperCase ? digest.toUpper() : digest.toLower(); }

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
    void waitUntilReady(const Job& job, const Row& row, const Ticket& ticket);

    HashService& m_hashService;
    std::function<void()> m_yield;
    std::function<void()> m_yieldNow;
    WaitUntil m_waitUntil;
    Clock m_clock;
    std::array<std::uint64_t, 3> m_tickets{};
    std::array<Progress, 3> m_progress{};
    bool m_stopped = false;
    bool m_upperCase = false;
    int m_busyCount = 0;
};

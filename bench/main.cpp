// Digests a file the way the main window does (1 KiB blocks, the real event-loop yield, OpenSSL's MD5, and
// other algorithms from the same read on a second thread) and reports the speed, the longest time the event
// loop went without being served and the peak memory; or cancels the digest part way and reports what is
// left behind.
#include "checksum/engine/OpenSslHashService.h"
#include "checksum/engine/ReadAhead.h"
#include "checksum/engine/basMD5.h"
#include "platform/EventLoopYield.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Returns 2 so that main can end with "return usage()"; a digest that fails ends with 1 instead,
// and asking for --help gives 2 as well.
int usage() {
    std::fprintf(stderr, "usage: digest-bench [--algorithms LIST] [--repeat N] [--cancel-after MB] FILE\n"
                         "Digests FILE in 1 KiB blocks through the event-loop yield and prints the digest (like\n"
                         "md5sum) or, with --algorithms (comma-separated: md5, sha1, sha224, sha256, sha384,\n"
                         "sha512), each one from the same read as a line '<name> <hex>'; then elapsed seconds, MB/s "
                         "(10^6 bytes), event-loop pumps, the longest gap between two\n"
                         "pumps, the peak resident memory during the digest and how late a 1 ms sleep woke at worst. "
                         "--repeat digests it N times and\n"
                         "reports each run. --cancel-after cancels the digest from the yield once MB megabytes\n"
                         "(10^6 bytes) are hashed, as closing the window does, and reports how long the cancel took,\n"
                         "the reader threads left right after it and once they end, and whether FILE is still open.\n");
    return 2;
}

// A figure of /proc/self/status in KiB (VmRSS, VmHWM), or -1.
long long statusKiB(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a name from matching a longer one that starts the same. A line "VmHWM:
    // 20480 kB" loses the prefix, is trimmed to "20480 kB" and yields 20480.
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak resident memory (VmHWM) afresh from the current one.
void resetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Whether one of this process's descriptors names the file.
bool isOpen(const QString& path) {
    // The links under /proc/self/fd name resolved paths, so a relative path or one through a
    // symbolic link has to be resolved before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    }
    return false;
}

// How late the scheduler wakes a thread that sleeps 1 ms, at worst, while the digest runs: on a busy
// machine the event loop's gaps are that long whatever the digest does.
class SchedulerProbe {
public:
    // The thread starts measuring as soon as the probe is constructed. A sleep that takes 1.3 ms
    // counts as 0.3 ms late, and only the largest such figure is kept.
    SchedulerProbe()
        : m_thread([this] {
              while (!m_stop) {
                  const auto before = std::chrono::steady_clock::now();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const auto late = std::chrono::steady_clock::now() - before - std::chrono::milliseconds(1);
                  m_worstNs = std::max<std::int64_t>(m_worstNs, std::chrono::nanoseconds(late).count());
              }
          }) {}
    SchedulerProbe(const SchedulerProbe&) = delete;
    SchedulerProbe& operator=(const SchedulerProbe&) = delete;
    ~SchedulerProbe() { stop(); }
    // Joins before reading the figure, so it is final. main calls this for the result and the
    // destructor calls it again, hence the joinable() test. Leaving main on a digest error relies
    // on the destructor alone: destroying a thread that is still joinable would terminate the
    // program.
    double stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return static_cast<double>(m_worstNs) / 1e6;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_worstNs{0};
    // Declared last because members are initialised in this order: the thread uses m_stop and
    // m_worstNs as soon as it runs.
    std::thread m_thread;
};

} // namespace

int main(int argc, char* argv[]) {
    // A benchmark needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the platform variable is set, as it picks its platform plugin here, and before
    // the arguments are parsed, as it removes the options Qt itself understands from argc and
    // argv.
    QApplication app(argc, argv);

    int repeat = 1;
    // Negative means no cancelling. The option clamps its value to 0 or more, so "--cancel-after
    // 0" cancels at the first progress report.
    double cancelAfterMB = -1;
    std::string path;
    std::vector<Algorithm> algorithms;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--algorithms" && i + 1 < argc) {
            std::string_view list = argv[++i];
            while (!list.empty()) {
                const std::size_t comma = list.find(',');
                const std::optional<Algorithm> algorithm = Algorithms::fromKey(list.substr(0, comma));
                if (!algorithm) {
                    std::fprintf(stderr, "digest-bench: unknown algorithm '%.*s'\n",
                                 static_cast<int>(list.substr(0, comma).size()), list.data());
                    return usage();
                }
                algorithms.push_back(*algorithm);
                // "md5,sha1" leaves "sha1" for the next pass; with no further comma the list
                // becomes empty and the loop ends. Duplicates and order are kept, and the output
                // follows them.
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
            // Left empty, the vector would select the plain MD5 run further down.
            if (algorithms.empty())
                return usage();
        } else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cancel-after" && i + 1 < argc)
            cancelAfterMB = std::max(0.0, std::atof(argv[++i]));
        else if (arg == "-h" || arg == "--help" || !path.empty())
            return usage();
        else
            path = arg;
    }
    if (path.empty())
        return usage();

    struct stat info {};
    const double bytes = ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;

    // Something for the event loop to serve while the digest runs, as the busy animation would.
    QTimer ticker;
    // main never enters exec(), so ticks arrive only as the yield serves the loop: at 10 ms each,
    // a 2 s digest counts about 200 at best.
    qint64 ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);

    OpenSslHashService service;
    EventLoopYield yield;
    bool cancel = false;
    // Cancelling takes two steps: progress raises the flag, and the next yield throws
    // DigestCancelled, which unwinds the digest to the catch below. The flag is tested first, so
    // this yield serves no further events once it is set.
    const basMD5::Yield callYield = [&yield, &cancel] {
        if (cancel)
            throw DigestCancelled{};
        yield();
    };
    QElapsedTimer sinceCancel;
    const basMD5::Progress progress = [&cancel, &sinceCancel, cancelAfterMB](std::uint64_t done, std::uint64_t) {
        // The !cancel test starts the clock once; a later report would otherwise restart it and
        // shorten the measured delay. With 1.5 the limit is 1,500,000 bytes; a file smaller than
        // the limit never reaches it and its run finishes normally.
        if (!cancel && cancelAfterMB >= 0 && static_cast<double>(done) >= cancelAfterMB * 1e6) {
            cancel = true;
            sinceCancel.start();
        }
    };
    for (int run = 1; run <= repeat; ++run) {
        ticks = 0;
        // The lambdas hold this flag by reference, so one left set by a cancelled run would stop
        // the next at its first yield.
        cancel = false;
        yield.resetStats();
        const long long startKiB = statusKiB("VmRSS");
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        SchedulerProbe probe;
        std::vector<std::string> digests;
        try {
            if (algorithms.empty())
                digests = {basMD5::GetFileMD5HashCode(path, 1024, service, callYield, progress)};
            else
                digests = basMD5::GetFileDigests(path, algorithms, 1024, service, callYield, progress);
        } catch (const Md5Error& error) {
            std::fprintf(stderr, "digest-bench: error %d (%s): %s\n", error.number(), error.source().c_str(),
                         error.description().c_str());
            return 1;
        } catch (const DigestCancelled&) {
            probe.stop();
            const double cancelMs = static_cast<double>(sinceCancel.nsecsElapsed()) / 1e6;
            // The thread count and the file's state must be read before waitForReaders, which
            // gives a reader still blocked in a read up to 60 s to return and close the file.
            const int threadsRightAfter = ReadAhead::readersRunning();
            const bool openRightAfter = isOpen(QString::fromStdString(path));
            QElapsedTimer waited;
            waited.start();
            const bool ended = ReadAhead::waitForReaders(std::chrono::seconds(60));
            std::printf(
                "run %d: cancelled after %.1f MB, returned %.2f ms later; right after: %d reader thread(s), file %s; "
                "after %.1f ms more: %d thread(s) left, file %s%s\n",
                run, cancelAfterMB, cancelMs, threadsRightAfter, openRightAfter ? "open" : "closed",
                static_cast<double>(waited.nsecsElapsed()) / 1e6, ReadAhead::readersRunning(),
                isOpen(QString::fromStdString(path)) ? "open" : "closed",
                ended ? "" : " (readers still running at the timeout)");
            continue;
        }
        // Read before the probe is stopped, so that joining its thread does not count as digest
        // time.
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double lateMs = probe.stop();
        const long long peakKiB = statusKiB("VmHWM");
        for (std::string& digest : digests)
            std::transform(digest.begin(), digest.end(), digest.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (algorithms.empty())
            std::printf("%s  %s\n", digests[0].c_str(), path.c_str());
        // Relies on GetFileDigests returning one digest per algorithm in the order asked; without
        // --algorithms the loop does nothing.
        for (std::size_t i = 0; i < algorithms.size(); ++i)
            std::printf("%s %s\n", std::string(Algorithms::key(algorithms[i])).c_str(), digests[i].c_str());
        // MB is 10^6 bytes but MiB is 2^20: 500,000,000 bytes in 0.8 s print as 625.0 MB/s, and
        // 20480 KiB as 20.0 MiB.
        std::printf("run %d: %.3f s, %.1f MB/s, %lld pumps, %lld timer ticks, longest gap %.2f ms, "
                    "peak RSS %.1f MiB (%+.1f MiB over the start); a 1 ms sleep woke up to %.2f ms late\n",
                    run, seconds, seconds > 0 ? bytes / seconds / 1e6 : 0.0, static_cast<long long>(yield.pumps()),
                    static_cast<long long>(ticks), static_cast<double>(yield.longestGapNs()) / 1e6,
                    static_cast<double>(peakKiB) / 1024, static_cast<double>(peakKiB - startKiB) / 1024, lateMs);
    }
    return 0;
}

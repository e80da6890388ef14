// Digests a file the way the main window does (1 KiB blocks, the real event-loop yield, OpenSSL's MD5)
// and reports the speed and the longest time the event loop went without being served.
#include "checksum/OpenSslHashService.h"
#include "checksum/basMD5.h"
#include "platform/EventLoopYield.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

int usage() {
    std::fprintf(stderr, "usage: digest-bench [--repeat N] FILE\n"
                         "Digests FILE in 1 KiB blocks through the event-loop yield and prints the digest (like\n"
                         "md5sum), elapsed seconds, MB/s (10^6 bytes), event-loop pumps and the longest gap\n"
                         "between two pumps. --repeat digests it N times and reports each run.\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // A benchmark needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int repeat = 1;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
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
    qint64 ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);

    OpenSslHashService service;
    EventLoopYield yield;
    const basMD5::Yield callYield = [&yield] { yield(); };
    for (int run = 1; run <= repeat; ++run) {
        ticks = 0;
        yield.resetStats();
        QElapsedTimer timer;
        timer.start();
        std::string digest;
        try {
            digest = basMD5::GetFileMD5HashCode(path, 1024, service, callYield);
        } catch (const Md5Error& error) {
            std::fprintf(stderr, "digest-bench: error %d (%s): %s\n", error.number(), error.source().c_str(),
                         error.description().c_str());
            return 1;
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        std::transform(digest.begin(), digest.end(), digest.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::printf("%s  %s\n", digest.c_str(), path.c_str());
        std::printf("run %d: %.3f s, %.1f MB/s, %lld pumps, %lld timer ticks, longest gap %.2f ms\n", run, seconds,
                    seconds > 0 ? bytes / seconds / 1e6 : 0.0, static_cast<long long>(yield.pumps()),
                    static_cast<long long>(ticks), static_cast<double>(yield.longestGapNs()) / 1e6);
    }
    return 0;
}

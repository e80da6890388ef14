// Checks files with the list pool as a checksum list would name them and reports the time, the speed,
// the peak resident memory and the threads used: list-bench [--workers N] [--buffer KiB] [--repeat N] FILE...
#include "checksum/pool/ListChecker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Returns the exit status, so that main can print the usage and leave in one statement.
int usage() {
    std::fprintf(stderr,
                 "usage: list-bench [--workers N] [--buffer KiB] [--repeat N] [--sha256] FILE...\n"
                 "Checks every FILE with the list pool (N threads, default one per core; reads of KiB, default\n"
                 "256) and prints, per run, the seconds, MB/s (10^6 bytes), the peak resident memory and the\n"
                 "number of files whose digest was computed.\n");
    return 2;
}

// Reads the peak from the VmHWM line of Linux's process status, where "VmHWM:    5120 kB" gives
// 5120; -1 when the file or the line is absent. The peak is the whole process's, so in repeated
// runs it includes the earlier ones.
long long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    ListChecker::Options options;
    int repeat = 1;
    Algorithm algorithm = Algorithm::Md5;
    std::vector<ListEntry> entries;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, falls through to the "--" branch below and
        // prints the usage.
        if ((arg == "--workers" || arg == "--buffer" || arg == "--repeat") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so such a value is refused together with
            // zero and negative ones.
            if (value <= 0)
                return usage();
            if (arg == "--workers")
                options.workers = value;
            else if (arg == "--buffer")
                options.bufferBytes = std::size_t(value) * 1024;
            else
                repeat = value;
        } else if (arg == "--sha256") {
            algorithm = Algorithm::Sha256;
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            // Line numbers count from 1, in the order of the arguments.
            entries.push_back(ListEntry{arg, std::string(std::size_t(Algorithms::hexLength(algorithm)), '0'), algorithm,
                                        int(entries.size()) + 1});
        }
    }
    if (entries.empty())
        return usage();
    // The algorithm is settled only after all arguments are read, so --sha256 also holds for files
    // named before it.
    for (ListEntry& entry : entries)
        entry.algorithm = algorithm;
    for (int run = 0; run < repeat; ++run) {
        // The clock starts before the checker is made, so setting it up counts in the time.
        const auto start = std::chrono::steady_clock::now();
        // Each run gets a new checker over the same entries. Later runs may find the files in the
        // system's page cache and so run faster than the first.
        ListChecker checker(".", entries, options);
        std::size_t index = 0, read = 0;
        CheckResult result;
        // Ends at the first answer other than Ready. A result with an empty digest is taken but
        // not counted as read.
        while (checker.next(index, result, std::chrono::hours(1)) == ListChecker::Next::Ready)
            read += result.digest.empty() ? 0 : 1;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 500000000 bytes in 2 seconds print as 250.0 MB/s.
        std::printf("run %d: %.3f s, %.1f MB/s, peak %lld KiB, %d threads, %zu of %zu files read\n", run + 1, seconds,
                    double(checker.bytesRead()) / seconds / 1e6, peakKiB(), checker.workerCount(), read,
                    entries.size());
    }
    return 0;
}

// Running a check in the checking program, a child process in a process group of its own: GPGME cannot stop
// a gpg it started, but the group can be killed whole, gpg with it.
#include "signature/ChildProcess.h"
#include "signature/ListSignature.h"
#include "signature/ResultFraming.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace ListSignature {

namespace {

// How often a check waiting for its child looks whether it was stopped.
constexpr std::chrono::milliseconds kStopSlice{50};

// Each exit of checkFile() without a decoded answer goes through here, so a failure too reports
// the limit that really applied.
Result notChecked(Reason reason, std::string problem, std::chrono::milliseconds given) {
    Result result;
    result.verdict = Verdict::Unchecked;
    result.reason = reason;
    result.problem = std::move(problem);
    result.timeLimit = given;
    return result;
}

} // namespace

std::filesystem::path defaultHelper() {
    return Internal::helperPath("ferrow-md5-verify");
}

// The parent's side: starts the helper, gathers what it prints until end of file, and decodes that
// as one frame. Problems come back as an Unchecked result with a reason.
Result checkFile(const std::filesystem::path& list, const Options& options) {
    const Clock::time_point start = Clock::now();
    // The nearer limit wins: with a timeLimit of 10 s and a deadline 4 s after start, given
    // becomes 4000 ms.
    Clock::time_point deadline = start + options.timeLimit;
    if (options.deadline && *options.deadline < deadline)
        deadline = *options.deadline;
    // Rounded up, so 1.2 ms left counts as 2 ms; a deadline already past gives a negative
    // difference, which max() turns into 0.
    const auto given =
        std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(deadline - start));
    if (options.stop.stop_requested())
        return notChecked(Reason::Cancelled, "the check was stopped", given);
    if (start >= deadline)
        return notChecked(Reason::TimedOut, "the time for the check had run out", given);

    const std::filesystem::path helper = options.helper.empty() ? defaultHelper() : options.helper;
    std::vector<std::string> arguments{helper.string()};
    if (!options.homeDirectory.empty())
        arguments.insert(arguments.end(), {"--home", options.homeDirectory});
    if (!options.engineFileName.empty())
        arguments.insert(arguments.end(), {"--engine", options.engineFileName});
    // The "--" keeps a list whose name begins with a dash from being read as an option by
    // helperMain().
    arguments.insert(arguments.end(), {"--parent", std::to_string(::getpid()), "--", list.string()});

    Internal::Spawned spawned;
    // spawnHelper() returns the error number itself, so errno is not consulted here. On failure it
    // has closed both pipe ends, and there is nothing to clean up.
    if (const int error = Internal::spawnHelper(helper, arguments, Internal::ownEnvironment(), -1, spawned))
        return notChecked(Reason::GnupgNotRun, helper.string() + ": " + std::strerror(error), given);
    // From here the group is killed on whatever way out, an exception included. The pipe end is a
    // plain int closed by hand below, which is why the loop is left with break and not with
    // return.
    Internal::ChildGroup child(spawned.pid);
    const int output = spawned.output;

    std::string frame;
    std::array<char, 64 * 1024> buffer;
    // Set when the loop ends for any reason but end of file, so that a partial frame is not
    // decoded.
    std::optional<Result> stopped;
    for (;;) {
        if (options.stop.stop_requested()) {
            stopped = notChecked(Reason::Cancelled, "the check was stopped", given);
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            stopped = notChecked(Reason::TimedOut, "GnuPG gave no answer in time", given);
            break;
        }
        // With 20 ms left the wait is 20 ms, otherwise at most 50 ms. Rounding up keeps it at 1 ms
        // or more: a wait of 0 would make the loop spin through the last fraction of a
        // millisecond.
        const auto wait = std::min<std::chrono::milliseconds>(
            kStopSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        pollfd waiting{output, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR) {
            stopped = notChecked(Reason::GnupgNotRun, std::strerror(errno), given);
            break;
        }
        // Zero means the slice ran out, a negative value here only an interrupted poll; both go
        // back to look at the stop request and the deadline.
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(output, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            stopped = notChecked(Reason::GnupgNotRun, std::strerror(errno), given);
            break;
        }
        // End of file: no process holds the write end any more, so the frame is as long as it will
        // get.
        if (got == 0)
            break;
        // Tested before appending, so the frame held in memory never passes maxFrameBytes whatever
        // the helper prints.
        if (frame.size() + static_cast<std::size_t>(got) > Framing::maxFrameBytes) {
            stopped = notChecked(Reason::GnupgNotRun, "the checking program gave too long an answer", given);
            break;
        }
        frame.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(output);
    // Done after a full answer as well. It resets the stored process ID, so the destructor finds
    // nothing left to do.
    child.end();
    if (stopped)
        return *stopped;
    // The helper's exit status is not looked at; whether there was an answer rests on the frame
    // alone.
    std::optional<Result> result = Framing::decode(frame);
    if (!result)
        return notChecked(Reason::GnupgNotRun, "the checking program gave no answer", given);
    // The time limit is not among the helper's arguments, so it is filled in on this side.
    result->timeLimit = given;
    return std::move(*result);
}

// The child's side of checkFile(). The verdict travels in the frame, not in the exit status: 0
// means the frame was written, 1 that writing failed, 2 that the command line was unusable.
int helperMain(int argc, char** argv) {
    Options options;
    std::filesystem::path list;
    pid_t parent = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--home" && hasValue) {
            options.homeDirectory = argv[++i];
        } else if (argument == "--engine" && hasValue) {
            options.engineFileName = argv[++i];
        } else if (argument == "--parent" && hasValue) {
            // Text that is no number gives 0, which leaves the parent unwatched, as if the option
            // were absent.
            parent = static_cast<pid_t>(std::atol(argv[++i]));
        } else if (argument == "--" && i + 2 == argc) {
            list = argv[++i];
        } else if (!argument.starts_with("-") && i + 1 == argc) {
            // Without "--" the list must be the last argument and must not begin with a dash.
            list = argument;
        } else {
            std::fprintf(stderr, "usage: %s [--home DIR] [--engine FILE] [--parent PID] [--] LIST\n", argv[0]);
            return 2;
        }
    }
    // Reached when only options were given, or when LIST is an empty string.
    if (list.empty()) {
        std::fprintf(stderr, "usage: %s [--home DIR] [--engine FILE] [--parent PID] [--] LIST\n", argv[0]);
        return 2;
    }
    // Must come before the check starts any gpg, so that the parent's end is acted on from then
    // on.
    if (parent > 0)
        Internal::followParent(parent);
    initialise();
    const std::string frame = Framing::encode(checkInProcess(list, options));
    return Internal::writeAll(STDOUT_FILENO, frame) ? 0 : 1;
}

} // namespace ListSignature

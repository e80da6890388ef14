// Running a check in the checking program, a child process in a process group of its own: GPGME cannot stop
// a gpg it started, but the group can be killed whole, gpg with it.
#include "signature/ListSignature.h"
#include "signature/ResultFraming.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ListSignature {

namespace {

// How often a check waiting for its child looks whether it was stopped.
constexpr std::chrono::milliseconds kStopSlice{50};

Result notChecked(Reason reason, std::string problem, std::chrono::milliseconds given) {
    Result result;
    result.verdict = Verdict::Unchecked;
    result.reason = reason;
    result.problem = std::move(problem);
    result.timeLimit = given;
    return result;
}

// The checking program and every process it started, killed and reaped when this goes: on time-out, on
// stop, when the caller unwinds, and after the answer (a gpg left running is ended with the rest).
class ChildGroup {
public:
    explicit ChildGroup(pid_t pid) : m_pid(pid) {}
    ~ChildGroup() { end(); }
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    void end() {
        if (m_pid <= 0)
            return;
        // Killed before it is reaped: until then its process ID, which names the group, cannot be reused.
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

class FileActions {
public:
    FileActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~FileActions() {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }
    bool ok() const { return m_ok; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok;
};

class SpawnAttributes {
public:
    SpawnAttributes() { m_ok = ::posix_spawnattr_init(&m_attributes) == 0; }
    ~SpawnAttributes() {
        if (m_ok)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &m_attributes; }
    bool ok() const { return m_ok; }

private:
    posix_spawnattr_t m_attributes;
    bool m_ok;
};

// Starts the checking program with its standard output on a pipe: in a new process group, with the
// signals' default actions and none blocked, nothing open but its standard streams.
int spawnHelper(const std::filesystem::path& helper, const std::vector<std::string>& arguments, pid_t& pid,
                int& output) {
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
        return errno;
    FileActions actions;
    SpawnAttributes attributes;
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    int error = 0;
    if (!actions.ok() || !attributes.ok())
        error = ENOMEM;
    if (!error)
        error = ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!error)
        error = ::posix_spawn_file_actions_adddup2(actions.get(), pipe[1], STDOUT_FILENO);
    if (!error)
        error = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    if (!error)
        error = ::posix_spawnattr_setflags(attributes.get(),
                                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!error)
        error = ::posix_spawnattr_setpgroup(attributes.get(), 0);
    if (!error)
        error = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    if (!error)
        error = ::posix_spawnattr_setsigdefault(attributes.get(), &all);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (!error)
        error = ::posix_spawn(&pid, helper.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    ::close(pipe[1]);
    if (error) {
        ::close(pipe[0]);
        return error;
    }
    output = pipe[0];
    return 0;
}

// In the checking program: the process that started it is gone, so is the check. Kills the whole group,
// gpg included (and this program with it).
void killOwnGroup(int) {
    ::kill(0, SIGKILL);
    ::_exit(1);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Whether path lies inside folder (both made absolute and normal).
bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error || outer.empty())
        return false;
    auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

} // namespace

std::filesystem::path defaultHelper() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Installed: <prefix>/bin/ferrow-md5 and <prefix>/libexec/ferrow-md5/ferrow-md5-verify. Built, the
    // program in build/app/ and the helper in build/libexec/ferrow-md5/ keep the same relation.
    const std::filesystem::path beside = (program.parent_path() / FERROW_HELPER_FROM_BINDIR).lexically_normal();
    if (!error && ::access(beside.c_str(), X_OK) == 0)
        return beside;
#ifdef FERROW_BUILD_TREE
    // Test programs lie deeper in the build tree; only they (and nothing installed) use the built helper.
    if (!error && liesInside(program, FERROW_BUILD_TREE))
        return FERROW_BUILD_HELPER;
#endif
    return beside;
}

Result checkFile(const std::filesystem::path& list, const Options& options) {
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + options.timeLimit;
    if (options.deadline && *options.deadline < deadline)
        deadline = *options.deadline;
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
    arguments.insert(arguments.end(), {"--parent", std::to_string(::getpid()), "--", list.string()});

    pid_t pid = -1;
    int output = -1;
    if (const int error = spawnHelper(helper, arguments, pid, output))
        return notChecked(Reason::GnupgNotRun, helper.string() + ": " + std::strerror(error), given);
    ChildGroup child(pid);

    std::string frame;
    std::array<char, 64 * 1024> buffer;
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
        const auto wait = std::min<std::chrono::milliseconds>(
            kStopSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        pollfd waiting{output, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR) {
            stopped = notChecked(Reason::GnupgNotRun, std::strerror(errno), given);
            break;
        }
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(output, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            stopped = notChecked(Reason::GnupgNotRun, std::strerror(errno), given);
            break;
        }
        if (got == 0)
            break;
        if (frame.size() + static_cast<std::size_t>(got) > Framing::maxFrameBytes) {
            stopped = notChecked(Reason::GnupgNotRun, "the checking program gave too long an answer", given);
            break;
        }
        frame.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(output);
    child.end();
    if (stopped)
        return *stopped;
    std::optional<Result> result = Framing::decode(frame);
    if (!result)
        return notChecked(Reason::GnupgNotRun, "the checking program gave no answer", given);
    result->timeLimit = given;
    return std::move(*result);
}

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
            parent = static_cast<pid_t>(std::atol(argv[++i]));
        } else if (argument == "--" && i + 2 == argc) {
            list = argv[++i];
        } else if (!argument.starts_with("-") && i + 1 == argc) {
            list = argument;
        } else {
            std::fprintf(stderr, "usage: %s [--home DIR] [--engine FILE] [--parent PID] [--] LIST\n", argv[0]);
            return 2;
        }
    }
    if (list.empty()) {
        std::fprintf(stderr, "usage: %s [--home DIR] [--engine FILE] [--parent PID] [--] LIST\n", argv[0]);
        return 2;
    }
    if (parent > 0) {
        // The group to kill is this program's own, whoever started it.
        if (::getpgrp() != ::getpid())
            ::setpgid(0, 0);
        struct sigaction action {};
        action.sa_handler = killOwnGroup;
        ::sigaction(SIGTERM, &action, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Gone already, before the request was made.
        if (::getppid() != parent)
            killOwnGroup(SIGTERM);
    }
    initialise();
    const std::string frame = Framing::encode(checkInProcess(list, options));
    return writeAll(STDOUT_FILENO, frame) ? 0 : 1;
}

} // namespace ListSignature

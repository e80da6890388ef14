/*
 * Starts a helper with its output on a pipe and lets either side end it together with the
 * processes in its group. The caller hands the process ID from spawnHelper() to a ChildGroup,
 * whose end() kills the group and reaps the helper, and closes the pipe end itself. Inside the
 * helper, followParent() arranges the same kill for the case that the parent dies first, and
 * writeAll() sends the answer. Both kills rely on the helper leading a process group of its own,
 * whose ID equals its process ID.
 */
#include "signature/ChildProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace ListSignature::Internal {

namespace {

// Owns the list of file steps for posix_spawn. It is destroyed only if its set-up succeeded, and
// get() may be used only when ok() is true; a copy would destroy the same list twice.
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

// The same ownership rule as FileActions, for the group and signal settings.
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

// The process that started the helper is gone, so is its work. Kills the whole group, gpg included (and
// the helper with it).
void killOwnGroup(int) {
    ::kill(0, SIGKILL);
    ::_exit(1);
}

// Whether path lies inside folder (both made absolute and normal).
bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error || outer.empty())
        return false;
    // Compared by path component, not by character: /a/build2 is not inside /a/build, though the
    // text begins alike. The folder itself counts as inside.
    auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

} // namespace

void ChildGroup::end() {
    // Makes a second call harmless. It also guards the kill below: negated, 0 would still mean the
    // caller's own group, and -1 would become process 1.
    if (m_pid <= 0)
        return;
    // Killed before it is reaped: until then its process ID, which names the group, cannot be reused.
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    // An interrupted wait is repeated, since giving up would leave the helper as a zombie.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

// The posix_spawn functions return their error number instead of setting errno. The first failure
// is kept in error and the later steps are skipped, down to the shared clean-up at the end.
int spawnHelper(const std::filesystem::path& helper, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, int input, Spawned& spawned) {
    std::array<int, 2> output{-1, -1};
    // Close-on-exec from the start, so that a program started by another thread at this moment
    // does not inherit the pipe. The copy made on the helper's standard output does not carry the
    // flag.
    if (::pipe2(output.data(), O_CLOEXEC) != 0)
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
    // File actions run in the child in the order they are added, so the input is put in place
    // before the descriptors above standard error are closed.
    if (!error)
        error = input >= 0 ? ::posix_spawn_file_actions_adddup2(actions.get(), input, STDIN_FILENO)
                           : ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!error)
        error = ::posix_spawn_file_actions_adddup2(actions.get(), output[1], STDOUT_FILENO);
    if (!error)
        error = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    // The three values set below take effect only with these flags.
    if (!error)
        error = ::posix_spawnattr_setflags(attributes.get(),
                                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Zero makes the child's own process ID its group ID, which ChildGroup::end() counts on.
    if (!error)
        error = ::posix_spawnattr_setpgroup(attributes.get(), 0);
    if (!error)
        error = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    // A signal ignored here would stay ignored in the helper after exec, and so would a blocked
    // one without the empty mask above.
    if (!error)
        error = ::posix_spawnattr_setsigdefault(attributes.get(), &all);
    // The pointers lead into the caller's strings, which must stay unchanged until posix_spawn()
    // returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    // This process's write end is closed straight afterwards, on success too: while it stayed
    // open, the reader would never see end of file.
    if (!error)
        error = ::posix_spawn(&spawned.pid, helper.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
    ::close(output[1]);
    if (error) {
        ::close(output[0]);
        return error;
    }
    spawned.output = output[0];
    return 0;
}

std::vector<std::string> ownEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    return environment;
}

void followParent(pid_t parent) {
    // The group to kill is this program's own, whoever started it.
    if (::getpgrp() != ::getpid())
        ::setpgid(0, 0);
    // The handler is installed before the death signal is requested, because SIGTERM's default
    // action would end the helper alone and leave gpg running. The parent is compared only after
    // the request: one that ended earlier sends no signal, but by then getppid() names another
    // process.
    struct sigaction action {};
    action.sa_handler = killOwnGroup;
    ::sigaction(SIGTERM, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Gone already, before the request was made.
    if (::getppid() != parent)
        killOwnGroup(SIGTERM);
}

std::filesystem::path helperPath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside =
        (program.parent_path() / FERROW_HELPER_DIR_FROM_BINDIR / name).lexically_normal();
    if (!error && ::access(beside.c_str(), X_OK) == 0)
        return beside;
#ifdef FERROW_BUILD_TREE
    // Test programs lie deeper in the build tree; only they (and nothing installed) use the built helpers.
    if (!error && liesInside(program, FERROW_BUILD_TREE))
        return std::filesystem::path(FERROW_BUILD_HELPER_DIR) / name;
#endif
    // Returned even if nothing runnable lies there: the start then fails, and checkFile() names
    // this path in its message.
    return beside;
}

// A single write may take only part: of 100 bytes with 60 written, the loop goes on with the last
// 40. Empty input succeeds without a write; after a failure the reader may already hold the first
// part.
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

} // namespace ListSignature::Internal

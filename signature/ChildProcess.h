#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Starting one of our helper programs (the checking or the signing program) in a process group of its own,
// so that it and every gpg it starts can be killed whole: GPGME cannot stop a gpg it started.
namespace ListSignature::Internal {

// The helper and every process it started, killed and reaped when this goes: on time-out, on stop, when the
// caller unwinds, and after the answer (a gpg left running is ended with the rest).
class ChildGroup {
public:
    explicit ChildGroup(pid_t pid) : m_pid(pid) {}
    ~ChildGroup() { end(); }
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;
    void end();

private:
    pid_t m_pid;
};

struct Spawned {
    pid_t pid = -1;
    int output = -1; // the read end of a pipe on the helper's standard output
};

// Starts helper with its standard output on a pipe and input (an open file, read from where it stands) or
// /dev/null (input < 0) as its standard input: in a new process group, with the signals' default actions and none
// blocked, nothing open but its standard streams, with environment (NAME=value each). Returns 0 or an errno value.
int spawnHelper(const std::filesystem::path& helper, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, int input, Spawned& spawned);

// The environment of this process, as spawnHelper takes it.
std::vector<std::string> ownEnvironment();

// In a helper given --parent PID: when that process ends, so do the helper and the gpg it started. Kills the
// group at once when the parent is gone already.
void followParent(pid_t parent);

// In a helper: writes all of bytes to fd (its answer on the pipe), through interrupted writes; false on a
// failure.
bool writeAll(int fd, std::string_view bytes);

// Where helpers lie relative to the running program: installed in <prefix>/libexec/ferrow-md5/ beside
// <prefix>/bin, built in build/libexec/ferrow-md5/ (found from a test program deep in the build tree).
std::filesystem::path helperPath(const std::string& name);

} // namespace ListSignature::Internal

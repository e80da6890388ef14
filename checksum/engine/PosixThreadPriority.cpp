#include "checksum/engine/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

bool lowerCurrentThreadPriority() {
#if defined(__linux__)
    // On Linux each thread has a nice value of its own: this touches the calling thread only.
    constexpr int lower = 10;
    const pid_t thread = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    if (nice == -1 && errno != 0)
        return false;
    return setpriority(PRIO_PROCESS, id_t(thread), std::min(nice + lower, 19)) == 0;
#else
    // Elsewhere on POSIX the nice value belongs to the whole process.
    return false;
#endif
}

/*
 * Opens a path without waiting and keeps the descriptor only once fstat() has shown a regular
 * file, so that read() then works on an ordinary blocking file. open() has to return Yes before
 * read() can deliver anything. Both leave the system's words in m_problem when they fail.
 */
#include "signature/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ListSignature {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

} // namespace

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

RegularFile::Opened RegularFile::open(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO's open would otherwise wait for a writer. O_NOCTTY: a terminal never becomes ours.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept at once, because the stat() below may overwrite errno.
        const int number = errno;
        // ENOTDIR means a parent in the path is no folder, so nothing of that name can exist
        // either.
        if (number == ENOENT || number == ENOTDIR)
            return Opened::Missing;
        struct stat info {};
        // A socket cannot be opened at all (ENXIO); name it as the other kinds of non-file are named.
        if (number == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            m_problem = "not a regular file: the path names a socket";
        else
            m_problem = std::strerror(number);
        return Opened::Failed;
    }
    struct stat info {};
    // Asks the descriptor, not the path: the kind and size are those of the file held open, even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        m_problem = std::strerror(errno);
        ::close(fd);
        return Opened::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        m_problem = std::string("not a regular file: the path names ") + kindOf(info.st_mode);
        ::close(fd);
        return Opened::Failed;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        m_problem = std::strerror(errno);
        ::close(fd);
        return Opened::Failed;
    }
    // Stored only after every check has passed; the failing branches above close fd themselves.
    m_fd = fd;
    m_size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return Opened::Yes;
}

std::ptrdiff_t RegularFile::read(char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, count);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            m_problem = std::strerror(errno);
            return -1;
        }
    }
}

} // namespace ListSignature

// Reading files on POSIX systems: the only place the digest calls the operating system for files.
#include "checksum/engine/FileSource.h"
#include "checksum/engine/Md5Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace {

// The digest's entry points re-raise every failure with their own name as the source.
constexpr const char* kSource = "FileSource";

Md5Error errnoError(int number) {
    return Md5Error(number, kSource, std::strerror(number));
}

constexpr std::string_view kNotRegularFile = "Not a regular file: the path names ";

Md5Error notRegularFile(const char* kind) {
    return Md5Error(EINVAL, kSource, std::string(kNotRegularFile) + kind);
}

class PosixFileSource final : public FileSource {
public:
    PosixFileSource(int fd, const struct stat& atOpen, std::string path)
        : m_fd(fd), m_atOpen(atOpen), m_path(std::move(path)) {}
    PosixFileSource(const PosixFileSource&) = delete;
    PosixFileSource& operator=(const PosixFileSource&) = delete;
    ~PosixFileSource() override { ::close(m_fd); }

    std::size_t read(std::uint8_t* buffer, std::size_t count) override {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, count);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                throw errnoError(errno);
        }
    }

    std::uint64_t sizeEstimate() const override {
        return m_atOpen.st_size > 0 ? static_cast<std::uint64_t>(m_atOpen.st_size) : 0;
    }

    bool changedSinceOpen() override {
        struct stat now {};
        if (::fstat(m_fd, &now) != 0)
            throw errnoError(errno);
        return now.st_size != m_atOpen.st_size || now.st_mtim.tv_sec != m_atOpen.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != m_atOpen.st_mtim.tv_nsec;
    }

    bool replacedSinceOpen() override {
        // The path is looked up again as open() looked it up, links followed: the file it names now is the
        // one opened only when it is on the same device with the same inode.
        struct stat now {};
        if (::stat(m_path.c_str(), &now) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return true;
            throw errnoError(errno);
        }
        return now.st_dev != m_atOpen.st_dev || now.st_ino != m_atOpen.st_ino;
    }

    bool startWouldWait() override {
        // RWF_NOWAIT: served from the page cache or not at all. Any answer but EAGAIN says nothing.
        std::uint8_t probe[4096];
        iovec vector{probe, sizeof probe};
        return ::preadv2(m_fd, &vector, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN;
    }

    bool onRotatingDevice() override {
        // The block device's own folder holds queue/; a partition's is the folder of its disk's.
        const std::string device =
            "/sys/dev/block/" + std::to_string(major(m_atOpen.st_dev)) + ':' + std::to_string(minor(m_atOpen.st_dev));
        for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
            if (FILE* file = std::fopen((device + queue).c_str(), "re")) {
                const int first = std::fgetc(file);
                std::fclose(file);
                return first == '1';
            }
        }
        return false;
    }

private:
    int m_fd;
    struct stat m_atOpen;
    std::string m_path;
};

} // namespace

std::unique_ptr<FileSource> openFileSource(const std::string& path) {
    // O_NONBLOCK: a FIFO's open would otherwise wait for a writer. O_NOCTTY: a terminal never becomes ours.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int number = errno;
        // A socket cannot be opened at all (ENXIO); name it as the other kinds of non-file are named.
        struct stat info {};
        if (number == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            throw notRegularFile("a socket");
        throw errnoError(number);
    }
    auto fail = [fd](Md5Error error) {
        ::close(fd);
        return error;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw fail(errnoError(errno));
    if (!S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            throw fail(errnoError(EISDIR));
        throw fail(notRegularFile(S_ISFIFO(info.st_mode)   ? "a FIFO"
                                  : S_ISCHR(info.st_mode)  ? "a character device"
                                  : S_ISBLK(info.st_mode)  ? "a block device"
                                  : S_ISSOCK(info.st_mode) ? "a socket"
                                                           : "of an unknown kind"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw fail(errnoError(errno));
    // Sequential access lets the kernel read further ahead; only a hint, so its result does not matter.
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    try {
        return std::make_unique<PosixFileSource>(fd, info, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

bool isNotAFileError(const Md5Error& error) {
    // A folder opens (for reading) and is refused after it, with the system's own number.
    return error.number() == EISDIR ||
           (error.number() == EINVAL &&
            std::string_view(error.description()).substr(0, kNotRegularFile.size()) == kNotRegularFile);
}

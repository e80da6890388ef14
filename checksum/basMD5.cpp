#include "checksum/basMD5.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace basMD5 {

std::int32_t blockSize = 0;

namespace {

constexpr const char* kHashFileSource = "basMD5 - HashFile";
constexpr const char* kGetFileMD5HashCodeSource = "basMD5 - GetFileMD5HashCode";

// The file is fed to the hash service in blocks, but read through a larger buffer: one read()
// per 1 KiB block would cost more than hashing it.
constexpr std::int64_t kReadBufferBytes = 128 * 1024;

Md5Error errnoError(int number) {
    return Md5Error(number, kHashFileSource, std::strerror(number));
}

// Destroys the hash object, releases the context and closes the file, in that order, on every way out.
class HashFileResources {
public:
    explicit HashFileResources(HashService& service) : m_service(service) {}
    HashFileResources(const HashFileResources&) = delete;
    HashFileResources& operator=(const HashFileResources&) = delete;
    ~HashFileResources() {
        if (m_hasHash)
            m_service.destroyHash(m_hash);
        if (m_hasContext)
            m_service.releaseContext(m_context);
        if (fd >= 0)
            ::close(fd);
    }

    void setContext(HashService::Context context) {
        m_context = context;
        m_hasContext = true;
    }
    void setHash(HashService::Hash hash) {
        m_hash = hash;
        m_hasHash = true;
    }

    int fd = -1;

private:
    HashService& m_service;
    HashService::Context m_context{};
    HashService::Hash m_hash{};
    bool m_hasContext = false;
    bool m_hasHash = false;
};

// Opens a regular file for reading without ever blocking (a FIFO's open would wait for a writer),
// creating anything, or taking a controlling terminal; everything else is refused with a clear error.
int openRegularFile(const std::string& path, struct stat& info) {
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw errnoError(errno);
    auto fail = [fd](Md5Error error) {
        ::close(fd);
        return error;
    };
    if (::fstat(fd, &info) != 0)
        throw fail(errnoError(errno));
    if (!S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            throw fail(errnoError(EISDIR));
        const char* kind = S_ISFIFO(info.st_mode)   ? "a FIFO"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "of an unknown kind";
        throw fail(Md5Error(EINVAL, kHashFileSource, std::string("Not a regular file: the path names ") + kind));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw fail(errnoError(errno));
    // Sequential access lets the kernel read further ahead; only a hint, so its result does not matter.
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// Reads exactly count bytes. A file that ends first (it shrank while being read) is an error:
// its digest would be that of bytes the file no longer holds.
void readExactly(int fd, std::uint8_t* buffer, std::int64_t count) {
    while (count > 0) {
        const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(count));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw errnoError(errno);
        }
        if (got == 0)
            throw Md5Error(EIO, kHashFileSource,
                           "Read error: the file ended before its length (it shrank while being read)");
        buffer += got;
        count -= got;
    }
}

std::int32_t hashFileBody(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                          const Yield& yield, const Progress& progress) {
    // A nested digest may store its own block size; this call keeps the one it started with.
    const std::int64_t block = blockSize;
    if (block < 1)
        throw Md5Error(EINVAL, kHashFileSource, "Invalid block size: " + std::to_string(block));

    HashFileResources held(hashService);
    struct stat info {};
    held.fd = openRegularFile(path, info);

    // A whole number of blocks, allocated once per call and not initialised (read() fills it).
    const std::int64_t bufferBytes = std::max<std::int64_t>(1, kReadBufferBytes / block) * block;
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[static_cast<std::size_t>(bufferBytes)]);

    HashService::Context context{};
    if (!hashService.acquireContext(context, false)) {
        yield();
        if (!hashService.acquireContext(context, true))
            throw Md5Error(1, kHashFileSource, "Failed to acquire cryptographic context");
    }
    held.setContext(context);

    HashService::Hash hash{};
    if (!hashService.createHash(context, hash))
        throw Md5Error(3, kHashFileSource, "Can NOT Create new MD5 hash");
    held.setHash(hash);

    // The length is asked once; 64-bit, so files of 2 GiB and more are read whole.
    std::int64_t remaining = info.st_size;
    std::int64_t chunk = block;
    std::int64_t buffered = 0; // bytes in the buffer
    std::int64_t used = 0;     // of which already hashed
    do {
        yield();
        if (remaining < block)
            chunk = remaining;
        if (used == buffered) {
            if (progress)
                progress(static_cast<std::uint64_t>(info.st_size - remaining),
                         static_cast<std::uint64_t>(info.st_size));
            // The buffer holds whole blocks, so a chunk never straddles two reads.
            buffered = std::min(bufferBytes, remaining);
            used = 0;
            readExactly(held.fd, buffer.get(), buffered);
        }
        if (!hashService.hashData(hash, buffer.get() + used, static_cast<std::size_t>(chunk)))
            throw Md5Error(2, kHashFileSource, "Can NOT Add this data to the hash");
        used += chunk;
        remaining -= chunk;
    } while (remaining > 0);
    if (progress)
        progress(static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_size));

    // A failed length query or read is the one quiet failure: no digest, no error.
    std::int32_t result = 0;
    std::uint32_t length = 0;
    if (hashService.getHashLength(hash, length)) {
        std::vector<std::uint8_t> digest(length);
        if (hashService.getHashValue(hash, digest.data(), length)) {
            bytes = std::move(digest);
            result = static_cast<std::int32_t>(length);
        }
    }
    return result;
}

} // namespace

std::int32_t HashFile(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                      const Yield& yield, const Progress& progress) {
    try {
        return hashFileBody(path, bytes, hashService, yield, progress);
    } catch (const Md5Error& error) {
        throw error.withSource(kHashFileSource);
    } catch (const std::bad_alloc&) {
        throw errnoError(ENOMEM);
    }
}

std::string GetFileMD5HashCode(const std::string& path, std::int32_t blockSize, HashService& hashService,
                               const Yield& yield, const Progress& progress) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    try {
        basMD5::blockSize = blockSize;
        std::vector<std::uint8_t> bytes;
        const std::int32_t n = HashFile(path, bytes, hashService, yield, progress);
        if (n <= 0)
            return {};
        yield();
        std::string text(2 * static_cast<std::size_t>(n), '0');
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            yield();
            const std::uint8_t value = bytes[i];
            if (value >= 16)
                text[2 * i] = kDigits[value >> 4];
            text[2 * i + 1] = kDigits[value & 15];
        }
        return text;
    } catch (const Md5Error& error) {
        throw error.withSource(kGetFileMD5HashCodeSource);
    } catch (const std::bad_alloc&) {
        throw Md5Error(ENOMEM, kGetFileMD5HashCodeSource, std::strerror(ENOMEM));
    }
}

} // namespace basMD5

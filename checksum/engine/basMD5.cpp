#include "checksum/engine/basMD5.h"
#include "checksum/engine/ReadAhead.h"
#include "checksum/engine/SecondHasher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

namespace basMD5 {

std::int32_t blockSize = 0;

namespace {

constexpr const char* kHashFileSource = "basMD5 - HashFile";
constexpr const char* kGetFileMD5HashCodeSource = "basMD5 - GetFileMD5HashCode";
constexpr const char* kGetFileDigestsSource = "basMD5 - GetFileDigests";

// The file is fed to the hash service in blocks but read ahead, on a thread of its own, into a few
// buffers of about 1 MiB: while one buffer is hashed the next is being read.
constexpr std::int64_t kReadBufferBytes = 1024 * 1024;
constexpr int kReadBuffers = 4;
// How long the digest waits for the reader before it yields again: short, so the window stays live.
constexpr std::chrono::milliseconds kReaderWait(2);
// How often progress is told, in bytes hashed.
constexpr std::uint64_t kProgressStep = 64 * 1024;

// Destroys the hash object, then releases the context, on every way out.
class HashHandles {
public:
    explicit HashHandles(HashService& service) : m_service(service) {}
    HashHandles(const HashHandles&) = delete;
    HashHandles& operator=(const HashHandles&) = delete;
    ~HashHandles() {
        if (m_hasHash)
            m_service.destroyHash(m_hash);
        if (m_hasContext)
            m_service.releaseContext(m_context);
    }

    void setContext(HashService::Context context) {
        m_context = context;
        m_hasContext = true;
    }
    void setHash(HashService::Hash hash) {
        m_hash = hash;
        m_hasHash = true;
    }

private:
    HashService& m_service;
    HashService::Context m_context{};
    HashService::Hash m_hash{};
    bool m_hasContext = false;
    bool m_hasHash = false;
};

// The file is opened on the reader's thread, so an open that hangs (a dead network share) never holds the
// caller's: it yields until the file is open, and a cancel from the yield leaves the open to that thread.
ReadAhead::Open opener(const std::string& path, const OpenFile& openFile) {
    return [path, openFile] { return openFile ? openFile(path) : openFileSource(path); };
}

// The file's size estimate, once the reader has opened it; a failed open throws its error.
std::uint64_t waitUntilOpen(ReadAhead& reader, const Yield& yield) {
    for (;;) {
        if (const std::optional<std::uint64_t> size = reader.opened(kReaderWait))
            return *size;
        yield();
    }
}

// Once the file is read to its end: a file that changed while it was read gives no digest, its bytes may
// come from before and after; nor does one whose path names another file now (a download renamed over it,
// say), whose digest would be taken for the new file's.
void throwIfChangedSinceOpen(ReadAhead& reader, const Yield& yield, const char* source) {
    for (;;) {
        if (const std::optional<ReadAhead::Change> change = reader.changeSinceOpen(kReaderWait)) {
            if (*change == ReadAhead::Change::Changed)
                throw Md5Error(EIO, source, "Read error: the file changed while it was read");
            if (*change == ReadAhead::Change::Replaced)
                throw Md5Error(ESTALE, source, "Read error: the file was replaced while it was read");
            return;
        }
        yield();
    }
}

// Digests of other algorithms taken from the same read as the MD5: asked for, and filled once it ended.
struct Alongside {
    std::vector<Algorithm> algorithms;
    std::vector<std::string> digests;
};

std::int32_t hashFileBody(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                          const Yield& yield, const Progress& progress, const OpenFile& openFile,
                          Alongside* alongside) {
    // A nested digest may store its own block size; this call keeps the one it started with.
    const std::int64_t block = blockSize;
    if (block < 1)
        throw Md5Error(EINVAL, kHashFileSource, "Invalid block size: " + std::to_string(block));

    // Buffers of whole blocks, so a block never straddles two of them. Declared before the hash handles:
    // on every way out the hash object goes first, then the context, then the file.
    const std::int64_t bufferBytes = std::max<std::int64_t>(1, kReadBufferBytes / block) * block;
    const bool withOthers = alongside && !alongside->algorithms.empty();
    ReadAhead reader(opener(path, openFile), static_cast<std::size_t>(bufferBytes), kReadBuffers, withOthers ? 2 : 1);
    const std::uint64_t sizeEstimate = waitUntilOpen(reader, yield);

    HashHandles held(hashService);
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

    // The other algorithms take every buffer too, on the second core; declared after the reader, so on
    // every way out their thread has ended before the reader goes.
    std::optional<SecondHasher> others;
    if (withOthers)
        others.emplace(reader, 1, hashService, alongside->algorithms, yield, kHashFileSource);

    // The file is read to its end, whatever its size said: /proc and /sys files report 0 or a page.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0; // bytes in the buffer at hand
    std::size_t used = 0; // of which already hashed
    bool atEnd = false;
    // Has unhashed bytes at hand or knows the file ended; yields while the reader is not there yet.
    auto fetch = [&] {
        while (used == size && !atEnd) {
            size = used = 0;
            const ReadAhead::Next next = reader.next(data, size, kReaderWait);
            if (others)
                others->throwIfFailed();
            if (next == ReadAhead::Next::End)
                atEnd = true;
            else if (next == ReadAhead::Next::NotYet)
                yield();
        }
    };
    std::uint64_t done = 0;
    std::uint64_t told = 0;
    // One yield before each block; the loop runs at least once, so an empty file feeds one empty block.
    do {
        yield();
        fetch();
        const std::size_t chunk = std::min(static_cast<std::size_t>(block), size - used);
        if (!hashService.hashData(hash, data + used, chunk))
            throw Md5Error(2, kHashFileSource, "Can NOT Add this data to the hash");
        used += chunk;
        done += chunk;
        if (progress && done - told >= kProgressStep) {
            told = done;
            progress(done, sizeEstimate);
        }
        fetch();
    } while (used < size);

    throwIfChangedSinceOpen(reader, yield, kHashFileSource);
    if (progress && (told != done || done == 0))
        progress(done, sizeEstimate);
    if (others) {
        while (!others->waitUntilDone(kReaderWait))
            yield();
        alongside->digests = others->digests();
    }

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

// The digests of other algorithms alone: the calling thread waits for the second one, yielding every few
// milliseconds and telling progress.
std::vector<std::string> othersBody(const std::string& path, const std::vector<Algorithm>& algorithms,
                                    HashService& hashService, const Yield& yield, const Progress& progress,
                                    const OpenFile& openFile) {
    ReadAhead reader(opener(path, openFile), static_cast<std::size_t>(kReadBufferBytes), kReadBuffers);
    const std::uint64_t sizeEstimate = waitUntilOpen(reader, yield);
    SecondHasher hasher(reader, 0, hashService, algorithms, yield, kGetFileDigestsSource);
    std::uint64_t told = 0;
    for (;;) {
        yield();
        const bool done = hasher.waitUntilDone(kReaderWait);
        const std::uint64_t hashed = hasher.bytesHashed();
        if (progress && hashed - told >= kProgressStep) {
            told = hashed;
            progress(hashed, sizeEstimate);
        }
        if (done)
            break;
    }
    throwIfChangedSinceOpen(reader, yield, kGetFileDigestsSource);
    if (progress && (told != hasher.bytesHashed() || told == 0))
        progress(hasher.bytesHashed(), sizeEstimate);
    return hasher.digests();
}

std::int32_t hashFile(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                      const Yield& yield, const Progress& progress, const OpenFile& openFile, Alongside* alongside) {
    try {
        return hashFileBody(path, bytes, hashService, yield, progress, openFile, alongside);
    } catch (const Md5Error& error) {
        throw error.withSource(kHashFileSource);
    } catch (const std::bad_alloc&) {
        throw Md5Error(ENOMEM, kHashFileSource, std::strerror(ENOMEM));
    }
}

std::string md5HashCode(const std::string& path, std::int32_t blockSize, HashService& hashService, const Yield& yield,
                        const Progress& progress, const OpenFile& openFile, Alongside* alongside) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    try {
        basMD5::blockSize = blockSize;
        std::vector<std::uint8_t> bytes;
        const std::int32_t n = hashFile(path, bytes, hashService, yield, progress, openFile, alongside);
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

} // namespace

std::int32_t HashFile(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                      const Yield& yield, const Progress& progress, const OpenFile& openFile) {
    return hashFile(path, bytes, hashService, yield, progress, openFile, nullptr);
}

std::string GetFileMD5HashCode(const std::string& path, std::int32_t blockSize, HashService& hashService,
                               const Yield& yield, const Progress& progress, const OpenFile& openFile) {
    return md5HashCode(path, blockSize, hashService, yield, progress, openFile, nullptr);
}

std::vector<std::string> GetFileDigests(const std::string& path, const std::vector<Algorithm>& algorithms,
                                        std::int32_t blockSize, HashService& hashService, const Yield& yield,
                                        const Progress& progress, const OpenFile& openFile) {
    if (algorithms.empty())
        throw Md5Error(EINVAL, kGetFileDigestsSource, "No digest algorithm asked for");
    Alongside alongside;
    std::optional<std::size_t> md5At;
    for (std::size_t i = 0; i < algorithms.size(); ++i) {
        if (algorithms[i] == Algorithm::Md5 && !md5At)
            md5At = i;
        else
            alongside.algorithms.push_back(algorithms[i]);
    }
    std::vector<std::string> others;
    std::string md5;
    if (md5At) {
        md5 = md5HashCode(path, blockSize, hashService, yield, progress, openFile, &alongside);
        others = std::move(alongside.digests);
    } else {
        try {
            others = othersBody(path, alongside.algorithms, hashService, yield, progress, openFile);
        } catch (const Md5Error& error) {
            throw error.withSource(kGetFileDigestsSource);
        } catch (const std::bad_alloc&) {
            throw Md5Error(ENOMEM, kGetFileDigestsSource, std::strerror(ENOMEM));
        }
    }
    std::vector<std::string> digests;
    auto other = others.begin();
    for (std::size_t i = 0; i < algorithms.size(); ++i)
        digests.push_back(md5At && i == *md5At ? md5 : (other != others.end() ? *other++ : std::string()));
    return digests;
}

} // namespace basMD5

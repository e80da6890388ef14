#pragma once

#include "checksum/engine/Algorithm.h"
#include "checksum/engine/DigestCancelled.h"
#include "checksum/engine/FileSource.h"
#include "checksum/engine/HashService.h"
#include "checksum/engine/Md5Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The file digest: reads a file to its end, feeds it block by block to a hash service and writes the
// digest as hexadecimal text in capitals. Failures leave as Md5Error; a DigestCancelled thrown by the
// yield passes through unchanged after everything held is released.
//
// The file is read ahead on a thread of its own (ReadAhead), so the calling thread hashes and yields but
// never waits in a read: while the next data is not there it yields every few milliseconds. A file whose
// size or modification time changed while it was read gives a read error, never a digest (EIO, "Read error:
// the file changed while it was read"); so does one whose path names another file or none once it is read
// (ESTALE, "Read error: the file was replaced while it was read").
namespace basMD5 {

// The block size of the running digest; every GetFileMD5HashCode call stores its argument here.
extern std::int32_t blockSize;

// Called once per block and once per digest byte, and every few milliseconds while the data is still being
// read, so the caller's event loop keeps running.
using Yield = std::function<void()>;

// Told how far the digest has got as blocks are hashed, at most every 64 KiB or so: bytesDone so far and
// sizeEstimate, the file's size when it was opened (0 when unknown). The file is read to its end, so
// bytesDone may pass the estimate. Cheap to call; a caller that shows it limits how often.
using Progress = std::function<void(std::uint64_t bytesDone, std::uint64_t sizeEstimate)>;

// Opens the file to digest; empty: openFileSource, the system's files. Tests hand in sources of their own.
using OpenFile = std::function<std::unique_ptr<FileSource>(const std::string& path)>;

// The digest of the file at path (bytes in the local 8-bit encoding) as 2 capital hex digits per byte,
// or an empty text when the service computed the digest but reading it back failed.
std::string GetFileMD5HashCode(const std::string& path, std::int32_t blockSize, HashService& hashService,
                               const Yield& yield, const Progress& progress = {}, const OpenFile& openFile = {});

// Fills bytes with the digest and returns its length, or returns 0 (bytes untouched) when reading the
// digest back failed. Reads blocks of basMD5::blockSize bytes.
std::int32_t HashFile(const std::string& path, std::vector<std::uint8_t>& bytes, HashService& hashService,
                      const Yield& yield, const Progress& progress = {}, const OpenFile& openFile = {});

// The digests of the file at path for each of algorithms, in the order asked, as capital hex, from one
// read. With MD5 among them, the MD5 is computed exactly as GetFileMD5HashCode computes it (on the calling
// thread, in blocks of blockSize with a yield before each, the same progress and errors), and the others
// are hashed from the same buffers, whole, on a second thread; a buffer goes back to the reader once both
// are done with it. Without MD5 the calling thread only waits for the second one, yielding every few
// milliseconds and telling progress (blockSize is not used). A failure or a cancelling on either side
// ends both, a file that changed or was replaced while it was read gives an error and no digest, and the second thread
// has always ended when this returns. An empty text stands for a digest that could not be read back.
std::vector<std::string> GetFileDigests(const std::string& path, const std::vector<Algorithm>& algorithms,
                                        std::int32_t blockSize, HashService& hashService, const Yield& yield,
                                        const Progress& progress = {}, const OpenFile& openFile = {});

} // namespace basMD5

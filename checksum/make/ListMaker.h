#pragma once

#include "checksum/engine/Algorithm.h"
#include "checksum/make/ListFile.h"
#include "checksum/make/TreeWalk.h"
#include "checksum/pool/ListChecker.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// Makes a checksum list of files and folders: walks them (TreeWalk), hashes every file on the list
// checker's threads, and writes the list (ListFile) or one sidecar per file. Everything it reports is a
// code or a value; the words are the caller's.
namespace ListMaker {

enum class Format {
    Gnu,      // "digest  name", md5sum's own
    Tag,      // "SHA256 (name) = digest"
    Sidecars, // "<file>.sha256" beside each file, holding "digest  file"
};

struct Options {
    Algorithm algorithm = Algorithm::Sha256;
    Format format = Format::Gnu;
    // The list's path, or a folder to put it in under its default name. Empty: the list goes to outputFd
    // (standard output), its names relative to the current folder. Unused with sidecars.
    std::string output;
    int outputFd = 1;
    bool replace = false;               // an existing list (or sidecar) is replaced
    bool removeStaleSignatures = false; // and its detached signatures removed
    ListChecker::Options pool;          // workers 0: one per core the process may run on
    // Signing, by the caller, once every file is hashed and before anything is written. Inside: the list is
    // replaced by what sign gives (a clear-signed list, to the file or to outputFd); Beside: what sign gives
    // goes to LIST.asc, written with the list (both or neither; it needs output). When sign gives nothing,
    // nothing is written and the outcome is NotSigned. Unused with sidecars.
    enum class Signature { None, Inside, Beside };
    Signature signature = Signature::None;
    std::function<std::optional<std::string>(const std::string& text)> sign;
    // Called now and then while files are hashed, on the caller's thread.
    std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)> progress;
};

// A file that was walked but could not be hashed: it is not listed.
struct Unlisted {
    std::string path;    // as walked
    int errorNumber = 0; // the system's; 0 when the file changed while it was read
    bool changed = false;
};

struct Result {
    ListFile::Outcome outcome = ListFile::Outcome::WriteFailed;
    int errorNumber = 0;     // with WriteFailed
    std::string failedPath;  // the list or sidecar the outcome is about, when not Written
    std::string written;     // the list's path; empty with standard output or sidecars
    std::size_t listed = 0;  // files listed
    std::uint64_t bytes = 0; // bytes hashed
    std::vector<TreeWalk::Skipped> skipped;
    std::vector<TreeWalk::Unreadable> unreadable; // not even opened: dangling links, folders not read
    std::vector<Unlisted> unlisted;               // opened, but not read to the end
    bool replaced = false;
    std::vector<std::string> staleSignatures;   // left beside a replaced list
    std::vector<std::string> removedSignatures; // removed from beside it

    // md5sum's: 0 when the list was written with every file found, 1 otherwise.
    int exitStatus() const;
};

// The default name of a list: "MD5SUMS", "SHA1SUMS", "SHA256SUMS", ...
std::string defaultListName(Algorithm algorithm);
// The end of a sidecar's name: ".md5", ".sha256", ...
std::string sidecarSuffix(Algorithm algorithm);

Result make(const std::vector<std::string>& paths, const Options& options, std::stop_token stop = {});

} // namespace ListMaker

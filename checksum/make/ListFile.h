#pragma once

#include <stop_token>
#include <string>
#include <vector>

// Writing a list so that no one ever sees half of it, even after a kill: the text goes to a temporary
// file created new in the list's folder (with a name the walk skips), is synced, and is renamed over the
// list, whose folder is then synced. A list there is replaced only when asked, keeping its mode; a
// symbolic link in its place is never replaced.
namespace ListFile {

enum class Outcome {
    Written,
    Cancelled,   // stopped before the rename: nothing is left behind
    Exists,      // a list is there and replacing was not asked for
    IsLink,      // a symbolic link is there
    NotAFile,    // a folder or another special file is there
    WriteFailed, // errorNumber says why; nothing is left behind
    NotSigned,   // the list was to be signed and was not: nothing is written
};

struct Options {
    bool replace = false;
    // A replaced list's detached signatures (LIST.asc, LIST.sig) no longer sign it: remove them. When not
    // asked, they stay and are reported.
    bool removeStaleSignatures = false;
};

struct Result {
    Outcome outcome = Outcome::WriteFailed;
    int errorNumber = 0;
    bool replaced = false;                      // a list was there before
    std::vector<std::string> staleSignatures;   // beside the replaced list, left there
    std::vector<std::string> removedSignatures; // beside the replaced list, removed as asked
};

// What is there at path now, as the outcome writing it would meet: Written when nothing is in the way.
Outcome obstacle(const std::string& path, bool replace, int& errorNumber);

Result write(const std::string& path, const std::string& text, const Options& options, std::stop_token stop = {});

// Writes a list and its detached signature (signature, to path.asc) together: both are new, or neither is. Both
// are written to temporary files and synced first; then the signature is renamed into place (an old one kept
// under a temporary name), then the list. Should the list's rename fail, the old signature goes back. A
// replaced list's other signature (path.sig) no longer signs it and is treated as write() treats it.
Result writeWithSignature(const std::string& path, const std::string& text, const std::string& signature,
                          const Options& options, std::stop_token stop = {});

// Writes all of text to an open descriptor (standard output); false with errno on failure.
bool writeAll(int fd, const std::string& text);

} // namespace ListFile

#pragma once

#include "checksum/engine/Algorithm.h"

#include <cstdint>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The walk of the paths a list is made of: every regular file in them, folders recursively. A link to a
// file is listed under the link's name; a link to a folder is not followed, but a path given is followed
// even when it is a link. A folder seen before (by device and inode: a bind mount too) is not entered
// again. Names are relative to the list's folder, as `realpath --relative-to` gives them for the folder a
// file lies in, with the file's own name (a link's) last; they come sorted by their bytes.
namespace TreeWalk {

// Why something found was left out of the list.
enum class SkipReason {
    Special,      // a FIFO, a device or a socket
    LinkToFolder, // links to folders are not followed
    FolderSeen,   // a folder already walked, reached again
    TheList,      // the list being written, or its signature
    ChecksumList, // another checksum list, its signature, or a sidecar
    Temporary,    // a list half written, left by a run that was killed
};

struct Skipped {
    std::string path; // as walked: the path given, then the names below it
    SkipReason reason;
};

struct Unreadable {
    std::string path;
    int errorNumber = 0; // the system's: ENOENT for a dangling link, ELOOP for a looping one, EACCES ...
};

struct File {
    std::string name; // relative to the list's folder, as the list gives it
    std::string path; // as walked, for opening and for messages
    std::uint64_t size = 0;
};

using DeviceInode = std::pair<std::uint64_t, std::uint64_t>;

struct Options {
    std::string listFolder; // absolute, with no link in it (realpath)
    Algorithm algorithm = Algorithm::Sha256;
    // The list being written, by its name relative to listFolder (empty with standard output) and by the
    // device and inode it has now (that of standard output, or of the list about to be replaced).
    std::string listName;
    std::set<DeviceInode> listFiles;
};

struct Found {
    std::vector<File> files; // sorted by name, each name once
    std::vector<Skipped> skipped;
    std::vector<Unreadable> unreadable;
    bool stopped = false;
};

Found walk(const std::vector<std::string>& paths, const Options& options, std::stop_token stop = {});

// The name of a list half written: "." then the list's name, ".making-" and six letters or digits.
std::string temporaryName(std::string_view listName, std::string_view letters);
bool isTemporaryName(std::string_view name);

// The path of target relative to folder, both absolute and without links: "a/b", "../x/y".
std::string relativeTo(std::string_view folder, std::string_view target);

} // namespace TreeWalk

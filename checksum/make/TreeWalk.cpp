/*
 * Turns the given paths into a sorted list of files without duplicate names, along with what was
 * left out and why. walk hands the paths one by one to a Walker, which sorts out files from
 * folders and calls itself for subfolders. Two spellings travel together: the path as walked, for
 * system calls and messages, and an absolute one, from which the listed name is computed. The set
 * of folders seen is shared by all given paths, so a folder reached twice is entered once. A stop
 * request ends the walk early with what was found so far.
 */
#include "checksum/make/TreeWalk.h"
#include "checksum/engine/Ascii.h"
#include "checksum/lists/ListNames.h"
#include "checksum/make/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace TreeWalk {

namespace {

constexpr std::string_view makingMark = ".making-";

// Empty components are dropped: "/a//b/" gives "a" and "b". The views point into path, which must
// outlive them.
std::vector<std::string_view> parts(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The last part of a path, slashes at its end ignored.
std::string_view baseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

DeviceInode idOf(const struct stat& info) {
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

bool isChecksumListName(std::string_view name, Algorithm algorithm) {
    if (ListNames::isDroppedList(name))
        return true;
    // The size must exceed the suffix's, so a name that is nothing but the suffix does not match
    // here.
    for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
        if (name.size() > suffix.size() && Ascii::equalsIgnoringCase(name.substr(name.size() - suffix.size()), suffix))
            return true;
    return false;
}

// The name without the end a signature's name has (".asc", ".sig", ...), or nothing.
std::optional<std::string_view> signedName(std::string_view name) {
    if (!ListNames::isSignatureName(name))
        return std::nullopt;
    const std::size_t dot = name.rfind('.');
    // With the dot in front, as in ".asc", no name would be left before it.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    return name.substr(0, dot);
}

class Walker {
public:
    Walker(const Options& options, std::stop_token stop) : m_options(options), m_stop(std::move(stop)) {}

    void given(const std::string& path) {
        // stat follows links, so a given link to a folder is walked; folder uses lstat to tell
        // such links apart.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            m_found.unreadable.push_back({path, errno});
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            int error = 0;
            const std::string real = PathText::realPath(path, error);
            if (real.empty()) {
                m_found.unreadable.push_back({path, error});
                return;
            }
            if (!m_seen.insert(idOf(info)).second) {
                m_found.skipped.push_back({path, SkipReason::FolderSeen});
                return;
            }
            folder(path, real);
            return;
        }
        // Resolving the parent and not the path itself keeps a link's own name: for "d/link", d is
        // resolved and "link" is added unresolved.
        int error = 0;
        const std::string realParent = PathText::realPath(PathText::folderOf(path), error);
        if (realParent.empty()) {
            m_found.unreadable.push_back({path, error});
            return;
        }
        file(path, joined(realParent, baseName(path)), info);
    }

    Found take() { return std::move(m_found); }

private:
    // A file (or a link to one) whose absolute name, its folder's links resolved, is absolute.
    void file(const std::string& path, const std::string& absolute, const struct stat& info) {
        if (!S_ISREG(info.st_mode)) {
            m_found.skipped.push_back({path, SkipReason::Special});
            return;
        }
        const std::string name = relativeTo(m_options.listFolder, absolute);
        const std::string_view base = baseName(absolute);
        // The identity finds the list under another name, such as a hard link or a symbolic one,
        // since info describes the link's target. The name covers a list whose identity is not in
        // listFiles.
        if (m_options.listFiles.count(idOf(info)) || (!m_options.listName.empty() && name == m_options.listName)) {
            m_found.skipped.push_back({path, SkipReason::TheList});
            return;
        }
        if (!m_options.listName.empty()) {
            const auto signedOne = signedName(name);
            if (signedOne && *signedOne == m_options.listName) {
                m_found.skipped.push_back({path, SkipReason::TheList});
                return;
            }
        }
        // The first test that matches gives the reason, so the list being written is reported as
        // TheList even when its name is also a checksum list's.
        if (isTemporaryName(base)) {
            m_found.skipped.push_back({path, SkipReason::Temporary});
            return;
        }
        const auto signedOne = signedName(base);
        if (isChecksumListName(base, m_options.algorithm) ||
            (signedOne && isChecksumListName(*signedOne, m_options.algorithm))) {
            m_found.skipped.push_back({path, SkipReason::ChecksumList});
            return;
        }
        m_found.files.push_back({name, path, std::uint64_t(info.st_size)});
    }

    void folder(const std::string& path, const std::string& real) {
        if (m_stop.stop_requested()) {
            m_found.stopped = true;
            return;
        }
        DIR* dir = ::opendir(path.c_str());
        if (!dir) {
            m_found.unreadable.push_back({path, errno});
            return;
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
        std::vector<std::string> names;
        // readdir returns null both at the end and on an error, and errno alone tells them apart.
        // It is cleared before each call, as storing a name may have set it.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..")
                names.emplace_back(name);
            errno = 0;
        }
        // The names read before the error are still walked, though the folder is also reported.
        if (errno != 0)
            m_found.unreadable.push_back({path, errno});
        // Sorting makes the walk independent of the order the file system gives. That order
        // decides which of two ways to the same folder is entered and which is skipped.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (m_stop.stop_requested()) {
                m_found.stopped = true;
                return;
            }
            const std::string child = path == "." ? name : joined(path, name);
            // Needs no further realPath: real has no links, and folder is not called for a child
            // that is a link.
            const std::string absolute = joined(real, name);
            struct stat info {};
            if (::lstat(child.c_str(), &info) != 0) {
                m_found.unreadable.push_back({child, errno});
                continue;
            }
            if (S_ISLNK(info.st_mode)) {
                // Overwrites the link's own data, so file sees the type, size and identity of the
                // target.
                if (::stat(child.c_str(), &info) != 0) {
                    m_found.unreadable.push_back({child, errno}); // dangling or looping
                    continue;
                }
                if (S_ISDIR(info.st_mode)) {
                    m_found.skipped.push_back({child, SkipReason::LinkToFolder});
                    continue;
                }
                file(child, absolute, info);
            } else if (S_ISDIR(info.st_mode)) {
                // The folder is recorded before it is entered, so one that turns up again inside
                // itself ends the recursion.
                if (!m_seen.insert(idOf(info)).second) {
                    m_found.skipped.push_back({child, SkipReason::FolderSeen});
                    continue;
                }
                folder(child, absolute);
            } else {
                file(child, absolute, info);
            }
        }
    }

    // A reference, so the options must outlive the Walker; walk keeps both within one call.
    const Options& m_options;
    std::stop_token m_stop;
    std::set<DeviceInode> m_seen;
    Found m_found;
};

} // namespace

// Drops the common leading components, climbs once for each one left in folder, then descends.
// From "/a/b" to "/a/c/d", "a" is common, "b" gives "../", and the result is "../c/d".
std::string relativeTo(std::string_view folder, std::string_view target) {
    const auto from = parts(folder);
    const auto to = parts(target);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string path;
    for (std::size_t i = common; i < from.size(); ++i)
        path += "../";
    for (std::size_t i = common; i < to.size(); ++i) {
        path += to[i];
        if (i + 1 < to.size())
            path += '/';
    }
    if (path.empty())
        return ".";
    // A target above the folder leaves a slash at the end: from "/a/b" to "/a" the path is "../"
    // and becomes "..".
    if (path.back() == '/')
        path.pop_back();
    return path;
}

// "SHA256SUMS" with "aB3x9Z" gives ".SHA256SUMS.making-aB3x9Z". isTemporaryName recognises such
// names, so a change of form must be made in both.
std::string temporaryName(std::string_view listName, std::string_view letters) {
    std::string name = ".";
    name += listName;
    name += makingMark;
    name += letters;
    return name;
}

bool isTemporaryName(std::string_view name) {
    // The shortest match is 1 + 8 + 6 = 15 characters; the check also keeps the subtractions below
    // from wrapping around.
    if (name.size() < 1 + makingMark.size() + 6 || name.front() != '.')
        return false;
    const std::string_view letters = name.substr(name.size() - 6);
    if (name.substr(name.size() - 6 - makingMark.size(), makingMark.size()) != makingMark)
        return false;
    return std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

Found walk(const std::vector<std::string>& paths, const Options& options, std::stop_token stop) {
    Walker walker(options, stop);
    for (const std::string& path : paths) {
        if (stop.stop_requested())
            break;
        walker.given(path);
    }
    Found found = walker.take();
    // A stop that came before a path was handed over has not been noted by the Walker.
    if (stop.stop_requested())
        found.stopped = true;
    // std::unique removes equal neighbours only, so the sort must come first. One file can come
    // twice, for instance given by itself and again through its folder.
    std::sort(found.files.begin(), found.files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    found.files.erase(std::unique(found.files.begin(), found.files.end(),
                                  [](const File& a, const File& b) { return a.name == b.name; }),
                      found.files.end());
    return found;
}

} // namespace TreeWalk

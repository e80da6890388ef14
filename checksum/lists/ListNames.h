#pragma once

#include "checksum/engine/Algorithm.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which file names are those of checksum lists. Three reaches, each inside the next, all made from the
// algorithm table's list names:
//   the desktop's MIME type for lists (mimeGlobs): names that say their algorithm, "MD5SUMS", "sha256sum.txt",
//     "a.iso.sha384", "a.iso.md5sum" ... in any case, and "*CHECKSUM", "*CHECKSUMS" in capitals;
//   a file dropped on the window as a list (isDroppedList): those, and names ending in "checksum",
//     "checksums", "checksum.txt" or "checksums.txt" in any case ("release_checksums.txt");
//   the lists read beside a file (isReadBeside): those, and every name holding "checksum" in any case.
// The MIME type names a file for every program on the desktop, so it stays the narrowest: "*checksum*"
// would claim checksum.c. A signature (isSignatureName) is never a list.
namespace ListNames {

// The algorithm a list's name gives ("MD5SUMS", "sha256sum.txt", "a.iso.sha512", "SHA1SUMS.txt"; any case),
// or nothing ("CHECKSUM", "notes.txt").
std::optional<Algorithm> algorithmOfName(std::string_view listName);
// The file a sidecar's name names: "a.iso" for "a.iso.md5" or "a.iso.sha256sum"; nothing for other names,
// ".md5" among them.
std::optional<std::string> sidecarTarget(std::string_view listName);
// Whether the name is that of a signature, which is never a list (".asc", ".sig", ".gpg", ".sign").
bool isSignatureName(std::string_view name);

// A glob of the MIME type, as shared-mime-info reads it: a whole name, or "*" then the end of a name; in any
// ASCII case unless caseSensitive.
struct Glob {
    std::string pattern;
    bool caseSensitive = false;
};
std::vector<Glob> mimeGlobs();
bool matches(const Glob& glob, std::string_view name);

// The three reaches, narrowest first.
bool isMimeList(std::string_view name);
bool isDroppedList(std::string_view name);
bool isReadBeside(std::string_view name);

} // namespace ListNames

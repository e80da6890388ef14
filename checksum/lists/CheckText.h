#pragma once

#include "checksum/engine/Algorithm.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the text in the check field says, however it got there (typed, pasted, dropped, on the clipboard at
// start-up): blanks, tabs and line breaks around it are ignored, and the no-break and zero-width spaces web
// pages copy with a digest; hex in groups, or in pairs joined by colons ("d4:1d:8c:…"), is one digest; a
// labelled digest ("SHA256: <hex>", "sha256:<hex>", "SHA-256 checksum: <hex>", "MD5 = <hex>", "md5sum: <hex>";
// Algorithms::fromLabel) is that algorithm's digest of the first file; a checksum line, or a whole pasted list,
// gives the digests of every line that names the first file.
namespace CheckText {

struct Reading {
    enum class Kind {
        Empty,     // nothing but blanks and line breaks
        Digest,    // lines hold the digests to check; digest and algorithm, the first of them
        OtherFile, // a checksum line for another file: otherName
        Text,      // anything else: compared as text
        // A label names an algorithm whose digests are not as long as the one after it: algorithm, the
        // label's; digest and line, the line's.
        NotOfAlgorithm,
    };
    // One digest the text gives for the file.
    struct Line {
        std::string digest;                 // lower-case hex
        std::optional<Algorithm> algorithm; // from the line's tag, else from the digest's length
        bool algorithmNamed = false;        // a tag or a label gave the algorithm
        int line = 0;                       // its line in the text; 0 for a digest alone
    };
    Kind kind = Kind::Empty;
    std::string digest;                 // Digest: lower-case hex; Text: the text without the blanks around it
    std::optional<Algorithm> algorithm; // Digest: from the line's tag, else from the digest's length
    bool algorithmNamed = false;        // Digest: a tag or a label gave the algorithm
    std::string otherName;              // OtherFile: the name the line gives
    int line = 0;                       // Digest, OtherFile from a checksum line: its line in the text
    // Digest: every line that names the file, in the text's order (one for a digest alone), so a text with
    // a right and a wrong line for the file is never taken for its first line alone.
    std::vector<Line> lines;
};

// Whether two names are one file's; ASCII letters in any case when not given.
using SameName = std::function<bool(std::string_view, std::string_view)>;

// The text without blanks, tabs, line breaks, no-break and zero-width spaces around it.
std::string_view trim(std::string_view text);
// A name's last component, after the last "/" or "\".
std::string_view lastComponent(std::string_view name);

// Reads text for the file named firstFileName (its last path component). A line names the file when its
// name's last component is firstFileName by sameName.
Reading read(std::string_view text, std::string_view firstFileName, const SameName& sameName = {});

} // namespace CheckText

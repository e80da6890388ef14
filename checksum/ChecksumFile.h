#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Checksum files as download sites publish them beside their files, in the two common forms:
//   GNU  "<digest>  <name>", "<digest> *<name>" (binary mode), a leading "\" when the name is escaped;
//   BSD  "MD5 (<name>) = <digest>".
// Names are relative to the checksum file's folder. Only MD5 entries (32 hex digits) count; any other
// line is skipped.
namespace ChecksumFile {

// The largest checksum file read; a larger one is not a checksum file beside a download.
constexpr std::uintmax_t maxBytes = 1024 * 1024;

struct Entry {
    std::string digest; // 32 hex digits, as written
    int line = 0;       // 1-based
};

// One line of a checksum file (without its line break) split into digest and name, or nothing when
// the line is no MD5 entry.
struct ParsedLine {
    std::string digest;
    std::string name;
};
std::optional<ParsedLine> parseLine(std::string_view line);

// The first entry of contents (a checksum file lying in folder) that names the file at target.
std::optional<Entry> findEntry(std::string_view contents, const std::filesystem::path& folder,
                               const std::filesystem::path& target);

} // namespace ChecksumFile

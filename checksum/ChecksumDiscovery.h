#pragma once

#include "checksum/ChecksumFile.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Finding a file's digest in the checksum files that lie beside it. Only reads; never writes.
namespace ChecksumDiscovery {

// How many checksum files one search opens at most.
constexpr int maxFilesTried = 4;

// Of a folder's entry names, those that may be checksum files for the file named fileName, in the
// order they are tried: "<file>.md5", "<file>.md5sum", "MD5SUMS", "md5sums", "md5sum.txt",
// "MD5SUMS.txt", then any other "*.md5". Letter case does not matter; among names that differ only
// in case, the one spelt as listed comes first. fileName itself is never a candidate.
std::vector<std::string> candidates(const std::vector<std::string>& names, std::string_view fileName);

// What reading one checksum file for one target gave.
struct Lookup {
    enum Status { Found, NoEntry, Unreadable, TooLarge };
    Status status = Unreadable;
    ChecksumFile::Entry entry; // when Found
};

// Looks up target in the checksum file at checksumFile (names in it are relative to its folder).
Lookup lookUp(const std::filesystem::path& checksumFile, const std::filesystem::path& target);

struct Found {
    std::filesystem::path checksumFile;
    ChecksumFile::Entry entry;
};

// The first entry naming target in the checksum files beside it. Files that cannot be read or hold
// no entry for target are passed over. Stops early, finding nothing, once stop is requested.
std::optional<Found> findBeside(const std::filesystem::path& target, std::stop_token stop = {});

} // namespace ChecksumDiscovery

/*
 * Finds a digest for a target by listing its folder, ranking the entry names and reading the
 * best-ranked ones until one holds an entry for it. findBeside drives the search: candidates
 * filters and orders the bare names, then lookUp reads one file and passes its text to
 * ChecksumFile::findEntry. Filesystem errors come back as an empty result or a status, and no
 * state is kept between calls.
 */
#include "checksum/ChecksumDiscovery.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <tuple>

namespace ChecksumDiscovery {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The strict comparison demands something before the suffix, so a file named just ".md5" does
    // not match.
    return text.size() > suffix.size() && equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

std::vector<std::string> candidates(const std::vector<std::string>& names, std::string_view fileName) {
    const std::string file(fileName);
    const std::array<std::string, 6> listed{file + ".md5", file + ".md5sum", "MD5SUMS",
                                            "md5sums",     "md5sum.txt",     "MD5SUMS.txt"};
    constexpr int kNone = static_cast<int>(listed.size());
    // Sort key: the first listed name it matches in any case, the listed name it matches exactly, the name.
    std::vector<std::tuple<int, int, std::string>> ranked;
    for (const std::string& name : names) {
        if (name == fileName)
            continue;
        int group = kNone;
        // "MD5SUMS" and "md5sums" both match indexes 2 and 3 when case is ignored, so both get
        // group 2; exact then puts "MD5SUMS" (2) before "md5sums" (3), and "Md5Sums" (6, no exact
        // match) last.
        int exact = kNone;
        for (int i = 0; i < kNone; ++i) {
            if (!equalsIgnoringCase(name, listed[i]))
                continue;
            group = std::min(group, i);
            if (name == listed[i])
                exact = std::min(exact, i);
        }
        // Other "*.md5" names keep group 6, which sorts them after every listed name and by name
        // among themselves.
        if (group == kNone && !endsWithIgnoringCase(name, ".md5"))
            continue;
        ranked.emplace_back(group, exact, name);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> ordered;
    ordered.reserve(ranked.size());
    for (auto& entry : ranked)
        ordered.push_back(std::move(std::get<2>(entry)));
    return ordered;
}

Lookup lookUp(const std::filesystem::path& checksumFile, const std::filesystem::path& target) {
    std::error_code error;
    // Only a regular file is opened: a pipe or device of that name would never end.
    if (!std::filesystem::is_regular_file(checksumFile, error))
        return {Lookup::Unreadable, {}};
    const std::uintmax_t size = std::filesystem::file_size(checksumFile, error);
    if (error)
        return {Lookup::Unreadable, {}};
    if (size > ChecksumFile::maxBytes)
        return {Lookup::TooLarge, {}};
    std::ifstream in(checksumFile, std::ios::binary);
    if (!in)
        return {Lookup::Unreadable, {}};
    // The file may have grown since its size was read; read one byte more than allowed to notice.
    std::string contents(ChecksumFile::maxBytes + 1, '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here, so
    // only badbit counts as a read error.
    if (in.bad())
        return {Lookup::Unreadable, {}};
    contents.resize(static_cast<std::size_t>(in.gcount()));
    if (contents.size() > ChecksumFile::maxBytes)
        return {Lookup::TooLarge, {}};
    std::optional<ChecksumFile::Entry> entry = ChecksumFile::findEntry(contents, checksumFile.parent_path(), target);
    if (!entry)
        return {Lookup::NoEntry, {}};
    return {Lookup::Found, std::move(*entry)};
}

std::optional<Found> findBeside(const std::filesystem::path& target, std::stop_token stop) {
    std::filesystem::path folder = target.parent_path();
    // A bare name such as "a.iso" has no parent, and an empty path cannot be iterated. The added
    // "." does no harm later, as findEntry normalizes "./a.iso" to "a.iso" before comparing.
    if (folder.empty())
        folder = ".";
    std::vector<std::string> names;
    std::error_code error;
    // A listing error ends the loop without throwing, and the names gathered so far are still
    // tried.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (stop.stop_requested())
            return std::nullopt;
        names.push_back(it->path().filename().string());
    }
    const std::vector<std::string> ordered = candidates(names, target.filename().string());
    // Unreadable and oversized files use up tries too.
    const std::size_t tried = std::min<std::size_t>(ordered.size(), maxFilesTried);
    for (std::size_t i = 0; i < tried && !stop.stop_requested(); ++i) {
        const std::filesystem::path checksumFile = folder / ordered[i];
        Lookup lookup = lookUp(checksumFile, target);
        if (lookup.status == Lookup::Found)
            return Found{checksumFile, std::move(lookup.entry)};
    }
    return std::nullopt;
}

} // namespace ChecksumDiscovery

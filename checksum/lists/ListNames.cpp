/*
 * Judges a file by its name alone, without opening it. The algorithm table supplies the list names
 * and suffixes, so an entry added there reaches the globs, the lookups and the two wider tests
 * together. The MIME test builds the globs and matches against them, while the wider tests go
 * through algorithmOfName and add their own check for "checksum". Nothing is kept between calls,
 * so their order does not matter.
 */
#include "checksum/lists/ListNames.h"

#include "checksum/engine/Ascii.h"

#include <algorithm>

namespace ListNames {

namespace {

// Each of kDroppedEnds holds this word, which keeps dropped lists within those read beside a file;
// an end without it would break that nesting.
constexpr std::string_view kChecksum = "checksum";
// The ends of names the MIME type claims in capitals only: "Fedora-39-x86_64-CHECKSUM".
constexpr std::string_view kCapitalEnds[] = {"CHECKSUM", "CHECKSUMS"};
// The ends of names a drop takes as lists in any case.
constexpr std::string_view kDroppedEnds[] = {"checksum", "checksums", "checksum.txt", "checksums.txt"};

} // namespace

std::optional<Algorithm> algorithmOfName(std::string_view listName) {
    for (const Algorithm algorithm : Algorithms::all) {
        for (const std::string& name : Algorithms::listNames(algorithm))
            if (Ascii::equalsIgnoringCase(listName, name))
                return algorithm;
        // ".md5" alone too: a list of MD5 digests for no file of its own.
        for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
            if (Ascii::endsWithIgnoringCase(listName, suffix))
                return algorithm;
    }
    return std::nullopt;
}

std::optional<std::string> sidecarTarget(std::string_view listName) {
    for (const Algorithm algorithm : Algorithms::all) {
        // The size test leaves out a bare ".md5", whose target would be an empty name; "a.iso.md5"
        // (9 bytes) less ".md5" (4) gives "a.iso".
        for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
            if (listName.size() > suffix.size() && Ascii::endsWithIgnoringCase(listName, suffix))
                return std::string(listName.substr(0, listName.size() - suffix.size()));
    }
    return std::nullopt;
}

bool isSignatureName(std::string_view name) {
    constexpr std::string_view suffixes[] = {".asc", ".sig", ".gpg", ".sign"};
    return std::any_of(std::begin(suffixes), std::end(suffixes),
                       [name](std::string_view suffix) { return Ascii::endsWithIgnoringCase(name, suffix); });
}

std::vector<Glob> mimeGlobs() {
    std::vector<Glob> globs;
    for (const Algorithm algorithm : Algorithms::all) {
        for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
            globs.push_back({"*" + suffix});
        for (const std::string& name : Algorithms::listNames(algorithm))
            globs.push_back({name});
    }
    for (const std::string_view end : kCapitalEnds)
        globs.push_back({"*" + std::string(end), true});
    return globs;
}

bool matches(const Glob& glob, std::string_view name) {
    std::string_view pattern = glob.pattern;
    const bool anyStart = !pattern.empty() && pattern.front() == '*';
    if (anyStart)
        pattern.remove_prefix(1);
    // Must come before the substr below: with a name shorter than the pattern the unsigned
    // subtraction would wrap and substr would throw. Without "*" the sizes must be equal, so the
    // end compared is the whole name.
    if (anyStart ? name.size() < pattern.size() : name.size() != pattern.size())
        return false;
    const std::string_view end = name.substr(name.size() - pattern.size());
    return glob.caseSensitive ? end == pattern : Ascii::equalsIgnoringCase(end, pattern);
}

bool isMimeList(std::string_view name) {
    const std::vector<Glob> globs = mimeGlobs();
    return std::any_of(globs.begin(), globs.end(), [name](const Glob& glob) { return matches(glob, name); });
}

bool isDroppedList(std::string_view name) {
    if (isSignatureName(name))
        return false;
    return algorithmOfName(name) ||
           std::any_of(std::begin(kDroppedEnds), std::end(kDroppedEnds),
                       [name](std::string_view end) { return Ascii::endsWithIgnoringCase(name, end); });
}

bool isReadBeside(std::string_view name) {
    // Tested first because "checksums.txt.asc" holds "checksum" and would otherwise be read as a
    // list.
    if (isSignatureName(name))
        return false;
    return algorithmOfName(name) || Ascii::findIgnoringCase(name, kChecksum) != std::string_view::npos;
}

} // namespace ListNames

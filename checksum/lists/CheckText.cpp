#include "checksum/lists/CheckText.h"

#include "checksum/engine/Ascii.h"
#include "checksum/engine/DigestText.h"
#include "checksum/lists/ListReader.h"

#include <algorithm>

namespace CheckText {

namespace {

// How many bytes of text at `at` are one blank: a space, a tab, a line break, or a blank web pages copy
// with a digest (a no-break space, a zero-width space, a byte order mark); 0 for any other byte.
std::size_t blankAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        return 1;
    for (const std::string_view wide : {"\xC2\xA0", "\xE2\x80\x8B", "\xEF\xBB\xBF"})
        if (text.substr(at, wide.size()) == wide)
            return wide.size();
    return 0;
}

// Hex digits in groups separated by blanks, or in pairs joined by colons ("d4:1d:8c:…"), joined in lower
// case; nothing when the text holds anything else.
std::optional<std::string> digitsOf(std::string_view text) {
    std::string digits;
    int colons = 0;
    std::size_t pair = 0; // digits since the last colon, blanks aside
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t blank = blankAt(text, at)) {
            at += blank;
            continue;
        }
        const char c = text[at++];
        if (c == ':') {
            if (pair != 2)
                return std::nullopt;
            ++colons;
            pair = 0;
            continue;
        }
        if (!DigestText::isHexDigit(c))
            return std::nullopt;
        digits += Ascii::toLower(c);
        ++pair;
    }
    if (colons > 0 && pair != 2)
        return std::nullopt;
    return digits;
}

// A digest as web pages and release notes label it: "SHA256: <hex>", "sha256:<hex>", "MD5 = <hex>",
// "SHA-256 checksum: <hex>" (Algorithms::fromLabel).
struct Labelled {
    Algorithm algorithm;
    std::string digits;
};
std::optional<Labelled> labelled(std::string_view line) {
    const std::size_t separator = line.find_first_of(":=");
    if (separator == std::string_view::npos)
        return std::nullopt;
    const std::optional<Algorithm> algorithm = Algorithms::fromLabel(trim(line.substr(0, separator)));
    if (!algorithm)
        return std::nullopt;
    std::optional<std::string> digits = digitsOf(line.substr(separator + 1));
    if (!digits || digits->empty())
        return std::nullopt;
    return Labelled{*algorithm, std::move(*digits)};
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && blankAt(text, 0) != 0)
        text.remove_prefix(blankAt(text, 0));
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        for (std::size_t width = 1; width <= 3 && width <= text.size(); ++width) {
            if (blankAt(text, text.size() - width) == width) {
                text.remove_suffix(width);
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

std::string_view lastComponent(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

Reading read(std::string_view text, std::string_view firstFileName, const SameName& sameName) {
    Reading reading;
    text = trim(text);
    if (text.empty())
        return reading;

    // A digest, whole or in groups, when its length is one an algorithm has.
    if (std::optional<std::string> digits = digitsOf(text)) {
        if (const std::optional<Algorithm> algorithm = Algorithms::fromHexLength(digits->size())) {
            reading.kind = Reading::Kind::Digest;
            reading.digest = std::move(*digits);
            reading.algorithm = algorithm;
            reading.lines.push_back({reading.digest, algorithm, false, 0});
            return reading;
        }
    }

    // Labelled digests are the file's; the other lines are read as checksum lines, keeping their numbers.
    std::vector<Reading::Line> found;
    std::string rest;
    int number = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (std::optional<Labelled> label = labelled(line)) {
            if (label->digits.size() != static_cast<std::size_t>(Algorithms::hexLength(label->algorithm))) {
                // A label and a length that disagree: no digest of that algorithm, whatever else the text says.
                reading.kind = Reading::Kind::NotOfAlgorithm;
                reading.digest = std::move(label->digits);
                reading.algorithm = label->algorithm;
                reading.algorithmNamed = true;
                reading.line = number;
                return reading;
            }
            found.push_back({std::move(label->digits), label->algorithm, true, number});
            rest += '\n';
        } else {
            rest.append(line);
            rest += '\n';
        }
    }

    // A checksum line, or a whole list: the lines that name the first file.
    ChecksumList::Reader lines;
    lines.feed(rest);
    lines.finish();
    const std::vector<ListEntry>& entries = lines.entries();
    const auto names = [&](const ListEntry& entry) {
        const std::string_view name = lastComponent(entry.name);
        return sameName ? sameName(name, firstFileName) : Ascii::equalsIgnoringCase(name, firstFileName);
    };
    for (const ListEntry& entry : entries)
        if (names(entry))
            found.push_back({entry.digest, entry.algorithm, entry.algorithmNamed, entry.line});
    std::stable_sort(found.begin(), found.end(),
                     [](const Reading::Line& a, const Reading::Line& b) { return a.line < b.line; });
    if (!found.empty()) {
        const Reading::Line& first = found.front();
        reading.kind = Reading::Kind::Digest;
        reading.digest = first.digest;
        reading.algorithm = first.algorithm;
        reading.algorithmNamed = first.algorithmNamed;
        reading.line = first.line;
        reading.lines = std::move(found);
        return reading;
    }
    if (!entries.empty()) {
        reading.kind = Reading::Kind::OtherFile;
        reading.otherName = entries.front().name;
        reading.line = entries.front().line;
        return reading;
    }

    reading.kind = Reading::Kind::Text;
    reading.digest = std::string(text);
    return reading;
}

} // namespace CheckText

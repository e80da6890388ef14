#include "checksum/lists/CheckText.h"

#include "checksum/engine/Ascii.h"
#include "checksum/engine/DigestText.h"
#include "checksum/lists/ListReader.h"

#include <algorithm>

namespace CheckText {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Hex digits in groups separated by blanks, tabs or line breaks, joined in lower case.
std::optional<std::string> hexGroups(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (!DigestText::isHexDigit(c))
            return std::nullopt;
        digits += Ascii::toLower(c);
    }
    return digits;
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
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
    std::optional<std::string> digits = hexGroups(text);
    if (digits) {
        if (const std::optional<Algorithm> algorithm = Algorithms::fromHexLength(digits->size())) {
            reading.kind = Reading::Kind::Digest;
            reading.digest = std::move(*digits);
            reading.algorithm = algorithm;
            reading.lines.push_back({reading.digest, algorithm, false, 0});
            return reading;
        }
    }

    // A checksum line, or a whole list: the lines that name the first file.
    ChecksumList::Reader lines;
    lines.feed(text);
    lines.finish();
    const std::vector<ListEntry>& entries = lines.entries();
    if (!entries.empty()) {
        const auto names = [&](const ListEntry& entry) {
            const std::string_view name = lastComponent(entry.name);
            return sameName ? sameName(name, firstFileName) : Ascii::equalsIgnoringCase(name, firstFileName);
        };
        for (const ListEntry& entry : entries)
            if (names(entry))
                reading.lines.push_back({entry.digest, entry.algorithm, entry.algorithmNamed, entry.line});
        if (!reading.lines.empty()) {
            const Reading::Line& first = reading.lines.front();
            reading.kind = Reading::Kind::Digest;
            reading.digest = first.digest;
            reading.algorithm = first.algorithm;
            reading.algorithmNamed = first.algorithmNamed;
            reading.line = first.line;
        } else {
            reading.kind = Reading::Kind::OtherFile;
            reading.otherName = entries.front().name;
            reading.line = entries.front().line;
        }
        return reading;
    }

    reading.kind = Reading::Kind::Text;
    reading.digest = std::string(text);
    return reading;
}

} // namespace CheckText

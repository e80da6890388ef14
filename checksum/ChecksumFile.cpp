#include "checksum/ChecksumFile.h"
#include "checksum/DigestText.h"

#include <algorithm>

namespace ChecksumFile {

namespace {

constexpr std::size_t kDigestLength = 32;

bool isDigest(std::string_view text) {
    return DigestText::isHexDigest(text, kDigestLength);
}

// Undoes the escaping of a name on a line that starts with "\": "\\" is a backslash, "\n" a line
// break, "\r" a carriage return. Any other backslash makes the line malformed.
std::optional<std::string> unescape(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            out += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// "MD5 (<name>) = <digest>"; also "MD5(<name>)= <digest>" as some tools write it.
std::optional<ParsedLine> parseBsd(std::string_view line) {
    std::string_view rest = line.substr(3);
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.size() <= kDigestLength + 1 || rest.front() != '(')
        return std::nullopt;
    const std::string_view digest = rest.substr(rest.size() - kDigestLength);
    rest = rest.substr(1, rest.size() - 1 - kDigestLength);
    // The name ends at the last ") = ", so a name may hold parentheses of its own.
    for (std::string_view separator : {") = ", ")= "}) {
        if (rest.size() > separator.size() && rest.substr(rest.size() - separator.size()) == separator) {
            if (!isDigest(digest))
                return std::nullopt;
            return ParsedLine{std::string(digest), std::string(rest.substr(0, rest.size() - separator.size()))};
        }
    }
    return std::nullopt;
}

// "<digest>  <name>" (text mode), "<digest> *<name>" (binary mode), or "<digest> <name>".
std::optional<ParsedLine> parseGnu(std::string_view line) {
    if (line.size() < kDigestLength + 2 || !isDigest(line.substr(0, kDigestLength)) || line[kDigestLength] != ' ')
        return std::nullopt;
    std::string_view name = line.substr(kDigestLength + 1);
    if (name.front() == ' ' || name.front() == '*')
        name.remove_prefix(1);
    if (name.empty())
        return std::nullopt;
    return ParsedLine{std::string(line.substr(0, kDigestLength)), std::string(name)};
}

} // namespace

std::optional<ParsedLine> parseLine(std::string_view line) {
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    std::optional<ParsedLine> parsed = line.substr(0, 3) == "MD5" ? parseBsd(line) : parseGnu(line);
    if (parsed && escaped) {
        std::optional<std::string> name = unescape(parsed->name);
        if (!name)
            return std::nullopt;
        parsed->name = std::move(*name);
    }
    return parsed;
}

std::optional<Entry> findEntry(std::string_view contents, const std::filesystem::path& folder,
                               const std::filesystem::path& target) {
    // A byte order mark, as editors on other systems write one, is not part of the first line.
    if (contents.substr(0, 3) == "\xEF\xBB\xBF")
        contents.remove_prefix(3);
    const std::filesystem::path wanted = target.lexically_normal();
    int number = 0;
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::optional<ParsedLine> parsed = parseLine(line);
        if (parsed && (folder / parsed->name).lexically_normal() == wanted)
            return Entry{parsed->digest, number};
    }
    return std::nullopt;
}

} // namespace ChecksumFile

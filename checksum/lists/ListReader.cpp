#include "checksum/lists/ListReader.h"

#include "checksum/engine/Ascii.h"
#include "checksum/engine/DigestText.h"
#include "checksum/engine/FileSource.h"
#include "checksum/engine/Md5Error.h"
#include "checksum/lists/ListNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ChecksumList {

namespace {

constexpr std::string_view kBeginSigned = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kBeginSignature = "-----BEGIN PGP SIGNATURE-----";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isArmourSpace(char c) {
    return isBlank(c) || c == '\r';
}

// Whether the text made of first then second is header at its start followed only by spaces, tabs or
// carriage returns: an armour line as GnuPG reads it. In two parts for a line too long to be kept whole.
bool isArmourLine(std::string_view first, std::string_view second, std::string_view header) {
    if (first.size() + second.size() < header.size())
        return false;
    for (std::size_t i = 0; i < first.size() + second.size(); ++i) {
        const char c = i < first.size() ? first[i] : second[i - first.size()];
        if (i < header.size() ? c != header[i] : !isArmourSpace(c))
            return false;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimLeadingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trimTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Hex digits in groups separated by blanks ("D4 1D 8C D9  8F 00"), joined in lower case; nothing when
// the text holds anything else or no digit at all.
std::optional<std::string> hexGroups(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (!DigestText::isHexDigit(c))
            return std::nullopt;
        digits += Ascii::toLower(c);
    }
    if (digits.empty())
        return std::nullopt;
    return digits;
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

// One entry as a line gives it, before the algorithm is settled.
struct Parsed {
    std::string_view name;
    std::string_view hex;
    std::optional<Algorithm> tag;
};

// "SHA256 (<name>) = <hex>", "MD5(<name>)= <hex>". The name ends at the last ") = ", so it may hold
// parentheses of its own.
std::optional<Parsed> parseTagged(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] != ' ' && line[i] != '(')
        ++i;
    const std::optional<Algorithm> tag = Algorithms::fromTag(line.substr(0, i));
    if (!tag)
        return std::nullopt;
    std::string_view rest = line.substr(i);
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '(')
        return std::nullopt;
    rest = trimTrailingBlanks(rest.substr(1));
    std::size_t digits = 0;
    while (digits < rest.size() && DigestText::isHexDigit(rest[rest.size() - 1 - digits]))
        ++digits;
    if (digits == 0)
        return std::nullopt;
    const std::string_view hex = rest.substr(rest.size() - digits);
    const std::string_view before = rest.substr(0, rest.size() - digits);
    for (std::string_view separator : {") = ", ")= "}) {
        if (before.size() > separator.size() && before.substr(before.size() - separator.size()) == separator)
            return Parsed{before.substr(0, before.size() - separator.size()), hex, tag};
    }
    return std::nullopt;
}

// "<hex>  <name>" (text mode), "<hex> *<name>" (binary mode), or "<hex> <name>"; a tab may stand for the
// first blank, as md5sum -c reads it.
std::optional<Parsed> parseGnu(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && DigestText::isHexDigit(line[digits]))
        ++digits;
    if (!Algorithms::fromHexLength(digits) || digits >= line.size() || !isBlank(line[digits]))
        return std::nullopt;
    std::string_view name = line.substr(digits + 1);
    if (!name.empty() && (name.front() == ' ' || name.front() == '*'))
        name.remove_prefix(1);
    if (name.empty())
        return std::nullopt;
    return Parsed{name, line.substr(0, digits), std::nullopt};
}

// "MD5 hash of C:\downloads\a.iso:" (also "... hash of file ..."): the header of the Windows hashing
// command's output. Gives the tag and the path's last component.
std::optional<std::pair<Algorithm, std::string_view>> parseHashOfHeader(std::string_view line) {
    line = trimTrailingBlanks(line);
    if (line.empty() || line.back() != ':')
        return std::nullopt;
    line.remove_suffix(1);
    constexpr std::string_view kHashOf = " hash of ";
    const std::size_t at = Ascii::findIgnoringCase(line, kHashOf);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::optional<Algorithm> tag = Algorithms::fromTag(line.substr(0, at));
    if (!tag)
        return std::nullopt;
    std::string_view path = line.substr(at + kHashOf.size());
    if (Ascii::startsWithIgnoringCase(path, "file "))
        path.remove_prefix(5);
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (path.empty())
        return std::nullopt;
    return std::pair{*tag, path};
}

// "<name>: D4 1D 8C ..." or "<name>:" alone (a long name, its hex on the lines below). The name ends at
// the first colon after which only hex groups follow.
std::optional<std::pair<std::string_view, std::string>> parseGroupedHead(std::string_view line) {
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        if (colon == 0)
            continue;
        const std::string_view rest = line.substr(colon + 1);
        if (trimBlanks(rest).empty())
            return std::pair{line.substr(0, colon), std::string()};
        if (std::optional<std::string> digits = hexGroups(rest))
            return std::pair{line.substr(0, colon), std::move(*digits)};
    }
    return std::nullopt;
}

} // namespace

bool isClearSignedHeader(std::string_view line) {
    return isArmourLine(line, {}, kBeginSigned);
}

bool names(const ListEntry& entry, const std::filesystem::path& folder, const std::filesystem::path& target) {
    return (folder / entry.name).lexically_normal() == target.lexically_normal();
}

struct Reader::State {
    std::optional<Algorithm> named;
    std::optional<std::string> sidecar;
    std::function<bool(const ListEntry&)> keep;

    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };
    Encoding encoding = Encoding::Unknown;
    std::string head;    // the first bytes, until they tell the encoding
    int oddByte = -1;    // UTF-16: the first byte of a code unit still to complete
    char16_t high = 0;   // UTF-16: a high surrogate waiting for its partner
    std::string decoded; // UTF-16: one piece decoded to UTF-8

    std::string line;
    bool tooLong = false;        // the line being read is over the limit and skipped
    std::string_view longArmour; // its armour header when it is one followed only by spaces (an armour line)
    int lineNumber = 0;          // lines ended so far
    int longLines = 0;

    enum class Armour { Outside, Headers, Signed };
    Armour armour = Armour::Outside;
    bool clearSigned = false;

    // A record spread over lines: the grouped form's continuation, or the Windows form's hex line.
    enum class Open { None, Grouped, HashOf };
    Open open = Open::None;
    std::string openName;
    std::string openDigits;
    std::optional<Algorithm> openTag;
    int openLine = 0;
    bool openSigned = false;
    bool openComment = false; // its first line starts with "#"

    // Once the text is known to be clear-signed, only the signed text's entries are kept.
    std::vector<ListEntry> kept;
    int count[2] = {0, 0}; // outside, inside the signed text
    // Entries in another algorithm than the list's name gives: no entries, but lines md5sum -c would not
    // take. Those the filter keeps, and the lines of all of them.
    std::vector<ListEntry> aside[2];
    std::vector<int> asideLines[2];
    // A sidecar's digest alone on its line, an entry only when it is the text's one line that is neither
    // blank nor a comment: an HTML page with a digest somewhere in it is no sidecar.
    struct Bare {
        std::string digits;
        int line = 0;
    };
    std::optional<Bare> bare[2];
    int contentLines[2] = {0, 0};  // lines neither blank nor a comment
    std::vector<int> malformed[2]; // lines that are no entry nor part of one (their numbers), outside and inside the
                                   // signed text
    std::optional<ListEntry> differs[2];
    bool finished = false;

    // Makes the entry; false when the digits are no digest.
    bool emit(std::string name, std::string digits, std::optional<Algorithm> tag, int number, bool isSigned) {
        const std::optional<Algorithm> algorithm = tag ? tag : Algorithms::fromHexLength(digits.size());
        if (!algorithm || digits.size() != static_cast<std::size_t>(Algorithms::hexLength(*algorithm)))
            return false;
        ListEntry entry{std::move(name), std::move(digits), *algorithm, number, tag.has_value() || named.has_value()};
        const bool wanted = (isSigned || !clearSigned) && (!keep || keep(entry));
        if (named && *algorithm != *named) {
            if (!differs[isSigned])
                differs[isSigned] = entry;
            asideLines[isSigned].push_back(number);
            if (wanted)
                aside[isSigned].push_back(std::move(entry));
            return true;
        }
        ++count[isSigned];
        if (wanted)
            kept.push_back(std::move(entry));
        return true;
    }

    // Ends the record spread over lines; its first line is malformed when it gave no entry.
    void closeOpen() {
        if (open != Open::None &&
            (open == Open::HashOf ||
             !emit(std::move(openName), std::move(openDigits), std::nullopt, openLine, openSigned)) &&
            !openComment)
            malformed[openSigned].push_back(openLine);
        open = Open::None;
        openName.clear();
        openDigits.clear();
    }

    // Reads one line; false when it is no entry nor part of one.
    bool parse(std::string_view text, int number, bool isSigned) {
        if (open == Open::HashOf) {
            if (std::optional<std::string> digits = hexGroups(text)) {
                const bool made = emit(std::move(openName), std::move(*digits), openTag, openLine, openSigned);
                if (!made && !openComment)
                    malformed[openSigned].push_back(openLine);
                open = Open::None;
                return made;
            }
            if (trimBlanks(text).empty())
                return true;
            closeOpen();
        }
        if (open == Open::Grouped) {
            const bool indented = !text.empty() && isBlank(text.front());
            if (indented || openDigits.empty()) {
                if (std::optional<std::string> digits = hexGroups(text)) {
                    openDigits += *digits;
                    return true;
                }
            }
            closeOpen();
        }
        // Blanks before the digest or the tag are no part of it, as md5sum -c reads a line.
        std::string_view rest = trimLeadingBlanks(text);
        const bool escaped = !rest.empty() && rest.front() == '\\';
        if (escaped)
            rest.remove_prefix(1);
        std::optional<Parsed> parsed = parseTagged(rest);
        if (!parsed)
            parsed = parseGnu(rest);
        if (parsed) {
            std::string name(parsed->name);
            if (escaped) {
                std::optional<std::string> plain = unescape(name);
                if (!plain)
                    return false;
                name = std::move(*plain);
            }
            return emit(std::move(name), Ascii::toLower(parsed->hex), parsed->tag, number, isSigned);
        }
        if (escaped)
            return false;
        if (const auto header = parseHashOfHeader(text)) {
            open = Open::HashOf;
            openTag = header->first;
            openName = std::string(header->second);
            openLine = number;
            openSigned = isSigned;
            openComment = text.front() == '#';
            return true;
        }
        if (auto head = parseGroupedHead(text)) {
            open = Open::Grouped;
            openName = std::string(head->first);
            openDigits = std::move(head->second);
            openLine = number;
            openSigned = isSigned;
            openComment = text.front() == '#';
            return true;
        }
        if (sidecar && !bare[isSigned])
            if (std::optional<std::string> digits = hexGroups(text);
                digits && Algorithms::fromHexLength(digits->size())) {
                bare[isSigned] = Bare{std::move(*digits), number};
                return true;
            }
        return false;
    }

    // As md5sum counts them: an empty line or a comment is never malformed.
    void read(std::string_view text, int number, bool isSigned) {
        const bool comment = !text.empty() && text.front() == '#';
        if (!comment && !trimBlanks(text).empty())
            ++contentLines[isSigned];
        if (!parse(text, number, isSigned) && !text.empty() && !comment)
            malformed[isSigned].push_back(number);
    }

    // The sidecar's digest alone is its entry only when nothing else in the text could be one.
    void closeBare() {
        const int part = clearSigned ? 1 : 0;
        if (!bare[part])
            return;
        Bare digest = std::move(*bare[part]);
        bare[part].reset();
        if (contentLines[part] != 1 ||
            !emit(*sidecar, std::move(digest.digits), std::nullopt, digest.line, part == 1)) {
            std::vector<int>& lines = malformed[part];
            lines.insert(std::upper_bound(lines.begin(), lines.end(), digest.line), digest.line);
        }
    }

    // A line over the limit is skipped and counted, unless it is an armour line that matters where it stands.
    void skipLong() {
        ++longLines;
        closeOpen();
    }

    void endLine() {
        const int number = ++lineNumber;
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const bool isLong = tooLong || text.size() > maxLineBytes;
        // A line too long to keep is an armour line when its header was followed only by spaces.
        const std::string_view armourText = tooLong ? longArmour : text;
        tooLong = false;
        longArmour = {};
        switch (armour) {
        case Armour::Outside:
            if (isArmourLine(armourText, {}, kBeginSigned)) {
                closeOpen();
                // The reader's view of a clear-signed list never holds more than its signed text.
                if (!clearSigned)
                    kept.clear();
                armour = Armour::Headers;
                clearSigned = true;
            } else if (isLong) {
                skipLong();
            } else {
                read(text, number, false);
            }
            break;
        case Armour::Headers:
            if (isLong)
                ++longLines;
            else if (trimTrailingBlanks(text).empty())
                armour = Armour::Signed;
            break;
        case Armour::Signed:
            if (isArmourLine(armourText, {}, kBeginSignature)) {
                closeOpen();
                armour = Armour::Outside;
            } else if (isLong) {
                skipLong();
            } else {
                if (text.substr(0, 2) == "- ")
                    text.remove_prefix(2);
                read(text, number, true);
            }
            break;
        }
        line.clear();
    }

    // Text in UTF-8, split into lines.
    void pushText(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view piece = text.substr(0, end);
            if (!tooLong) {
                // One byte more than the limit: room for the carriage return of a CRLF line.
                if (line.size() + piece.size() > maxLineBytes + 1) {
                    tooLong = true;
                    for (const std::string_view header : {kBeginSigned, kBeginSignature})
                        if (isArmourLine(line, piece, header))
                            longArmour = header;
                    line.clear();
                    line.shrink_to_fit();
                } else {
                    line.append(piece);
                }
            } else if (!longArmour.empty() && !std::all_of(piece.begin(), piece.end(), isArmourSpace)) {
                longArmour = {};
            }
            if (end == std::string_view::npos)
                return;
            endLine();
            text.remove_prefix(end + 1);
        }
    }

    void putCodePoint(char32_t c) {
        if (c < 0x80) {
            decoded += static_cast<char>(c);
        } else if (c < 0x800) {
            decoded += static_cast<char>(0xC0 | (c >> 6));
            decoded += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            decoded += static_cast<char>(0xE0 | (c >> 12));
            decoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            decoded += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            decoded += static_cast<char>(0xF0 | (c >> 18));
            decoded += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            decoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            decoded += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    void pushUtf16(std::string_view bytes) {
        decoded.clear();
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            if (oddByte < 0) {
                oddByte = b;
                continue;
            }
            const auto unit =
                static_cast<char16_t>(encoding == Encoding::Utf16Le ? (b << 8) | oddByte : (oddByte << 8) | b);
            oddByte = -1;
            const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
            const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
            if (high != 0) {
                const char16_t first = high;
                high = 0;
                if (isLow) {
                    putCodePoint(0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(unit) - 0xDC00));
                    continue;
                }
                putCodePoint(0xFFFD);
            }
            if (isHigh)
                high = unit;
            else
                putCodePoint(isLow ? 0xFFFD : unit);
        }
        pushText(decoded);
    }

    void push(std::string_view bytes) {
        if (encoding == Encoding::Utf8)
            pushText(bytes);
        else
            pushUtf16(bytes);
    }

    // Settles the encoding from the first bytes and passes them on.
    void settle() {
        std::string_view bytes = head;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            encoding = Encoding::Utf8;
            bytes.remove_prefix(3);
        } else if (bytes.substr(0, 2) == "\xFF\xFE") {
            encoding = Encoding::Utf16Le;
            bytes.remove_prefix(2);
        } else if (bytes.substr(0, 2) == "\xFE\xFF") {
            encoding = Encoding::Utf16Be;
            bytes.remove_prefix(2);
        } else {
            encoding = Encoding::Utf8;
        }
        push(bytes);
        head.clear();
    }
};

Reader::Reader(std::string_view listName) : m(new State) {
    if (!listName.empty()) {
        m->named = ListNames::algorithmOfName(listName);
        m->sidecar = ListNames::sidecarTarget(listName);
    }
}

Reader::~Reader() {
    delete m;
}

void Reader::setFilter(std::function<bool(const ListEntry&)> keep) {
    m->keep = std::move(keep);
}

void Reader::setFirstLine(int line) {
    m->lineNumber = line - 1;
}

void Reader::feed(std::string_view bytes) {
    if (m->finished || bytes.empty())
        return;
    if (m->encoding == State::Encoding::Unknown) {
        const std::size_t wanted = 3 - m->head.size();
        m->head.append(bytes.substr(0, wanted));
        bytes.remove_prefix(std::min(wanted, bytes.size()));
        if (m->head.size() < 3)
            return;
        m->settle();
    }
    m->push(bytes);
}

void Reader::finish() {
    if (m->finished)
        return;
    if (m->encoding == State::Encoding::Unknown)
        m->settle();
    if (m->encoding != State::Encoding::Utf8 && (m->high != 0 || m->oddByte >= 0)) {
        m->decoded.clear();
        m->putCodePoint(0xFFFD);
        m->high = 0;
        m->oddByte = -1;
        m->pushText(m->decoded);
    }
    if (!m->line.empty() || m->tooLong)
        m->endLine();
    m->closeOpen();
    m->closeBare();
    m->finished = true;
}

const std::vector<ListEntry>& Reader::entries() const {
    return m->kept;
}

std::vector<ListEntry> Reader::takeEntries() {
    std::vector<ListEntry> out = std::move(m->kept);
    m->kept.clear();
    return out;
}

int Reader::entryCount() const {
    if (m->clearSigned)
        return m->count[1];
    return m->count[0] + m->count[1];
}

int Reader::longLines() const {
    return m->longLines;
}

int Reader::malformedLines() const {
    return static_cast<int>(malformedLineNumbers().size());
}

std::vector<int> Reader::malformedLineNumbers() const {
    // Lines of the signed text are read only once the text is known to be clear-signed.
    const int part = m->clearSigned ? 1 : 0;
    std::vector<int> lines = m->malformed[part];
    lines.insert(lines.end(), m->asideLines[part].begin(), m->asideLines[part].end());
    std::inplace_merge(lines.begin(), lines.end() - std::ptrdiff_t(m->asideLines[part].size()), lines.end());
    return lines;
}

const std::vector<ListEntry>& Reader::setAside() const {
    return m->aside[m->clearSigned ? 1 : 0];
}

bool Reader::clearSigned() const {
    return m->clearSigned;
}

std::optional<Algorithm> Reader::namedAlgorithm() const {
    return m->named;
}

std::optional<ListEntry> Reader::disagreement() const {
    return m->differs[m->clearSigned ? 1 : 0];
}

namespace {

// Ends the reading of a whole list: the totals, and the entries unless their algorithm disagrees with the
// list's name.
ReadResult finishRead(Reader& reader, ReadResult result) {
    reader.finish();
    result.entryCount = reader.entryCount();
    result.longLines = reader.longLines();
    result.malformedLineNumbers = reader.malformedLineNumbers();
    result.malformedLines = static_cast<int>(result.malformedLineNumbers.size());
    result.clearSigned = reader.clearSigned();
    result.differs = reader.disagreement();
    // A list whose every digest is of another algorithm than its name gives is not that algorithm's list
    // (a SHA256SUMS saved as MD5SUMS); a few such lines among the right ones are set aside, as md5sum -c
    // passes over lines it cannot read.
    if (reader.disagreement() && reader.entryCount() == 0) {
        result.status = ReadResult::Status::NameDisagrees;
        return result;
    }
    result.setAside = reader.setAside();
    result.entries = reader.takeEntries();
    return result;
}

} // namespace

ReadResult readList(const std::filesystem::path& path, const ReadOptions& options) {
    ReadResult result;
    Reader reader(path.filename().string());
    reader.setFilter(options.keep);
    result.named = reader.namedAlgorithm();
    try {
        // Opened as the digest opens files: without waiting (a FIFO's open would wait for a writer), then
        // refused unless what was opened is a regular file. Nothing looks at the path first: a FIFO put in
        // the list's place between that look and the open would be opened all the same.
        const std::unique_ptr<FileSource> source = openFileSource(path.string());
        std::array<std::uint8_t, 64 * 1024> buffer;
        for (;;) {
            if (options.stop.stop_requested() || (options.expired && options.expired())) {
                result.status = ReadResult::Status::Stopped;
                break;
            }
            const std::size_t got = source->read(buffer.data(), buffer.size());
            if (got == 0)
                break;
            reader.feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), got));
        }
    } catch (const Md5Error& failure) {
        if (isNotAFileError(failure)) {
            result.status = ReadResult::Status::NotAFile;
        } else {
            result.status = ReadResult::Status::Unreadable;
            result.reason = failure.description();
        }
        return result;
    }
    return finishRead(reader, std::move(result));
}

ReadResult readText(std::string_view listName, std::string_view text, const ReadOptions& options) {
    Reader reader(listName);
    reader.setFilter(options.keep);
    reader.setFirstLine(options.firstLine);
    ReadResult result;
    result.named = reader.namedAlgorithm();
    reader.feed(text);
    return finishRead(reader, std::move(result));
}

ReadResult findEntries(const std::filesystem::path& path, const std::filesystem::path& target, ReadOptions options) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const std::filesystem::path wanted = target.lexically_normal();
    options.keep = [folder, wanted](const ListEntry& entry) {
        return (folder / entry.name).lexically_normal() == wanted;
    };
    return readList(path, options);
}

} // namespace ChecksumList

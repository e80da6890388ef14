// libFuzzer target for the checksum-list reader and the check field's text rule: hostile text must
// neither crash nor read out of bounds, and the pieces the text arrives in must not change what it gives.
#include "checksum/engine/DigestText.h"
#include "checksum/lists/CheckText.h"
#include "checksum/lists/ListReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

std::vector<ListEntry> readInPieces(std::string_view listName, std::string_view text, std::size_t piece) {
    ChecksumList::Reader reader(listName);
    for (std::size_t at = 0; at < text.size(); at += piece)
        reader.feed(text.substr(at, piece));
    reader.finish();
    return reader.takeEntries();
}

bool same(const std::vector<ListEntry>& a, const std::vector<ListEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].digest != b[i].digest || a[i].algorithm != b[i].algorithm ||
            a[i].line != b[i].line || a[i].algorithmNamed != b[i].algorithmNamed)
            return false;
    return true;
}

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The list's name decides the algorithm it may hold and whether a digest alone is an entry.
    for (std::string_view listName : {"", "MD5SUMS", "a.iso.md5", "SHA256SUMS", "x-CHECKSUM"}) {
        const std::vector<ListEntry> whole = readInPieces(listName, text, text.size() + 1);
        for (const ListEntry& entry : whole) {
            check(DigestText::isHexDigest(entry.digest,
                                          static_cast<std::size_t>(Algorithms::hexLength(entry.algorithm))));
            check(entry.digest.find_first_of("ABCDEF") == std::string::npos);
            check(entry.line >= 1 && !entry.name.empty());
        }
        check(same(whole, readInPieces(listName, text, 1 + size % 13)));
    }
    const CheckText::Reading reading = CheckText::read(text, "a.iso");
    if (reading.kind == CheckText::Reading::Kind::Digest) {
        check(reading.algorithm && DigestText::isHexDigest(reading.digest));
        check(!reading.lines.empty() && reading.lines.front().digest == reading.digest &&
              reading.lines.front().line == reading.line);
        for (const CheckText::Reading::Line& line : reading.lines)
            check(line.algorithm && DigestText::isHexDigest(line.digest));
    } else {
        check(reading.lines.empty());
    }
    // A text that says it is clear-signed offers nothing outside its signed part: whatever comes before the
    // line that begins it is no entry.
    const std::size_t begins = text.find("-----BEGIN PGP SIGNED MESSAGE-----");
    if (begins != std::string_view::npos && (begins == 0 || text[begins - 1] == '\n')) {
        ChecksumList::Reader reader("SHA256SUMS");
        reader.feed(text);
        reader.finish();
        if (reader.clearSigned()) {
            const int firstLine = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(begins), '\n'));
            for (const ListEntry& entry : reader.entries())
                check(entry.line > firstLine);
        }
    }
    return 0;
}

/*
 * Keeps what is known of each digest algorithm in one constant table and answers from it.
 * Questions about a given algorithm index the table by the enumerator's value; questions that
 * start from text or a length scan the rows from the top and give nothing when none matches. The
 * names of lists and sidecars are built from the same rows. The table never changes, so calls need
 * no order.
 */
#include "checksum/engine/Algorithm.h"

#include "checksum/engine/Ascii.h"

#include <algorithm>

namespace {

struct Row {
    Algorithm algorithm;
    std::string_view display;
    std::string_view key;
    std::string_view tag;  // BSD tag
    std::string_view sha2; // OpenSSL 3's tag, where there is one
    int hexLength;
    // What its lists are named by, as its coreutils tool names them ("<list>sum"): "MD5SUMS", "a.iso.md5".
    // Not always the key: BLAKE2b's lists are "B2SUMS" and "a.iso.b2".
    std::string_view list;
};

// The rows must stand in the order of the enumerators, since row() uses the value as its index:
// Sha256 is 3 and takes the fourth row.
constexpr Row rows[] = {
    {Algorithm::Md5, "MD5", "md5", "MD5", "", 32, "md5"},
    {Algorithm::Sha1, "SHA-1", "sha1", "SHA1", "", 40, "sha1"},
    {Algorithm::Sha224, "SHA-224", "sha224", "SHA224", "SHA2-224", 56, "sha224"},
    {Algorithm::Sha256, "SHA-256", "sha256", "SHA256", "SHA2-256", 64, "sha256"},
    {Algorithm::Sha384, "SHA-384", "sha384", "SHA384", "SHA2-384", 96, "sha384"},
    {Algorithm::Sha512, "SHA-512", "sha512", "SHA512", "SHA2-512", 128, "sha512"},
};

const Row& row(Algorithm algorithm) {
    return rows[static_cast<int>(algorithm)];
}

} // namespace

namespace Algorithms {

std::string_view displayName(Algorithm algorithm) {
    return row(algorithm).display;
}

std::string_view key(Algorithm algorithm) {
    return row(algorithm).key;
}

std::optional<Algorithm> fromKey(std::string_view text) {
    for (const Row& r : rows)
        if (Ascii::equalsIgnoringCase(text, r.key))
            return r.algorithm;
    return std::nullopt;
}

// The emptiness test keeps an empty tag from matching a row that has no second tag.
std::optional<Algorithm> fromTag(std::string_view tag) {
    for (const Row& r : rows)
        if (Ascii::equalsIgnoringCase(tag, r.tag) || (!r.sha2.empty() && Ascii::equalsIgnoringCase(tag, r.sha2)))
            return r.algorithm;
    return std::nullopt;
}

// Outer blanks go first, then at most one closing word, then the blanks before it: " sha-256
// checksum " becomes "sha-256 checksum", then "sha-256", which matches the display name.
std::optional<Algorithm> fromLabel(std::string_view label) {
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    };
    std::string_view name = trimmed(label);
    // "checksum" before "sum", which ends it.
    for (const std::string_view word : {"checksum", "sum", "hash", "digest"}) {
        // The name must be longer than the word, so a label of just "hash" is kept whole and
        // matches no row.
        if (name.size() > word.size() && Ascii::endsWithIgnoringCase(name, word)) {
            name = trimmed(name.substr(0, name.size() - word.size()));
            break;
        }
    }
    // Hyphens are dropped from the row's name, not from the label: "sha256" matches "SHA-256", but
    // "sha-2-56" does not.
    const auto withoutHyphen = [](std::string_view text) {
        std::string out;
        for (const char c : text)
            if (c != '-')
                out += c;
        return out;
    };
    for (const Row& r : rows) {
        if (Ascii::equalsIgnoringCase(name, r.display) || Ascii::equalsIgnoringCase(name, withoutHyphen(r.display)) ||
            Ascii::equalsIgnoringCase(name, r.tag) || (!r.sha2.empty() && Ascii::equalsIgnoringCase(name, r.sha2)))
            return r.algorithm;
    }
    return std::nullopt;
}

int hexLength(Algorithm algorithm) {
    return row(algorithm).hexLength;
}

// No two rows share a length, so the first match is the only one.
std::optional<Algorithm> fromHexLength(std::size_t digits) {
    for (const Row& r : rows)
        if (static_cast<std::size_t>(r.hexLength) == digits)
            return r.algorithm;
    return std::nullopt;
}

std::vector<std::string> listNames(Algorithm algorithm) {
    const std::string_view list = row(algorithm).list;
    std::string upper(list);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return Ascii::toUpper(c); });
    return {upper + "SUMS", std::string(list) + "sum.txt", std::string(list) + "sums.txt"};
}

std::vector<std::string> sidecarSuffixes(Algorithm algorithm) {
    const std::string_view list = row(algorithm).list;
    return {"." + std::string(list), "." + std::string(list) + "sum"};
}

// This is the enumerator's position, from 0 for Md5 to 5 for Sha512, so reordering the enum
// changes which entry wins.
int strength(Algorithm algorithm) {
    return static_cast<int>(algorithm);
}

} // namespace Algorithms

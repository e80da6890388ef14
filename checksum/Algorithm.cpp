/*
 * Translates between an Algorithm and its names, tags and digest length through one constant
 * table. Lookups by algorithm index the table directly, while those from text or a length scan it
 * and return nothing when no row matches.
 */
#include "checksum/Algorithm.h"

#include "checksum/Ascii.h"

namespace {

struct Row {
    Algorithm algorithm;
    std::string_view display;
    std::string_view key;
    std::string_view tag;  // BSD tag
    std::string_view sha2; // OpenSSL 3's tag, where there is one
    int hexLength;
};

// Rows must stand in the order of the enum's values, counted from 0, because row() uses the value
// as index without a check.
constexpr Row rows[] = {
    {Algorithm::Md5, "MD5", "md5", "MD5", "", 32},
    {Algorithm::Sha1, "SHA-1", "sha1", "SHA1", "", 40},
    {Algorithm::Sha224, "SHA-224", "sha224", "SHA224", "SHA2-224", 56},
    {Algorithm::Sha256, "SHA-256", "sha256", "SHA256", "SHA2-256", 64},
    {Algorithm::Sha384, "SHA-384", "sha384", "SHA384", "SHA2-384", 96},
    {Algorithm::Sha512, "SHA-512", "sha512", "SHA512", "SHA2-512", 128},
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

std::optional<Algorithm> fromTag(std::string_view tag) {
    for (const Row& r : rows)
        if (Ascii::equalsIgnoringCase(tag, r.tag) || (!r.sha2.empty() && Ascii::equalsIgnoringCase(tag, r.sha2)))
            return r.algorithm;
    return std::nullopt;
}

int hexLength(Algorithm algorithm) {
    return row(algorithm).hexLength;
}

// The lengths differ from row to row, so a length identifies one algorithm: 96 digits give
// SHA-384.
std::optional<Algorithm> fromHexLength(std::size_t digits) {
    for (const Row& r : rows)
        if (static_cast<std::size_t>(r.hexLength) == digits)
            return r.algorithm;
    return std::nullopt;
}

// The enum's order doubles as the ranking, so Sha512 ranks above Md5.
int strength(Algorithm algorithm) {
    return static_cast<int>(algorithm);
}

} // namespace Algorithms

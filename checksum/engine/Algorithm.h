#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The digest algorithms a checksum may be given in. The window is an MD5 utility first; the others are
// recognised where a publisher gives them (a list's name or tag, or the length of a pasted digest).
enum class Algorithm { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };

namespace Algorithms {

inline constexpr Algorithm all[] = {Algorithm::Md5,    Algorithm::Sha1,   Algorithm::Sha224,
                                    Algorithm::Sha256, Algorithm::Sha384, Algorithm::Sha512};

// The name people read: "MD5", "SHA-1", "SHA-224", "SHA-256", "SHA-384", "SHA-512".
std::string_view displayName(Algorithm algorithm);
// The short name of command lines and of OpenSSL: "md5", "sha1", "sha224", "sha256", "sha384", "sha512".
std::string_view key(Algorithm algorithm);
// The algorithm of a short name (any case), or nothing.
std::optional<Algorithm> fromKey(std::string_view key);
// The tag of a BSD-style line ("MD5", "SHA1", "SHA256", OpenSSL 3's "SHA2-256"; any case), or nothing.
std::optional<Algorithm> fromTag(std::string_view tag);
// The label web pages and release notes put before a digest ("SHA256: …", "SHA-256 checksum: …", "md5sum: …"):
// the name people read, in any case and with its hyphen or without, or the tag; then, after blanks or none,
// "sum", "checksum", "hash" or "digest", or nothing. Blanks around it are no part of it.
std::optional<Algorithm> fromLabel(std::string_view label);
// The number of hex digits of a digest: 32, 40, 56, 64, 96, 128.
int hexLength(Algorithm algorithm);
// The algorithm whose digests have this many hex digits, or nothing.
std::optional<Algorithm> fromHexLength(std::size_t digits);
// The whole names of its lists, as publishers give them ("MD5SUMS", "md5sum.txt", "md5sums.txt"); a list's name
// is one of them in any case.
std::vector<std::string> listNames(Algorithm algorithm);
// The ends of a sidecar's name, the list of one file named after it (".md5", ".md5sum"; any case).
std::vector<std::string> sidecarSuffixes(Algorithm algorithm);
// Higher is stronger; orders the entries found for one file (the stronger one fills the field).
int strength(Algorithm algorithm);

} // namespace Algorithms

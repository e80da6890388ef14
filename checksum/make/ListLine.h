#pragma once

#include "checksum/engine/Algorithm.h"

#include <string>
#include <string_view>

// The lines of a checksum list as md5sum and its kin write them. A name holding a line feed, a carriage
// return or a backslash is written with those escaped ("\n", "\r", "\\") and the line starts with a
// backslash, so every checker reads the name back byte for byte.
namespace ListLine {

bool needsEscape(std::string_view name);
// The name with its line feeds, carriage returns and backslashes escaped; other bytes as they are.
std::string escaped(std::string_view name);
// "digest  name\n", or "\digest  escaped\n".
std::string gnu(std::string_view digest, std::string_view name);
// The BSD tag form: "SHA256 (name) = digest\n", or "\SHA256 (escaped) = digest\n".
std::string tag(Algorithm algorithm, std::string_view digest, std::string_view name);
// The tag of an algorithm: "MD5", "SHA1", "SHA224", "SHA256", "SHA384", "SHA512".
std::string tagName(Algorithm algorithm);

} // namespace ListLine

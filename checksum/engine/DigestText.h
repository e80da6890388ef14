#pragma once

#include <cstddef>
#include <string_view>

// What counts as a digest's text.
namespace DigestText {

bool isHexDigit(char c);
// Whether text is hex digits only, of either case, and digits long (any non-zero length when digits is 0).
bool isHexDigest(std::string_view text, std::size_t digits = 0);

} // namespace DigestText

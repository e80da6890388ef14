/*
 * Judges whether text can be a digest by its characters and length alone; empty text fails even
 * when digits is 0.
 */
#include "checksum/engine/DigestText.h"

#include <algorithm>

namespace DigestText {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isHexDigest(std::string_view text, std::size_t digits) {
    if (text.empty() || (digits != 0 && text.size() != digits))
        return false;
    return std::all_of(text.begin(), text.end(), isHexDigit);
}

} // namespace DigestText

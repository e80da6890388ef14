#pragma once

#include "signature/ListSignature.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How the checking program hands its Result to checkFile(): a private binary framing, both ends ours.
// Every field has a fixed size or a 32-bit length before it; a frame opens and ends with a mark, so a
// frame cut short or with bytes after it is refused.
namespace ListSignature::Framing {

// The largest frame read: the list's text and room for everything else.
constexpr std::size_t maxFrameBytes = maxListBytes + 64 * 1024 * 1024;

std::string encode(const Result& result);
// The result, or nothing when bytes are no whole frame: a length running past the end, a value out of
// range, an index pointing nowhere, or anything after the end mark.
std::optional<Result> decode(std::string_view bytes);

} // namespace ListSignature::Framing

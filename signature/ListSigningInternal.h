#pragma once

#include "signature/ListSigning.h"

#include <optional>
#include <string>
#include <string_view>

// The signing program's side: GPGME in this process, and how its answers travel back.
namespace ListSigning::Internal {

// Sets GPGME up for the whole process, once, before anything else.
void initialise();

KeyList listInProcess(const Options& options);
SignResult signInProcess(std::string_view text, Mode mode, const std::string& key, const Options& options);

// The answers as the signing program writes them: a mark, the fields each with a 32-bit length, an end mark.
std::string encode(const KeyList& list);
std::string encode(const SignResult& result);
// Nothing when bytes are no whole frame of that kind.
std::optional<KeyList> decodeKeyList(std::string_view bytes);
std::optional<SignResult> decodeSignResult(std::string_view bytes);

} // namespace ListSigning::Internal

#pragma once

#include "signature/ListSignature.h"

#include <string>
#include <string_view>

// What a list's signature says, in the words the windows and the command line show.
namespace SignatureWords {

// How much the words say. Full: everything, for a tool tip and the terminal, the fingerprint of a key that is
// not in the keyring included, so it can be looked up. Shown: what a window's text says, where such a key is
// "an unknown key". Short: the same, with the signer named by name alone, where room is short.
enum class Length { Full, Shown, Short };

// While the check runs.
std::string checking();

// The last 16 hex digits of a fingerprint: enough to tell keys apart at a glance.
std::string shortFingerprint(std::string_view fingerprint);

// One signature: "list signed by NAME <EMAIL> (key 0123456789ABCDEF)" (Short: "list signed by NAME"),
// "…, key not certified", "…, expired", "signed by key FINGERPRINT, which is not in your keyring" (Shown and
// Short: "signed by an unknown key"), "the list was altered after it was signed", "the key was revoked",
// "the signature cannot be verified (…)".
std::string describe(const ListSignature::Signature& signature, Length length = Length::Full);

// A whole check: its deciding signature, "the list is not signed", or why it could not be checked. A
// verdict that lets a match show green without a good signature says "unsigned: …".
std::string describe(const ListSignature::Result& result, Length length = Length::Full);

// One source of signatures, named by its file, for a list of them: "MD5SUMS.sign: not an OpenPGP
// signature", "MD5SUMS.asc: the list was altered after it was signed".
std::string describe(const ListSignature::Part& part);

// The notice for lines before or after a clear-signed message: "2 lines outside the signed text are no
// part of the list".
std::string linesOutside(int lines);

} // namespace SignatureWords

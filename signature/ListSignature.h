#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Whether a checksum list is signed, and by whom: OpenPGP signatures checked by GnuPG (through GPGME)
// against the user's own keyring. A list is either clear-signed (the signature wraps the text) or has a
// detached signature beside it ("LIST.sign", "LIST.gpg", "LIST.sig" or "LIST.asc").
//
// Keys are never fetched: no keyserver, no Web Key Directory, whatever the user's gpg.conf asks for.
// A signature by a key the user does not hold is reported as such, with the fingerprint to look up.
//
// Each check starts gpg processes and may take a while: call it off the window's thread. Checks on
// different threads may run at once.
namespace ListSignature {

// Sets GPGME up for the whole process. main() calls it once, before any thread checks a signature.
void initialise();

// What one signature says, from the best to the worst.
enum class State {
    Valid,        // good, by a key the keyring holds and certifies
    NotCertified, // good, by a key in the keyring that nobody the user trusts has certified
    Expired,      // good, but the key or the signature has expired
    KeyMissing,   // made by a key that is not in the keyring: nothing is known either way
    Unchecked,    // GnuPG could not check it (an unknown algorithm, a damaged packet, no gpg, ...)
    Revoked,      // made by a key its owner has revoked
    Bad,          // the text is not what was signed
};

struct Signature {
    State state = State::Unchecked;
    std::string name;        // the signer's name from the key's user ID, empty when the key is missing
    std::string email;       // the signer's address, without angle brackets
    std::string fingerprint; // the full fingerprint (40 hex digits for a v4 key) or the key ID the signature names
    std::string problem;     // GnuPG's words when State::Unchecked
};

// The list's signatures taken together.
enum class Verdict {
    NotSigned, // no signature found: most lists are unsigned, and that is no error
    Valid,
    NotCertified,
    Expired,
    KeyMissing,
    Unchecked, // a signature is there but could not be checked
    Revoked,
    Bad,
};

struct Result {
    Verdict verdict = Verdict::NotSigned;
    std::vector<Signature> signatures;
    int deciding = -1; // index of the signature the verdict is taken from; -1 when none
    // The signature that was checked: the list itself when clear-signed, else the detached file.
    std::filesystem::path signatureFile;
    bool clearSigned = false;
    // The text whose entries count: for a clear-signed list the text the signature covers, as GnuPG
    // returns it (never the armoured file's own lines); otherwise the list's bytes as given.
    std::string signedText;
    // The line of the list's file on which signedText begins: for a clear-signed list the one after the
    // armour's headers, so that the lines of signedText are numbered as the user sees them in the file
    // (dash-escaped lines keep their place); 1 otherwise.
    int signedTextLine = 1;
    // Clear-signed: the lines with any text before the signed message or after its signature (another
    // signed message among them), which are no part of the list.
    int linesOutside = 0;
    std::string problem; // why the check failed part-way or could not be made at all

    const Signature* decidingSignature() const {
        return deciding >= 0 ? &signatures[static_cast<std::size_t>(deciding)] : nullptr;
    }
};

// The verdict of several signatures: any bad one (or one by a revoked key) decides; otherwise the
// best of the others.
Verdict combine(const std::vector<Signature>& signatures, int* deciding = nullptr);

// Red whatever the digests say: the list was changed after it was signed, or its key was revoked.
bool isAlarm(Verdict verdict);

// The detached signature files that may lie beside a list, in the order they are tried.
std::vector<std::filesystem::path> detachedCandidates(const std::filesystem::path& list);
// Whether one of them exists.
bool hasDetachedSignature(const std::filesystem::path& list);

struct Options {
    // The GnuPG home to use; empty for the user's own (GNUPGHOME, else the default).
    std::string homeDirectory;
};

// Checks the list whose bytes are contents, read from the file at list: a clear signature in it, else
// the first detached signature file beside it that exists.
Result check(const std::filesystem::path& list, std::string_view contents, const Options& options = {});

// The largest list whose signature is checked.
constexpr std::uintmax_t maxListBytes = 256 * 1024 * 1024;

// Reads the list at list (a regular file of at most maxListBytes) and checks it as check() does.
Result checkFile(const std::filesystem::path& list, const Options& options = {});

// Checks a clear-signed (or otherwise signed) text; signedText gets what the signature covers.
Result verifySigned(std::string_view signedData, const Options& options = {});

// Checks a detached signature over text.
Result verifyDetached(std::string_view text, std::string_view signature, const Options& options = {});

} // namespace ListSignature

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Whether a checksum list is signed, and by whom: OpenPGP signatures checked by GnuPG (through GPGME)
// against the user's own keyring. A list may be clear-signed (the signature wraps the text) and may have
// detached signatures beside it ("LIST.sign", "LIST.gpg", "LIST.sig", "LIST.asc"): every one of them is
// checked, and one that fails decides.
//
// Keys are never fetched: no keyserver, no Web Key Directory, whatever the user's gpg.conf asks for.
// A signature by a key the user does not hold is reported as such, with the fingerprint to look up.
// Checking never asks for a passphrase.
//
// gpg cannot be stopped from inside the process that runs GPGME, so checkFile() runs each check in a
// child process of our own (the checking program, in a process group of its own), with a time limit: on
// time-out or cancel the whole group is killed. Call it off the window's thread; checks on different
// threads may run at once.
namespace ListSignature {

// Sets GPGME up for the whole process: the checking program calls it once, before any check.
void initialise();

// What one signature says, from the best to the worst.
enum class State {
    Valid,        // good, by a key the keyring holds and certifies
    NotCertified, // good, by a key in the keyring that nobody the user trusts has certified
    Expired,      // good, but the key or the signature has expired
    KeyMissing,   // made by a key that is not in the keyring: nothing is known either way
    Unchecked,    // GnuPG returned it without a verdict (an unknown algorithm, a damaged packet, ...)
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

// What one signature source gave: the clear signature inside the list, or one detached file beside it.
struct Part {
    enum class Kind {
        Checked,      // GnuPG checked it: signatures holds what it said of each signature
        NotOpenPgp,   // a file that is no OpenPGP data (signify's .sig, junk, empty): ignored
        Unverifiable, // OpenPGP data that gives no valid signature: damaged, no signature, a digest GnuPG
                      // rejects, a packet that asks for a passphrase (problem: gpg's reason, if any)
        Unreadable,   // not a regular file, too large for a signature, or a read failed (problem says why)
        NotChecked,   // OpenPGP data GnuPG was not asked about: the keyring folder is missing, or GnuPG cannot
                      // be run (problem says which)
    };
    std::filesystem::path file; // the list itself for its clear signature, else the detached file
    bool clear = false;         // the clear signature inside the list
    Kind kind = Kind::Checked;
    std::vector<Signature> signatures;
    std::string problem;
};

// The list's signatures taken together.
enum class Verdict {
    NotSigned, // no OpenPGP signature found: most lists are unsigned, and that is no error
    Valid,     // the best signature is good (and no other failed)
    NotCertified,
    Expired,
    KeyMissing,   // signed only by keys the keyring does not hold: counts as unsigned
    Unchecked,    // a signature is there but could not be checked (reason says why): never green
    Unverifiable, // OpenPGP data that gives no valid signature: red
    Revoked,      // red
    Bad,          // red
};

// Why a check could not be made, or was cut short.
enum class Reason {
    None,
    GnupgNotRun,         // GPGME's engine check failed, or the checking program could not be run or died
    TimedOut,            // the time limit ran out
    Cancelled,           // the caller stopped the check
    KeyringMissing,      // the GnuPG home does not exist or is no folder (keyringFolder names it)
    SignatureUnreadable, // a signature file could not be read (its part says why)
    ListUnreadable,      // the list itself could not be read (problem says why)
    ListTooLarge,        // the list is larger than maxListBytes
};

struct Result {
    Verdict verdict = Verdict::NotSigned;
    Reason reason = Reason::None;
    // Every source of signatures, the clear signature first, then the detached files that exist, in
    // detachedCandidates() order.
    std::vector<Part> parts;
    // Every signature of every checked part, in the parts' order.
    std::vector<Signature> signatures;
    int deciding = -1; // index into signatures of the one the verdict is taken from; -1 when none
    // The file of the part that decides: the list itself when clear-signed, else the detached file.
    std::filesystem::path signatureFile;
    // The list holds a clear-signed message (as GnuPG reads the armour), or other OpenPGP data GnuPG was given
    // as a signed message: only the text GnuPG returns from it counts.
    bool clearSigned = false;
    // The text whose entries count, from the one read of the list the signatures were checked against:
    // for a clear-signed list the text the signature covers as GnuPG returns it (empty when GnuPG gave
    // none); otherwise the list's bytes as read.
    std::string signedText;
    // The line of the list's file on which signedText begins (clear-signed: the one after the armour's
    // headers); 1 otherwise.
    int signedTextLine = 1;
    // Clear-signed: the lines with text before the signed message or after its signature, which are no
    // part of the list.
    int linesOutside = 0;
    std::string problem;       // gpg's or the system's words for what went wrong, if any
    std::string keyringFolder; // the GnuPG home the check used (named when it is missing)
    // SHA-256 (hex) over the list's bytes and each signature file's bytes as read: the verdict holds for
    // these bytes only.
    std::string contentDigest;
    // How long the check was given (the time limit, or up to the shared deadline): named when it ran out.
    std::chrono::milliseconds timeLimit{0};

    const Signature* decidingSignature() const {
        return deciding >= 0 ? &signatures[static_cast<std::size_t>(deciding)] : nullptr;
    }
};

// The verdict of several signatures: any bad one (or one by a revoked key) decides; otherwise the
// best of the others. A signature GnuPG left Unchecked makes Unverifiable.
Verdict combine(const std::vector<Signature>& signatures, int* deciding = nullptr);

// Red whatever the digests say: the list was changed after it was signed, its key was revoked, or what
// looks like a signature cannot be verified.
bool isAlarm(Verdict verdict);
// Whether a match may show green: the list is unsigned (or as good as: KeyMissing) or well signed.
bool allowsGreen(Verdict verdict);
// Whether a good signature vouches for the list: Valid, NotCertified, Expired.
bool vouches(Verdict verdict);

// Whether line (without its line break) opens a clear-signed message as GnuPG reads it: it begins with
// "-----BEGIN PGP SIGNED MESSAGE-----", followed only by spaces, tabs or CRs.
bool isClearSignedHeader(std::string_view line);
// Whether bytes hold OpenPGP data: a line beginning "-----BEGIN PGP ", or a first byte that is an
// OpenPGP packet header.
bool isOpenPgp(std::string_view bytes);

// The detached signature files that may lie beside a list, in the order they are reported.
std::vector<std::filesystem::path> detachedCandidates(const std::filesystem::path& list);
// Whether one of them exists (as any kind of file).
bool hasDetachedSignature(const std::filesystem::path& list);

using Clock = std::chrono::steady_clock;

struct Options {
    // The GnuPG home to use; empty for the user's own (GNUPGHOME, else ~/.gnupg).
    std::string homeDirectory;
    // The gpg program to run; empty for GPGME's own choice. Tests set a failing or hanging one.
    std::string engineFileName;
    // The checking program; empty for defaultHelper().
    std::filesystem::path helper;
    // How long one check may take, from the start of its child process: opening and reading the files,
    // the engine check and gpg.
    std::chrono::milliseconds timeLimit{10000};
    // A deadline shared by several checks (all those for one file); when set, a check ends by then
    // whatever timeLimit says.
    std::optional<Clock::time_point> deadline;
    // Stops the check: its processes are killed, and the result is Unchecked, Reason::Cancelled.
    std::stop_token stop;
};

// The largest list whose signature is checked.
constexpr std::uintmax_t maxListBytes = 256 * 1024 * 1024;

// Reads the list at list and every signature beside it, and checks them, in a child process with the
// time limit. Files are opened as the file reader opens them (never blocking on a pipe; only a regular
// file is read). The whole answer comes from that one read.
Result checkFile(const std::filesystem::path& list, const Options& options = {});

// The same, in this process and without a time limit: what the checking program runs.
Result checkInProcess(const std::filesystem::path& list, const Options& options = {});

// The checking program installed with the running program (or built beside it).
std::filesystem::path defaultHelper();

// The checking program's main(): ferrow-md5-verify [--home DIR] [--engine FILE] [--parent PID] [--] LIST;
// writes the result on its standard output for checkFile() to read. With --parent, it kills its process
// group (itself and the gpg it started) when that process ends.
int helperMain(int argc, char** argv);

} // namespace ListSignature

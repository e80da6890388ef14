#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Signing a checksum list with the user's own secret key: OpenPGP signatures made by GnuPG (through GPGME),
// clear-signed (the signature wraps the list) or detached (an armoured LIST.asc beside it).
//
// The program never sees a passphrase: gpg-agent asks for it with the user's pinentry, which may wait for
// minutes. So signing runs in a child process of our own (the signing program, in a process group of its
// own), like checking: a stop kills the whole group, gpg with it, and the answer comes at once. (A pinentry
// gpg-agent has shown already stays up until it is answered; its answer then goes nowhere.) Call it off the
// window's thread.
//
// Everything is told as codes and values; the caller words them.
namespace ListSigning {

enum class Mode {
    Clear,    // the list, signed inside: "-----BEGIN PGP SIGNED MESSAGE-----" ... its signature
    Detached, // an armoured signature of the list's bytes, for LIST.asc
};

enum class Outcome {
    Done,          // signed (or the keys listed)
    NoSecretKey,   // no secret key that can sign: none at all, or none that the key asked for names
    Cancelled,     // the user cancelled the pinentry
    Failed,        // gpg could not sign: problem holds its reason (a wrong passphrase three times, ...)
    TrailingBlank, // refused: a clear signature would not cover the blank or tab that ends a line
    Stopped,       // the caller stopped it
    TimedOut,      // the time limit ran out
    GnupgNotRun,   // GnuPG, or the signing program, could not be run (problem says why)
};

// A secret key the user can sign with.
struct SigningKey {
    std::string fingerprint;          // the primary key's full fingerprint, upper-case hex
    std::vector<std::string> userIds; // its valid user IDs ("Name <address>"), the primary one first
    std::int64_t expires = 0;         // when it expires, in seconds since the epoch; 0: never
};

struct KeyList {
    Outcome outcome = Outcome::Done; // Done, Stopped, TimedOut, GnupgNotRun or Failed
    std::vector<SigningKey> keys;    // revoked, expired, disabled and invalid keys left out
    std::string problem;
};

struct SignResult {
    Outcome outcome = Outcome::Failed;
    // Done: the signing key's fingerprint (the primary key's) and the armoured bytes to write: the whole
    // clear-signed list, or the detached signature. Empty on every other outcome: nothing half done.
    std::string fingerprint;
    std::string signature;
    std::string problem;  // gpg's or the system's words when it failed
    std::size_t line = 0; // TrailingBlank: the first line (from 1) that ends in a blank or a tab
};

struct Options {
    // The GnuPG home to use; empty for the user's own (GNUPGHOME, else ~/.gnupg).
    std::string homeDirectory;
    // The gpg program to run; empty for GPGME's own choice.
    std::string engineFileName;
    // The signing program; empty for defaultHelper().
    std::filesystem::path helper;
    // How long it may take; none: as long as the user needs at the pinentry.
    std::optional<std::chrono::milliseconds> timeLimit;
    // Stops it: its processes are killed and the outcome is Stopped.
    std::stop_token stop;
};

// The first line (counted from 1) of text that ends in a blank or a tab, before its line break ("\n" or
// "\r\n"), or 0 when none does. A clear signature does not cover such blanks: OpenPGP's cleartext rules
// drop them, so they could be added or removed without the signature noticing.
std::size_t lineWithTrailingBlank(std::string_view text);

// The user's secret keys that can sign. Listing takes no passphrase; without a time limit of its own it is
// given ten seconds.
KeyList signingKeys(const Options& options = {});

// Signs text with key: a fingerprint or whatever names a key to gpg's --local-user; empty for the default
// key (gpg.conf's default-key, else the first secret key).
SignResult sign(std::string_view text, Mode mode, const std::string& key, const Options& options = {});

// Where a detached signature of list is written: LIST.asc.
std::filesystem::path detachedSignaturePath(const std::filesystem::path& list);

// The terminal a terminal pinentry should use when the environment names none (GPG_TTY): the first of
// standard input, standard error and standard output that is one, so that it still reaches the user when
// standard output goes to a file. Empty when GPG_TTY is set or there is no terminal.
std::string terminalForPinentry();

// The signing program installed with the running program (or built beside it).
std::filesystem::path defaultHelper();

// The signing program's main(): ferrow-md5-sign [--home DIR] [--engine FILE] [--parent PID]
// (--keys | --clear [KEY] | --detached [KEY]). Signs its standard input; writes the answer on its standard
// output for sign() and signingKeys() to read.
int helperMain(int argc, char** argv);

} // namespace ListSigning

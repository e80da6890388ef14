/*
 * Turns the codes and values of a signature check into English phrases. The describe() overloads
 * build on one another: the one for a whole result looks at the reason, then at the verdict, and
 * hands over to the one for a single signature where a signature decided; the one for a part names
 * its file and strings its signatures together. Small helpers word what they share, such as the
 * signer, sizes and times. Nothing is kept between calls, and Length sets how much detail a phrase
 * carries.
 */
#include "signature/SignatureWords.h"

#include <algorithm>

namespace SignatureWords {

namespace {

using ListSignature::Reason;
using ListSignature::Verdict;

// "list signed by NAME <EMAIL> (key …)"; briefly, the name alone (the address where there is no name).
std::string signer(const ListSignature::Signature& signature, Length length) {
    std::string who = signature.name;
    if (!signature.email.empty() && (length != Length::Short || who.empty()))
        who += (who.empty() ? "<" : " <") + signature.email + ">";
    // Has to follow the address step: who is still empty here only when the signature carries
    // neither name nor address. The key's digits, added next, may still tell such a key apart.
    if (who.empty())
        who = "an unnamed key";
    if (!signature.fingerprint.empty() && length != Length::Short)
        who += " (key " + shortFingerprint(signature.fingerprint) + ")";
    return "list signed by " + who;
}

std::string unverifiable(const std::string& problem) {
    std::string words = "the signature cannot be verified (damaged, or made with a digest GnuPG rejects)";
    if (!problem.empty())
        words += " (gpg: " + problem + ")";
    return words;
}

std::string withProblem(std::string words, const std::string& problem) {
    // Without a problem the words stand alone, with no colon left hanging.
    return problem.empty() ? words : words + ": " + problem;
}

// A time limit as people say it, to a tenth of a second: "10 s", "1.5 s".
std::string seconds(std::chrono::milliseconds limit) {
    // Adding 50 before dividing rounds to the nearest tenth: 1460 ms gives 15 tenths, "1.5 s", and
    // 10000 ms gives 100, "10 s". A negative limit counts as 0.
    const long long tenths = (std::max<long long>(limit.count(), 0) + 50) / 100;
    std::string words = std::to_string(tenths / 10);
    if (tenths % 10)
        words += "." + std::to_string(tenths % 10);
    return words + " s";
}

// A size in whole MiB where it is one: "256 MiB".
std::string mebibytes(std::uintmax_t bytes) {
    constexpr std::uintmax_t mebibyte = 1024 * 1024;
    // Only an exact multiple is told in MiB; other sizes are given to the byte, so the number
    // shown is never rounded.
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

std::string fileName(const std::filesystem::path& path) {
    return path.filename().string();
}

} // namespace

std::string checking() {
    return "checking the signature\u2026";
}

std::string shortFingerprint(std::string_view fingerprint) {
    constexpr std::size_t digits = 16;
    // Keeps the end of the fingerprint: of 40 digits the first 24 go. One of 16 digits or fewer is
    // returned whole, as the subtraction would wrap around on it.
    return std::string(fingerprint.size() > digits ? fingerprint.substr(fingerprint.size() - digits) : fingerprint);
}

std::string describe(const ListSignature::Signature& signature, Length length) {
    using ListSignature::State;
    switch (signature.state) {
    case State::Valid:
        return signer(signature, length);
    case State::NotCertified:
        return signer(signature, length) + ", key not certified";
    case State::Expired:
        return signer(signature, length) + ", expired";
    case State::KeyMissing:
        // The fingerprint is for looking the key up, not for reading at a glance.
        if (length != Length::Full)
            return "signed by an unknown key";
        return "signed by key " + signature.fingerprint + ", which is not in your keyring";
    case State::Unchecked:
        return unverifiable(signature.problem);
    case State::Revoked:
        return "the key was revoked";
    case State::Bad:
        return "the list was altered after it was signed";
    }
    // Reached only by a state that none of the cases names. It is worded as unverifiable, so an
    // unknown state never reads as a good signature.
    return unverifiable(signature.problem);
}

// The reason goes first because it tells more than the verdict: where it names a cause, that
// sentence is the answer. The verdict is worded when there is no reason, or when the case below
// breaks out.
std::string describe(const ListSignature::Result& result, Length length) {
    switch (result.reason) {
    case Reason::GnupgNotRun:
        return "GnuPG could not be run";
    case Reason::TimedOut:
        return "GnuPG could not be run: no answer within " + seconds(result.timeLimit);
    case Reason::Cancelled:
        return "the signature check was cancelled";
    case Reason::KeyringMissing:
        return "unsigned: your keyring folder " + result.keyringFolder +
               " does not exist, so the signature cannot be checked";
    case Reason::SignatureUnreadable:
        return "the signature file " + fileName(result.signatureFile) + " cannot be read";
    case Reason::ListUnreadable:
        return withProblem("the list cannot be read", result.problem);
    case Reason::ListTooLarge:
        // For a list with no signature its size does not matter, so this goes on to "the list is
        // not signed".
        if (result.verdict == Verdict::NotSigned)
            break;
        return "the list is larger than " + mebibytes(ListSignature::maxListBytes) +
               ", the most whose signature is checked";
    case Reason::None:
        break;
    }
    switch (result.verdict) {
    case Verdict::NotSigned:
        return "the list is not signed";
    case Verdict::Unverifiable:
        return unverifiable(result.problem);
    case Verdict::KeyMissing:
        // The deciding signature may be absent. The general words below then stand in, again with
        // the longer form for Length::Full only.
        if (const ListSignature::Signature* deciding = result.decidingSignature())
            return "unsigned: " + describe(*deciding, length);
        return length == Length::Full ? "unsigned: signed by a key that is not in your keyring"
                                      : "unsigned: signed by an unknown key";
    case Verdict::Valid:
    case Verdict::NotCertified:
    case Verdict::Expired:
    case Verdict::Revoked:
    case Verdict::Bad:
        if (const ListSignature::Signature* deciding = result.decidingSignature())
            return describe(*deciding, length);
        // With no deciding signature there is nobody to name, so even a Valid verdict ends in the
        // cautious sentence at the bottom.
        break;
    case Verdict::Unchecked:
        break;
    }
    return withProblem("the signature could not be checked", result.problem);
}

std::string describe(const ListSignature::Part& part) {
    using Kind = ListSignature::Part::Kind;
    std::string words = fileName(part.file) + ": ";
    switch (part.kind) {
    case Kind::NotOpenPgp:
        return words + "not an OpenPGP signature";
    case Kind::Unreadable:
        return withProblem(words + "cannot be read", part.problem);
    case Kind::Unverifiable:
        return words + unverifiable(part.problem);
    case Kind::NotChecked:
        return withProblem(words + "not checked", part.problem);
    case Kind::Checked:
        break;
    }
    // Checked with an empty list is a case of its own; without this test the phrase would stop
    // after the file name and colon.
    if (part.signatures.empty())
        return words + "no signature";
    // The separator goes before each signature but the first: two revoked ones read "NAME: the key
    // was revoked; the key was revoked".
    for (std::size_t i = 0; i < part.signatures.size(); ++i)
        words += (i ? "; " : "") + describe(part.signatures[i]);
    return words;
}

std::string linesOutside(int lines) {
    return lines == 1 ? "1 line outside the signed text is no part of the list"
                      : std::to_string(lines) + " lines outside the signed text are no part of the list";
}

} // namespace SignatureWords

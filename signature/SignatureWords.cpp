#include "signature/SignatureWords.h"

namespace SignatureWords {

namespace {

std::string signer(const ListSignature::Signature& signature) {
    std::string who = signature.name;
    if (!signature.email.empty())
        who += (who.empty() ? "<" : " <") + signature.email + ">";
    if (who.empty())
        who = "an unnamed key";
    if (!signature.fingerprint.empty())
        who += " (key " + shortFingerprint(signature.fingerprint) + ")";
    return "list signed by " + who;
}

std::string couldNotCheck(const std::string& problem) {
    return problem.empty() ? "the signature could not be checked" : "the signature could not be checked: " + problem;
}

} // namespace

std::string checking() {
    return "checking the signature\u2026";
}

std::string shortFingerprint(std::string_view fingerprint) {
    constexpr std::size_t digits = 16;
    return std::string(fingerprint.size() > digits ? fingerprint.substr(fingerprint.size() - digits) : fingerprint);
}

std::string describe(const ListSignature::Signature& signature) {
    using ListSignature::State;
    switch (signature.state) {
    case State::Valid:
        return signer(signature);
    case State::NotCertified:
        return signer(signature) + ", key not certified";
    case State::Expired:
        return signer(signature) + ", expired";
    case State::KeyMissing:
        return "signed by key " + signature.fingerprint + ", which is not in your keyring";
    case State::Unchecked:
        return couldNotCheck(signature.problem);
    case State::Revoked:
        return "the key was revoked";
    case State::Bad:
        return "the list was altered after it was signed";
    }
    return couldNotCheck({});
}

std::string describe(const ListSignature::Result& result) {
    if (const ListSignature::Signature* deciding = result.decidingSignature())
        return describe(*deciding);
    if (result.verdict == ListSignature::Verdict::NotSigned)
        return "the list is not signed";
    return couldNotCheck(result.problem);
}

std::string linesOutside(int lines) {
    return lines == 1 ? "1 line outside the signed text is no part of the list"
                      : std::to_string(lines) + " lines outside the signed text are no part of the list";
}

} // namespace SignatureWords

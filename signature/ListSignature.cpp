#include "signature/ListSignature.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

#include <gpg-error.h>

#include <array>
#include <fstream>
#include <memory>

namespace ListSignature {

namespace {

// A context that never goes to the network: offline keeps gpg from starting dirmngr at all, so neither a
// keyserver nor a Web Key Directory is asked for a missing key, whatever gpg.conf says; the flags say
// the same for the versions of GnuPG that offline mode does not reach.
std::unique_ptr<GpgME::Context> makeContext(const Options& options, std::string& problem) {
    std::unique_ptr<GpgME::Context> context = GpgME::Context::create(GpgME::OpenPGP);
    if (!context) {
        problem = "GnuPG could not be started";
        return nullptr;
    }
    if (!options.homeDirectory.empty()) {
        if (const GpgME::Error error = context->setEngineHomeDirectory(options.homeDirectory.c_str())) {
            problem = error.asString();
            return nullptr;
        }
    }
    context->setOffline(true);
    context->setFlag("auto-key-retrieve", "0");
    context->setFlag("auto-key-import", "0");
    context->setKeyListMode(GpgME::Local);
    return context;
}

// The user ID a person would recognise the key by: the first that is neither revoked nor invalid.
GpgME::UserID displayedUserId(const GpgME::Key& key) {
    for (const GpgME::UserID& id : key.userIDs()) {
        if (!id.isRevoked() && !id.isInvalid())
            return id;
    }
    return key.userID(0);
}

State stateOf(const GpgME::Signature& signature) {
    const unsigned summary = signature.summary();
    switch (signature.status().code()) {
    case GPG_ERR_BAD_SIGNATURE:
        return State::Bad;
    case GPG_ERR_CERT_REVOKED:
        return State::Revoked;
    case GPG_ERR_NO_PUBKEY:
        return State::KeyMissing;
    case GPG_ERR_KEY_EXPIRED:
    case GPG_ERR_SIG_EXPIRED:
        return State::Expired;
    case GPG_ERR_NO_ERROR:
        break;
    default:
        return State::Unchecked;
    }
    if (summary & GpgME::Signature::KeyRevoked)
        return State::Revoked;
    if (summary & GpgME::Signature::KeyMissing)
        return State::KeyMissing;
    if (summary & (GpgME::Signature::KeyExpired | GpgME::Signature::SigExpired))
        return State::Expired;
    if (summary & GpgME::Signature::Valid)
        return State::Valid;
    return State::NotCertified;
}

Signature describeSignature(GpgME::Context& context, const GpgME::Signature& signature) {
    Signature described;
    described.state = stateOf(signature);
    if (described.state == State::Unchecked)
        described.problem = signature.status().asString();
    if (const char* fingerprint = signature.fingerprint())
        described.fingerprint = fingerprint;
    if (described.state == State::KeyMissing)
        return described;
    // Looked up through this context, so in its home and in the local keyring only: GpgME's own lookup
    // (Signature::key) would use a context of its own, with the default home.
    GpgME::Error error;
    const GpgME::Key key = context.key(described.fingerprint.c_str(), error, false);
    if (error || key.isNull())
        return described;
    if (const char* fingerprint = key.primaryFingerprint())
        described.fingerprint = fingerprint;
    const GpgME::UserID id = displayedUserId(key);
    if (!id.isNull()) {
        if (const char* name = id.name())
            described.name = name;
        described.email = id.addrSpec();
    }
    return described;
}

Result fromVerification(GpgME::Context& context, const GpgME::VerificationResult& verification) {
    Result result;
    for (const GpgME::Signature& signature : verification.signatures())
        result.signatures.push_back(describeSignature(context, signature));
    if (result.signatures.empty()) {
        // GnuPG found no OpenPGP data at all (an unsigned text), or it failed before any signature.
        const GpgME::Error error = verification.error();
        if (error && error.code() != GPG_ERR_NO_DATA) {
            result.verdict = Verdict::Unchecked;
            result.problem = error.asString();
        }
        return result;
    }
    // GnuPG failed part-way (a second signed text in one file, a damaged packet): what it said of the
    // signatures it got to is no verdict, except a bad one.
    if (const GpgME::Error error = verification.error()) {
        result.problem = error.asString();
        for (Signature& signature : result.signatures) {
            if (signature.state != State::Bad) {
                signature.state = State::Unchecked;
                signature.problem = error.asString();
            }
        }
    }
    result.verdict = combine(result.signatures, &result.deciding);
    return result;
}

int rank(State state) {
    return static_cast<int>(state);
}

constexpr std::string_view kBeginSigned = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kBeginMessage = "-----BEGIN PGP MESSAGE-----";

// Whether text holds an OpenPGP armour header at the start of a line ("-----BEGIN PGP SIGNED MESSAGE-----",
// "-----BEGIN PGP MESSAGE-----"). It only decides whether GnuPG is asked; what counts comes from GnuPG.
bool holdsSignedMessage(std::string_view text) {
    for (const std::string_view header : {kBeginSigned, kBeginMessage}) {
        for (std::size_t at = text.find(header); at != std::string_view::npos; at = text.find(header, at + 1)) {
            if (at == 0 || text[at - 1] == '\n')
                return true;
        }
    }
    return false;
}

// Calls f with each line of text, its line break and trailing blanks removed, until f returns false.
template <typename F> void forEachLine(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (!f(line))
            return;
    }
}

// The lines with text before the first armoured message begins or after its end. Only counted, for a
// notice: which lines count is GnuPG's to say.
int countLinesOutside(std::string_view text) {
    int before = 0;
    int after = 0;
    enum class Where { Before, Inside, After } where = Where::Before;
    forEachLine(text, [&](std::string_view line) {
        switch (where) {
        case Where::Before:
            if (line == kBeginSigned || line == kBeginMessage)
                where = Where::Inside;
            else if (!line.empty())
                ++before;
            break;
        case Where::Inside:
            if (line == "-----END PGP SIGNATURE-----" || line == "-----END PGP MESSAGE-----")
                where = Where::After;
            break;
        case Where::After:
            if (!line.empty())
                ++after;
            break;
        }
        return true;
    });
    return where == Where::Before ? 0 : before + after;
}

// The line on which the text of the first clear-signed message begins. As GnuPG reads the armour, its
// headers ("Hash: ", "NotDashEscaped: ") end at the first line that is neither, blank or not, and that
// line is no part of the text. 1 when the first armoured message is not clear-signed (an opaque
// message's text has no lines in the file).
int signedTextLine(std::string_view text) {
    int number = 0;
    int first = 1;
    bool headers = false;
    forEachLine(text, [&](std::string_view line) {
        ++number;
        if (headers && !line.starts_with("Hash: ") && !line.starts_with("NotDashEscaped: ")) {
            first = number + 1;
            return false;
        }
        headers = headers || line == kBeginSigned;
        return headers || line != kBeginMessage;
    });
    return first;
}

// A signature file is small; anything far larger is not one.
constexpr std::uintmax_t maxSignatureBytes = 1024 * 1024;

enum class ReadStatus { Missing, Read, Unreadable };

ReadStatus readFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& contents) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return ReadStatus::Missing;
    // Only a regular file is opened: a pipe or device of that name would never end.
    if (!std::filesystem::is_regular_file(status))
        return ReadStatus::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadStatus::Unreadable;
    contents.clear();
    std::array<char, 64 * 1024> buffer;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad())
            return ReadStatus::Unreadable;
        contents.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (contents.size() > maxBytes)
            return ReadStatus::Unreadable;
    }
    return ReadStatus::Read;
}

} // namespace

void initialise() {
    GpgME::initializeLibrary();
}

Verdict combine(const std::vector<Signature>& signatures, int* deciding) {
    int chosen = -1;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        const State state = signatures[i].state;
        if (chosen < 0) {
            chosen = static_cast<int>(i);
            continue;
        }
        const State best = signatures[static_cast<std::size_t>(chosen)].state;
        const bool alarm = state == State::Bad || state == State::Revoked;
        const bool bestIsAlarm = best == State::Bad || best == State::Revoked;
        // An alarm beats every good signature; among alarms the worse wins, among the rest the better.
        if (alarm ? (!bestIsAlarm || rank(state) > rank(best)) : (!bestIsAlarm && rank(state) < rank(best)))
            chosen = static_cast<int>(i);
    }
    if (deciding)
        *deciding = chosen;
    if (chosen < 0)
        return Verdict::NotSigned;
    switch (signatures[static_cast<std::size_t>(chosen)].state) {
    case State::Valid:
        return Verdict::Valid;
    case State::NotCertified:
        return Verdict::NotCertified;
    case State::Expired:
        return Verdict::Expired;
    case State::KeyMissing:
        return Verdict::KeyMissing;
    case State::Unchecked:
        return Verdict::Unchecked;
    case State::Revoked:
        return Verdict::Revoked;
    case State::Bad:
        return Verdict::Bad;
    }
    return Verdict::Unchecked;
}

bool isAlarm(Verdict verdict) {
    return verdict == Verdict::Bad || verdict == Verdict::Revoked;
}

std::vector<std::filesystem::path> detachedCandidates(const std::filesystem::path& list) {
    std::vector<std::filesystem::path> candidates;
    for (const char* suffix : {".sign", ".gpg", ".sig", ".asc"}) {
        std::filesystem::path candidate = list;
        candidate += suffix;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

bool hasDetachedSignature(const std::filesystem::path& list) {
    std::error_code error;
    for (const std::filesystem::path& candidate : detachedCandidates(list)) {
        if (std::filesystem::exists(candidate, error))
            return true;
    }
    return false;
}

Result verifySigned(std::string_view signedData, const Options& options) {
    std::string problem;
    const std::unique_ptr<GpgME::Context> context = makeContext(options, problem);
    if (!context) {
        Result result;
        result.verdict = Verdict::Unchecked;
        result.problem = problem;
        return result;
    }
    GpgME::Data signedPart(signedData.data(), signedData.size(), false);
    GpgME::Data plainText;
    Result result = fromVerification(*context, context->verifyOpaqueSignature(signedPart, plainText));
    if (!result.signatures.empty()) {
        result.clearSigned = true;
        // When GnuPG gave up part-way, how much of the text it wrote out is a matter of timing: none counts.
        if (result.problem.empty())
            result.signedText = plainText.toString();
        result.linesOutside = countLinesOutside(signedData);
        result.signedTextLine = signedTextLine(signedData);
    }
    return result;
}

Result verifyDetached(std::string_view text, std::string_view signature, const Options& options) {
    std::string problem;
    const std::unique_ptr<GpgME::Context> context = makeContext(options, problem);
    Result result;
    if (context) {
        GpgME::Data signaturePart(signature.data(), signature.size(), false);
        GpgME::Data signedPart(text.data(), text.size(), false);
        result = fromVerification(*context, context->verifyDetachedSignature(signaturePart, signedPart));
        // A signature file that holds no signature still stands for one that could not be checked.
        if (result.verdict == Verdict::NotSigned) {
            result.verdict = Verdict::Unchecked;
            result.problem = "no signature found in the signature file";
        }
    } else {
        result.verdict = Verdict::Unchecked;
        result.problem = problem;
    }
    result.signedText = std::string(text);
    return result;
}

Result check(const std::filesystem::path& list, std::string_view contents, const Options& options) {
    if (holdsSignedMessage(contents)) {
        Result result = verifySigned(contents, options);
        if (result.verdict != Verdict::NotSigned) {
            result.signatureFile = list;
            return result;
        }
    }
    for (const std::filesystem::path& candidate : detachedCandidates(list)) {
        std::string signature;
        switch (readFile(candidate, maxSignatureBytes, signature)) {
        case ReadStatus::Missing:
            continue;
        case ReadStatus::Unreadable: {
            Result result;
            result.verdict = Verdict::Unchecked;
            result.problem = "the signature file cannot be read";
            result.signatureFile = candidate;
            result.signedText = std::string(contents);
            return result;
        }
        case ReadStatus::Read: {
            Result result = verifyDetached(contents, signature, options);
            result.signatureFile = candidate;
            return result;
        }
        }
    }
    Result result;
    result.signedText = std::string(contents);
    return result;
}

Result checkFile(const std::filesystem::path& list, const Options& options) {
    std::string contents;
    switch (readFile(list, maxListBytes, contents)) {
    case ReadStatus::Read:
        return check(list, contents, options);
    case ReadStatus::Missing:
    case ReadStatus::Unreadable:
        break;
    }
    Result result;
    result.verdict = Verdict::Unchecked;
    result.problem = "the list cannot be read";
    return result;
}

} // namespace ListSignature

#include "signature/ListSignature.h"
#include "signature/ListSignatureInternal.h"

#include <algorithm>
#include <cstring>

namespace ListSignature {

namespace {

constexpr std::string_view kArmour = "-----BEGIN PGP ";
constexpr std::string_view kBeginSigned = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kBeginMessage = "-----BEGIN PGP MESSAGE-----";

// How much a verdict weighs when parts or signatures are taken together: any alarm beats everything (Bad
// worst), then a signature that could not be checked, then the best good one, then a missing key.
int weight(Verdict verdict) {
    switch (verdict) {
    case Verdict::NotSigned:
        return 0;
    case Verdict::KeyMissing:
        return 1;
    case Verdict::Expired:
        return 2;
    case Verdict::NotCertified:
        return 3;
    case Verdict::Valid:
        return 4;
    case Verdict::Unchecked:
        return 5;
    case Verdict::Unverifiable:
        return 6;
    case Verdict::Revoked:
        return 7;
    case Verdict::Bad:
        return 8;
    }
    return 5;
}

Verdict verdictOf(State state) {
    switch (state) {
    case State::Valid:
        return Verdict::Valid;
    case State::NotCertified:
        return Verdict::NotCertified;
    case State::Expired:
        return Verdict::Expired;
    case State::KeyMissing:
        return Verdict::KeyMissing;
    case State::Unchecked:
        return Verdict::Unverifiable;
    case State::Revoked:
        return Verdict::Revoked;
    case State::Bad:
        return Verdict::Bad;
    }
    return Verdict::Unverifiable;
}

// Whether bytes begin with an OpenPGP packet that can open a signature, a signed or encrypted message or a
// key, judged by its header and the first byte of its body (a version, an algorithm or a format that the
// packet's kind allows). Text never begins so: its first byte has bit 7 clear, and UTF-8 that sets it is
// not followed by a valid body.
bool beginsWithPacket(std::string_view bytes) {
    if (bytes.size() < 2)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned header = byte(0);
    if (!(header & 0x80))
        return false;
    unsigned tag;
    std::size_t bodyAt;
    if (header & 0x40) {
        // New format: the tag in the low six bits, then a length of one, two or five octets (or a partial one).
        tag = header & 0x3f;
        const unsigned length = byte(1);
        bodyAt = length < 192 ? 2 : length < 224 ? 3 : length == 255 ? 6 : 2;
    } else {
        // Old format: the tag in bits 2-5, the size of the length in bits 0-1 (3: no length, to the end).
        tag = (header >> 2) & 0x0f;
        constexpr std::size_t lengthBytes[] = {1, 2, 4, 0};
        bodyAt = 1 + lengthBytes[header & 0x03];
    }
    if (bytes.size() <= bodyAt)
        return false;
    const unsigned first = byte(bodyAt);
    switch (tag) {
    case 1: // public-key encrypted session key: version
        return first == 3 || first == 6;
    case 2: // signature: version
        return first >= 3 && first <= 6;
    case 3: // symmetric-key encrypted session key: version
        return first >= 4 && first <= 6;
    case 4: // one-pass signature: version
        return first == 3 || first == 6;
    case 5: // secret key, public key: version
    case 6:
        return first >= 2 && first <= 6;
    case 8: // compressed data: algorithm
        return first <= 3;
    case 10: // marker: "PGP"
        return bytes.substr(bodyAt).starts_with("PGP");
    case 11: // literal data: format
        return std::strchr("btu1lm", static_cast<int>(first)) != nullptr && first != 0;
    default:
        return false;
    }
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

} // namespace

namespace Internal {

bool holdsArmourLine(std::string_view text) {
    for (std::size_t at = text.find(kArmour); at != std::string_view::npos; at = text.find(kArmour, at + 1)) {
        if (at == 0 || text[at - 1] == '\n')
            return true;
    }
    return false;
}

void ArmourLineScanner::feed(std::string_view piece) {
    while (!m_found && !piece.empty()) {
        if (m_atLineStart || !m_head.empty()) {
            // Still within the first bytes of a line that began like the armour.
            const std::size_t wanted = kArmour.size() - m_head.size();
            const std::size_t newline = piece.find('\n');
            const std::size_t take = std::min({wanted, piece.size(), newline});
            m_head.append(piece.substr(0, take));
            piece.remove_prefix(take);
            m_atLineStart = false;
            if (!kArmour.starts_with(m_head)) {
                m_head.clear();
            } else if (m_head.size() == kArmour.size()) {
                m_found = true;
                return;
            }
            if (piece.empty())
                return;
            if (piece.front() == '\n') {
                m_head.clear();
                m_atLineStart = true;
                piece.remove_prefix(1);
            }
            continue;
        }
        const std::size_t newline = piece.find('\n');
        if (newline == std::string_view::npos)
            return;
        piece.remove_prefix(newline + 1);
        m_atLineStart = true;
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

// As GnuPG reads the armour, its headers ("Hash: ", "NotDashEscaped: ") end at the first line that is
// neither, blank or not, and that line is no part of the text. 1 when the first armoured message is not
// clear-signed (an opaque message's text has no lines in the file).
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

void decide(Result& result) {
    struct Standing {
        Verdict verdict = Verdict::NotSigned;
        int signature = -1;
        int part = -1;
        Reason reason = Reason::None;
        std::string problem;
    } best;
    const auto consider = [&best](Verdict verdict, int signature, int part, Reason reason, const std::string& problem) {
        if (best.part < 0 || weight(verdict) > weight(best.verdict))
            best = {verdict, signature, part, reason, problem};
    };
    const Reason notChecked = result.reason;
    result.signatures.clear();
    for (std::size_t i = 0; i < result.parts.size(); ++i) {
        const Part& part = result.parts[i];
        const int index = static_cast<int>(i);
        switch (part.kind) {
        case Part::Kind::NotOpenPgp:
            break;
        case Part::Kind::Unreadable:
            consider(Verdict::Unchecked, -1, index, Reason::SignatureUnreadable, part.problem);
            break;
        case Part::Kind::NotChecked:
            consider(notChecked == Reason::KeyringMissing ? Verdict::KeyMissing : Verdict::Unchecked, -1, index,
                     notChecked, part.problem);
            break;
        case Part::Kind::Unverifiable:
            result.signatures.insert(result.signatures.end(), part.signatures.begin(), part.signatures.end());
            consider(Verdict::Unverifiable, -1, index, Reason::None, part.problem);
            break;
        case Part::Kind::Checked:
            for (const Signature& signature : part.signatures) {
                result.signatures.push_back(signature);
                consider(verdictOf(signature.state), static_cast<int>(result.signatures.size()) - 1, index,
                         Reason::None, signature.problem);
            }
            break;
        }
    }
    result.verdict = best.verdict;
    result.reason = best.reason;
    result.deciding = best.signature;
    result.signatureFile =
        best.part >= 0 ? result.parts[static_cast<std::size_t>(best.part)].file : std::filesystem::path();
    if (!best.problem.empty())
        result.problem = best.problem;
}

} // namespace Internal

Verdict combine(const std::vector<Signature>& signatures, int* deciding) {
    int chosen = -1;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        if (chosen < 0 || weight(verdictOf(signatures[i].state)) >
                              weight(verdictOf(signatures[static_cast<std::size_t>(chosen)].state)))
            chosen = static_cast<int>(i);
    }
    if (deciding)
        *deciding = chosen;
    return chosen < 0 ? Verdict::NotSigned : verdictOf(signatures[static_cast<std::size_t>(chosen)].state);
}

bool isAlarm(Verdict verdict) {
    return verdict == Verdict::Bad || verdict == Verdict::Revoked || verdict == Verdict::Unverifiable;
}

bool allowsGreen(Verdict verdict) {
    switch (verdict) {
    case Verdict::NotSigned:
    case Verdict::Valid:
    case Verdict::NotCertified:
    case Verdict::Expired:
    case Verdict::KeyMissing:
        return true;
    case Verdict::Unchecked:
    case Verdict::Unverifiable:
    case Verdict::Revoked:
    case Verdict::Bad:
        return false;
    }
    return false;
}

bool vouches(Verdict verdict) {
    return verdict == Verdict::Valid || verdict == Verdict::NotCertified || verdict == Verdict::Expired;
}

bool isClearSignedHeader(std::string_view line) {
    if (!line.starts_with(kBeginSigned))
        return false;
    line.remove_prefix(kBeginSigned.size());
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isOpenPgp(std::string_view bytes) {
    return beginsWithPacket(bytes) || Internal::holdsArmourLine(bytes);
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

} // namespace ListSignature

// The check itself: reading the list and the signatures beside it once, and asking GnuPG (through GPGME)
// about every signature. The checking program runs it; checkFile() runs that program.
#include "signature/ListSignature.h"
#include "signature/ListSignatureInternal.h"
#include "signature/RegularFile.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/engineinfo.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

#include <gpg-error.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ListSignature {

namespace {

// A signature file is small; anything far larger is not one.
constexpr std::uint64_t maxSignatureBytes = 1024 * 1024;
// The oldest GnuPG that takes the pinentry mode asked for (it refuses to ask for a passphrase).
constexpr int kOldestMajor = 2;
constexpr int kOldestMinor = 1;

// The GnuPG home the check uses: the one asked for, else GNUPGHOME, else ~/.gnupg, as gpg itself chooses.
std::string homeOf(const Options& options) {
    if (!options.homeDirectory.empty())
        return options.homeDirectory;
    if (const char* home = std::getenv("GNUPGHOME"); home && *home)
        return home;
    if (const char* user = std::getenv("HOME"); user && *user)
        return (std::filesystem::path(user) / ".gnupg").string();
    return {};
}

// SHA-256 over the bytes the verdict is about; each piece goes in after a mark and its length, so that
// no two sets of files give the same stream.
class ContentDigest {
public:
    ContentDigest() : m_context(EVP_MD_CTX_new()) {
        if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
            m_failed = true;
    }
    ~ContentDigest() { EVP_MD_CTX_free(m_context); }
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void add(char mark, std::string_view bytes) {
        std::array<unsigned char, 9> head{static_cast<unsigned char>(mark)};
        const std::uint64_t length = bytes.size();
        for (int i = 0; i < 8; ++i)
            head[static_cast<std::size_t>(1 + i)] = static_cast<unsigned char>(length >> (8 * i));
        addRaw({reinterpret_cast<const char*>(head.data()), head.size()});
        addRaw(bytes);
    }
    std::string hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
        unsigned length = 0;
        if (m_failed || EVP_DigestFinal_ex(m_context, value.data(), &length) != 1)
            return {};
        std::string out;
        for (unsigned i = 0; i < length; ++i) {
            constexpr char digits[] = "0123456789abcdef";
            out += digits[value[i] >> 4];
            out += digits[value[i] & 0x0f];
        }
        return out;
    }

private:
    void addRaw(std::string_view bytes) {
        if (!m_failed && EVP_DigestUpdate(m_context, bytes.data(), bytes.size()) != 1)
            m_failed = true;
    }

    EVP_MD_CTX* m_context;
    bool m_failed = false;
};

enum class ReadStatus { Missing, Read, TooLarge, Unreadable };

// Reads up to maxBytes of an open file into bytes; TooLarge (with the first maxBytes + 1 bytes read) when it
// holds more.
ReadStatus readOpen(RegularFile& file, std::uint64_t maxBytes, std::string& bytes, std::string& problem) {
    bytes.clear();
    if (file.size() > maxBytes)
        return ReadStatus::TooLarge;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const std::ptrdiff_t got = file.read(buffer.data(), buffer.size());
        if (got < 0) {
            problem = file.problem();
            return ReadStatus::Unreadable;
        }
        if (got == 0)
            return ReadStatus::Read;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes)
            return ReadStatus::TooLarge;
    }
}

ReadStatus readFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                    std::string& problem) {
    RegularFile file;
    switch (file.open(path)) {
    case RegularFile::Opened::Missing:
        return ReadStatus::Missing;
    case RegularFile::Opened::Failed:
        problem = file.problem();
        return ReadStatus::Unreadable;
    case RegularFile::Opened::Yes:
        break;
    }
    return readOpen(file, maxBytes, bytes, problem);
}

// Whether the rest of a list too large to keep holds a line that opens OpenPGP armour.
bool restHoldsArmour(RegularFile& file, std::string_view readSoFar) {
    Internal::ArmourLineScanner scanner;
    scanner.feed(readSoFar);
    std::array<char, 256 * 1024> buffer;
    while (!scanner.found()) {
        const std::ptrdiff_t got = file.read(buffer.data(), buffer.size());
        // A read that fails cannot show the list unsigned.
        if (got < 0)
            return true;
        if (got == 0)
            break;
        scanner.feed({buffer.data(), static_cast<std::size_t>(got)});
    }
    return scanner.found();
}

// A context that never goes to the network and never asks for a passphrase. Offline keeps gpg from
// starting dirmngr at all, so neither a keyserver nor a Web Key Directory is asked for a missing key,
// whatever gpg.conf says; the flags say the same for the versions of GnuPG that offline mode does not
// reach. PinentryCancel: gpg-agent refuses every passphrase (a password-encrypted packet inside the armour)
// instead of starting the user's pinentry.
std::unique_ptr<GpgME::Context> makeContext(const Options& options, const std::string& home, std::string& problem) {
    std::unique_ptr<GpgME::Context> context = GpgME::Context::create(GpgME::OpenPGP);
    if (!context) {
        problem = "GPGME has no OpenPGP engine";
        return nullptr;
    }
    if (!options.engineFileName.empty()) {
        if (const GpgME::Error error = context->setEngineFileName(options.engineFileName.c_str())) {
            problem = error.asString();
            return nullptr;
        }
    }
    if (const GpgME::Error error = context->setEngineHomeDirectory(home.c_str())) {
        problem = error.asString();
        return nullptr;
    }
    if (const GpgME::Error error = context->setPinentryMode(GpgME::Context::PinentryCancel)) {
        problem = error.asString();
        return nullptr;
    }
    context->setOffline(true);
    context->setFlag("auto-key-retrieve", "0");
    context->setFlag("auto-key-import", "0");
    context->setKeyListMode(GpgME::Local);
    return context;
}

// Whether GnuPG can be run at all. GPGME learns the engine's version from "gpg --version" and records
// 1.0.0 when that fails, so a gpg that cannot run shows as one too old.
bool engineRuns(const Options& options, const std::string& home, std::string& problem) {
    if (options.engineFileName.empty()) {
        if (const GpgME::Error error = GpgME::checkEngine(GpgME::OpenPGP)) {
            problem = error.asString();
            return false;
        }
    }
    const std::unique_ptr<GpgME::Context> context = makeContext(options, home, problem);
    if (!context)
        return false;
    const GpgME::EngineInfo engine = context->engineInfo();
    const char* version = engine.version();
    // GPGME's own rule: a version is three numbers ("false --version" says 9.1, which is none).
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (!version || std::sscanf(version, "%d.%d.%d", &major, &minor, &patch) != 3 || major < kOldestMajor ||
        (major == kOldestMajor && minor < kOldestMinor)) {
        problem = "gpg --version gave no usable version";
        return false;
    }
    return true;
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
    if (described.state == State::KeyMissing || described.fingerprint.empty())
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

// What GnuPG said of one source of signatures. GPGME reports a damaged signature, junk and a gpg that failed
// alike (no signature, "No data", "General error"), so for OpenPGP data anything short of a signature
// checked to the end is Unverifiable; only a bad signature keeps its verdict whatever else went wrong.
void takeVerification(Part& part, GpgME::Context& context, const GpgME::VerificationResult& verification) {
    for (const GpgME::Signature& signature : verification.signatures())
        part.signatures.push_back(describeSignature(context, signature));
    bool bad = false;
    bool checked = false;
    for (const Signature& signature : part.signatures) {
        bad = bad || signature.state == State::Bad;
        checked = checked || signature.state != State::Unchecked;
        if (signature.state == State::Unchecked && part.problem.empty())
            part.problem = signature.problem;
    }
    if (const GpgME::Error error = verification.error()) {
        part.problem = error.asString();
        // What it said of the signatures it got to before giving up is no verdict, except a bad one.
        for (Signature& signature : part.signatures) {
            if (signature.state != State::Bad) {
                signature.state = State::Unchecked;
                signature.problem = part.problem;
            }
        }
        part.kind = bad ? Part::Kind::Checked : Part::Kind::Unverifiable;
        return;
    }
    part.kind = checked ? Part::Kind::Checked : Part::Kind::Unverifiable;
}

Part notChecked(Part part, const std::string& problem) {
    part.kind = Part::Kind::NotChecked;
    part.problem = problem;
    return part;
}

// A keyring folder of the check's own, empty, removed with this object.
class EmptyHome {
public:
    EmptyHome() = default;
    EmptyHome(const EmptyHome&) = delete;
    EmptyHome& operator=(const EmptyHome&) = delete;
    ~EmptyHome() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // Its path; empty when it could not be made. Short, since gpg may put a socket in it.
    std::string make() {
        char name[] = "/tmp/ferrow-gpg-XXXXXX";
        if (::mkdtemp(name))
            m_path = name;
        return m_path;
    }

private:
    std::string m_path;
};

Result listUnreadable(Result result, const std::string& problem) {
    result.verdict = Verdict::Unchecked;
    result.reason = Reason::ListUnreadable;
    result.problem = problem;
    return result;
}

} // namespace

void initialise() {
    GpgME::initializeLibrary();
}

Result checkInProcess(const std::filesystem::path& list, const Options& options) {
    Result result;
    const std::string home = homeOf(options);
    result.keyringFolder = home;

    RegularFile listFile;
    switch (listFile.open(list)) {
    case RegularFile::Opened::Missing:
        return listUnreadable(std::move(result), "No such file or directory");
    case RegularFile::Opened::Failed:
        return listUnreadable(std::move(result), listFile.problem());
    case RegularFile::Opened::Yes:
        break;
    }
    std::string text;
    std::string problem;
    const ReadStatus listRead = readOpen(listFile, maxListBytes, text, problem);
    if (listRead == ReadStatus::Unreadable)
        return listUnreadable(std::move(result), problem);
    const bool tooLarge = listRead == ReadStatus::TooLarge;

    ContentDigest digest;
    digest.add('L', text);
    // The detached files that exist, each read once; to be checked when they hold OpenPGP data.
    std::vector<std::string> detached;
    std::vector<Part> besides;
    const std::vector<std::filesystem::path> candidates = detachedCandidates(list);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Part part;
        part.file = candidates[i];
        std::string bytes;
        std::string why;
        switch (readFile(candidates[i], maxSignatureBytes, bytes, why)) {
        case ReadStatus::Missing:
            continue;
        case ReadStatus::TooLarge:
            why = "larger than 1 MiB";
            [[fallthrough]];
        case ReadStatus::Unreadable:
            part.kind = Part::Kind::Unreadable;
            part.problem = why;
            digest.add(static_cast<char>('0' + i), "unreadable");
            bytes.clear();
            break;
        case ReadStatus::Read:
            part.kind = isOpenPgp(bytes) ? Part::Kind::Checked : Part::Kind::NotOpenPgp;
            digest.add(static_cast<char>('a' + i), bytes);
            break;
        }
        besides.push_back(std::move(part));
        detached.push_back(std::move(bytes));
    }
    if (tooLarge) {
        // Kept whole only up to the limit. With a signature to check, no verdict; without one it is as
        // unsigned as any list, but none of its text comes back.
        const bool signedSomehow = std::any_of(besides.begin(), besides.end(),
                                               [](const Part& part) { return part.kind != Part::Kind::NotOpenPgp; }) ||
                                   restHoldsArmour(listFile, text);
        result.parts = std::move(besides);
        if (signedSomehow) {
            result.verdict = Verdict::Unchecked;
            result.reason = Reason::ListTooLarge;
            for (Part& part : result.parts) {
                if (part.kind == Part::Kind::Checked)
                    part = notChecked(std::move(part), "the list is too large");
            }
            Internal::decide(result);
            result.verdict = Verdict::Unchecked;
            result.reason = Reason::ListTooLarge;
            if (result.signatureFile.empty())
                result.signatureFile = list;
        } else {
            Internal::decide(result);
            result.reason = Reason::ListTooLarge;
        }
        return result;
    }
    result.contentDigest = digest.hex();

    // The list itself is given to GnuPG as a signed message when it holds OpenPGP data: a clear-signed
    // message, or armour of any other kind (only what GnuPG makes of it can count).
    const bool inList = isOpenPgp(text);
    std::vector<std::string_view> signatureBytes;
    if (inList) {
        Part part;
        part.file = list;
        part.clear = true;
        result.parts.push_back(std::move(part));
        signatureBytes.push_back(text);
        result.clearSigned = true;
        result.linesOutside = Internal::countLinesOutside(text);
        result.signedTextLine = Internal::signedTextLine(text);
    }
    for (std::size_t i = 0; i < besides.size(); ++i) {
        result.parts.push_back(std::move(besides[i]));
        signatureBytes.push_back(detached[i]);
    }
    // Without a signed message inside, what counts is the list as read: the very bytes every detached
    // signature is checked against.
    if (!inList)
        result.signedText = text;

    bool forGnupg = false;
    for (const Part& part : result.parts)
        forGnupg = forGnupg || part.kind == Part::Kind::Checked;
    if (!forGnupg) {
        Internal::decide(result);
        return result;
    }

    std::error_code error;
    std::string why;
    Reason notRun = Reason::None;
    // Without a keyring folder no key is known, as with an empty one: GnuPG still checks the signatures
    // against an empty keyring of the check's own, so that damaged or bad ones are found and a
    // clear-signed list's text comes from GnuPG; every good one reads as by a key not in the keyring.
    EmptyHome emptyHome;
    std::string usedHome = home;
    const bool keyringMissing = home.empty() || !std::filesystem::is_directory(home, error);
    if (keyringMissing) {
        usedHome = emptyHome.make();
        if (usedHome.empty())
            why = "no empty keyring could be made";
    }
    if (usedHome.empty())
        notRun = Reason::KeyringMissing;
    else if (!engineRuns(options, usedHome, why))
        notRun = Reason::GnupgNotRun;

    std::string plainText;
    bool plainTextCounts = false;
    for (std::size_t i = 0; i < result.parts.size(); ++i) {
        Part& part = result.parts[i];
        if (part.kind != Part::Kind::Checked)
            continue;
        std::unique_ptr<GpgME::Context> context;
        if (notRun == Reason::None) {
            context = makeContext(options, usedHome, why);
            if (!context)
                notRun = Reason::GnupgNotRun;
        }
        if (notRun != Reason::None) {
            part = notChecked(std::move(part), why);
            continue;
        }
        // Every signature is checked over the very bytes of the list read above.
        GpgME::Data signature(signatureBytes[i].data(), signatureBytes[i].size(), false);
        if (part.clear) {
            GpgME::Data plain;
            const GpgME::VerificationResult verification = context->verifyOpaqueSignature(signature, plain);
            takeVerification(part, *context, verification);
            // When GnuPG gave up part-way, how much of the text it wrote out is a matter of timing: none
            // counts.
            plainTextCounts = part.kind == Part::Kind::Checked && !verification.error();
            for (const Signature& one : part.signatures)
                plainTextCounts = plainTextCounts && one.state != State::Unchecked;
            if (plainTextCounts)
                plainText = plain.toString();
        } else {
            GpgME::Data signedText(text.data(), text.size(), false);
            takeVerification(part, *context, context->verifyDetachedSignature(signature, signedText));
        }
    }
    if (inList && plainTextCounts)
        result.signedText = std::move(plainText);
    result.reason = notRun;
    Internal::decide(result);
    // Signed by keys no keyring could hold: the words say why.
    if (keyringMissing && result.verdict == Verdict::KeyMissing)
        result.reason = Reason::KeyringMissing;
    return result;
}

} // namespace ListSignature

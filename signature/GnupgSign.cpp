// Signing itself, in the signing program: GPGME asks gpg, and gpg asks gpg-agent, whose pinentry asks the user
// for the passphrase. Nothing here sees it.
#include "signature/ListSigning.h"
#include "signature/ListSigningInternal.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>
#include <gpgme++/signingresult.h>

#include <gpg-error.h>

#include <memory>

namespace ListSigning::Internal {

namespace {

// A context that never goes to the network. The pinentry mode is left as it is: gpg-agent asks.
std::unique_ptr<GpgME::Context> makeContext(const Options& options, std::string& problem) {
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
    if (!options.homeDirectory.empty()) {
        if (const GpgME::Error error = context->setEngineHomeDirectory(options.homeDirectory.c_str())) {
            problem = error.asString();
            return nullptr;
        }
    }
    context->setOffline(true);
    context->setArmor(true);
    context->setKeyListMode(GpgME::Local);
    return context;
}

bool usable(const GpgME::Subkey& subkey) {
    return !subkey.isRevoked() && !subkey.isExpired() && !subkey.isDisabled() && !subkey.isInvalid();
}

// A key that is neither revoked, expired, disabled nor invalid, with a secret subkey here that can sign.
bool canSign(const GpgME::Key& key) {
    if (key.isNull() || key.isRevoked() || key.isExpired() || key.isDisabled() || key.isInvalid())
        return false;
    for (const GpgME::Subkey& subkey : key.subkeys()) {
        if (subkey.canSign() && subkey.isSecret() && usable(subkey))
            return true;
    }
    return false;
}

SigningKey describe(const GpgME::Key& key) {
    SigningKey described;
    if (const char* fingerprint = key.primaryFingerprint())
        described.fingerprint = fingerprint;
    for (const GpgME::UserID& id : key.userIDs()) {
        if (!id.isRevoked() && !id.isInvalid() && id.id())
            described.userIds.emplace_back(id.id());
    }
    const GpgME::Subkey primary = key.subkey(0);
    described.expires = primary.neverExpires() ? 0 : static_cast<std::int64_t>(primary.expirationTime());
    return described;
}

// The secret keys that pattern names (all of them when empty) and that can sign.
GpgME::Error secretKeys(GpgME::Context& context, const std::string& pattern, std::vector<GpgME::Key>& keys) {
    if (const GpgME::Error error = context.startKeyListing(pattern.empty() ? nullptr : pattern.c_str(), true))
        return error;
    GpgME::Error error;
    for (;;) {
        GpgME::Key key = context.nextKey(error);
        if (error || key.isNull())
            break;
        if (canSign(key))
            keys.push_back(std::move(key));
    }
    context.endKeyListing();
    // The end of the listing is no error; a pattern that names no key is none either.
    if (error.code() == GPG_ERR_EOF || error.code() == GPG_ERR_NO_ERROR)
        return {};
    return error;
}

SignResult failed(Outcome outcome, std::string problem) {
    SignResult result;
    result.outcome = outcome;
    result.problem = std::move(problem);
    return result;
}

Outcome outcomeOf(const GpgME::Error& error) {
    if (error.isCanceled())
        return Outcome::Cancelled;
    switch (error.code()) {
    case GPG_ERR_NO_SECKEY:
    case GPG_ERR_UNUSABLE_SECKEY:
        return Outcome::NoSecretKey;
    default:
        return Outcome::Failed;
    }
}

} // namespace

void initialise() {
    GpgME::initializeLibrary();
}

KeyList listInProcess(const Options& options) {
    KeyList list;
    std::string problem;
    const std::unique_ptr<GpgME::Context> context = makeContext(options, problem);
    if (!context) {
        list.outcome = Outcome::GnupgNotRun;
        list.problem = problem;
        return list;
    }
    std::vector<GpgME::Key> keys;
    if (const GpgME::Error error = secretKeys(*context, {}, keys)) {
        list.outcome = Outcome::Failed;
        list.problem = error.asString();
        return list;
    }
    for (const GpgME::Key& key : keys)
        list.keys.push_back(describe(key));
    return list;
}

SignResult signInProcess(std::string_view text, Mode mode, const std::string& key, const Options& options) {
    std::string problem;
    const std::unique_ptr<GpgME::Context> context = makeContext(options, problem);
    if (!context)
        return failed(Outcome::GnupgNotRun, problem);
    // Asked before gpg is: without a key that can sign, gpg would fail with no clearer a reason.
    std::vector<GpgME::Key> keys;
    if (const GpgME::Error error = secretKeys(*context, key, keys))
        return failed(Outcome::Failed, error.asString());
    if (keys.empty())
        return failed(Outcome::NoSecretKey, {});
    // The key asked for: the first that can sign, as gpg's --local-user takes it. Without one, gpg's own
    // default (gpg.conf's default-key, else its first secret key).
    if (!key.empty()) {
        if (const GpgME::Error error = context->addSigningKey(keys.front()); error.code() != GPG_ERR_NO_ERROR)
            return failed(outcomeOf(error), error.asString());
    }
    // A detached signature covers the list's bytes as they are (a binary signature): nothing is normalised.
    GpgME::Data plain(text.data(), text.size(), false);
    GpgME::Data signature;
    const GpgME::SigningResult signing =
        context->sign(plain, signature, mode == Mode::Clear ? GpgME::Clearsigned : GpgME::Detached);
    // Tested by its code: a GpgME::Error that says "cancelled" reads as false.
    if (const GpgME::Error error = signing.error(); error.code() != GPG_ERR_NO_ERROR)
        return failed(outcomeOf(error), error.asString());
    for (const GpgME::InvalidSigningKey& invalid : signing.invalidSigningKeys()) {
        const GpgME::Error reason = invalid.reason();
        return failed(reason.code() != GPG_ERR_NO_ERROR ? outcomeOf(reason) : Outcome::NoSecretKey, reason.asString());
    }
    if (signing.createdSignatures().size() != 1)
        return failed(Outcome::Failed, "gpg made no signature");
    SignResult result;
    const GpgME::CreatedSignature created = signing.createdSignature(0);
    if (const char* fingerprint = created.fingerprint())
        result.fingerprint = fingerprint;
    // The signature names the subkey that made it; the user knows the key by its primary fingerprint.
    GpgME::Error error;
    const GpgME::Key signer = context->key(result.fingerprint.c_str(), error, true);
    if (!error && !signer.isNull() && signer.primaryFingerprint())
        result.fingerprint = signer.primaryFingerprint();
    result.signature = signature.toString();
    if (result.signature.empty() || result.fingerprint.empty())
        return failed(Outcome::Failed, "gpg gave no signature");
    result.outcome = Outcome::Done;
    return result;
}

} // namespace ListSigning::Internal

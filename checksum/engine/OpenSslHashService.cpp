/*
 * Computes digests through OpenSSL's EVP functions and hands out its objects as integer handles: a
 * context is a fetched EVP_MD, a hash is a HashObject on the heap. Each call casts the handle back
 * to its pointer, so a handle must not be used once destroyHash or releaseContext has freed it.
 * Failures come back as false, not as exceptions from OpenSSL.
 */
#include "checksum/engine/OpenSslHashService.h"

#include <cstring>
#include <new>
#include <openssl/evp.h>
#include <string>

namespace {

// A hash object: the digest context, and the digest once it has been finished (it can be read
// again after that, but no more data can be added).
struct HashObject {
    EVP_MD_CTX* context = nullptr;
    bool finished = false;
    unsigned int valueLength = 0;
    unsigned char value[EVP_MAX_MD_SIZE] = {};
};

EVP_MD* md(HashService::Context context) {
    return reinterpret_cast<EVP_MD*>(static_cast<std::uintptr_t>(context));
}

HashObject* object(HashService::Hash hash) {
    return reinterpret_cast<HashObject*>(static_cast<std::uintptr_t>(hash));
}

} // namespace

bool OpenSslHashService::acquireContext(Context& context, bool /*newKeySet: no key containers here*/,
                                        Algorithm algorithm) {
    // OpenSSL knows every algorithm by our short name ("md5", "sha256", ...), in any case.
    const std::string name(Algorithms::key(algorithm));
    // The fetched reference belongs to the caller until releaseContext frees it. As newKeySet is
    // ignored, a second attempt repeats the same fetch.
    EVP_MD* fetched = EVP_MD_fetch(nullptr, name.c_str(), nullptr);
    if (!fetched)
        return false;
    context = static_cast<Context>(reinterpret_cast<std::uintptr_t>(fetched));
    return true;
}

bool OpenSslHashService::createHash(Context context, Hash& hash) {
    if (!md(context))
        return false;
    auto* created = new (std::nothrow) HashObject;
    if (!created)
        return false;
    created->context = EVP_MD_CTX_new();
    // EVP_MD_CTX_free accepts null, so one cleanup serves both failures, and hash is left
    // untouched.
    if (!created->context || EVP_DigestInit_ex2(created->context, md(context), nullptr) != 1) {
        EVP_MD_CTX_free(created->context);
        delete created;
        return false;
    }
    hash = static_cast<Hash>(reinterpret_cast<std::uintptr_t>(created));
    return true;
}

bool OpenSslHashService::hashData(Hash hash, const std::uint8_t* data, std::size_t length) {
    HashObject* h = object(hash);
    if (!h || h->finished)
        return false;
    return EVP_DigestUpdate(h->context, data, length) == 1;
}

bool OpenSslHashService::getHashLength(Hash hash, std::uint32_t& length) {
    HashObject* h = object(hash);
    if (!h)
        return false;
    // The size comes from the algorithm, so it can be asked before the digest is finished; MD5
    // gives 16.
    const int size = EVP_MD_CTX_get_size(h->context);
    if (size <= 0)
        return false;
    length = static_cast<std::uint32_t>(size);
    return true;
}

bool OpenSslHashService::getHashValue(Hash hash, std::uint8_t* buffer, std::uint32_t length) {
    HashObject* h = object(hash);
    if (!h)
        return false;
    // Finalising works once per context, so the digest is kept in the object and later reads copy
    // it again. This happens before the length check: after a call with too short a buffer, a
    // longer one still succeeds, but hashData is refused.
    if (!h->finished) {
        if (EVP_DigestFinal_ex(h->context, h->value, &h->valueLength) != 1)
            return false;
        h->finished = true;
    }
    if (length < h->valueLength)
        return false;
    std::memcpy(buffer, h->value, h->valueLength);
    return true;
}

bool OpenSslHashService::destroyHash(Hash hash) {
    HashObject* h = object(hash);
    if (!h)
        return false;
    EVP_MD_CTX_free(h->context);
    delete h;
    return true;
}

bool OpenSslHashService::releaseContext(Context context) {
    if (!md(context))
        return false;
    EVP_MD_free(md(context));
    return true;
}

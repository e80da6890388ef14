#pragma once

#include "checksum/engine/HashService.h"

// Every algorithm through OpenSSL 3's EVP interface (libcrypto's assembly implementations). The context is
// the fetched implementation of its algorithm; a hash object is an EVP digest context. Stateless itself:
// one instance serves any number of digests, nested ones and ones on other threads included.
class OpenSslHashService final : public HashService {
public:
    using HashService::acquireContext;
    bool acquireContext(Context& context, bool newKeySet, Algorithm algorithm) override;
    bool createHash(Context context, Hash& hash) override;
    bool hashData(Hash hash, const std::uint8_t* data, std::size_t length) override;
    bool getHashLength(Hash hash, std::uint32_t& length) override;
    bool getHashValue(Hash hash, std::uint8_t* buffer, std::uint32_t length) override;
    bool destroyHash(Hash hash) override;
    bool releaseContext(Context context) override;
};

#pragma once

#include "checksum/HashService.h"

// MD5 through OpenSSL 3's EVP interface (libcrypto's assembly MD5). The context is the fetched MD5
// implementation; a hash object is an EVP digest context. Stateless itself: one instance serves any
// number of digests, nested ones included.
class OpenSslHashService final : public HashService {
public:
    bool acquireContext(Context& context, bool newKeySet) override;
    bool createHash(Context context, Hash& hash) override;
    bool hashData(Hash hash, const std::uint8_t* data, std::size_t length) override;
    bool getHashLength(Hash hash, std::uint32_t& length) override;
    bool getHashValue(Hash hash, std::uint8_t* buffer, std::uint32_t length) override;
    bool destroyHash(Hash hash) override;
    bool releaseContext(Context context) override;
};

#pragma once

#include "checksum/engine/Algorithm.h"

#include <cstddef>
#include <cstdint>

// The hash service the digest routines drive, in the order they call it: acquire a context (a second
// time with newKeySet when the first attempt fails), create a hash object, add data once per block, query
// the digest length, read the digest value, destroy the hash object and release the context.
// Every operation reports success as its result. Handles are per call, so digests may nest, and one
// service may serve digests on several threads at once, each with handles of its own.
//
// A context is acquired for one algorithm; the hash objects created from it compute that algorithm.
// Without one, the context is MD5's.
class HashService {
public:
    enum class Context : std::uintptr_t {};
    enum class Hash : std::uintptr_t {};

    virtual ~HashService() = default;

    virtual bool acquireContext(Context& context, bool newKeySet, Algorithm algorithm) = 0;
    bool acquireContext(Context& context, bool newKeySet) { return acquireContext(context, newKeySet, Algorithm::Md5); }
    virtual bool createHash(Context context, Hash& hash) = 0;
    virtual bool hashData(Hash hash, const std::uint8_t* data, std::size_t length) = 0;
    // Sets length to the digest size.
    virtual bool getHashLength(Hash hash, std::uint32_t& length) = 0;
    // Fills buffer (length bytes long) with the digest; fails when length is too small.
    virtual bool getHashValue(Hash hash, std::uint8_t* buffer, std::uint32_t length) = 0;
    virtual bool destroyHash(Hash hash) = 0;
    virtual bool releaseContext(Context context) = 0;
};

#pragma once

#include "checksum/OpenSslHashService.h"

#include <QStringList>
#include <optional>
#include <vector>

// Hashes for real (through OpenSSL) but logs every call and can refuse any step.
// The log is shared with the test's yield, so one list shows the exact order of everything.
class FakeHashService final : public HashService {
public:
    explicit FakeHashService(QStringList& log) : m_log(log) {}

    int failAcquisitions = 0; // how many acquisitions fail, from the first
    bool failCreate = false;
    int refuseBlock = -1; // index of the data call to refuse
    bool failLength = false;
    bool failValue = false;
    std::optional<std::vector<std::uint8_t>> digestOverride; // returned instead of the real digest

    bool acquireContext(Context& context, bool newKeySet) override {
        m_log << QStringLiteral("acquire(%1)").arg(newKeySet ? "newKeySet" : "0");
        if (m_acquisitions++ < failAcquisitions)
            return false;
        return m_real.acquireContext(context, newKeySet);
    }
    bool createHash(Context context, Hash& hash) override {
        m_log << QStringLiteral("create");
        return !failCreate && m_real.createHash(context, hash);
    }
    bool hashData(Hash hash, const std::uint8_t* data, std::size_t length) override {
        m_log << QStringLiteral("data(%1)").arg(length);
        if (m_blocks++ == refuseBlock)
            return false;
        return m_real.hashData(hash, data, length);
    }
    bool getHashLength(Hash hash, std::uint32_t& length) override {
        m_log << QStringLiteral("length");
        if (failLength)
            return false;
        if (digestOverride) {
            length = static_cast<std::uint32_t>(digestOverride->size());
            return true;
        }
        return m_real.getHashLength(hash, length);
    }
    bool getHashValue(Hash hash, std::uint8_t* buffer, std::uint32_t length) override {
        m_log << QStringLiteral("value(%1)").arg(length);
        if (failValue)
            return false;
        if (digestOverride) {
            std::copy(digestOverride->begin(), digestOverride->end(), buffer);
            return true;
        }
        return m_real.getHashValue(hash, buffer, length);
    }
    bool destroyHash(Hash hash) override {
        m_log << QStringLiteral("destroy");
        return m_real.destroyHash(hash);
    }
    bool releaseContext(Context context) override {
        m_log << QStringLiteral("release");
        return m_real.releaseContext(context);
    }

private:
    QStringList& m_log;
    OpenSslHashService m_real;
    int m_acquisitions = 0;
    int m_blocks = 0;
};

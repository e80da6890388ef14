#pragma once

#include "checksum/engine/OpenSslHashService.h"

#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

// Hashes for real (through OpenSSL) but logs every call and can refuse any step.
// MD5's calls go to the log shared with the test's yield, so one list shows the exact order of everything
// on the calling thread. Other algorithms' calls, which may come from the second hashing thread, go to a
// log of their own behind a lock (otherLog), each entry followed by the algorithm's key: "data(1024) sha256".
class FakeHashService final : public HashService {
public:
    explicit FakeHashService(QStringList& log) : m_log(log) {}

    // MD5's steps.
    int failAcquisitions = 0; // how many acquisitions fail, from the first
    bool failCreate = false;
    int refuseBlock = -1; // index of the data call to refuse
    bool failLength = false;
    bool failValue = false;
    std::optional<std::vector<std::uint8_t>> digestOverride; // returned instead of the real digest

    // Other algorithms' steps. Set before the digest starts.
    std::set<Algorithm> failAcquireOf; // both attempts at a context fail
    std::set<Algorithm> failCreateOf;
    int refuseOtherBlock = -1;              // index among the other algorithms' data calls
    std::function<void()> beforeOtherBlock; // runs before each such call, on the thread that makes it

    QStringList otherLog() {
        const std::lock_guard lock(m_mutex);
        return m_otherLog;
    }

    using HashService::acquireContext;
    bool acquireContext(Context& context, bool newKeySet, Algorithm algorithm) override {
        const QString entry = QStringLiteral("acquire(%1)").arg(newKeySet ? "newKeySet" : "0");
        if (algorithm != Algorithm::Md5) {
            logOther(entry, algorithm);
            if (failAcquireOf.count(algorithm))
                return false;
            if (!m_real.acquireContext(context, newKeySet, algorithm))
                return false;
            const std::lock_guard lock(m_mutex);
            m_contexts[std::uintptr_t(context)] = algorithm;
            return true;
        }
        m_log << entry;
        if (m_acquisitions++ < failAcquisitions)
            return false;
        return m_real.acquireContext(context, newKeySet, algorithm);
    }
    bool createHash(Context context, Hash& hash) override {
        const std::optional<Algorithm> other = contextAlgorithm(context);
        if (other) {
            logOther(QStringLiteral("create"), *other);
            if (failCreateOf.count(*other) || !m_real.createHash(context, hash))
                return false;
            const std::lock_guard lock(m_mutex);
            m_hashes[std::uintptr_t(hash)] = *other;
            return true;
        }
        m_log << QStringLiteral("create");
        return !failCreate && m_real.createHash(context, hash);
    }
    bool hashData(Hash hash, const std::uint8_t* data, std::size_t length) override {
        const std::optional<Algorithm> other = hashAlgorithm(hash);
        if (other) {
            if (beforeOtherBlock)
                beforeOtherBlock();
            logOther(QStringLiteral("data(%1)").arg(length), *other);
            {
                const std::lock_guard lock(m_mutex);
                if (m_otherBlocks++ == refuseOtherBlock)
                    return false;
            }
            return m_real.hashData(hash, data, length);
        }
        m_log << QStringLiteral("data(%1)").arg(length);
        if (m_blocks++ == refuseBlock)
            return false;
        return m_real.hashData(hash, data, length);
    }
    bool getHashLength(Hash hash, std::uint32_t& length) override {
        if (const std::optional<Algorithm> other = hashAlgorithm(hash)) {
            logOther(QStringLiteral("length"), *other);
            return m_real.getHashLength(hash, length);
        }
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
        if (const std::optional<Algorithm> other = hashAlgorithm(hash)) {
            logOther(QStringLiteral("value(%1)").arg(length), *other);
            return m_real.getHashValue(hash, buffer, length);
        }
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
        if (const std::optional<Algorithm> other = hashAlgorithm(hash)) {
            logOther(QStringLiteral("destroy"), *other);
            const std::lock_guard lock(m_mutex);
            m_hashes.erase(std::uintptr_t(hash));
        } else {
            m_log << QStringLiteral("destroy");
        }
        return m_real.destroyHash(hash);
    }
    bool releaseContext(Context context) override {
        if (const std::optional<Algorithm> other = contextAlgorithm(context)) {
            logOther(QStringLiteral("release"), *other);
            const std::lock_guard lock(m_mutex);
            m_contexts.erase(std::uintptr_t(context));
        } else {
            m_log << QStringLiteral("release");
        }
        return m_real.releaseContext(context);
    }

private:
    void logOther(const QString& entry, Algorithm algorithm) {
        const std::lock_guard lock(m_mutex);
        m_otherLog << entry + QLatin1Char(' ') + QString::fromLatin1(Algorithms::key(algorithm));
    }
    std::optional<Algorithm> contextAlgorithm(Context context) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_contexts.find(std::uintptr_t(context));
        return found == m_contexts.end() ? std::nullopt : std::optional<Algorithm>(found->second);
    }
    std::optional<Algorithm> hashAlgorithm(Hash hash) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_hashes.find(std::uintptr_t(hash));
        return found == m_hashes.end() ? std::nullopt : std::optional<Algorithm>(found->second);
    }

    QStringList& m_log;
    OpenSslHashService m_real;
    int m_acquisitions = 0;
    int m_blocks = 0;

    std::mutex m_mutex;
    QStringList m_otherLog;
    std::map<std::uintptr_t, Algorithm> m_contexts; // other algorithms' contexts and hashes
    std::map<std::uintptr_t, Algorithm> m_hashes;
    int m_otherBlocks = 0;
};

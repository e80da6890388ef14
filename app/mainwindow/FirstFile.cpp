#include "app/mainwindow/FirstFile.h"

#include "app/rules/FirstFileLines.h"

#include "checksum/engine/DigestCancelled.h"
#include "checksum/engine/Md5Error.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

FirstFile::FirstFile(DigestRunner& digests, QObject* parent)
    : QObject(parent), m_digests(digests), m_typingPause(new QTimer(this)) {
    setObjectName(QStringLiteral("firstFile"));
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(typingPauseMs);
    connect(m_typingPause, &QTimer::timeout, this, &FirstFile::readMissing);
}

void FirstFile::setPath(const QByteArray& path) {
    cancelReads();
    m_path = path;
    m_known.clear();
    m_failed.clear();
    emit pathChanged();
}

QString FirstFile::name() const {
    return FirstFileLines::nameOf(m_path);
}

void FirstFile::setHeld(bool held) {
    m_held = held;
}

std::optional<std::string> FirstFile::digest(Algorithm algorithm) const {
    const auto found = m_known.constFind(algorithm);
    if (found == m_known.constEnd())
        return std::nullopt;
    return *found;
}

void FirstFile::setDigest(Algorithm algorithm, const QString& hex) {
    m_known.insert(algorithm, hex.toLower().toStdString());
    m_failed.remove(algorithm);
    emit digestsChanged();
}

void FirstFile::setDigests(const std::map<Algorithm, QString>& digests) {
    for (const auto& [algorithm, hex] : digests) {
        m_known.insert(algorithm, hex.toLower().toStdString());
        m_failed.remove(algorithm);
    }
    emit digestsChanged();
}

void FirstFile::forgetDigests() {
    cancelReads();
    const bool had = !m_known.isEmpty() || !m_failed.isEmpty();
    m_known.clear();
    m_failed.clear();
    if (had)
        emit digestsChanged();
}

std::vector<Algorithm> FirstFile::missing() const {
    if (!m_wanted)
        return {};
    std::vector<Algorithm> missing;
    for (const Algorithm algorithm : m_wanted())
        if (algorithm != Algorithm::Md5 && !m_known.contains(algorithm) && !m_failed.contains(algorithm))
            missing.push_back(algorithm);
    std::sort(missing.begin(), missing.end());
    return missing;
}

void FirstFile::cancelReads() {
    m_typingPause->stop();
    m_digests.newTicket(DigestRunner::OtherAlgorithm);
    m_reading.clear();
}

void FirstFile::unload() {
    m_unloaded = true;
    cancelReads();
}

void FirstFile::scheduleReads(bool typed) {
    const std::vector<Algorithm> needed = missing();
    const bool wanted = !needed.empty() && m_held && !m_path.isEmpty() && !m_unloaded;
    // A read that does not cover what is now needed is no use any more; one that does goes on.
    const bool covered = std::includes(m_reading.begin(), m_reading.end(), needed.begin(), needed.end());
    if (!m_reading.empty() && (!wanted || !covered))
        cancelReads();
    if (!wanted) {
        m_typingPause->stop();
        return;
    }
    if (!m_reading.empty())
        return;
    // Typing waits for a pause; a paste or a found entry is read at once.
    if (typed)
        m_typingPause->start();
    else
        readMissing();
}

void FirstFile::readMissing() {
    const std::vector<Algorithm> needed = missing();
    if (needed.empty() || m_unloaded || !m_held || m_path.isEmpty() || !m_reading.empty())
        return;
    const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::OtherAlgorithm);
    m_reading = needed;
    m_readTicket = ticket.id;
    const QPointer<FirstFile> self(this);
    try {
        DigestRunner::BusyScope busy(m_digests);
        const std::map<Algorithm, QString> digests = m_digests.digests(m_path, ticket, needed);
        busy.end();
        m_reading.clear();
        for (const auto& [algorithm, digest] : digests)
            m_known.insert(algorithm, digest.toLower().toStdString());
    } catch (const DigestCancelled&) {
        // Superseded, cleared or closed; a read started since is another's.
        if (self && m_readTicket == ticket.id)
            m_reading.clear();
        return;
    } catch (const Md5Error&) {
        if (!self)
            return;
        m_reading.clear();
        for (const Algorithm algorithm : needed)
            m_failed.insert(algorithm);
    }
    if (!self)
        return;
    emit digestsChanged();
    // Entries found meanwhile may want more.
    scheduleReads(false);
}

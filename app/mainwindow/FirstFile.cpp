/*
 * Holds the first file's path and digests and fills them in two stages. digestFile() hands a job
 * to the runner, which calls back into the row steps here to empty the fields, show the path, and
 * store and show the MD5. settled() then passes to scheduleReads(), which starts, keeps or cancels
 * a further read for algorithms the checker wants and the maps lack. Because reads let the event
 * loop run, these methods can be entered while readMissing() is still waiting, so the current read
 * is tracked by m_reading and its ticket.
 */
#include "app/mainwindow/FirstFile.h"

#include "app/rules/FirstFileLines.h"
#include "app/rules/Messages.h"
#include "app/widgets/TextBox.h"
#include "platform/FileNames.h"

#include "checksum/engine/DigestCancelled.h"
#include "checksum/engine/Md5Error.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

FirstFile::FirstFile(DigestRunner& digests, TextBox* pathField, TextBox* digestField, QObject* parent)
    : QObject(parent), m_digests(digests), m_pathField(pathField), m_digestField(digestField),
      m_typingPause(new QTimer(this)) {
    setObjectName(QStringLiteral("firstFile"));
    m_typingPause->setSingleShot(true);
    // Starting a running timer restarts it, so typed requests at 0 ms and 200 ms lead to one
    // timeout at 700 ms.
    m_typingPause->setInterval(typingPauseMs);
    connect(m_typingPause, &QTimer::timeout, this, &FirstFile::readMissing);
    // While the MD5 is read, its field shows the progress as greyed placeholder text, never as its value.
    connect(&m_digests, &DigestRunner::progressChanged, this, [this](DigestRunner::Slot slot, const QString& text) {
        // Progress of the OtherAlgorithm slot is ignored, as the MD5 is already in the field by
        // then.
        if (slot == DigestRunner::FirstFile)
            m_digestField->setPlaceholderText(text);
    });
}

void FirstFile::digestFile(const QString& shown, const std::optional<std::filesystem::path>& path, bool startUp) {
    DigestRunner::Job job = DigestRunner::jobFor(DigestRunner::FirstFile, shown, path);
    job.startUp = startUp;
    job.yieldAfterPath = !startUp;
    job.readyWait = lookupWait;
    m_digests.run(job, *this);
}

void FirstFile::digestFile(const std::filesystem::path& path, bool startUp) {
    digestFile(FileNames::forDisplay(path), path, startUp);
}

// Through setPath() this stops only a read for other algorithms; a running MD5 digest stops only
// when its own slot's ticket goes stale.
void FirstFile::forget() {
    setPath({});
    m_state = DigestColours::State::Empty;
    m_pathField->clear();
    m_digestField->clear();
    m_digestField->setPlaceholderText(QString());
    m_digestField->setBackColor(DigestColours::neutral);
}

// ---- the digest's steps ----

void FirstFile::clear() {
    emit rereading();
    m_digestField->clear();
    forgetDigests();
    m_digestField->setPlaceholderText(QString());
}

void FirstFile::setState(DigestColours::State state) {
    m_state = state;
    emit stateChanged();
}

void FirstFile::showPath(const QString& shown, const std::optional<std::filesystem::path>& path) {
    m_pathField->setText(shown);
    // A name without a path is stored as an empty path, which scheduleReads() and readMissing()
    // treat as nothing to read.
    setPath(path.value_or(std::filesystem::path()));
}

bool FirstFile::readyToRead() const {
    return !m_checker || !m_checker->isLookingBeside();
}

void FirstFile::showDigest(const QString& digest) {
    // Stored before the signal, so that a listener calling digest() already finds it. The map
    // keeps small letters whatever case the field shows.
    m_known.insert(Algorithm::Md5, digest.toLower().toStdString());
    m_failed.remove(Algorithm::Md5);
    emit digestsChanged();
    m_digestField->setText(digest);
}

void FirstFile::showOthers(const std::map<Algorithm, QString>& digests) {
    for (const auto& [algorithm, hex] : digests) {
        m_known.insert(algorithm, hex.toLower().toStdString());
        m_failed.remove(algorithm);
    }
    emit digestsChanged();
}

void FirstFile::reportError(const Md5Error& error) {
    emit digestFailed(m_pathField->text(), error);
}

void FirstFile::startUpFailed(const Md5Error& error) {
    // A start-up path that cannot be read says why in the digest's field, so a red check field has a
    // visible reason; no message box.
    m_digestField->setPlaceholderText(Messages::cannotRead(QString::fromStdString(error.description())));
}

void FirstFile::settled(DigestColours::State) {
    emit digestSettled();
    // The check's algorithm may have changed while the file was read.
    scheduleReads(false);
}

// ---- the path and the digests ----

void FirstFile::setPath(const std::filesystem::path& path) {
    // The old read is made stale before the path changes, so its result cannot be stored under the
    // new one.
    cancelReads();
    m_path = path;
    m_known.clear();
    m_failed.clear();
    emit pathChanged();
}

QString FirstFile::name() const {
    return FirstFileLines::nameOf(m_path);
}

std::optional<std::string> FirstFile::digest(Algorithm algorithm) const {
    const auto found = m_known.constFind(algorithm);
    if (found == m_known.constEnd())
        return std::nullopt;
    return *found;
}

void FirstFile::forgetDigests() {
    cancelReads();
    // Noted before the maps are emptied, so listeners hear nothing when there was nothing to
    // forget.
    const bool had = !m_known.isEmpty() || !m_failed.isEmpty();
    m_known.clear();
    m_failed.clear();
    if (had)
        emit digestsChanged();
}

std::vector<Algorithm> FirstFile::missing() const {
    if (!m_checker)
        return {};
    std::vector<Algorithm> missing;
    for (const Algorithm algorithm : m_checker->algorithmsWanted())
        if (algorithm != Algorithm::Md5 && !m_known.contains(algorithm) && !m_failed.contains(algorithm))
            missing.push_back(algorithm);
    // The set has no fixed order, and std::includes in scheduleReads() needs both of its ranges
    // sorted.
    std::sort(missing.begin(), missing.end());
    return missing;
}

void FirstFile::cancelReads() {
    m_typingPause->stop();
    // The new ticket is dropped on purpose: taking it makes the running read's ticket stale. The
    // FirstFile slot is left alone, because showPath() gets here in the middle of that slot's own
    // sequence.
    m_digests.newTicket(DigestRunner::OtherAlgorithm);
    m_reading.clear();
}

void FirstFile::unload() {
    m_unloaded = true;
    cancelReads();
}

void FirstFile::scheduleReads(bool typed) {
    const std::vector<Algorithm> needed = missing();
    const bool wanted = !needed.empty() && isHeld() && !m_path.empty() && !m_unloaded;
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
    // Checked again because the typing timer may fire after the state has changed.
    if (needed.empty() || m_unloaded || !isHeld() || m_path.empty() || !m_reading.empty())
        return;
    const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::OtherAlgorithm);
    m_reading = needed;
    m_readTicket = ticket.id;
    // The event loop runs during the read and may destroy this object, so the handlers below test
    // this pointer before touching members.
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
        // Nothing is marked as failed here, so the algorithms still count as missing and can be
        // read later.
        return;
    } catch (const Md5Error&) {
        if (!self)
            return;
        m_reading.clear();
        // One read served all of these, so its failure counts for each. missing() then leaves them
        // out, which keeps the scheduleReads() call below from retrying the same failing read
        // endlessly.
        for (const Algorithm algorithm : needed)
            m_failed.insert(algorithm);
    }
    if (!self)
        return;
    emit digestsChanged();
    // Entries found meanwhile may want more.
    scheduleReads(false);
}

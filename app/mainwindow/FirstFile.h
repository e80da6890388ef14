#pragma once

#include "app/mainwindow/DigestRunner.h"
#include "checksum/engine/Algorithm.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QTimer;

// The first file: its path, its digests in every algorithm asked for (one map, lower case), and the reads
// of the algorithms its MD5 read did not give. Everything that needs the first file asks this object, and
// hears of a change by its signals; nobody else keeps a copy.
//
// Another algorithm is read once the MD5 is held: the algorithms wanted (the check field's, whoever asks)
// that have neither a digest nor a failed read, all from one read, on the window's thread with its yields,
// as the MD5 was. A new path, forgetDigests() or unload() stop a read under way; its result is never kept.
class FirstFile : public QObject {
    Q_OBJECT
public:
    // digests: the window's runner, whose OtherAlgorithm slot the reads use.
    FirstFile(DigestRunner& digests, QObject* parent = nullptr);

    // A new choice, the same path again included (the file system's bytes; empty: none): every digest and
    // read of the choice before goes.
    void setPath(const QByteArray& path);
    const QByteArray& path() const { return m_path; }
    // The path's last component, decoded for display and for matching names in checksum lines.
    QString name() const;

    // Whether the MD5 digest of the file is held (its field shows it): reads of other algorithms wait for it.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // The digest in algorithm, in small letters, once known.
    std::optional<std::string> digest(Algorithm algorithm) const;
    // Whether the read for algorithm failed.
    bool hasFailed(Algorithm algorithm) const { return m_failed.contains(algorithm); }
    // A digest read with the MD5 (the MD5 itself included), in either case.
    void setDigest(Algorithm algorithm, const QString& hex);
    // Digests read together, in one change.
    void setDigests(const std::map<Algorithm, QString>& digests);
    // Every digest and failure goes, and a read under way stops: the file is read again, or cleared.
    void forgetDigests();

    // Which algorithms are wanted; asked whenever reads are scheduled and before the MD5's read begins.
    void setWanted(std::function<QSet<Algorithm>()> wanted) { m_wanted = std::move(wanted); }
    // The wanted algorithms other than MD5 with neither a digest nor a failed read, in order.
    std::vector<Algorithm> missing() const;
    // Reads what is missing, at once, or after a pause while the user types (typed).
    void scheduleReads(bool typed);
    // The window is closed: no read starts any more.
    void unload();

    // The pause after the last keystroke before a typed digest's algorithm is read.
    static constexpr int typingPauseMs = 500;

signals:
    void pathChanged();
    // A digest became known, or a read failed, or the digests were forgotten.
    void digestsChanged();

private:
    void cancelReads();
    void readMissing();

    DigestRunner& m_digests;
    QByteArray m_path;
    bool m_held = false;
    bool m_unloaded = false;
    QMap<Algorithm, std::string> m_known; // small letters
    QSet<Algorithm> m_failed;
    std::function<QSet<Algorithm>()> m_wanted;
    std::vector<Algorithm> m_reading; // a read for these is under way
    std::uint64_t m_readTicket = 0;
    QTimer* m_typingPause;
};

#pragma once

#include "app/mainwindow/DigestRunner.h"
#include "app/rules/DigestColours.h"
#include "checksum/engine/Algorithm.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Md5Error;
class QTimer;
class TextBox;

// The first file: its path, its digests in every algorithm asked for (one map, lower case), what its row
// holds, and the reads of the algorithms its MD5 read did not give. Its digest runs as this object's
// sequence of steps (it is the first slot's row), and it shows its path and MD5 in the window's two fields
// it is given. Everything that needs the first file asks this object, and hears of a change by its
// signals; nobody else keeps a copy.
//
// Another algorithm is read once the MD5 is held: the algorithms wanted (the checker's) that have neither
// a digest nor a failed read, all from one read, on the window's thread with its yields, as the MD5 was.
// A new path, forgetDigests() or unload() stop a read under way; its result is never kept.
class FirstFile : public QObject, private DigestRunner::Row {
    Q_OBJECT
public:
    // Whoever checks the first file's digests: the algorithms it wants them in, and whether it is still
    // finding out (the lists beside the file are being read).
    class Checker {
    public:
        virtual QSet<Algorithm> algorithmsWanted() const = 0;
        virtual bool isLookingBeside() const = 0;

    protected:
        ~Checker() = default;
    };

    // digests: the window's runner, whose FirstFile and OtherAlgorithm slots this object uses; pathField and
    // digestField: the window's txtMD5File and txtVerify.
    FirstFile(DigestRunner& digests, TextBox* pathField, TextBox* digestField, QObject* parent = nullptr);

    void setChecker(const Checker* checker) { m_checker = checker; }

    // Digests the file: shown as the path field shows it, path the file (none: the name cannot be opened
    // from here, and the digest fails). At start-up every step is guarded and a failure
    // is not reported; a command reports it by digestFailed.
    void digestFile(const QString& shown, const std::optional<std::filesystem::path>& path, bool startUp = false);
    // The same for a file given by its path (the command line, a drop), shown as its bytes read.
    void digestFile(const std::filesystem::path& path, bool startUp = false);
    // Clear: no first file any more; its fields empty.
    void forget();

    // The file's path as the file system names it (empty: none).
    const std::filesystem::path& path() const { return m_path; }
    // The path's last component, decoded for display and for matching names in checksum lines.
    QString name() const;
    // What the row holds: its MD5 digest (Holds), a digest running, a failed one, or nothing.
    DigestColours::State state() const { return m_state; }
    bool isHeld() const { return m_state == DigestColours::State::Holds; }

    // The digest in algorithm, in small letters, once known.
    std::optional<std::string> digest(Algorithm algorithm) const;
    // Whether the read for algorithm failed.
    bool hasFailed(Algorithm algorithm) const { return m_failed.contains(algorithm); }
    // Every digest and failure goes, and a read under way stops: the file is read again, or cleared.
    void forgetDigests();

    // The wanted algorithms other than MD5 with neither a digest nor a failed read, in order.
    std::vector<Algorithm> missing() const;
    // Reads what is missing, at once, or after a pause while the user types (typed).
    void scheduleReads(bool typed);
    // The window is closed: no read starts any more.
    void unload();

    // How long the lists beside a new first file are waited for before its read begins: what they give by
    // then decides the read's algorithms.
    static constexpr std::chrono::milliseconds lookupWait{300};
    // The pause after the last keystroke before a typed digest's algorithm is read.
    static constexpr int typingPauseMs = 500;

signals:
    // The file is about to be read anew: what was looked up for it is no longer wanted.
    void rereading();
    void pathChanged();
    // A digest became known, or a read failed, or the digests were forgotten.
    void digestsChanged();
    void stateChanged();
    // The digest's outcome is shown: Compare has a first side now.
    void digestSettled();
    // A command's digest failed; shown is the path as its field shows it.
    void digestFailed(const QString& shown, const Md5Error& error);

private:
    // The row's steps, as the digest sequence calls them.
    void clear() override;
    void setState(DigestColours::State state) override;
    void showPath(const QString& shown, const std::optional<std::filesystem::path>& path) override;
    bool readyToRead() const override;
    std::vector<Algorithm> otherAlgorithms() const override { return missing(); }
    void showDigest(const QString& digest) override;
    void showOthers(const std::map<Algorithm, QString>& digests) override;
    void reportError(const Md5Error& error) override;
    void startUpFailed(const Md5Error& error) override;
    void settled(DigestColours::State outcome) override;

    // A new choice, the same path again included (empty: none): every digest and read of the choice before
    // goes.
    void setPath(const std::filesystem::path& path);
    void cancelReads();
    void readMissing();

    DigestRunner& m_digests;
    TextBox* m_pathField;
    TextBox* m_digestField;
    const Checker* m_checker = nullptr;
    std::filesystem::path m_path;
    DigestColours::State m_state = DigestColours::State::Empty;
    bool m_unloaded = false;
    QMap<Algorithm, std::string> m_known; // small letters
    QSet<Algorithm> m_failed;
    std::vector<Algorithm> m_reading; // a read for these is under way
    std::uint64_t m_readTicket = 0;
    QTimer* m_typingPause;
};

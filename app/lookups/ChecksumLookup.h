#pragma once

#include "app/lookups/BackgroundRequest.h"
#include "checksum/lists/ListSearch.h"

#include <QObject>
#include <filesystem>
#include <stop_token>

// Reads checksum files away from the user-interface thread, on the program's pool for background work,
// so a folder on a slow share never holds up the window, and hands each answer back on the window's
// thread. Only the answer to the latest request is delivered: a new request (or cancel()) supersedes the
// one before, whose answer is dropped. Each request's watcher is this object's child, so an answer that
// comes after this object has gone goes nowhere.
class ChecksumLookup : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::filesystem::path target;       // the file whose entries were looked for
        std::filesystem::path checksumFile; // lookUp: the list that was read
        ListSearch::Result lists;           // every entry for target, and what each list read gave
        // Of the lists read, those that may be signed: clear-signed, or with a signature file beside them.
        std::vector<std::string> signedLists;
        // lookUp of a file in which nothing reads as a list's entry (a digest alone in "sha256.txt"): its
        // first textLimit bytes, to be read as pasted text is. Empty otherwise.
        QByteArray text;
    };
    // The most of a dropped file that is read as pasted text.
    static constexpr qsizetype textLimit = 64 * 1024;

    ChecksumLookup(QThreadPool& pool, QObject* parent = nullptr);
    ~ChecksumLookup() override;

    // Reads every checksum list beside target for its entries.
    void findBeside(const std::filesystem::path& target);
    // Reads the checksum list at checksumFile for target's entries.
    void lookUp(const std::filesystem::path& checksumFile, const std::filesystem::path& target);
    // Drops the answer of the running request, if any.
    void cancel();
    // Whether a request's answer is still to come.
    bool isPending() const { return m_requests.isPending(); }

signals:
    void answered(const ChecksumLookup::Result& result);

private:
    // Runs work on the pool; failed is the answer when the work throws.
    template <typename Work> void start(Work work, const Result& failed);

    std::stop_source m_stop;
    BackgroundRequest m_requests;
};

#pragma once

#include "app/lookups/BackgroundRequest.h"
#include "checksum/lists/ListReader.h"
#include "signature/ListSignature.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>
#include <stop_token>

// Paths are the file system's bytes.
//
// Checks a checksum list's signatures away from the window's thread, on the program's pool for background
// work. The check itself runs in a child process with a time limit (gpg cannot be stopped from inside the
// process that runs it): a new request, cancel() or this object's end kills it. The answer comes back on
// the window's thread; only the answer to the latest request is delivered. Each request's watcher is this
// object's child, so an answer that comes after this object has gone goes nowhere.
class SignatureLookup : public QObject {
    Q_OBJECT
public:
    struct Answer {
        QByteArray list; // the list whose signatures were checked
        ListSignature::Result signature;
        // checkAndRead(): the list's entries, read from the text the signatures were checked against (for
        // a clear-signed list, the text GnuPG returned; otherwise the very bytes that were checked). The
        // signature's signedText is then left empty.
        std::optional<ChecksumList::ReadResult> read;
    };

    // options: the GnuPG home to use (the user's own by default), the time limit.
    SignatureLookup(QThreadPool& pool, ListSignature::Options options = {}, QObject* parent = nullptr);
    ~SignatureLookup() override;

    // Every check from now on ends by deadline at the latest (the checks for one file share one).
    void setDeadline(ListSignature::Clock::time_point deadline) { m_options.deadline = deadline; }

    // Checks the signatures of the list at list (clear-signed, and every signature file beside it). The
    // answer's signedText holds the text whose entries count.
    void check(const QByteArray& list);
    // The same, and reads the list's entries from the text the signatures were checked against, keeping
    // those keep says (all without it; it runs on the pool).
    void checkAndRead(const QByteArray& list, std::function<bool(const ListEntry&)> keep = {});
    // Stops the running check (its processes are killed) and drops its answer.
    void cancel();
    // Whether a request's answer is still to come.
    bool isPending() const { return m_requests.isPending(); }

signals:
    void answered(const SignatureLookup::Answer& answer);

private:
    void start(const QByteArray& list, bool read, std::function<bool(const ListEntry&)> keep);

    ListSignature::Options m_options;
    std::stop_source m_stop;
    BackgroundRequest m_requests;
};

Q_DECLARE_METATYPE(SignatureLookup::Answer)

#pragma once

#include "app/BackgroundRequest.h"
#include "checksum/ListReader.h"
#include "signature/ListSignature.h"

#include <QByteArray>
#include <QObject>
#include <optional>

// Paths are the file system's bytes.
//
// Checks a checksum list's signature away from the window's thread, on the program's pool for background
// work: GnuPG runs as processes of its own and a check may take a while. The answer comes back on the
// window's thread. Only the answer to the latest request is delivered: a new request (or cancel())
// supersedes the one before, whose answer is dropped. Each request's watcher is this object's child, so an
// answer that comes after this object has gone goes nowhere; the check itself holds nothing of it.
class SignatureLookup : public QObject {
    Q_OBJECT
public:
    struct Answer {
        QByteArray list; // the list whose signature was checked
        ListSignature::Result signature;
        // checkAndRead(): the list's entries, read from the text the signature covers (for a clear-signed
        // list, the text GnuPG returned; otherwise the very bytes that were checked). The signature's
        // signedText is then left empty.
        std::optional<ChecksumList::ReadResult> read;
    };

    // options: the GnuPG home to use (the user's own by default).
    SignatureLookup(QThreadPool& pool, ListSignature::Options options = {}, QObject* parent = nullptr);
    ~SignatureLookup() override;

    // Checks the signature of the list at list (clear-signed, or a signature file beside it).
    void check(const QByteArray& list);
    // The same, and reads the list's entries from the text the signature was checked against.
    void checkAndRead(const QByteArray& list);
    // Drops the answer of the running request, if any.
    void cancel();
    // Whether a request's answer is still to come.
    bool isPending() const { return m_requests.isPending(); }

signals:
    void answered(const SignatureLookup::Answer& answer);

private:
    void start(const QByteArray& list, bool read);

    const ListSignature::Options m_options;
    BackgroundRequest m_requests;
};

Q_DECLARE_METATYPE(SignatureLookup::Answer)

#pragma once

#include "signature/ListSignature.h"
#include "tests/support/FileTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A folder in /tmp with a short name: gpg-agent's socket lies in a GnuPG home, and a socket's path may not
// be longer than 107 bytes. Only its owner may enter it.
std::unique_ptr<QTemporaryDir> shortTemporaryDir();

// The user id of the key the tests sign releases with.
inline const QString releaseKeyUserId = QStringLiteral("Example Release Key <release@example.org>");

// A throw-away GnuPG home for a test: keys made in it without a passphrase, texts signed with them, keys
// exported and imported. Destroying it ends the agent (and key fetcher) it started and removes it.
class GnupgHome {
public:
    GnupgHome();
    // A home that made a signing key for keyUserId, and so holds it: a publisher's, or the keyring of a
    // user who has the publisher's key.
    explicit GnupgHome(const QString& keyUserId);
    ~GnupgHome();
    GnupgHome(const GnupgHome&) = delete;
    GnupgHome& operator=(const GnupgHome&) = delete;

    // Whether the home, and the key asked for, were made.
    bool isValid() const { return m_dir && m_dir->isValid() && (m_keyUserId.isEmpty() || !m_key.isEmpty()); }
    QString path() const { return m_dir->path(); }
    // For files of the home's own: gpg.conf, gpg-agent.conf, a pinentry.
    FileTree files() const { return FileTree::in(path()); }
    // A check of lists' signatures against this home's keyring.
    ListSignature::Options options() const {
        ListSignature::Options options;
        options.homeDirectory = path().toStdString();
        return options;
    }

    // The fingerprint of the key the home was made with.
    QString key() const { return m_key; }
    // How a verdict names that key as a list's signer.
    QString signedBy() const { return QStringLiteral("list signed by %1 (key %2)").arg(m_keyUserId, m_key.right(16)); }

    // Runs gpg in this home, in batch mode; returns what it wrote on its standard output. Without ok, a
    // failure is logged.
    QByteArray gpg(const QStringList& arguments, bool* ok = nullptr) const;

    // Makes an ed25519 signing key for userId ("Name <address>") and returns its fingerprint, or nothing
    // when gpg failed. extra goes before the command ("--faked-system-time", ...).
    QString makeKey(const QString& userId, const QStringList& extra = {},
                    const QString& expiry = QStringLiteral("never"));
    // The public key, armoured.
    QByteArray exportKey(const QString& fingerprint) const;
    // Imports keys (or a revocation certificate); whether gpg took them.
    bool import(const QByteArray& keys) const;

    // Signs text with key (a fingerprint): mode is {"--clearsign"}, {"--detach-sign"} or {"--armor",
    // "--detach-sign"}. The time is faked when given ("20200101T000000").
    QByteArray sign(const QByteArray& text, const QString& key, const QStringList& mode,
                    const QString& time = {}) const;
    // Signs text with the key the home was made with.
    QByteArray sign(const QByteArray& text, const QStringList& mode) const { return sign(text, m_key, mode); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_keyUserId;
    QString m_key;
};

// GNUPGHOME names a home for as long as this lives, then what it named before: the user's own keyring,
// which a check given no home of its own uses.
class UserKeyring {
public:
    explicit UserKeyring(const GnupgHome& home) : UserKeyring(home.path()) {}
    explicit UserKeyring(const QString& home);
    ~UserKeyring();
    UserKeyring(const UserKeyring&) = delete;
    UserKeyring& operator=(const UserKeyring&) = delete;

private:
    QByteArray m_saved;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A folder in /tmp with a short name: gpg-agent's socket lies in a GnuPG home, and a socket's path may not
// be longer than 107 bytes. Only its owner may enter it.
std::unique_ptr<QTemporaryDir> shortTemporaryDir();

// A throw-away GnuPG home for a test: keys made in it without a passphrase, texts signed with them, keys
// exported and imported. Destroying it ends the agent (and key fetcher) it started and removes it.
class GnupgHome {
public:
    GnupgHome();
    ~GnupgHome();
    GnupgHome(const GnupgHome&) = delete;
    GnupgHome& operator=(const GnupgHome&) = delete;

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return m_dir->path(); }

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

private:
    QString scratch(const QString& name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

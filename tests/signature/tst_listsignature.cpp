#include "signature/ListSignature.h"
#include "signature/ListSignatureInternal.h"
#include "signature/SignatureWords.h"
#include "tests/support/FileTree.h"
#include "tests/support/GnupgHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using ListSignature::State;
using ListSignature::Verdict;

// Qt Test stores row values in QVariant-like cells, so an enum outside Qt must be declared a
// metatype before addColumn<Verdict> and QFETCH accept it.
Q_DECLARE_METATYPE(ListSignature::Verdict)

// The files beside a list, by suffix (".sig", ".asc", ...).
using Beside = QMap<QString, QByteArray>;

namespace {

// Exactly two lines, each ending in a newline. The row that puts this list before an opaque
// message counts on that: it expects linesOutside to be 2.
const QByteArray kList = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08  ferrow.iso\n"
                         "60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752  ferrow.iso.torrent\n";
// Names the same file as kList with another digest, so a line of this list that wrongly counted as
// an entry would show up in the compared text.
const QByteArray kOtherList = "0000000000000000000000000000000000000000000000000000000000000000  ferrow.iso\n";
// Rows add " (gpg: ...)" to this sentence where GnuPG gives a reason, and use it bare where it
// gives none.
const QString kUnverifiable =
    QStringLiteral("the signature cannot be verified (damaged, or made with a digest GnuPG rejects)");

// The armoured text with one character of its base64 body (the first line after the armour's headers)
// changed to another.
QByteArray changeBase64(QByteArray armoured, const QByteArray& begin) {
    // The search for the blank line starts at begin because a clear-signed text has an earlier
    // blank line, after its Hash header. begin must occur in the text and be followed by a blank
    // line, as nothing here handles a failed search.
    const qsizetype body = armoured.indexOf("\n\n", armoured.indexOf(begin)) + 2;
    const qsizetype at = body + 20;
    // Swapping one letter of the base64 alphabet for another keeps the length and the line
    // structure, so the armour still parses as armour and only the data in it is wrong.
    armoured[at] = armoured[at] == 'A' ? 'B' : 'A';
    return armoured;
}

// text with its line number index (from 0) replaced.
QByteArray replaceLine(const QByteArray& text, int index, const QByteArray& line) {
    // Splitting on the newline leaves an empty last element for a text that ends in one, so join
    // restores the final newline. index must be below the number of lines; an empty line blanks
    // the old one and keeps the line count.
    QList<QByteArray> lines = text.split('\n');
    lines[index] = line;
    return lines.join('\n');
}

// Accepts connections on a loopback port and counts them, closing each at once, until destroyed.
class ConnectionRecorder {
public:
    // On any failure the constructor returns early with the port still 0 and no thread running;
    // initTestCase checks for port() > 0 to notice that.
    ConnectionRecorder() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, which lets the system pick a free one at bind. getsockname then
        // writes the chosen port back into the same structure, so parallel test runs do not
        // collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, when the socket is listening and the other members hold their initial
        // values, because the thread reads them at once.
        m_thread = std::thread([this] {
            while (!m_stop) {
                // The 20 ms limit on poll lets the loop look at m_stop again even if nobody
                // connects. A plain blocking accept would keep the destructor waiting in join.
                pollfd waiting{m_socket, POLLIN, 0};
                if (::poll(&waiting, 1, 20) > 0) {
                    const int connection = ::accept(m_socket, nullptr, nullptr);
                    if (connection >= 0) {
                        // Counted before the close, so a client that sees its connection end
                        // cannot do so ahead of the count.
                        ++m_connections;
                        ::close(connection);
                    }
                }
            }
        });
    }
    ~ConnectionRecorder() {
        // The order matters: ask the thread to stop, wait for it, and only then close the socket.
        // Closing first would leave the thread polling a descriptor number that may already belong
        // to something else.
        m_stop = true;
        // The thread was not started if the constructor returned early, and joining such a thread
        // would throw.
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // Set once in the constructor before the thread exists, so it needs no atomic. It is 0 if the
    // socket could not be set up.
    int port() const { return m_port; }
    // May lag a moment behind a client, since the other thread does the counting; a test that
    // waits for a connection has to poll this value.
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    // Written by the destructor and read by the thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace

// Qt Test calls the private slots in the order they are declared, and runs a slot once for each
// row that its _data partner adds. initTestCase comes first and cleanupTestCase after the last
// test, whatever their place in the class.
class tst_listsignature : public QObject {
    Q_OBJECT

    // The publisher's GnuPG home: it made the keys, so it holds and certifies them.
    std::unique_ptr<GnupgHome> m_publisher;
    // A user who imported the release key without certifying it.
    std::unique_ptr<GnupgHome> m_imported;
    // A user without any key, whose gpg.conf asks for missing keys from a keyserver on a local port.
    std::unique_ptr<GnupgHome> m_stranger;
    // Holds files that outlast one test: the plain file used as a broken home, and inputs handed
    // to gpg itself. Lists under check go into a separate folder for each test, so files beside
    // one list do not turn up beside another.
    FileTree m_files{shortTemporaryDir()};
    QString m_releaseKey; // fingerprints
    // Revoked in the publisher's home at the end of check_data. From then on it is of no use for
    // new signatures, so anything it must sign has to be signed before that.
    QString m_oldKey;
    // Expired long ago by the real clock. Signing with it needs a faked time inside its one day of
    // life, which is what the time argument of sign is for.
    QString m_datedKey;
    QString m_otherKey; // a key the publisher holds and the imported user does not
    // Declared after the homes and not reset in killAgents, so it is still listening while the
    // stranger's home is taken down.
    std::unique_ptr<ConnectionRecorder> m_keyserver;

    QString path(const QString& name) const { return m_files.filePath(name); }

    // Signs in the publisher's home, which holds all four secret keys. mode is the list of gpg
    // options that picks the kind of signature, and an empty time means the real clock.
    QByteArray sign(const QByteArray& text, const QString& key, const QStringList& mode, const QString& time = {}) {
        return m_publisher->sign(text, key, mode, time);
    }

    // A user's GnuPG home; "missing" names none that exists, "file" a file.
    QString home(const QString& who) const {
        // The data rows name a user by a word because they are built apart from the test that runs
        // them. An unknown word falls through to the stranger, so a misspelt user gives a home
        // without keys and not an error.
        if (who == QLatin1String("publisher"))
            return m_publisher->path();
        if (who == QLatin1String("imported"))
            return m_imported->path();
        if (who == QLatin1String("missing"))
            return path(QStringLiteral("no-such-home"));
        if (who == QLatin1String("file"))
            return path(QStringLiteral("home-file"));
        return m_stranger->path();
    }

    QString signedBy(const QString& who, const QString& key) const {
        // The words show the last 16 digits of the 40-digit fingerprint:
        // 5063AC74215DFCCD2EC725C888FD6BB8C4A0F3F9 becomes 88FD6BB8C4A0F3F9.
        return QStringLiteral("list signed by %1 (key %2)").arg(who, key.right(16));
    }

    static QString keyringMissing(const QString& folder) {
        return QStringLiteral("unsigned: your keyring folder %1 does not exist, so the signature cannot be checked")
            .arg(folder);
    }

    // Ends the agents (and the stranger's key fetcher) the homes started, then removes the homes.
    void killAgents() {
        // Runs from cleanupTestCase and again from the destructor. Resetting an empty pointer does
        // nothing, so the second call has no effect, and the first makes home() unusable because
        // the pointers are then null.
        m_publisher.reset();
        m_imported.reset();
        m_stranger.reset();
    }

    // Checks list (with the files beside it) in a folder of its own, in home.
    static ListSignature::Result checkIn(const FileTree& folder, const QByteArray& contents, const Beside& beside,
                                         const ListSignature::Options& options) {
        // A file from an earlier call in the same folder is overwritten if it is written again but
        // stays if it is not. A caller that wants to drop a signature file between two calls must
        // delete it, as contentDigest does.
        const QString list = folder.write(QStringLiteral("SHA256SUMS"), contents);
        for (auto file = beside.begin(); file != beside.end(); ++file)
            folder.write(QStringLiteral("SHA256SUMS") + file.key(), file.value());
        // The path goes through encodeName so that the check receives the bytes the file system
        // uses and not a fixed encoding.
        return ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
    }

public:
    ~tst_listsignature() override { killAgents(); }

private slots:
    void initTestCase() {
        // Comes before any other use of ListSignature in the program, since every test that
        // follows depends on it.
        ListSignature::initialise();
        // Three separate homes give three views of one signature: the publisher certifies the key,
        // the importer merely holds it, and the stranger does not know it.
        m_publisher = std::make_unique<GnupgHome>();
        m_imported = std::make_unique<GnupgHome>();
        m_stranger = std::make_unique<GnupgHome>();
        QVERIFY(m_publisher->isValid() && m_imported->isValid() && m_stranger->isValid() && m_files.isValid());

        m_releaseKey = m_publisher->makeKey(QStringLiteral("Example Release Key <release@example.org>"));
        m_oldKey = m_publisher->makeKey(QStringLiteral("Old Release Key <old@example.org>"));
        // Made in 2020 to last a day: long expired now.
        m_datedKey = m_publisher->makeKey(QStringLiteral("Dated Key <dated@example.org>"),
                                          {QStringLiteral("--faked-system-time"), QStringLiteral("20200101T000000")},
                                          QStringLiteral("1d"));
        m_otherKey = m_publisher->makeKey(QStringLiteral("Someone Else <someone@example.net>"));
        QVERIFY(!m_releaseKey.isEmpty() && !m_oldKey.isEmpty() && !m_datedKey.isEmpty() && !m_otherKey.isEmpty());

        // Only the release key is passed on. In the imported home the other three keys are
        // therefore unknown, which the rows with the dated key and with m_otherKey rely on.
        QVERIFY(m_imported->import(m_publisher->exportKey(m_releaseKey)));
        m_files.write(QStringLiteral("home-file"), "not a folder\n");

        // The recorder has to exist before the configuration is written, as its port number goes
        // into the keyserver line.
        m_keyserver = std::make_unique<ConnectionRecorder>();
        QVERIFY(m_keyserver->port() > 0);
        const QByteArray keyserver = "keyserver hkp://127.0.0.1:" + QByteArray::number(m_keyserver->port()) + "\n";
        // The keyserver is named in both files, for gpg and for dirmngr, the process that does
        // gpg's network access. auto-key-retrieve is what makes gpg try to fetch a key it lacks
        // while verifying.
        m_stranger->files().write({{QStringLiteral("gpg.conf"), "auto-key-retrieve\n" + keyserver},
                                   {QStringLiteral("dirmngr.conf"), keyserver}});
    }

    void cleanupTestCase() { killAgents(); }

    // Each row: a list and the files beside it, checked in one user's home.
    void check_data() {
        QTest::addColumn<QString>("user");        // publisher, imported, stranger; missing, file: no keyring
        QTest::addColumn<QByteArray>("contents"); // the list's bytes
        QTest::addColumn<Beside>("beside");       // the detached signature files, by suffix
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QByteArray>("entries"); // the text whose entries count
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("linesOutside");  // lines with text outside a clear-signed message
        QTest::addColumn<QString>("decidedBy"); // the suffix of the deciding signature's file; empty: the list

        // The three modes differ in where the text is: clearsign wraps the list in its signature,
        // while the other two leave the list untouched and give a file to lay beside it.
        const QStringList clear{QStringLiteral("--clearsign")};
        const QStringList binary{QStringLiteral("--detach-sign")};
        const QStringList armoured{QStringLiteral("--armor"), QStringLiteral("--detach-sign")};
        // Signed once and reused in many rows, so that the altered variants below differ from a
        // good signature in the altered bytes alone.
        const QByteArray clearSigned = sign(kList, m_releaseKey, clear);
        const QByteArray detached = sign(kList, m_releaseKey, binary);
        const QByteArray armouredDetached = sign(kList, m_releaseKey, armoured);
        const QString release = QStringLiteral("Example Release Key <release@example.org>");
        const QString good = signedBy(release, m_releaseKey);
        const QString altered = QStringLiteral("the list was altered after it was signed");
        const QString sig = QStringLiteral(".sig");

        QTest::newRow("clear-signed, good")
            << "publisher" << clearSigned << Beside{} << Verdict::Valid << kList << good << 0 << QString();
        // Both first lines start with a dash, which clear-signing escapes by putting "- " in
        // front: "- not a digest" stands in the file as "- - not a digest". The row expects the
        // entries without the escapes and with their CR LF endings kept.
        const QByteArray notes = "-- release notes\r\n- not a digest\r\n\r\n" + QByteArray(kList).replace("\n", "\r\n");
        QTest::newRow("clear-signed, CRLF and dash-escaped lines")
            << "publisher" << sign(notes, m_releaseKey, clear) << Beside{} << Verdict::Valid << notes << good << 0
            << QString();
        // The same binary signature under three names shows that the suffix changes where the
        // signature is found and not how it is read.
        for (const QString& suffix : {QStringLiteral(".sign"), QStringLiteral(".gpg"), sig}) {
            QTest::addRow("detached %s, good", qPrintable(suffix))
                << "publisher" << kList << Beside{{suffix, detached}} << Verdict::Valid << kList << good << 0 << suffix;
        }
        QTest::newRow("detached .asc, armoured, good") << "publisher" << kList << Beside{{".asc", armouredDetached}}
                                                       << Verdict::Valid << kList << good << 0 << ".asc";

        QByteArray changed = kList;
        // Index 10 of kList is '4', which becomes 'a': still a well-formed hex digit, so nothing
        // but the signature can tell that the line was changed.
        changed[10] = changed[10] == 'a' ? 'b' : 'a';
        QTest::newRow("detached, one byte changed") << "publisher" << changed << Beside{{".sign", detached}}
                                                    << Verdict::Bad << changed << altered << 0 << ".sign";
        QByteArray changedClear = clearSigned;
        // The digest is located by its first 16 digits. It cannot be at 0, because the armour's
        // header lines come first; a result of 0 or less would mean that the wrong byte is about
        // to be changed.
        const qsizetype digestAt = changedClear.indexOf(kList.left(16));
        QVERIFY(digestAt > 0);
        changedClear[digestAt] = changedClear[digestAt] == 'a' ? 'b' : 'a';
        // The first digit goes from '9' to 'a', and the expected entries carry the same change.
        // The accepted text is what the file says even when the verdict is Bad; it is the verdict
        // that warns of it.
        QTest::newRow("clear-signed, one byte changed")
            << "publisher" << changedClear << Beside{} << Verdict::Bad
            << QByteArray(kList).replace(0, 1, QByteArray(1, changedClear[digestAt])) << altered << 0 << QString();

        // Same bytes as the first row in another home. The signature itself is good, and what
        // differs is that this user has not certified the key.
        QTest::newRow("key imported, not certified") << "imported" << clearSigned << Beside{} << Verdict::NotCertified
                                                     << kList << good + ", key not certified" << 0 << QString();
        // With no public key there is no name to show, so the words carry the whole fingerprint,
        // which comes from the signature.
        QTest::newRow("key not in the keyring")
            << "stranger" << kList << Beside{{sig, detached}} << Verdict::KeyMissing << kList
            << QStringLiteral("unsigned: signed by key %1, which is not in your keyring").arg(m_releaseKey) << 0 << sig;

        // Lines outside the signed text are no part of the list.
        QTest::newRow("line naming the file after the signature")
            << "publisher" << clearSigned + kOtherList << Beside{} << Verdict::Valid << kList << good << 1 << QString();
        QTest::newRow("line naming the file before the signature")
            << "publisher" << kOtherList + clearSigned << Beside{} << Verdict::Valid << kList << good << 1 << QString();
        // A line slipped in among the armour's headers is no entry either.
        QByteArray header = clearSigned;
        // The inner search counts from "Hash: ", so its position is added back, and + 1 steps past
        // the newline to the start of the next line. The row expects the inserted line to end the
        // headers: the blank line after it then becomes the first signed line, hence "\n" + kList
        // and a failed signature.
        header.insert(header.indexOf("Hash: ") + header.mid(header.indexOf("Hash: ")).indexOf('\n') + 1, kOtherList);
        QTest::newRow("line among the armour headers")
            << "publisher" << header << Beside{} << Verdict::Bad << "\n" + kList << altered << 0 << QString();
        // Another list the same key signed, appended: its entries must not join this one's.
        // gpg refuses the whole: no verdict, and no text counts.
        const QByteArray secondBlock = sign(kOtherList, m_releaseKey, clear);
        // The whole second block counts as lying outside, blank lines left out. The number is
        // counted here because the length of the base64 part is up to gpg and the key.
        const QList<QByteArray> secondBlockLineList = secondBlock.split('\n');
        const int secondBlockLines =
            static_cast<int>(std::count_if(secondBlockLineList.begin(), secondBlockLineList.end(),
                                           [](const QByteArray& line) { return !line.trimmed().isEmpty(); }));
        QTest::newRow("two signed blocks")
            << "publisher" << clearSigned + secondBlock << Beside{} << Verdict::Unverifiable << QByteArray()
            << kUnverifiable + " (gpg: Bad data)" << secondBlockLines << QString();

        // A signed copy of another list, put where a detached signature belongs, says nothing of this one
        // (gpg would verify the copy and never look at this list).
        QTest::newRow("clear-signed other list as the detached signature")
            << "publisher" << kOtherList << Beside{{".asc", clearSigned}} << Verdict::Unverifiable << kOtherList
            << kUnverifiable << 0 << ".asc";

        QTest::newRow("unsigned") << "publisher" << kList << Beside{} << Verdict::NotSigned << kList
                                  << QStringLiteral("the list is not signed") << 0 << QString();
        // Not OpenPGP at all: ignored, as if it were not there.
        QTest::newRow("signature file holding no signature")
            << "publisher" << kList << Beside{{sig, "not a signature\n"}} << Verdict::NotSigned << kList
            << QStringLiteral("the list is not signed") << 0 << QString();

        // Signed at 00:01:00 on a key made at 00:00:00 the same day with one day to live. The
        // signature was in time when made; it is the key that has run out since.
        QTest::newRow("expired key") << "publisher" << sign(kList, m_datedKey, clear, QStringLiteral("20200101T000100"))
                                     << Beside{} << Verdict::Expired << kList
                                     << signedBy(QStringLiteral("Dated Key <dated@example.org>"), m_datedKey) +
                                            ", expired"
                                     << 0 << QString();

        // Signed by two keys: the best of two good ones decides, but a revoked key's signature is an alarm.
        // (The old key is revoked in revokeOldKey below, after these signatures are made.)
        QTest::newRow("signed by two keys")
            << "imported" << kList
            << Beside{{sig, detached + sign(kList, m_datedKey, binary, QStringLiteral("20200101T000100"))}}
            << Verdict::NotCertified << kList << good + ", key not certified" << 0 << sig;
        // Made while the key can still sign. The revocation at the end of this function happens
        // before the first row is checked, since the data function runs to its end first.
        const QByteArray byOldKey = sign(kList, m_oldKey, binary);
        QTest::newRow("revoked key") << "publisher" << kList << Beside{{sig, byOldKey}} << Verdict::Revoked << kList
                                     << QStringLiteral("the key was revoked") << 0 << sig;
        QTest::newRow("a good and a revoked key's signature")
            << "publisher" << kList << Beside{{sig, detached + byOldKey}} << Verdict::Revoked << kList
            << QStringLiteral("the key was revoked") << 0 << sig;

        // Every signature is checked: one that fails decides, whatever the others say.
        QTest::newRow("junk .sign beside a bad .asc")
            << "publisher" << changed << Beside{{".sign", "junk\n"}, {".asc", armouredDetached}} << Verdict::Bad
            << changed << altered << 0 << ".asc";
        // The detached signature was made over the bare list, but the file now also holds the
        // armour around it. Checked against the file's bytes it fails, and that failure outweighs
        // the good clear signature, although the entries still come from the clear-signed text.
        QTest::newRow("good clear signature, bad .sig")
            << "publisher" << clearSigned << Beside{{sig, detached}} << Verdict::Bad << kList << altered << 0 << sig;
        // Someone changed the list and clear-signed it with a key of their own: the publisher's signature
        // beside it still speaks.
        QTest::newRow("altered list clear-signed by an unknown key, the publisher's .sig")
            << "imported" << sign(changed, m_otherKey, clear) << Beside{{sig, detached}} << Verdict::Bad << changed
            << altered << 0 << sig;
        // An empty file holds no OpenPGP data, so it takes no part in the verdict. It is
        // nevertheless counted among the parts that check() compares.
        QTest::newRow("empty .sig beside a good .asc")
            << "publisher" << kList << Beside{{sig, QByteArray()}, {".asc", armouredDetached}} << Verdict::Valid
            << kList << good << 0 << ".asc";
        // A signature format of another tool. It is text without PGP armour, so the row expects it
        // to be ignored like any other unrelated file.
        const QByteArray signify = "untrusted comment: verify with ferrow.pub\n"
                                   "RWQf6LRCGA9i59SLOFxz6NxvASXDJeRtuZykwQepbDEGt87ig1BNpWaVWuNrm73YiIiJbq71Wi+dP9eK"
                                   "Hd4cWuWVkGxOrT4qS0ka3ZY3zhMO3mBqTbtJ1e+ZT8zTOvdS6DBjSIzXs6U=\n";
        QTest::newRow("signify .sig") << "publisher" << kList << Beside{{sig, signify}} << Verdict::NotSigned << kList
                                      << QStringLiteral("the list is not signed") << 0 << QString();

        // OpenPGP data that gives no valid signature is an alarm, whatever GnuPG's reason.
        QTest::newRow("detached, one base64 character changed")
            << "publisher" << kList << Beside{{".asc", changeBase64(armouredDetached, "-----BEGIN PGP SIGNATURE-----")}}
            << Verdict::Unverifiable << kList << kUnverifiable + " (gpg: No data)" << 0 << ".asc";
        // For a clear-signed list without a verdict the entries are empty, while a detached
        // signature in the same state leaves the list's own text in place. The two rows with a
        // damaged base64 character show this difference.
        QTest::newRow("clear signature, one base64 character changed")
            << "publisher" << changeBase64(clearSigned, "-----BEGIN PGP SIGNATURE-----") << Beside{}
            << Verdict::Unverifiable << QByteArray() << kUnverifiable << 0 << QString();
        QTest::newRow("bad .asc with the key appended")
            << "publisher" << changed << Beside{{".asc", armouredDetached + m_publisher->exportKey(m_releaseKey)}}
            << Verdict::Unverifiable << changed << kUnverifiable + " (gpg: General error)" << 0 << ".asc";
        QTest::newRow("signed with an MD5 digest")
            << "publisher" << kList
            << Beside{{sig, sign(kList, m_releaseKey, {"--digest-algo", "MD5", "--detach-sign"})}}
            << Verdict::Unverifiable << kList << kUnverifiable + " (gpg: Invalid digest algorithm)" << 0 << sig;

        // The armour's headers as GnuPG reads them: the entries are always the text GnuPG returns.
        QByteArray otherHash = clearSigned;
        // replace changes nothing if the text is not found, so this row depends on the publisher's
        // gpg having signed with SHA256.
        otherHash.replace("Hash: SHA256", "Hash: SHA512");
        QTest::newRow("Hash header changed")
            << "publisher" << otherHash << Beside{} << Verdict::Unverifiable << QByteArray()
            << kUnverifiable + " (gpg: General error)" << 0 << QString();
        QTest::newRow("Hash header deleted")
            << "publisher" << replaceLine(clearSigned, 1, QByteArray()) << Beside{} << Verdict::Unverifiable
            << QByteArray() << kUnverifiable + " (gpg: General error)" << 0 << QString();
        // Here the foreign line takes the place of the blank line instead of preceding it. It ends
        // the headers and is itself dropped, so the signed text is unchanged and the signature
        // stays good, unlike in the row with a line added among the headers.
        QTest::newRow("blank line after the Hash header replaced")
            << "publisher" << replaceLine(clearSigned, 2, kOtherList.trimmed()) << Beside{} << Verdict::Valid << kList
            << good << 0 << QString();
        QTest::newRow("BEGIN line ending in two CRs")
            << "publisher" << replaceLine(clearSigned, 0, "-----BEGIN PGP SIGNED MESSAGE-----\r\r") << Beside{}
            << Verdict::Valid << kList << good << 0 << QString();
        // A signed message of another kind: only its text counts, not the lines before it.
        QTest::newRow("opaque signed message after unsigned lines")
            << "publisher"
            << kList + sign(kOtherList, m_releaseKey, {QStringLiteral("--armor"), QStringLiteral("--sign")}) << Beside{}
            << Verdict::Valid << kOtherList << good << 2 << QString();

        // Without a keyring no key is known: the list counts as unsigned, and a clear-signed list's text is
        // the one GnuPG verified against an empty keyring of the check's own.
        QTest::newRow("keyring folder missing, clear-signed")
            << "missing" << clearSigned << Beside{} << Verdict::KeyMissing << kList
            << keyringMissing(home(QStringLiteral("missing"))) << 0 << QString();
        // The junk .sign is there to show that the deciding file is the one holding OpenPGP data,
        // even when no signature could be looked up in a keyring.
        QTest::newRow("keyring folder is a file, detached")
            << "file" << kList << Beside{{sig, detached}, {".sign", "junk\n"}} << Verdict::KeyMissing << kList
            << keyringMissing(home(QStringLiteral("file"))) << 0 << sig;
        // Kept to the end: the rows above need signatures by the old key, and a revoked key would
        // no longer make them.
        revokeOldKey();
    }
    void check() {
        QFETCH(QString, user);
        QFETCH(QByteArray, contents);
        QFETCH(Beside, beside);
        QFETCH(Verdict, verdict);
        QFETCH(QByteArray, entries);
        QFETCH(QString, words);
        QFETCH(int, linesOutside);
        QFETCH(QString, decidedBy);

        // A folder for each row, so no signature file from an earlier row is found beside this
        // list.
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        ListSignature::Options options;
        options.homeDirectory = home(user).toStdString();
        const ListSignature::Result result = checkIn(folder, contents, beside, options);
        QCOMPARE(result.verdict, verdict);
        QCOMPARE(QByteArray::fromStdString(result.signedText), entries);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
        QCOMPARE(result.linesOutside, linesOutside);
        // The signed text stands in the file from signedTextLine on, dash-escapes aside, so its lines
        // can be named by the file's.
        if (result.clearSigned && contents.contains("-----BEGIN PGP SIGNED MESSAGE-----")) {
            const QList<QByteArray> file = contents.split('\n');
            const QList<QByteArray> text = entries.split('\n');
            QVERIFY(result.signedTextLine >= 1 && result.signedTextLine - 1 + text.size() <= file.size());
            // The loop stops one short of the end because a text ending in a newline splits into
            // an extra empty element. An empty text gives a single element, and the loop does not
            // run.
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                const QByteArray line = file.at(result.signedTextLine - 1 + i);
                // Removes one dash-escape, since the signed text is returned without it. A list
                // line that starts with its digest passes through as it is.
                QCOMPARE(line.startsWith("- ") ? line.mid(2) : line, text.at(i));
            }
        } else {
            // Without a clear-signed block the first line is the default, also for an opaque
            // signed message, whose text does not stand readable in the file.
            QCOMPARE(result.signedTextLine, 1);
        }
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        // When nothing signs the list no file decides, so signatureFile is compared only for the
        // other verdicts. An empty suffix means that the list's own signature decided.
        if (verdict != Verdict::NotSigned)
            QCOMPARE(QString::fromStdString(result.signatureFile.string()), list + decidedBy);
        // Pins the set of alarms for all rows at once: a missing, expired or uncertified key is no
        // alarm, and neither is an unsigned list.
        QCOMPARE(ListSignature::isAlarm(result.verdict),
                 verdict == Verdict::Bad || verdict == Verdict::Revoked || verdict == Verdict::Unverifiable);
        // Every file beside the list that exists is a part, after the clear signature.
        qsizetype files = beside.size() + (result.clearSigned ? 1 : 0);
        // Files that hold no signature, such as junk or an empty .sig, are parts too, so the count
        // is simply that of the files written.
        QCOMPARE(static_cast<qsizetype>(result.parts.size()), files);
        QCOMPARE(result.contentDigest.size(), std::size_t(64));
    }

    // The verdict holds for the bytes read: any change to the list or a file beside it changes the digest
    // over them, and so does a byte moving from one file to the other.
    void contentDigest() {
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const ListSignature::Options options = m_publisher->options();
        // None of these contents is a real signature; only the digest is looked at. The second
        // identical call shows that it depends on the contents and not on time or order.
        const std::string first = checkIn(folder, "ab", {{".sig", "c"}}, options).contentDigest;
        QCOMPARE(checkIn(folder, "ab", {{".sig", "c"}}, options).contentDigest, first);
        // "ab" with "c" and "a" with "bc" both join to "abc". A digest over the bare joined bytes
        // would be equal, so this holds only if the border between the files is part of it.
        QVERIFY(checkIn(folder, "a", {{".sig", "bc"}}, options).contentDigest != first);
        QVERIFY(checkIn(folder, "ab", {{".sig", "d"}}, options).contentDigest != first);
        // checkIn does not delete files, so the .sig of the calls above would otherwise still lie
        // beside the list. With it gone, the next line compares the same bytes under another
        // suffix.
        QFile::remove(folder.filePath(QStringLiteral("SHA256SUMS.sig")));
        QVERIFY(checkIn(folder, "ab", {{".asc", "c"}}, options).contentDigest != first);
    }

    // Without a home of its own the check uses GNUPGHOME, as gpg does.
    // The words at each length: a window's text never shows a fingerprint to read at a glance, the tool tip
    // and the terminal keep it to look the key up by, and a short room names the signer alone.
    void wordsAtEachLength_data() {
        QTest::addColumn<int>("verdict"); // ListSignature::Verdict
        QTest::addColumn<int>("state");   // ListSignature::State of the one signature
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("brief");
        using ListSignature::State;
        using ListSignature::Verdict;
        // The same fingerprint is written out in wordsAtEachLength, where the signature is built.
        // The two must stay equal or the expected key numbers no longer match.
        const QString fpr = QStringLiteral("5063AC74215DFCCD2EC725C888FD6BB8C4A0F3F9");
        const QString who = QStringLiteral("Example Release Key <release@example.org>");
        QTest::newRow("good") << int(Verdict::Valid) << int(State::Valid) << "Example Release Key"
                              << "release@example.org"
                              << "list signed by " + who + " (key 88FD6BB8C4A0F3F9)"
                              << "list signed by " + who + " (key 88FD6BB8C4A0F3F9)"
                              << QStringLiteral("list signed by Example Release Key");
        // With no name the address stands in for it, in its angle brackets, and remains even at
        // the short length so that the words still name somebody.
        QTest::newRow("good, address only")
            << int(Verdict::Valid) << int(State::Valid) << QString() << "release@example.org"
            << QStringLiteral("list signed by <release@example.org> (key 88FD6BB8C4A0F3F9)")
            << QStringLiteral("list signed by <release@example.org> (key 88FD6BB8C4A0F3F9)")
            << QStringLiteral("list signed by <release@example.org>");
        QTest::newRow("not certified") << int(Verdict::NotCertified) << int(State::NotCertified)
                                       << "Example Release Key"
                                       << "release@example.org"
                                       << "list signed by " + who + " (key 88FD6BB8C4A0F3F9), key not certified"
                                       << "list signed by " + who + " (key 88FD6BB8C4A0F3F9), key not certified"
                                       << QStringLiteral("list signed by Example Release Key, key not certified");
        const QString unknown = QStringLiteral("unsigned: signed by an unknown key");
        // The full length alone shows the fingerprint; both shorter ones fall back to the same
        // sentence without it.
        QTest::newRow("key not in the keyring")
            << int(Verdict::KeyMissing) << int(State::KeyMissing) << QString() << QString()
            << "unsigned: signed by key " + fpr + ", which is not in your keyring" << unknown << unknown;
        const QString altered = QStringLiteral("the list was altered after it was signed");
        // An altered list names no signer at any length, although name and address are known, so
        // the words cannot be read as that person vouching for it.
        QTest::newRow("altered") << int(Verdict::Bad) << int(State::Bad) << "Example Release Key"
                                 << "release@example.org" << altered << altered << altered;
    }
    void wordsAtEachLength() {
        QFETCH(int, verdict);
        QFETCH(int, state);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, full);
        QFETCH(QString, shown);
        QFETCH(QString, brief);
        // Built by hand, so this test covers the wording alone and needs neither gpg nor a home.
        ListSignature::Result result;
        result.verdict = ListSignature::Verdict(verdict);
        result.signatures.push_back({ListSignature::State(state),
                                     name.toStdString(),
                                     email.toStdString(),
                                     "5063AC74215DFCCD2EC725C888FD6BB8C4A0F3F9",
                                     {}});
        // Points at the one signature pushed above; describe needs it to know whose name to use.
        result.deciding = 0;
        using SignatureWords::Length;
        // Called without a length as well, to pin that Full is the default.
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), full);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result, Length::Full)), full);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result, Length::Shown)), shown);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result, Length::Short)), brief);
    }

    void userKeyringFromEnvironment_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("words");
        QTest::newRow("the imported key's home")
            << "imported" << Verdict::NotCertified
            << signedBy(QStringLiteral("Example Release Key <release@example.org>"), m_releaseKey) +
                   ", key not certified";
        QTest::newRow("missing") << "missing" << Verdict::KeyMissing << keyringMissing(home(QStringLiteral("missing")));
        QTest::newRow("a file") << "file" << Verdict::KeyMissing << keyringMissing(home(QStringLiteral("file")));
    }
    void userKeyringFromEnvironment() {
        QFETCH(QString, user);
        QFETCH(Verdict, verdict);
        QFETCH(QString, words);
        const QByteArray clearSigned = sign(kList, m_releaseKey, {QStringLiteral("--clearsign")});
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        // The lambda bounds the life of the UserKeyring object: it is in place while the check
        // runs and gone before the comparisons, so a failing QCOMPARE cannot leave it in force for
        // later tests.
        const ListSignature::Result result = [&] {
            const UserKeyring keyring(home(user));
            // The empty options name no home directory, which leaves the choice to the
            // environment.
            return checkIn(folder, clearSigned, {}, {});
        }();
        QCOMPARE(result.verdict, verdict);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
        // The folder is reported even if it does not exist or is a file, as the words shown to the
        // user name it.
        QCOMPARE(QString::fromStdString(result.keyringFolder), home(user));
    }

    // The stranger's gpg.conf asks for missing keys from the keyserver that counts connections. gpg
    // itself goes there; a check never does.
    void keysAreNeverFetched() {
        const QByteArray clearSigned = sign(kList, m_releaseKey, {QStringLiteral("--clearsign")});
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const ListSignature::Options options = m_stranger->options();
        const ListSignature::Result result = checkIn(folder, clearSigned, {}, options);
        QCOMPARE(result.verdict, Verdict::KeyMissing);
        // Must come before gpg is run below, because the count only grows and gpg's own fetch
        // would be in it.
        QCOMPARE(m_keyserver->connections(), 0);

        // The same home, used by gpg itself, does reach the keyserver: the setup above can show a fetch.
        const QString signedFile = m_files.write(QStringLiteral("fetch.asc"), clearSigned);
        // Starts as true so that the test fails if the call leaves it alone. gpg cannot succeed
        // here: the recorder closes each connection without sending a key.
        bool verified = true;
        m_stranger->gpg({QStringLiteral("--verify"), signedFile}, &verified);
        QVERIFY(!verified);
        // The connection is counted on another thread and made by a process gpg starts, so it can
        // arrive late; the test waits up to ten seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(m_keyserver->connections() > 0, 10000);
    }

    // A password-encrypted packet where a signature belongs makes gpg ask the agent for a passphrase; the
    // check refuses at once, and the user's pinentry never starts.
    void passphraseIsNeverAsked_data() {
        QTest::addColumn<QByteArray>("contents");
        const QString input = m_files.write(QStringLiteral("secret.txt"), kList);
        const QString output = path(QStringLiteral("secret.asc"));
        // Loopback mode takes the passphrase from the command line, so preparing the data needs no
        // prompt in the publisher's home.
        m_publisher->gpg({QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--passphrase"),
                          QStringLiteral("secret"), QStringLiteral("--armor"), QStringLiteral("--symmetric"),
                          QStringLiteral("--output"), output, input});
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray message = file.readAll();
        QVERIFY(message.startsWith("-----BEGIN PGP MESSAGE-----"));
        // The same packets inside a clear signature's armour.
        const QByteArray clearSigned = sign(kList, m_releaseKey, {QStringLiteral("--clearsign")});
        // Drops the BEGIN line and keeps the blank line after it, which the new armour needs
        // between its own BEGIN line and the base64. The old END line is cut off in the next step.
        const QByteArray inside = message.mid(message.indexOf('\n') + 1);
        const QByteArray signatureBlock = "-----BEGIN PGP SIGNATURE-----\n" + inside.left(inside.indexOf("-----END")) +
                                          "-----END PGP SIGNATURE-----\n";
        // Takes the good message up to its signature and puts the encrypted packets where the
        // signature was, so it looks clear-signed until the packets are read.
        QTest::newRow("in a clear signature")
            << clearSigned.left(clearSigned.indexOf("-----BEGIN PGP SIGNATURE-----")) + signatureBlock;
        QTest::newRow("a message in the list") << kList + message;
    }
    void passphraseIsNeverAsked() {
        QFETCH(QByteArray, contents);
        // A fresh home for each row brings an agent of its own, one that has not cached a
        // passphrase and reads the configuration written below.
        GnupgHome user;
        QVERIFY(user.isValid());
        // A pinentry that records being started and answers as one the user cancelled.
        const QString started = user.files().filePath(QStringLiteral("pinentry-started"));
        // The script greets, says OK to each command and refuses the one that asks for the
        // passphrase. Without these answers the agent would wait on it, and the plain gpg run at
        // the end could hang.
        const QString pinentry = user.files().writeScript(
            QStringLiteral("pinentry.sh"), "echo started >> '" + QFile::encodeName(started) +
                                               "'\n"
                                               "echo 'OK ready'\n"
                                               "while read -r line; do\n"
                                               "  case \"$line\" in\n"
                                               "    GETPIN*) echo 'ERR 83886179 Operation cancelled' ;;\n"
                                               "    BYE*) echo OK; exit 0 ;;\n"
                                               "    *) echo OK ;;\n"
                                               "  esac\n"
                                               "done\n");
        // Written before the import, the first gpg command this test runs in the home, because an
        // agent reads its configuration as it starts.
        user.files().write(QStringLiteral("gpg-agent.conf"), "pinentry-program " + QFile::encodeName(pinentry) + "\n");
        QVERIFY(user.import(m_publisher->exportKey(m_releaseKey)));

        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const ListSignature::Options options = user.options();
        const ListSignature::Result result = checkIn(folder, contents, {}, options);
        QCOMPARE(result.verdict, Verdict::Unverifiable);
        QVERIFY(result.signedText.empty());
        // Has to be tested before gpg is started below, since that run creates the file.
        QVERIFY(!QFile::exists(started));

        // gpg asked to make sense of the same file (as GPGME asks it, without a passphrase of its own) does
        // start the pinentry: the setup above can show it.
        QProcess gpg;
        // The exit code is not looked at: the script refuses the passphrase, so decryption fails.
        // What counts is that the pinentry was started.
        gpg.start(QStringLiteral("gpg"),
                  {QStringLiteral("--homedir"), user.path(), QStringLiteral("--batch"), QStringLiteral("--output"),
                   QStringLiteral("-"), QStringLiteral("--"), folder.filePath(QStringLiteral("SHA256SUMS"))});
        QVERIFY(gpg.waitForFinished(30000));
        QVERIFY(QFile::exists(started));
    }

    // A FIFO put where a file belongs is never opened for reading: the check neither waits for a writer nor
    // reads it.
    void fifo_data() {
        QTest::addColumn<QString>("fifo"); // the suffix of the FIFO's name; empty: the list itself
        QTest::addColumn<QString>("words");
        QTest::newRow("as the .sig") << ".sig" << QStringLiteral("the signature file SHA256SUMS.sig cannot be read");
        QTest::newRow("as the list") << QString()
                                     << QStringLiteral(
                                            "the list cannot be read: not a regular file: the path names a FIFO");
    }
    void fifo() {
        QFETCH(QString, fifo);
        QFETCH(QString, words);
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        // With the FIFO as a signature file the list must exist, here empty. With the FIFO as the
        // list nothing may be written first, because mkfifo fails on a name already taken.
        if (!fifo.isEmpty())
            folder.write(QStringLiteral("SHA256SUMS"), {});
        // An empty suffix makes this the list's own path.
        QVERIFY(::mkfifo(QFile::encodeName(list + fifo).constData(), 0600) == 0);
        const ListSignature::Options options = m_publisher->options();
        // Opening a FIFO in the usual blocking way waits for a writer, and none comes here. The
        // limit catches a check that returned only after giving up on such a wait.
        QElapsedTimer clock;
        clock.start();
        const ListSignature::Result result = ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.verdict, Verdict::Unchecked);
        QCOMPARE(result.reason,
                 fifo.isEmpty() ? ListSignature::Reason::ListUnreadable : ListSignature::Reason::SignatureUnreadable);
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
    }

    // A list larger than the most whose signature is checked: no verdict when something would sign it, as
    // unsigned as any other list when nothing does. (Sparse files: the size costs no disk.)
    void listTooLarge_data() {
        QTest::addColumn<QByteArray>("tail"); // written at the end of the list
        QTest::addColumn<Beside>("beside");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("words");
        // The signature is genuine but made for another text. That does not matter, since the list
        // is too large to be compared with it.
        const QByteArray detached = sign(kList, m_releaseKey, {QStringLiteral("--detach-sign")});
        const QString tooLarge = QStringLiteral("the list is larger than 256 MiB, the most whose signature is checked");
        QTest::newRow("a signature beside it")
            << QByteArray() << Beside{{".sig", detached}} << Verdict::Unchecked << tooLarge;
        // The leading newline puts the armour at the start of a line after the zero bytes. The row
        // shows that the scan goes on past the limit, where the text is no longer kept.
        QTest::newRow("a clear signature after the limit")
            << QByteArray("\n-----BEGIN PGP SIGNED MESSAGE-----\n") << Beside{} << Verdict::Unchecked << tooLarge;
        // The junk .sig is no OpenPGP data and the tail no armour, so nothing claims to sign the
        // list and its size is no obstacle to saying so.
        QTest::newRow("unsigned") << QByteArray("\nno armour\n") << Beside{{".sig", "junk\n"}} << Verdict::NotSigned
                                  << QStringLiteral("the list is not signed");
    }
    void listTooLarge() {
        QFETCH(QByteArray, tail);
        QFETCH(Beside, beside);
        QFETCH(Verdict, verdict);
        QFETCH(QString, words);
        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        for (auto signature = beside.begin(); signature != beside.end(); ++signature)
            folder.write(QStringLiteral("SHA256SUMS") + signature.key(), signature.value());
        {
            // The block closes the file, and so writes out what is buffered, before the check
            // opens it.
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit, the smallest size that is refused. With 256 MiB that is
            // 268435457 bytes, before the tail is added.
            QVERIFY(file.resize(static_cast<qint64>(ListSignature::maxListBytes) + 1));
            // resize leaves the write position at the start, so without this the tail would land
            // at the front of the list.
            QVERIFY(file.seek(file.size()));
            QCOMPARE(file.write(tail), tail.size());
        }
        const ListSignature::Options options = m_publisher->options();
        const ListSignature::Result result = ListSignature::checkFile(QFile::encodeName(list).toStdString(), options);
        QCOMPARE(result.verdict, verdict);
        // The reason is the same in all three rows, also where the verdict is NotSigned; a caller
        // can thus tell a list that was not kept from an ordinary unsigned one.
        QCOMPARE(result.reason, ListSignature::Reason::ListTooLarge);
        QVERIFY(result.signedText.empty());
        QCOMPARE(QString::fromStdString(SignatureWords::describe(result)), words);
    }

    // Several signatures: any alarm decides, else the best of the rest.
    void combine_data() {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("deciding");
        // The rows carry plain ints, which QList<int> can hold without a metatype for State;
        // combine() casts them back.
        auto s = [](State state) { return static_cast<int>(state); };
        // With no signature there is none to point at, so the index is -1.
        QTest::newRow("none") << QList<int>{} << Verdict::NotSigned << -1;
        QTest::newRow("missing, then not certified")
            << QList<int>{s(State::KeyMissing), s(State::NotCertified)} << Verdict::NotCertified << 1;
        // A signature left unchecked counts as an alarm: it outranks the valid one and turns into
        // Unverifiable, not into Verdict::Unchecked. It stands last here, so position does not
        // decide.
        QTest::newRow("expired, valid, unchecked")
            << QList<int>{s(State::Expired), s(State::Valid), s(State::Unchecked)} << Verdict::Unverifiable << 2;
        QTest::newRow("valid, then bad") << QList<int>{s(State::Valid), s(State::Bad)} << Verdict::Bad << 1;
        QTest::newRow("revoked, then valid") << QList<int>{s(State::Revoked), s(State::Valid)} << Verdict::Revoked << 0;
        // This row and the next hold the same two states in both orders. Bad wins each time, so
        // the ranking is by severity, and the index follows the bad one from 1 to 0.
        QTest::newRow("revoked, then bad") << QList<int>{s(State::Revoked), s(State::Bad)} << Verdict::Bad << 1;
        QTest::newRow("bad, then revoked") << QList<int>{s(State::Bad), s(State::Revoked)} << Verdict::Bad << 0;
        // Together with the rows above this fixes the order of the alarms: bad, then revoked, then
        // unchecked.
        QTest::newRow("unchecked, then revoked")
            << QList<int>{s(State::Unchecked), s(State::Revoked)} << Verdict::Revoked << 1;
        QTest::newRow("unchecked, then missing")
            << QList<int>{s(State::Unchecked), s(State::KeyMissing)} << Verdict::Unverifiable << 0;
    }
    void combine() {
        QFETCH(QList<int>, states);
        QFETCH(Verdict, verdict);
        QFETCH(int, deciding);
        std::vector<ListSignature::Signature> signatures;
        for (int state : states)
            signatures.push_back({static_cast<State>(state), {}, {}, {}, {}});
        // Neither a valid index nor the -1 for none, so a combine that forgets to write its result
        // fails in every row.
        int chosen = -2;
        QCOMPARE(ListSignature::combine(signatures, &chosen), verdict);
        QCOMPARE(chosen, deciding);
    }

    // What counts as OpenPGP data decides whether a file beside a list is an alarm or ignored.
    void isOpenPgp_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("openPgp");
        const QByteArray detached = sign(kList, m_releaseKey, {QStringLiteral("--detach-sign")});
        QTest::newRow("binary signature") << detached << true;
        // Three bytes must be enough, so the answer cannot depend on reading the packet to its
        // end.
        QTest::newRow("binary signature, first bytes only") << detached.left(3) << true;
        QTest::newRow("armoured signature") << sign(kList, m_releaseKey, {"--armor", "--detach-sign"}) << true;
        QTest::newRow("armour after other lines") << QByteArray("notes\n-----BEGIN PGP SIGNATURE-----\n") << true;
        QTest::newRow("armour of another kind") << QByteArray("-----BEGIN PGP PUBLIC KEY BLOCK-----\n") << true;
        QTest::newRow("old-format signature packet") << QByteArray::fromHex("8875040000") << true;
        QTest::newRow("new-format signature packet") << QByteArray::fromHex("c27504") << true;
        QTest::newRow("compressed packet") << QByteArray::fromHex("a30178") << true;
        // Armour counts only at the start of a line, so a text that merely quotes it in a sentence
        // is not taken for a signature.
        QTest::newRow("armour not at a line's start") << QByteArray("x -----BEGIN PGP SIGNATURE-----\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a signature\n") << false;
        QTest::newRow("signify") << QByteArray("untrusted comment: signify signature\nRWQf6LRC\n") << false;
        // OpenPGP packets begin with a byte whose top bit is set, and so do the non-ASCII
        // characters of UTF-8, such as c3 here. The first byte alone therefore cannot decide.
        QTest::newRow("UTF-8 text") << QByteArray("\xc3\xa9t\xc3\xa9\n") << false;
        QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbfSHA256SUMS\n") << false;
        // Begins with the same two bytes, 88 75, as the old-format row above; only what follows
        // differs, so the body has to be looked at as well.
        QTest::newRow("packet header, body of another kind") << QByteArray::fromHex("88754141") << false;
        QTest::newRow("reserved packet tag") << QByteArray::fromHex("c00504") << false;
    }
    void isOpenPgp() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, openPgp);
        QCOMPARE(ListSignature::isOpenPgp(bytes.toStdString()), openPgp);
    }

    // A list too large to keep is scanned for armour piece by piece, as it is read: wherever the pieces
    // break, the answer is the one for the whole text.
    void armourScannedInPieces_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("armour first") << QByteArray("-----BEGIN PGP SIGNED MESSAGE-----\nx\n");
        QTest::newRow("armour after a line") << QByteArray("abc\n-----BEGIN PGP SIGNATURE-----\n");
        // Ends right after the last character of the marker, so a scanner that waits for one more
        // byte before answering would miss it.
        QTest::newRow("armour at the very end") << QByteArray("abc\n\n-----BEGIN PGP ");
        // Two near misses: the first line lacks the space after PGP, and the second breaks off
        // inside the word as the text ends.
        QTest::newRow("short of the armour") << QByteArray("abc\n-----BEGIN PGP\n-----BEGIN PG");
        QTest::newRow("armour within a line") << QByteArray("abc -----BEGIN PGP SIGNATURE-----\n");
        // Here the marker's beginning is repeated within a line, and the next line has one dash
        // too many. A scanner that restarts its match wrongly after a mismatch would differ
        // between the pieces and the whole.
        QTest::newRow("armour after a false start") << QByteArray("-----BEGIN -----BEGIN PGP \n------BEGIN PGP x\n");
        QTest::newRow("no armour") << QByteArray("9f86d081  ferrow.iso\n\n\r\n");
    }
    void armourScannedInPieces() {
        QFETCH(QByteArray, text);
        const std::string whole = text.toStdString();
        // The answer for the whole text comes from the code itself. The test pins that both ways
        // of scanning agree, not which answer is right for a row.
        const bool expected = ListSignature::Internal::holdsArmourLine(whole);
        // Runs to size() inclusive, so the first or the second piece is empty once each. A text of
        // 20 bytes gives 21 splits.
        for (std::size_t split = 0; split <= whole.size(); ++split) {
            // A new scanner for each split, since it carries what it has seen from one feed to the
            // next.
            ListSignature::Internal::ArmourLineScanner twoPieces;
            twoPieces.feed(std::string_view(whole).substr(0, split));
            twoPieces.feed(std::string_view(whole).substr(split));
            QVERIFY2(twoPieces.found() == expected, qPrintable(QString::number(split)));
        }
        // The hardest case: the marker is spread over many feeds, so the scanner must remember a
        // partial match across more than one border.
        ListSignature::Internal::ArmourLineScanner byteByByte;
        for (const char byte : whole)
            byteByByte.feed(std::string_view(&byte, 1));
        QCOMPARE(byteByByte.found(), expected);
    }

    void isClearSignedHeader_data() {
        // The lines are given without their newline. Blanks and CRs after the text are accepted,
        // but anything before it is not.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("header");
        QTest::newRow("plain") << QByteArray("-----BEGIN PGP SIGNED MESSAGE-----") << true;
        QTest::newRow("CR, CR") << QByteArray("-----BEGIN PGP SIGNED MESSAGE-----\r\r") << true;
        QTest::newRow("blanks") << QByteArray("-----BEGIN PGP SIGNED MESSAGE----- \t\r") << true;
        QTest::newRow("text after") << QByteArray("-----BEGIN PGP SIGNED MESSAGE----- x") << false;
        QTest::newRow("blank before") << QByteArray(" -----BEGIN PGP SIGNED MESSAGE-----") << false;
        QTest::newRow("opaque message") << QByteArray("-----BEGIN PGP MESSAGE-----") << false;
    }
    void isClearSignedHeader() {
        QFETCH(QByteArray, line);
        QFETCH(bool, header);
        QCOMPARE(ListSignature::isClearSignedHeader(line.toStdString()), header);
    }

    // The words of the checks that could not be made, and of each source of signatures.
    void words_data() {
        using ListSignature::Part;
        using ListSignature::Reason;
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("expected");
        // signatureFile is set for every reason, though only some words use it. The expected texts
        // show just the last part of the path.
        const auto result = [](Verdict verdict, Reason reason, std::chrono::milliseconds limit = {}) {
            ListSignature::Result r;
            r.verdict = verdict;
            r.reason = reason;
            r.timeLimit = limit;
            r.signatureFile = "/tmp/SHA256SUMS.sig";
            return QString::fromStdString(SignatureWords::describe(r));
        };
        // Describes one part by itself, with the file's name in front, unlike the words for a
        // whole result.
        const auto part = [](Part::Kind kind, const std::string& problem, std::vector<ListSignature::Signature> s) {
            Part p;
            p.file = "/tmp/MD5SUMS.sign";
            p.kind = kind;
            p.problem = problem;
            p.signatures = std::move(s);
            return QString::fromStdString(SignatureWords::describe(p));
        };
        QTest::newRow("timed out") << result(Verdict::Unchecked, Reason::TimedOut, std::chrono::seconds(10))
                                   << "GnuPG could not be run: no answer within 10 s";
        // 1499 ms is shown with one decimal and rounded, as 1.5 s, while ten full seconds appear
        // above without a decimal.
        QTest::newRow("timed out, a part of a second")
            << result(Verdict::Unchecked, Reason::TimedOut, std::chrono::milliseconds(1499))
            << "GnuPG could not be run: no answer within 1.5 s";
        QTest::newRow("GnuPG not run") << result(Verdict::Unchecked, Reason::GnupgNotRun) << "GnuPG could not be run";
        QTest::newRow("cancelled") << result(Verdict::Unchecked, Reason::Cancelled)
                                   << "the signature check was cancelled";
        QTest::newRow("signature unreadable") << result(Verdict::Unchecked, Reason::SignatureUnreadable)
                                              << "the signature file SHA256SUMS.sig cannot be read";
        QTest::newRow("unverifiable, no reason") << result(Verdict::Unverifiable, Reason::None) << kUnverifiable;
        QTest::newRow("part not OpenPGP")
            << part(Part::Kind::NotOpenPgp, {}, {}) << "MD5SUMS.sign: not an OpenPGP signature";
        QTest::newRow("part unreadable") << part(Part::Kind::Unreadable, "larger than 1 MiB", {})
                                         << "MD5SUMS.sign: cannot be read: larger than 1 MiB";
        QTest::newRow("part unverifiable")
            << part(Part::Kind::Unverifiable, "No data", {}) << "MD5SUMS.sign: " + kUnverifiable + " (gpg: No data)";
        QTest::newRow("part not checked") << part(Part::Kind::NotChecked, "the keyring folder does not exist", {})
                                          << "MD5SUMS.sign: not checked: the keyring folder does not exist";
        // The two signatures are joined by a semicolon, in their order. The key shown is again the
        // last 16 digits: 0123456789ABCDEF0123456789ABCDEF01234567 gives 89ABCDEF01234567.
        QTest::newRow("part with two signatures")
            << part(Part::Kind::Checked, {},
                    {{State::Valid, "A", "a@example.org", "0123456789ABCDEF0123456789ABCDEF01234567", {}},
                     {State::Bad, {}, {}, {}, {}}})
            << "MD5SUMS.sign: list signed by A <a@example.org> (key 89ABCDEF01234567); the list was altered after "
               "it was signed";
    }
    void words() {
        QFETCH(QString, words);
        QFETCH(QString, expected);
        // The words were already made while the rows were built, so only the comparison is left
        // here.
        QCOMPARE(words, expected);
    }

private:
    // Revokes the old key with the revocation certificate gpg made with it.
    void revokeOldKey() {
        // gpg writes such a certificate, named after the fingerprint, when it makes a key. That
        // spares the test from generating one, which would ask questions.
        QFile certificate(m_publisher->files().filePath(QStringLiteral("openpgp-revocs.d/%1.rev").arg(m_oldKey)));
        QVERIFY(certificate.open(QIODevice::ReadOnly));
        // gpg guards the certificate against an accidental import with a colon before its armour.
        const QByteArray armour = certificate.readAll().replace(":-----BEGIN", "-----BEGIN");
        // Importing the certificate is what revokes the key, and only in the publisher's home. The
        // rows that expect Revoked are therefore checked as that user.
        QVERIFY(m_publisher->import(armour));
    }
};

// No Qt application object is created, as the tests need no event loop of one. The .moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_APPLESS_MAIN(tst_listsignature)
#include "tst_listsignature.moc"

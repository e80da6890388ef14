/*
 * Feeds checksum lists to ChecksumList's reader and checks which entries, line numbers, malformed
 * lines and disagreements come out. Rows of list name, contents and expectation go through
 * readIn(), which hands the text over in pieces, ends it with finish() and gathers the results
 * into a Read. Several tests repeat this with other piece sizes, so that where a read happens to
 * cut the text cannot change the outcome. Later tests write real files and go through readList()
 * and findEntries(), where status, stopping and paths come in. The tests share only constants, so
 * their order does not matter.
 */
#include "checksum/lists/ListNames.h"
#include "checksum/lists/ListReader.h"
#include "tests/support/FileTree.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small-letter digests of 32, 32, 40, 64 and 128 digits. The lengths matter, as a line without a
// tag gets its algorithm from them. M1 and M2 are equally long but different, so a digest given to
// the wrong name shows.
const QByteArray M1 = "d41d8cd98f00b204e9800998ecf8427e";
const QByteArray M2 = "900150983cd24fb0d6963f7d28e17f72";
const QByteArray S1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const QByteArray S256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const QByteArray S512 = QByteArray("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce") +
                        "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e";

// "name|digest|algorithm|line", one entry per element.
QString entry(const QByteArray& name, const QByteArray& digest, const char* algorithm, int line) {
    return QString::fromUtf8(name + '|' + digest + '|' + algorithm + '|' + QByteArray::number(line));
}

// Keeps the reader's order, so the comparisons check the order of the entries as well as their
// content. With string lists, QCOMPARE names the first index that differs and prints both sides.
QStringList describe(const std::vector<ListEntry>& entries) {
    QStringList out;
    for (const ListEntry& e : entries)
        out << entry(QByteArray::fromStdString(e.name), QByteArray::fromStdString(e.digest),
                     std::string(Algorithms::key(e.algorithm)).c_str(), e.line);
    return out;
}

// Groups a digest as the grouped form prints it: upper case, in groups of `size` digits.
QByteArray grouped(const QByteArray& digest, int size) {
    QByteArrayList groups;
    // The last group is whatever is left when the digits do not divide evenly. With size 2,
    // "d41d8c" gives "D4 1D 8C".
    for (int i = 0; i < digest.size(); i += size)
        groups << digest.mid(i, size).toUpper();
    return groups.join(' ');
}

// Writes the byte order mark, then two bytes a unit: U+00E9 is E9 00 little-endian and 00 E9
// big-endian. A QChar is one UTF-16 unit, so a character beyond U+FFFF goes out as its two
// surrogates.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

QByteArray clearSigned(const QByteArray& signedText) {
    return "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + signedText +
           "-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEE\n=abcd\n-----END PGP SIGNATURE-----\n";
}

// What one reading gave, copied out so that it outlives the reader. The count of malformed lines
// and their numbers come from separate calls and are kept apart, for a test to hold them against
// each other.
struct Read {
    QStringList entries;
    int longLines = 0;
    bool disagrees = false;
    int malformedLines = 0;
    QList<int> malformedAt;
};

// Reads contents fed in pieces of `piece` bytes (0: all at once).
Read readIn(const QByteArray& listName, const QByteArray& contents, int piece) {
    ChecksumList::Reader reader(listName.toStdString());
    const std::string_view bytes(contents.constData(), static_cast<std::size_t>(contents.size()));
    // With 0 the step is one more than the size, so the loop ends after a single pass. Otherwise
    // 10 bytes in pieces of 7 go as 7 and 3, substr() cutting the last piece short.
    const std::size_t step = piece > 0 ? static_cast<std::size_t>(piece) : bytes.size() + 1;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        reader.feed(bytes.substr(at, step));
    // Tells the reader that no more text follows, which settles what hangs on the end: a last line
    // with no line break, and whether a digest alone was the sidecar's one line.
    reader.finish();
    const std::vector<int> at = reader.malformedLineNumbers();
    return {describe(reader.entries()), reader.longLines(), reader.disagreement().has_value(), reader.malformedLines(),
            QList<int>(at.begin(), at.end())};
}

} // namespace

// The formats publishers ship checksum lists in, and what each line gives.
class tst_listreader final : public QObject {
    Q_OBJECT
private slots:
    // The rows expect the name with its escapes undone, the digest in small letters whatever the
    // list has, and the line where the entry starts, counted from 1 with empty and comment lines
    // included.
    void formats_data() {
        QTest::addColumn<QByteArray>("listName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("expected");

        // Text and binary mode, escaped names.
        QTest::newRow("gnu text") << QByteArray("MD5SUMS") << "x\n" + M1 + "  a.iso\n"
                                  << QStringList{entry("a.iso", M1, "md5", 2)};
        // The star marks binary mode and is not part of the name.
        QTest::newRow("gnu binary, capitals")
            << QByteArray("MD5SUMS") << M1.toUpper() + " *a.iso" << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("gnu, one blank, blank in the name")
            << QByteArray("MD5SUMS") << M1 + " my file.iso" << QStringList{entry("my file.iso", M1, "md5", 1)};
        QTest::newRow("gnu escaped") << QByteArray("MD5SUMS") << "\\" + M1 + "  a\\\\b\\nc\n"
                                     << QStringList{entry("a\\b\nc", M1, "md5", 1)};
        QTest::newRow("unknown escape is no entry") << QByteArray("MD5SUMS") << "\\" + M1 + "  a\\qb\n"
                                                    << QStringList{};
        QTest::newRow("backslash without the escape mark")
            << QByteArray("MD5SUMS") << M1 + "  a\\nb" << QStringList{entry("a\\nb", M1, "md5", 1)};
        QTest::newRow("gnu, algorithm by length")
            << QByteArray("CHECKSUMS") << S256 + "  a.iso\n" + S1 + "  b.iso\n"
            << QStringList{entry("a.iso", S256, "sha256", 1), entry("b.iso", S1, "sha1", 2)};
        // As md5sum -c reads them: blanks before the digest, a tab for the first blank after it. A tab after
        // that blank is the name's.
        QTest::newRow("gnu, blanks before, tabs after")
            << QByteArray("MD5SUMS") << "  " + M1 + "  a.iso\n\t" + M2 + "\tb.iso\n \t" + M1 + "\t*c.iso\n"
            << QStringList{entry("a.iso", M1, "md5", 1), entry("b.iso", M2, "md5", 2), entry("c.iso", M1, "md5", 3)};
        QTest::newRow("gnu, a tab that begins the name")
            << QByteArray("MD5SUMS") << M1 + " \tb.iso" << QStringList{entry("\tb.iso", M1, "md5", 1)};
        QTest::newRow("gnu escaped, blanks before") << QByteArray("MD5SUMS") << " \t \\" + M1 + "  a\\\\b\n"
                                                    << QStringList{entry("a\\b", M1, "md5", 1)};
        // 34 digits and then 31, either side of the 32 an md5 has: a digest is neither cut nor
        // filled up to fit.
        QTest::newRow("gnu, unknown length is no entry")
            << QByteArray("CHECKSUMS") << M1 + "00  a.iso\n" + M1.left(31) + "  a.iso" << QStringList{};

        // Tags in any case, OpenSSL's forms.
        QTest::newRow("bsd") << QByteArray("CHECKSUM") << "MD5 (a.iso) = " + M1
                             << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("bsd, tags in any case")
            << QByteArray("CHECKSUM")
            << "md5 (a) = " + M1 + "\nSha256 (b) = " + S256 + "\nsHA1 (c) = " + S1.toUpper() + "\nSHA512 (d) = " + S512
            << QStringList{entry("a", M1, "md5", 1), entry("b", S256, "sha256", 2), entry("c", S1, "sha1", 3),
                           entry("d", S512, "sha512", 4)};
        // OpenSSL leaves out the blank before the parenthesis, and "SHA2-256" is one more tag for
        // sha256.
        QTest::newRow("openssl") << QByteArray("x.txt") << "MD5(a.iso)= " + M1 + "\nSHA2-256(b.iso)= " + S256
                                 << QStringList{entry("a.iso", M1, "md5", 1), entry("b.iso", S256, "sha256", 2)};
        // The name runs to the last ") = ", so the one inside it stays part of the name. Ending at
        // the first would give "a (1)" and a digest that is no hex.
        QTest::newRow("bsd, parentheses in the name") << QByteArray("CHECKSUM") << "MD5 (a (1)) = b.iso) = " + M1
                                                      << QStringList{entry("a (1)) = b.iso", M1, "md5", 1)};
        QTest::newRow("bsd, trailing blanks")
            << QByteArray("CHECKSUM") << "SHA1 (a) = " + S1 + " \t" << QStringList{entry("a", S1, "sha1", 1)};
        // The tag asks for 64 digits and gets 32. The line is dropped, not read as md5 by its
        // length.
        QTest::newRow("bsd, tag and length disagree")
            << QByteArray("CHECKSUM") << "SHA256 (a.iso) = " + M1 << QStringList{};
        // 128 digits would fit sha512, but the length does not stand in for a tag that is not
        // known.
        QTest::newRow("bsd, unknown tag") << QByteArray("CHECKSUM") << "BLAKE2b (a.iso) = " + S512 << QStringList{};
        QTest::newRow("bsd, blanks before the tag")
            << QByteArray("MD5SUMS") << "\t MD5 (a.iso) = " + M1 << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("bsd escaped") << QByteArray("CHECKSUM") << "\\MD5 (a\\\\b) = " + M1
                                     << QStringList{entry("a\\b", M1, "md5", 1)};

        // A digest alone: only in the sidecar whose name names the file.
        QTest::newRow("sidecar, digest alone")
            << QByteArray("a.iso.md5") << M1 << QStringList{entry("a.iso", M1, "md5", 1)};
        // The byte order mark, the capitals and the carriage return must not keep the 32 digits
        // from standing alone. The file's name is the list's name less its ending, which is in
        // capitals here too.
        QTest::newRow("sidecar, crlf, bom, capitals")
            << QByteArray("a.iso.MD5") << "\xEF\xBB\xBF" + M1.toUpper() + "\r\n"
            << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("sidecar, blanks around") << QByteArray("a.iso.sha256sum") << "  " + S256 + " \n"
                                                << QStringList{entry("a.iso", S256, "sha256", 1)};
        QTest::newRow("sidecar, gnu line") << QByteArray("a.iso.sha1") << S1 + " *a.iso\n"
                                           << QStringList{entry("a.iso", S1, "sha1", 1)};
        QTest::newRow("digest alone in a list is no entry") << QByteArray("MD5SUMS") << M1 + "\n" << QStringList{};
        // Only when it is the text's one line that is neither blank nor a comment.
        QTest::newRow("sidecar, digest among comments and empty lines")
            << QByteArray("a.iso.md5") << "# made by hand\n\n" + M1 + "\n\n"
            << QStringList{entry("a.iso", M1, "md5", 3)};
        // The digest's line is well formed by itself; the markup around it is what keeps BROKEN
        // from getting an entry.
        QTest::newRow("sidecar, an HTML page with a digest in it")
            << QByteArray("BROKEN.md5") << "<html>\n<body>\n<p>\n" + M1 + "\n</p>\n</body>\n</html>\n"
            << QStringList{};
        QTest::newRow("sidecar, two digests alone") << QByteArray("a.iso.md5") << M1 + "\n" + M2 + "\n"
                                                    << QStringList{};
        // The line with a name is an entry in its own right and keeps its number, 2. The bare
        // digest before it gives none, as it is not the only line.
        QTest::newRow("sidecar, a digest alone and a line") << QByteArray("a.iso.md5") << M2 + "\n" + M1 + "  a.iso\n"
                                                            << QStringList{entry("a.iso", M1, "md5", 2)};
        QTest::newRow("sidecar, clear-signed: the signed text's only line")
            << QByteArray("a.iso.sha256") << "notes\n" + clearSigned(S256 + "\n")
            << QStringList{entry("a.iso", S256, "sha256", 5)};

        // Where the name gives the algorithm, lines in another one are set aside.
        QTest::newRow("a line of another algorithm")
            << QByteArray("MD5SUMS")
            << M1 + "  a.iso\n" + S256 + "  b.iso\nSHA1 (c.iso) = " + S1 + "\n" + M2 + "  d.iso\n"
            << QStringList{entry("a.iso", M1, "md5", 1), entry("d.iso", M2, "md5", 4)};

        // The grouped form: hex in groups, long names and long digests wrapped.
        QTest::newRow("grouped md5") << QByteArray("sums.txt")
                                     << "a.iso: " + grouped(M1.left(16), 2) + "  " + grouped(M1.mid(16), 2) + "\n"
                                     << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("grouped sha256, wrapped")
            << QByteArray("sums.txt")
            << "a.iso: " + grouped(S256.left(48), 8) + "\n       " + grouped(S256.mid(48), 8) +
                   "\nb.iso: " + grouped(S1, 4) + "\n"
            << QStringList{entry("a.iso", S256, "sha256", 1), entry("b.iso", S1, "sha1", 3)};
        QTest::newRow("grouped, long name alone on its line")
            << QByteArray("sums.txt")
            << "a-name-longer-than-forty-characters-of-a-release.iso:\n      " + grouped(M1, 2) + "\n"
            << QStringList{entry("a-name-longer-than-forty-characters-of-a-release.iso", M1, "md5", 1)};
        // The last colon ends the name, as the groups of hex hold none.
        QTest::newRow("grouped, colon in the name")
            << QByteArray("sums.txt") << "a: b.iso: " + grouped(M1, 2) << QStringList{entry("a: b.iso", M1, "md5", 1)};
        QTest::newRow("grouped, too few digits")
            << QByteArray("sums.txt") << "a.iso: " + grouped(M1.left(30), 2) << QStringList{};

        // The Windows hashing command: a header naming the path, the hex, a closing line.
        QTest::newRow("hash of, path's last component")
            << QByteArray("a.iso.txt")
            << "MD5 hash of C:\\Users\\me\\Downloads\\a.iso:\r\n" + M1 + "\r\n-hashfile completed successfully.\r\n"
            << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("hash of file, grouped")
            << QByteArray("out.txt") << "SHA1 hash of file D:/x/a.iso:\n" + grouped(S1, 2).toLower() + "\ndone\n"
            << QStringList{entry("a.iso", S1, "sha1", 1)};
        QTest::newRow("hash of, no hex line")
            << QByteArray("out.txt") << QByteArray("SHA256 hash of a.iso:\nfailed\n") << QStringList{};

        // Encodings and line ends.
        QTest::newRow("utf-8 bom") << QByteArray("MD5SUMS") << "\xEF\xBB\xBF" + M1 + "  a.iso\n"
                                   << QStringList{entry("a.iso", M1, "md5", 1)};
        QTest::newRow("utf-16 le") << QByteArray("MD5SUMS")
                                   << utf16(QString::fromUtf8(M2 + "  b.iso\r\n" + M1 + "  \xC3\xA9t\xC3\xA9.iso\r\n"),
                                            true)
                                   << QStringList{entry("b.iso", M2, "md5", 1),
                                                  entry("\xC3\xA9t\xC3\xA9.iso", M1, "md5", 2)};
        // The character is four bytes in UTF-8 and two units in UTF-16. Turning each unit into
        // UTF-8 by itself would not give the name back.
        QTest::newRow("utf-16 be, a pair of surrogates")
            << QByteArray("CHECKSUM") << utf16(QString::fromUtf8("SHA1 (\xF0\x9F\x98\x80.iso) = " + S1 + "\n"), false)
            << QStringList{entry("\xF0\x9F\x98\x80.iso", S1, "sha1", 1)};
        QTest::newRow("crlf") << QByteArray("MD5SUMS") << M2 + "  b.iso\r\n" + M1 + "  a.iso\r\n"
                              << QStringList{entry("b.iso", M2, "md5", 1), entry("a.iso", M1, "md5", 2)};
        QTest::newRow("no line break at the end")
            << QByteArray("MD5SUMS") << "\n\n" + M1 + "  a.iso" << QStringList{entry("a.iso", M1, "md5", 3)};

        // Clear-signed: only the signed text counts, its dash-escapes undone.
        QTest::newRow("clear-signed") << QByteArray("SHA256SUMS") << clearSigned(S256 + "  a.iso\n- " + S256 + "  b\n")
                                      << QStringList{entry("a.iso", S256, "sha256", 4), entry("b", S256, "sha256", 5)};
        QTest::newRow("clear-signed, lines outside are no entries")
            << QByteArray("SHA256SUMS")
            << S256 + "  before.iso\n" + clearSigned(S256 + "  a.iso\n") + S256 + "  after.iso\n"
            << QStringList{entry("a.iso", S256, "sha256", 5)};
        QTest::newRow("clear-signed, tagged") << QByteArray("Fedora-39-x86_64-CHECKSUM")
                                              << clearSigned("# a.iso: 2048 bytes\nSHA256 (a.iso) = " + S256 + "\n")
                                              << QStringList{entry("a.iso", S256, "sha256", 5)};
        // Armour lines followed by spaces, tabs or carriage returns are armour lines still.
        QTest::newRow("clear-signed, BEGIN line ending in two carriage returns")
            << QByteArray("SHA256SUMS")
            << S256 + "  before.iso\n-----BEGIN PGP SIGNED MESSAGE-----\r\r\nHash: SHA256\n\n" + S256 +
                   "  a.iso\n-----BEGIN PGP SIGNATURE-----\n\n=abcd\n-----END PGP SIGNATURE-----\n" + S256 +
                   "  after.iso\n"
            << QStringList{entry("a.iso", S256, "sha256", 5)};
        QTest::newRow("clear-signed, armour lines ending in blanks and carriage returns")
            << QByteArray("SHA256SUMS")
            << "-----BEGIN PGP SIGNED MESSAGE----- \t\r \r\nHash: SHA256\r\n\r\n" + S256 +
                   "  a.iso\r\n-----BEGIN PGP SIGNATURE-----\t\r\r\n\r\n=abcd\r\n-----END PGP SIGNATURE-----\r\n" +
                   S256 + "  after.iso\r\n"
            << QStringList{entry("a.iso", S256, "sha256", 4)};
        // With a word after the dashes the line is plain text, so no signed part begins, and the
        // entry counts though no signature follows.
        QTest::newRow("not clear-signed: words after the BEGIN line's dashes")
            << QByteArray("SHA256SUMS") << "-----BEGIN PGP SIGNED MESSAGE----- x\n\n" + S256 + "  a.iso\n"
            << QStringList{entry("a.iso", S256, "sha256", 3)};
    }
    void formats() {
        QFETCH(QByteArray, listName);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, expected);
        // All at once first: a failure here lies in the format, while one that shows only further
        // down lies in joining the pieces.
        QCOMPARE(readIn(listName, contents, 0).entries, expected);
        // Pieces of any size give the same entries: a byte order mark, a UTF-16 unit or a CRLF split in two.
        QCOMPARE(readIn(listName, contents, 1).entries, expected);
        // Seven is odd, so the cuts fall now between two UTF-16 units, now inside one.
        QCOMPARE(readIn(listName, contents, 7).entries, expected);
    }

    // The line that begins a clear-signed part, by GnuPG's reading of the armour: the header at the line's
    // start, then nothing but spaces, tabs and carriage returns.
    void clearSignedHeader_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("begins");
        const QByteArray header = "-----BEGIN PGP SIGNED MESSAGE-----";
        QTest::newRow("alone") << header << true;
        QTest::newRow("carriage return") << header + "\r" << true;
        QTest::newRow("two carriage returns") << header + "\r\r" << true;
        QTest::newRow("spaces and tabs") << header + "  \t " << true;
        QTest::newRow("mixed") << header + " \r\t\r " << true;
        QTest::newRow("a word after") << header + " x" << false;
        // Whitespace to isspace(), yet not one of the three characters the rule lets follow.
        QTest::newRow("a vertical tab after") << header + "\v" << false;
        // Built by length, as a literal "\0" would be taken for an empty string and test the bare
        // header again.
        QTest::newRow("a NUL after") << header + QByteArray(1, '\0') << false;
        QTest::newRow("a space before") << " " + header << false;
        QTest::newRow("dash-escaped") << "- " + header << false;
        QTest::newRow("a dash short") << header.chopped(1) << false;
        QTest::newRow("lower case") << header.toLower() << false;
        QTest::newRow("a signature's header") << QByteArray("-----BEGIN PGP SIGNATURE-----") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void clearSignedHeader() {
        QFETCH(QByteArray, line);
        QFETCH(bool, begins);
        QCOMPARE(ChecksumList::isClearSignedHeader(std::string_view(line.constData(), std::size_t(line.size()))),
                 begins);
        // The reader decides by the same rule, whatever the line break.
        for (const QByteArray& lineBreak : {QByteArray("\n"), QByteArray("\r\n")}) {
            // A new reader for each line break, as a reader keeps what it has read. The "x" line
            // puts the header second, so it need not open the text to count.
            ChecksumList::Reader reader("SHA256SUMS");
            const QByteArray text = "x\n" + line + lineBreak + "Hash: SHA256\n\n" + S256 + "  a.iso\n";
            reader.feed(std::string_view(text.constData(), std::size_t(text.size())));
            reader.finish();
            QCOMPARE(reader.clearSigned(), begins);
        }
    }

    // The reader's view of a clear-signed list, while it is read too, never holds more than the signed text:
    // from the line that begins it, the entries before are gone and those after its signature never come.
    void clearSignedWhileRead() {
        ChecksumList::Reader reader("SHA256SUMS");
        const auto feed = [&reader](const QByteArray& text) {
            reader.feed(std::string_view(text.constData(), std::size_t(text.size())));
        };
        feed(S256 + "  before.iso\n");
        QCOMPARE(describe(reader.entries()), QStringList{entry("before.iso", S256, "sha256", 1)});
        feed("-----BEGIN PGP SIGNED MESSAGE-----\r\r\nHash: SHA256\n\n" + S256 + "  a.iso\n");
        QCOMPARE(describe(reader.entries()), QStringList{entry("a.iso", S256, "sha256", 5)});
        QCOMPARE(reader.entryCount(), 1);
        // The last two lines would show if the reader went on after the signature: one is a
        // well-formed entry, the other would count as malformed.
        feed("-----BEGIN PGP SIGNATURE-----\n\n=abcd\n-----END PGP SIGNATURE-----\n" + S256 + "  after.iso\njunk\n");
        QCOMPARE(describe(reader.entries()), QStringList{entry("a.iso", S256, "sha256", 5)});
        QCOMPARE(reader.entryCount(), 1);
        QCOMPARE(reader.malformedLines(), 0);
        reader.finish();
        QCOMPARE(describe(reader.entries()), QStringList{entry("a.iso", S256, "sha256", 5)});
    }

    // An armour line padded past the longest line read is an armour line still; any other such line is
    // skipped, whatever pieces it comes in.
    void longArmourLines_data() {
        QTest::addColumn<QByteArray>("padding");
        QTest::addColumn<bool>("clearSigned");
        // 70 KiB of blanks take the line past the 64 KiB limit. In the second row the word comes
        // last, so the line passes for armour until its final byte.
        QTest::newRow("blanks") << QByteArray(70 * 1024, ' ') + "\t\r" << true;
        QTest::newRow("blanks, then a word") << QByteArray(70 * 1024, ' ') + "x" << false;
    }
    void longArmourLines() {
        QFETCH(QByteArray, padding);
        QFETCH(bool, clearSigned);
        const QByteArray contents = S256 + "  before.iso\n-----BEGIN PGP SIGNED MESSAGE-----" + padding +
                                    "\nHash: SHA256\n\n" + S256 + "  a.iso\n-----BEGIN PGP SIGNATURE-----" + padding +
                                    "\n\n=abcd\n-----END PGP SIGNATURE-----\n" + S256 + "  after.iso\n";
        const QStringList expected =
            clearSigned ? QStringList{entry("a.iso", S256, "sha256", 5)}
                        : QStringList{entry("before.iso", S256, "sha256", 1), entry("a.iso", S256, "sha256", 5),
                                      entry("after.iso", S256, "sha256", 10)};
        // In pieces of 4096 the padding spreads over about 18 feeds, so what is known of the line
        // so far must carry over from one feed to the next.
        for (int piece : {0, 1000, 4096}) {
            const Read read = readIn("SHA256SUMS", contents, piece);
            QCOMPARE(read.entries, expected);
            QCOMPARE(read.longLines, clearSigned ? 0 : 2);
        }
    }

    // A line over 64 KiB is skipped and counted; the lines after it keep their numbers.
    void longLines() {
        const QByteArray longName(64 * 1024, 'n');
        const QByteArray contents = M1 + "  " + longName + "\n" + M1 + "  " + longName.left(64 * 1024 - 34) + "\r\n" +
                                    QByteArray(200 * 1024, 'x') + "\n" + M1 + "  a.iso\n";
        for (int piece : {0, 1000, 4096}) {
            const Read read = readIn("MD5SUMS", contents, piece);
            QCOMPARE(read.longLines, 2);
            QCOMPARE(read.entries.size(), 2);
            QCOMPARE(read.entries.last(), entry("a.iso", M1, "md5", 4));
        }
    }

    // Lines that are no entry, counted as md5sum -c counts its improperly formatted lines: never an empty
    // line nor a comment, nor a line that is part of an entry spread over lines.
    void malformedLines_data() {
        QTest::addColumn<QByteArray>("listName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<int>>("malformed"); // their line numbers
        QTest::addColumn<int>("entries");
        QTest::newRow("none") << QByteArray("MD5SUMS") << M1 + "  a\n" + M2 + " *b\n" << QList<int>{} << 2;
        // Counted are the words on 1 and 6 and the two blanks on 5, but not the comment on 3 or
        // the empty line on 4.
        QTest::newRow("words, blanks and comments")
            << QByteArray("MD5SUMS") << "garbage\n" + M1 + "  a\n# comment\n\n  \nmore garbage\r\n"
            << QList<int>{1, 5, 6} << 1;
        QTest::newRow("digest too short") << QByteArray("list.txt") << QByteArray("abc123  a.iso\n") + M1 + "  b\n"
                                          << QList<int>{1} << 1;
        QTest::newRow("bad escape") << QByteArray("MD5SUMS") << "\\" + M1 + "  a\\qb\n" << QList<int>{1} << 0;
        // grouped() makes 47 characters of the 32 digits. The first 23 are eight pairs, and
        // mid(24) goes on past the blank between. The second entry has an empty line between its
        // header and its digest, which does not break it off.
        QTest::newRow("spread over lines") << QByteArray("list.txt")
                                           << "a.iso: " + grouped(M1, 2).left(23) + "\n  " + grouped(M1, 2).mid(24) +
                                                  "\nMD5 hash of C:\\x\\b.iso:\n\n" + M2 + "\n"
                                           << QList<int>{} << 2;
        // A record's first line is the one counted, also when the line that ends it is counted too.
        QTest::newRow("header without its digest")
            << QByteArray("list.txt") << QByteArray("MD5 hash of C:\\x\\b.iso:\nnot hex\nname alone:\n")
            << QList<int>{1, 2, 3} << 0;
        // But for the "#" this would read as a name, a colon and some hex. It must be taken as a
        // comment first, or it would count as an entry with too few digits.
        QTest::newRow("comment that looks like a name")
            << QByteArray("list.txt") << QByteArray("# note: ab\n") << QList<int>{} << 0;
        // A digest alone beside another line is no sidecar's entry: both lines count.
        QTest::newRow("sidecar") << QByteArray("a.iso.md5") << "zz\n" + M1 + "\n" << QList<int>{1, 2} << 0;
        QTest::newRow("an HTML page saved as a sidecar")
            << QByteArray("BROKEN.md5") << "<html>\n<body>\n\n" + M1 + "\n</body>\n</html>\n"
            << QList<int>{1, 2, 4, 5, 6} << 0;
        // md5sum -c reads a comment only at the line's start, and a line of blanks as no blank line.
        QTest::newRow("indented comment, blanks alone") << QByteArray("MD5SUMS") << "  # note\n\t\n" + M1 + "  a\n"
                                                        << QList<int>{1, 2} << 1;
        QTest::newRow("lines of another algorithm")
            << QByteArray("MD5SUMS") << "x\n" + M1 + "  a\n" + S256 + "  b\nSHA1 (c) = " + S1 + "\ny\n"
            << QList<int>{1, 3, 4, 5} << 1;
        // The file's own numbering: the armour's three lines come first.
        QTest::newRow("clear-signed: the signed text's only")
            << QByteArray("MD5SUMS") << "junk before\n" + clearSigned(M1 + "  a\nbad\n- " + M2 + "  b\n")
            << QList<int>{6} << 2;
    }
    void malformedLines() {
        QFETCH(QByteArray, listName);
        QFETCH(QByteArray, contents);
        QFETCH(QList<int>, malformed);
        QFETCH(int, entries);
        for (int piece : {0, 1, 5}) {
            const Read read = readIn(listName, contents, piece);
            QCOMPARE(read.malformedAt, malformed);
            QCOMPARE(read.malformedLines, int(malformed.size()));
            QCOMPARE(int(read.entries.size()), entries);
        }
        // readText() takes the whole text in one call and must come to the same numbers as the
        // reader fed by hand.
        const ChecksumList::ReadResult read =
            ChecksumList::readText(listName.toStdString(), std::string_view(contents.constData(), contents.size()));
        QCOMPARE(QList<int>(read.malformedLineNumbers.begin(), read.malformedLineNumbers.end()), malformed);
        QCOMPARE(read.malformedLines, int(malformed.size()));
    }

    // The algorithm a list's name gives; a list whose digests are of another is not to be used.
    void names_data() {
        QTest::addColumn<QByteArray>("listName");
        QTest::addColumn<QString>("algorithm"); // empty: none
        QTest::addColumn<QByteArray>("sidecarOf");
        QTest::newRow("MD5SUMS") << QByteArray("MD5SUMS") << "md5" << QByteArray();
        QTest::newRow("md5sum.txt") << QByteArray("md5sum.txt") << "md5" << QByteArray();
        QTest::newRow("SHA1SUMS") << QByteArray("SHA1SUMS") << "sha1" << QByteArray();
        QTest::newRow("sha256sums") << QByteArray("sha256sums") << "sha256" << QByteArray();
        QTest::newRow("sha256sum.txt") << QByteArray("sha256sum.txt") << "sha256" << QByteArray();
        QTest::newRow("SHA512SUMS.txt") << QByteArray("SHA512SUMS.txt") << "sha512" << QByteArray();
        QTest::newRow("a.iso.sha512") << QByteArray("a.iso.sha512") << "sha512" << QByteArray("a.iso");
        QTest::newRow("a.iso.SHA256SUM") << QByteArray("a.iso.SHA256SUM") << "sha256" << QByteArray("a.iso");
        QTest::newRow("a.jar.sha1") << QByteArray("a.jar.sha1") << "sha1" << QByteArray("a.jar");
        QTest::newRow("a.md5sum") << QByteArray("a.md5sum") << "md5" << QByteArray("a");
        // Nothing stands before the ending, so the name gives an algorithm but no file.
        QTest::newRow(".md5 alone") << QByteArray(".md5") << "md5" << QByteArray();
        QTest::newRow("CHECKSUM") << QByteArray("x-CHECKSUM") << "" << QByteArray();
        QTest::newRow("SHA256SUMS.gpg") << QByteArray("SHA256SUMS.gpg") << "" << QByteArray();
    }
    void names() {
        QFETCH(QByteArray, listName);
        QFETCH(QString, algorithm);
        QFETCH(QByteArray, sidecarOf);
        const auto named = ListNames::algorithmOfName(listName.toStdString());
        QCOMPARE(named ? QString::fromStdString(std::string(Algorithms::key(*named))) : QString(), algorithm);
        const auto target = ListNames::sidecarTarget(listName.toStdString());
        QCOMPARE(target ? QByteArray::fromStdString(*target) : QByteArray(), sidecarOf);
    }

    void nameAndLengthDisagree_data() {
        QTest::addColumn<QByteArray>("listName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("disagrees");
        QTest::addColumn<bool>("refused"); // no line agrees: the list is not used
        QTest::newRow("SHA256SUMS of md5 digests") << QByteArray("SHA256SUMS") << M1 + "  a.iso\n" << true << true;
        QTest::newRow("a.iso.md5 of a sha-256") << QByteArray("a.iso.md5") << S256 << true << true;
        QTest::newRow("MD5SUMS with a sha1 tag") << QByteArray("MD5SUMS") << "SHA1 (a) = " + S1 << true << true;
        // Neither the comment nor the line of words agrees with the name, so they do not save the
        // list from being refused.
        QTest::newRow("MD5SUMS of sha-256 digests, words between")
            << QByteArray("MD5SUMS") << S256 + "  a\n# b\nwords\n" + S256 + "  c\n"
            << true << true;
        // The line is set aside; the others are checked.
        QTest::newRow("one wrong line of many") << QByteArray("SHA1SUMS") << S1 + "  a\n" + S1 + "  b\n" + M1 + "  c\n"
                                                << true << false;
        QTest::newRow("agree") << QByteArray("SHA1SUMS") << S1 + "  a\nSHA1 (b) = " + S1 << false << false;
        // The list's name gives no algorithm, so there is nothing for the two lengths to disagree
        // with.
        QTest::newRow("unnamed list of mixed algorithms") << QByteArray("CHECKSUM") << S1 + "  a\n" + M1 + "  b\n"
                                                          << false << false;
        // The md5 line stands after the signature, where it raises no disagreement.
        QTest::newRow("outside the signed text")
            << QByteArray("SHA256SUMS") << clearSigned(S256 + "  a\n") + M1 + "  a\n"
            << false << false;
    }
    void nameAndLengthDisagree() {
        QFETCH(QByteArray, listName);
        QFETCH(QByteArray, contents);
        QFETCH(bool, disagrees);
        QFETCH(bool, refused);
        // The reader is asked only whether a line disagrees. Whether the list is then refused is
        // in the status of readList(), so the same contents go through a real file next.
        QCOMPARE(readIn(listName, contents, 0).disagrees, disagrees);

        FileTree dir;
        const QString list = dir.write(QString::fromUtf8(listName), contents);
        const auto read = ChecksumList::readList(QFile::encodeName(list).toStdString());
        using Status = ChecksumList::ReadResult::Status;
        QCOMPARE(read.status, refused ? Status::NameDisagrees : Status::Read);
        QCOMPARE(read.entries.empty(), refused);
        QCOMPARE(read.differs.has_value(), disagrees);
        // A refused list hands out nothing, not even lines set aside, though it still says what
        // differs. With one wrong line of three, refused is false and disagrees is true, so
        // something must be set aside.
        QCOMPARE(read.setAside.empty(), refused || !disagrees);
    }

    // Lines in another algorithm than the list's name gives are no entries, but are kept aside, by the same
    // filter as the entries, for a window to show them unchecked.
    void linesSetAside() {
        FileTree dir;
        const QString list = dir.write("MD5SUMS", M1 + "  a.iso\n" + S256 + "  b.iso\n# c\nSHA1 (sub/c.iso) = " + S1 +
                                                      "\n" + M2 + "  d.iso\n");
        const std::string path = QFile::encodeName(list).toStdString();
        const auto all = ChecksumList::readList(path);
        QCOMPARE(all.status, ChecksumList::ReadResult::Status::Read);
        QCOMPARE(describe(all.entries), (QStringList{entry("a.iso", M1, "md5", 1), entry("d.iso", M2, "md5", 5)}));
        QCOMPARE(describe(all.setAside),
                 (QStringList{entry("b.iso", S256, "sha256", 2), entry("sub/c.iso", S1, "sha1", 4)}));
        QCOMPARE(all.entryCount, 2);
        // The lines set aside, 2 and 4, are among the malformed ones as well, and differs holds
        // the first of them.
        QCOMPARE(all.malformedLineNumbers, (std::vector<int>{2, 4}));
        QCOMPARE(all.differs->line, 2);

        // The file sub/c.iso is never made, and the search does not need it. The only line naming
        // it is of another algorithm, so it comes back set aside. The status stays Read, as lines
        // for other files agree with the list's name.
        const auto forC = ChecksumList::findEntries(path, (QFileInfo(list).path() + "/sub/c.iso").toStdString());
        QCOMPARE(forC.status, ChecksumList::ReadResult::Status::Read);
        QVERIFY(forC.entries.empty());
        QCOMPARE(describe(forC.setAside), QStringList{entry("sub/c.iso", S1, "sha1", 4)});
    }

    // Whole files: read however long, the entries for one file found, what cannot be read said.
    void readFiles() {
        FileTree dir;
        QVERIFY(dir.isValid());
        const auto path = [&dir](const char* name) { return QFile::encodeName(dir.filePath(name)).toStdString(); };
        QByteArray big;
        // Every line is an entry, so counting line breaks gives the expected number of entries.
        // The loop stops with the first line that reaches 3 MiB.
        for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
            big += M2 + "  file" + QByteArray::number(i) + ".bin\n";
        // Two spellings of one path at the very end, with different digests: the search has to go
        // through the whole list and return both.
        big += M1 + "  sub/a.iso\n" + M2 + "  ./sub/a.iso\n";
        dir.write("MD5SUMS", big);
        dir.makeFolder("sub");

        using Status = ChecksumList::ReadResult::Status;
        const auto all = ChecksumList::readList(path("MD5SUMS"));
        QCOMPARE(all.status, Status::Read);
        QCOMPARE(all.entryCount, big.count('\n'));
        QCOMPARE(all.entries.size(), std::size_t(all.entryCount));
        QCOMPARE(all.named, Algorithm::Md5);

        const auto found = ChecksumList::findEntries(path("MD5SUMS"), path("sub/a.iso"));
        QCOMPARE(found.status, Status::Read);
        // The names come back as the list spells them. As each line is an entry, the last two line
        // numbers are the entry count less one and the entry count itself.
        QCOMPARE(describe(found.entries), (QStringList{entry("sub/a.iso", M1, "md5", all.entryCount - 1),
                                                       entry("./sub/a.iso", M2, "md5", all.entryCount)}));
        QCOMPARE(found.entryCount, all.entryCount);

        // A path with nothing there is Unreadable and comes with a reason. The folder made above
        // is there but is no file, and gets a status of its own.
        const auto missing = ChecksumList::readList(path("missing"));
        QCOMPARE(missing.status, Status::Unreadable);
        QVERIFY(!missing.reason.empty());
        QCOMPARE(ChecksumList::readList(path("sub")).status, Status::NotAFile);

        // The stop is asked for before the read begins, so the result does not hang on timing. The
        // expired callback, which says yes from the first call, ends in the same status.
        std::stop_source stop;
        stop.request_stop();
        ChecksumList::ReadOptions stopped;
        stopped.stop = stop.get_token();
        QCOMPARE(ChecksumList::readList(path("MD5SUMS"), stopped).status, Status::Stopped);
        ChecksumList::ReadOptions expired;
        expired.expired = [] { return true; };
        QCOMPARE(ChecksumList::readList(path("MD5SUMS"), expired).status, Status::Stopped);
    }

    // A FIFO in the list's place is refused at once, as a folder is: its open waits for no writer, and
    // nothing is read from it.
    void fifoIsNotAFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string fifo = QFile::encodeName(dir.filePath("SHA256SUMS")).toStdString();
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        // Runs on a thread of its own, since an open that waits for a writer would hang the whole
        // test. The path is captured by reference, which holds because fifo is declared before
        // read and so outlives it.
        auto read = std::async(std::launch::async, [&fifo] { return ChecksumList::readList(fifo); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A writer comes and goes, so the read stuck in the open ends and the test can fail.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // Opened without waiting, the writer fails at once if no reader has the FIFO open, and
            // then there is nothing to close.
            if (writer >= 0)
                ::close(writer);
            // Leaving here destroys the future, and one from std::async waits for its thread. With
            // the read still stuck in the open, the test would hang instead of failing.
            QFAIL("the list's open waited for a writer");
        }
        const ChecksumList::ReadResult result = read.get();
        QCOMPARE(result.status, ChecksumList::ReadResult::Status::NotAFile);
        QVERIFY(result.entries.empty());
    }
};

// Makes a QCoreApplication and nothing graphical, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_listreader)
#include "tst_listreader.moc"

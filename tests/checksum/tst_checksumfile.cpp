/*
 * These tests check how lines of a checksum list are parsed and how the lists that name a given
 * file are found. One group feeds text straight to a reader and needs no files. One passes plain
 * names to the candidate filter, and the rest build a temporary folder and search it on disk. The
 * digests are only markers that show which line an answer came from, so no test hashes a file. The
 * table-driven tests treat an empty expected value as "nothing found".
 */
#include "checksum/lists/ListReader.h"
#include "checksum/lists/ListSearch.h"
#include "tests/support/FileTree.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Each marker has 32 hex digits, the length of an MD5 digest, and the three differ, so a wrong
// line shows up as a wrong digest. D1 must contain letters, or the rows using toUpper() would test
// nothing.
const QByteArray D1 = "0123456789abcdef0123456789abcdef";
const QByteArray D2 = "fedcba9876543210fedcba9876543210";
const QByteArray D3 = "00112233445566778899aabbccddeeff";

using Files = FileTree::Files;
// Contents that make a named pipe instead of a file (a name that ends in '/' is a folder).
const QByteArray kPipe = "<pipe>";

// Goes through the 8-bit file name encoding Qt uses for the system, so the path has the same bytes
// as the name Qt gives the file on disk.
std::filesystem::path local(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// namesake then runs once per row.
class tst_checksumfile : public QObject {
    Q_OBJECT
private slots:
    // Every line form, looked up for one target in a checksum file lying in /dl.
    void findEntry_data() {
        // The values in a row must follow the order and types of these columns. A bare literal is
        // stored as a QString, which is why the targets below are wrapped in QByteArray.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("target"); // relative to /dl
        QTest::addColumn<QByteArray>("digest"); // the first entry for the target; empty: no entry
        QTest::addColumn<int>("line");

        QTest::newRow("text mode") << "x\n" + D1 + "  a.iso\n" << QByteArray("a.iso") << D1 << 2;
        QTest::newRow("binary mode") << D1 + " *a.iso\n" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("one blank") << D1 + " a.iso" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("blank in the name") << D1 + "  my file.iso" << QByteArray("my file.iso") << D1 << 1;
        QTest::newRow("bsd") << "MD5 (a.iso) = " + D1 + "\n" << QByteArray("a.iso") << D1 << 1;
        // The name itself contains ") = ". Ending it at the first one would give "a (1)" and leave
        // "b.iso) = ..." where the digest belongs; only the last one gives the full name.
        QTest::newRow("bsd, parentheses in the name")
            << "MD5 (a (1)) = b.iso) = " + D1 << QByteArray("a (1)) = b.iso") << D1 << 1;
        QTest::newRow("bsd, no blanks") << "MD5(a.iso)= " + D1 << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("capitals") << D1.toUpper() + "  a.iso" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("bsd, capitals") << "MD5 (a.iso) = " + D1.toUpper() << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("crlf") << D1 + "  b.iso\r\n" + D2 + "  a.iso\r\n" << QByteArray("a.iso") << D2 << 2;
        QTest::newRow("bsd, crlf") << "MD5 (a.iso) = " + D1 + "\r\n" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + D1 + "  a.iso" << QByteArray("a.iso") << D1 << 1;
        // With C++ escaping removed, the line starts with one backslash and names a\\b.iso. That
        // leading backslash marks the name as escaped, so the pair stands for a single backslash.
        QTest::newRow("escaped backslash") << "\\" + D1 + "  a\\\\b.iso" << QByteArray("a\\b.iso") << D1 << 1;
        QTest::newRow("escaped line break") << "\\" + D1 + " *two\\nlines" << QByteArray("two\nlines") << D1 << 1;
        QTest::newRow("escaped bsd") << "\\MD5 (a\\\\b) = " + D1 << QByteArray("a\\b") << D1 << 1;
        // With no backslash at the start of the line, the name is taken literally: a backslash
        // followed by the letter n, not a line break.
        QTest::newRow("backslash without escaping") << D1 + "  a\\nb" << QByteArray("a\\nb") << D1 << 1;
        QTest::newRow("unknown escape is malformed")
            << "\\" + D1 + "  a\\qb\n" + D2 + "  a\\qb" << QByteArray("a\\qb") << D2 << 2;
        QTest::newRow("dot slash") << D1 + "  ./a.iso" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("subfolder") << D1 + "  ./sub/a.iso" << QByteArray("sub/a.iso") << D1 << 1;
        QTest::newRow("same name in a subfolder is another file")
            << D1 + "  sub/a.iso\n" + D2 + "  a.iso" << QByteArray("a.iso") << D2 << 2;
        QTest::newRow("up and down again") << D1 + "  sub/../a.iso" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("malformed lines skipped")
            << "# made by hand\n\nnot an entry\n" + D1.left(31) + "  a.iso\n" + D1 + "0  a.iso\n" + D1 + "a.iso\n" +
                   D1 + "  \n" + D1 + D1 + "  a.iso\nSHA1 (a.iso) = " + D1 + "\nMD5 (a.iso) = " + D1.left(31) +
                   "\nMD5 (a.iso) " + D1 + "\n" + D3 + "  a.iso"
            << QByteArray("a.iso") << D3 << 12; // 64 digits are SHA-256's: set aside in a list named for MD5
        // This row and the next guard against matching by prefix, in both directions.
        QTest::newRow("prefix of another name")
            << D1 + "  a.iso.part\n" + D2 + "  a.iso" << QByteArray("a.iso") << D2 << 2;
        QTest::newRow("longer name than the listed one")
            << D1 + "  a.iso" << QByteArray("a.iso.part") << QByteArray() << 0;
        QTest::newRow("listed twice") << D1 + "  a.iso\n" + D2 + "  a.iso\n" << QByteArray("a.iso") << D1 << 1;
        QTest::newRow("not listed") << D1 + "  b.iso\nMD5 (c.iso) = " + D2 << QByteArray("a.iso") << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray() << QByteArray("a.iso") << QByteArray() << 0;
    }
    void findEntry() {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, digest);
        QFETCH(int, line);
        // The folder is only a name here: the test creates nothing in it, and listed names are
        // resolved against it.
        const std::filesystem::path folder("/dl");
        ChecksumList::Reader reader("sums.md5");
        // Set before any text is fed, so that it applies from the first line on. It keeps only
        // entries naming the target, which is why the first entry kept can be compared directly.
        reader.setFilter(
            [&](const ListEntry& entry) { return ChecksumList::names(entry, folder, folder / target.toStdString()); });
        reader.feed(contents.toStdString());
        // Several rows end without a line break, so only this call tells the reader that the last
        // line is complete.
        reader.finish();
        const std::vector<ListEntry>& entries = reader.entries();
        // Compared first because front() on an empty vector is undefined; rows without an entry
        // stop here and their line number goes unchecked.
        QCOMPARE(entries.empty(), digest.isEmpty());
        if (!entries.empty()) {
            // Digests come out in small letters, whatever case the list wrote them in.
            QCOMPARE(QByteArray::fromStdString(entries.front().digest), digest);
            QCOMPARE(entries.front().line, line);
        }
    }

    // Order is by byte value: "." before capitals, capitals before small letters, so MD5SUMS.txt
    // precedes Md5Sums. Ownership ignores case, as A.ISO.MD5 shows, but needs the whole name:
    // aa.iso.md5 is a candidate yet not a.iso's own. Names such as md5, x.md5.txt and
    // MD5SUMS.txt.bak are no candidates.
    void candidateOrder() {
        const std::vector<std::string> names{
            "zz.md5",    "md5sum.txt",   "a.iso",     "MD5SUMS.txt", "Md5Sums",        "md5sums",    "notes.txt",
            "A.ISO.MD5", "a.iso.md5sum", "MD5SUMS",   "SHA256SUMS",  "b.md5",          "a.iso.sha1", "md5",
            ".md5",      "a.iso.md5",    "x.md5.txt", "aa.iso.md5",  "MD5SUMS.txt.bak"};
        // In name order (the order entries fill the field in is the search's); the file's own are marked.
        const std::vector<std::string> expected{
            ".md5",          "A.ISO.MD5*",  "MD5SUMS",    "MD5SUMS.txt", "Md5Sums",    "SHA256SUMS", "a.iso.md5*",
            "a.iso.md5sum*", "a.iso.sha1*", "aa.iso.md5", "b.md5",       "md5sum.txt", "md5sums",    "zz.md5"};
        // Folds the ownership flag into the name as a star, so one comparison covers names, order
        // and flags.
        const auto namesOf = [](const std::vector<ListSearch::Candidate>& candidates) {
            std::vector<std::string> names;
            for (const auto& candidate : candidates)
                names.push_back(candidate.name + (candidate.ownSidecar ? "*" : ""));
            return names;
        };
        QCOMPARE(namesOf(ListSearch::candidates(names, "a.iso")), expected);
        // The file itself is never its own checksum file.
        QCOMPARE(namesOf(ListSearch::candidates({"MD5SUMS", "x.md5"}, "x.md5")), std::vector<std::string>{"MD5SUMS"});
    }

    // A folder holding a.iso and the files of the row: which checksum file's line gives a.iso's digest.
    void findBeside_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("from"); // empty: nothing found
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("digest");

        const QByteArray other = D2 + "  other.iso\n";
        QTest::newRow("MD5SUMS") << Files{{"MD5SUMS", other + D1 + "  a.iso\n"}} << "MD5SUMS" << 2 << D1;
        QTest::newRow("lower case") << Files{{"md5sums", D1 + "  a.iso\n"}} << "md5sums" << 1 << D1;
        QTest::newRow("any other .md5") << Files{{"release.MD5", "MD5 (a.iso) = " + D1}} << "release.MD5" << 1 << D1;
        // By name alone MD5SUMS would come first, as capitals sort before small letters. The
        // digests differ, so the row proves that the file's own list wins.
        QTest::newRow("own file first") << Files{{"MD5SUMS", D2 + "  a.iso\n"}, {"a.iso.md5", D1 + " *a.iso\n"}}
                                        << "a.iso.md5" << 1 << D1;
        QTest::newRow("md5sum before MD5SUMS")
            << Files{{"MD5SUMS", D2 + "  a.iso\n"}, {"a.iso.md5sum", D1 + "  a.iso\n"}} << "a.iso.md5sum" << 1 << D1;
        QTest::newRow("no entry in the first, passed over")
            << Files{{"a.iso.md5", other}, {"MD5SUMS", D1 + "  a.iso\n"}} << "MD5SUMS" << 1 << D1;
        // Both of a.iso's own lists are unusable: one is a folder, the other a pipe. Nothing ever
        // writes to the pipe, so a plain blocking open for reading would hang the test.
        QTest::newRow("unreadable passed over")
            << Files{{"a.iso.md5/", {}}, {"a.iso.md5sum", kPipe}, {"MD5SUMS", D1 + "  ./a.iso\n"}} << "MD5SUMS" << 1
            << D1;
        // A list over 1 MiB is read whole: the file's own comes first.
        QTest::newRow("too large passed over")
            << Files{{"a.iso.md5", D2 + "  a.iso\n" + QByteArray(1024 * 1024, '\n')}, {"MD5SUMS", D1 + "  a.iso"}}
            << "a.iso.md5" << 1 << D2;
        QTest::newRow("only a few are read") << Files{{"a.iso.md5", other},
                                                      {"MD5SUMS", other},
                                                      {"md5sum.txt", other},
                                                      {"b.md5", other},
                                                      {"c.md5", D1 + "  a.iso"}}
                                             << "c.md5" << 1 << D1; // every list beside the file is read
        // A list whose name gives another algorithm than its digests' length is not used.
        QTest::newRow("none") << Files{{"SHA256SUMS", D1 + "  a.iso"}} << QString() << 0 << QByteArray();
    }
    void findBeside() {
        QFETCH(Files, files);
        QFETCH(QString, from);
        QFETCH(int, line);
        QFETCH(QByteArray, digest);
        FileTree dir;
        QVERIFY(dir.isValid());
        // The target is left empty. D1 is not the digest of an empty file, so the search is
        // expected to report what the list says, not to verify it.
        const QString target = dir.write(QStringLiteral("a.iso"), {});
        for (const auto& [name, contents] : files) {
            if (contents == kPipe)
                QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0600), 0);
            else
                dir.write(Files{{name, contents}});
        }
        // The entry that comes first of all those found beside the file.
        const ListSearch::Result found = ListSearch::search(local(target));
        QCOMPARE(found.sources.empty(), from.isEmpty());
        if (!found.sources.empty()) {
            QCOMPARE(QString::fromStdString(found.sources.front().list), from);
            QCOMPARE(QByteArray::fromStdString(found.sources.front().entry.digest), digest);
            QCOMPARE(found.sources.front().entry.line, line);
        }
    }

    // One list, wherever it lies (dropped on the window), read for one file's entries.
    void lookUp() {
        using Kind = ListSearch::ListOutcome::Kind;
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("sums.md5", D1 + "  sub/a.iso\n");
        dir.write("large.md5", D1 + "  sub/a.iso\n" + QByteArray(1024 * 1024, '\n') + D2 + "  sub/a.iso\n");
        // This file is never created: entries are matched by path, so it need not exist.
        const auto target = local(dir.filePath("sub/a.iso"));
        // Returns copies, so the entries outlive the search result. If no list is reported the
        // kind falls back to NoEntries, which no check below expects, so that case fails instead
        // of reading front() of an empty vector.
        const auto lookUp = [&](const QString& list, const std::filesystem::path& file) {
            const ListSearch::Result result = ListSearch::searchList(local(dir.filePath(list)), file);
            return std::pair(result.sources, result.lists.empty() ? Kind::NoEntries : result.lists.front().kind);
        };

        const auto [found, foundKind] = lookUp("sums.md5", target);
        QCOMPARE(foundKind, Kind::Entries);
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found.front().entry.line, 1);
        // Same file name but one folder up from the listed sub/a.iso, so the list is readable and
        // has an entry, just none for this file.
        QCOMPARE(lookUp("sums.md5", local(dir.filePath("a.iso"))).second, Kind::NoLine);
        // A list over 1 MiB is read whole: both entries, the second after a million blank lines.
        const auto [large, largeKind] = lookUp("large.md5", target);
        QCOMPARE(largeKind, Kind::Entries);
        QCOMPARE(large.size(), std::size_t(2));
        QCOMPARE(large.back().entry.line, 1024 * 1024 + 2);
        QCOMPARE(lookUp("missing.md5", target).second, Kind::Unreadable);
        QCOMPARE(lookUp(QString(), target).second, Kind::NotAFile);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_checksumfile)
#include "tst_checksumfile.moc"

/*
 * Tests how digests for a file are found in checksum lists beside it, and how a digest is read
 * from pasted text. The list tests write a small folder, run ListSearch over the path of a.iso in
 * it, and compare the sources and the per-list outcomes as flat strings. The choice tests skip the
 * disk: they build sources by hand and pass them to choose and disagreeingWith, which expect them
 * in comesBefore order. The text tests feed CheckText::read and check both its summary fields and
 * its individual lines. Slots ending in _data supply the rows for the slot of the same name
 * without that ending.
 */
#include "checksum/lists/CheckText.h"
#include "checksum/lists/ListSearch.h"
#include "tests/support/FileTree.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

namespace {

// The digests are told apart by length: 32 hex digits for MD5, 40 for SHA-1, 64 for SHA-256. They
// are in lower case because results are expected in that form; rows that test capitals call
// toUpper on them.
const QByteArray M1 = "d41d8cd98f00b204e9800998ecf8427e";
const QByteArray M2 = "900150983cd24fb0d6963f7d28e17f72";
const QByteArray S1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const QByteArray S256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const QByteArray S256b = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

using Files = FileTree::Files;

// Goes through Qt's own file name encoding, so the std path is built from the bytes Qt uses for
// the same name.
std::filesystem::path local(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A folder holding a.iso and files.
FileTree folderWith(const Files& files) {
    // The target goes in first with empty contents, so a row has to list just what lies beside it.
    return FileTree(Files{{QStringLiteral("a.iso"), {}}} + files);
}

// "list:line:algorithm:digest" for each source.
QStringList describe(const std::vector<ListSearch::Source>& sources) {
    // One string per source keeps the order of the sources under test, and a failing row shows the
    // list, line, algorithm and digest together.
    QStringList out;
    for (const auto& s : sources)
        out << QString::fromStdString(s.list + ':' + std::to_string(s.entry.line) + ':' +
                                      std::string(Algorithms::key(s.entry.algorithm)) + ':' + s.entry.digest);
    return out;
}

// Builds the expected form of what describe() returns, so the two formats must change together.
// The first two arg calls fill %1 and %2, the lowest markers left at that point; the last one
// fills %3 and %4 at once.
QString source(const char* list, int line, const char* algorithm, const QByteArray& digest) {
    return QString("%1:%2:%3:%4").arg(list).arg(line).arg(algorithm, QString::fromLatin1(digest));
}

const char* kindName(ListSearch::ListOutcome::Kind kind) {
    using Kind = ListSearch::ListOutcome::Kind;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a kind added later. The return after the switch serves a value outside the listed ones.
    switch (kind) {
    case Kind::Entries:
        return "entries";
    case Kind::NoLine:
        return "no line";
    case Kind::NoEntries:
        return "no entries";
    case Kind::Unreadable:
        return "unreadable";
    case Kind::NotAFile:
        return "not a file";
    case Kind::NameDisagrees:
        return "name disagrees";
    case Kind::Stopped:
        return "stopped";
    }
    return "";
}

// "list=kind" for each list read.
QStringList outcomes(const std::vector<ListSearch::ListOutcome>& lists) {
    QStringList out;
    for (const auto& l : lists)
        out << QString::fromStdString(l.list) + '=' + kindName(l.kind);
    return out;
}

// Builds a source for a.iso without touching the disk. The braces fill the fields by position, so
// a change in the field order of Source or ListEntry has to be followed here.
ListSearch::Source entryIn(const char* list, int line, Algorithm algorithm, const QByteArray& digest,
                           bool own = false) {
    return {list, own, ListEntry{"a.iso", digest.toStdString(), algorithm, line}};
}

} // namespace

// Which lists beside a file are read, and which of their entries fill the check field.
class tst_listsearch final : public QObject {
    Q_OBJECT
private slots:
    // The expected order is by byte value, which puts capitals before small letters: MD5SUMS comes
    // before a.iso.sha512. A.ISO.MD5 still counts as the own sidecar of a.iso, so that match
    // ignores case. Left out are the signatures, notes.txt, the bare name md5, a.iso.sha1.txt and
    // b.iso.md5, the last because b.iso is in the folder; zz.md5 stays, as there is no zz.
    void candidates() {
        const std::vector<std::string> names{"a.iso",           "zz.md5",         "MD5SUMS",
                                             "md5sum.txt",      "SHA256SUMS",     "SHA256SUMS.gpg",
                                             "sha256sum.txt",   "A.ISO.MD5",      "a.iso.sha512",
                                             "a.iso.sha256sum", "b.iso",          "b.iso.md5",
                                             "notes.txt",       "x-CHECKSUM",     "x-CHECKSUM.asc",
                                             "MD5SUMS.sig",     "a.iso.md5.sign", "SHA1SUMS",
                                             "checksums.txt",   ".md5",           "md5",
                                             "a.iso.sha1.txt"};
        QStringList got;
        for (const auto& c : ListSearch::candidates(names, "a.iso"))
            got << QString::fromStdString(c.name) + (c.ownSidecar ? " (own)" : "");
        QCOMPARE(got, (QStringList{".md5", "A.ISO.MD5 (own)", "MD5SUMS", "SHA1SUMS", "SHA256SUMS",
                                   "a.iso.sha256sum (own)", "a.iso.sha512 (own)", "checksums.txt", "md5sum.txt",
                                   "sha256sum.txt", "x-CHECKSUM", "zz.md5"}));
        // The file itself is never its own list; b.iso's sidecar is b.iso's, unless b.iso is the file.
        QCOMPARE(ListSearch::candidates({"x.md5", "b.iso", "b.iso.md5"}, "x.md5").size(), std::size_t(0));
        QCOMPARE(ListSearch::candidates({"b.iso", "b.iso.md5"}, "b.iso").front().ownSidecar, true);
    }

    void search_data() {
        // The sources column holds the entries found for a.iso in order of preference. The lists
        // column holds what became of each list read, in name order, so a row without sources
        // still shows why.
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("lists");

        // A well-formed line for a different file: a list holding just this is read but has no
        // line for a.iso.
        const QByteArray other = M2 + "  other.iso\n";
        // A line without a name is accepted here because the sidecar's own name says which file it
        // is for. Capitals and the CRLF ending must not survive into the digest.
        QTest::newRow("digest alone in the own sidecar")
            << Files{{"a.iso.md5", M1.toUpper() + "\r\n"}} << QStringList{source("a.iso.md5", 1, "md5", M1)}
            << QStringList{"a.iso.md5=entries"};
        // The two expected columns differ in order on purpose. Sources put the own sidecar first
        // although it is only MD5, then SHA-256 before MD5, and CHECKSUM before SHA256SUMS by
        // name. Outcomes stay in name order, so a.iso.md5 comes last there.
        QTest::newRow("own sidecar, then stronger, then by name")
            << Files{{"MD5SUMS", M1 + "  a.iso\n"},
                     {"CHECKSUM", "SHA256 (a.iso) = " + S256 + "\n"},
                     {"SHA256SUMS", S256 + " *a.iso\n"},
                     {"a.iso.md5", M1}}
            << QStringList{source("a.iso.md5", 1, "md5", M1), source("CHECKSUM", 1, "sha256", S256),
                           source("SHA256SUMS", 1, "sha256", S256), source("MD5SUMS", 1, "md5", M1)}
            << QStringList{"CHECKSUM=entries", "MD5SUMS=entries", "SHA256SUMS=entries", "a.iso.md5=entries"};
        // Nothing is merged and nothing ends the search early: both lines of MD5SUMS count
        // although their digests differ, four lists without a line lie in between, and zzzz.md5 is
        // still reported with a digest already seen. The name ./a.iso means the same file as
        // a.iso.
        QTest::newRow("every entry of every list")
            << Files{{"MD5SUMS", M1 + "  a.iso\n" + M2 + "  ./a.iso\n"},
                     {"b.md5", other},
                     {"c.md5", other},
                     {"d.md5", other},
                     {"e.md5", other},
                     {"zzzz.md5", M1 + "  a.iso\n"}}
            << QStringList{source("MD5SUMS", 1, "md5", M1), source("MD5SUMS", 2, "md5", M2),
                           source("zzzz.md5", 1, "md5", M1)}
            << QStringList{"MD5SUMS=entries", "b.md5=no line", "c.md5=no line",
                           "d.md5=no line",   "e.md5=no line", "zzzz.md5=entries"};
        // The sidecar is passed over because other.iso exists, even though its line names a.iso.
        // It must not show up among the outcomes either.
        QTest::newRow("another file's sidecar is skipped without a word")
            << Files{{"other.iso", ""}, {"other.iso.md5", M1 + "  a.iso\n"}} << QStringList{} << QStringList{};
        // The contents would match if they were read, so the empty outcome shows that these are
        // turned away by name.
        QTest::newRow("signatures are never lists")
            << Files{{"MD5SUMS.asc", M1 + "  a.iso\n"}, {"x-CHECKSUM.sig", M1 + "  a.iso\n"}, {"a.iso.md5.gpg", M1}}
            << QStringList{} << QStringList{};
        // The same 32-digit digest is valid in MD5SUMS and set aside in SHA256SUMS, where the
        // list's name calls for 64 digits.
        QTest::newRow("a list of a name's algorithm with other digests")
            << Files{{"SHA256SUMS", M1 + "  a.iso\n"}, {"MD5SUMS", M1 + "  a.iso\n"}}
            << QStringList{source("MD5SUMS", 1, "md5", M1)}
            << QStringList{"MD5SUMS=entries", "SHA256SUMS=name disagrees"};
        // A line in another algorithm is set aside: the list still gives its other lines, and says why it has
        // none for the file when that is the one set aside.
        QTest::newRow("a line of another algorithm among a list's")
            << Files{{"MD5SUMS", S256 + "  a.iso\n" + M2 + "  b.iso\n"},
                     {"SHA1SUMS", S1 + "  b.iso\n" + M1 + "  c.iso\n"}}
            << QStringList{} << QStringList{"MD5SUMS=name disagrees", "SHA1SUMS=no line"};
        QTest::newRow("an HTML page saved as the own sidecar")
            << Files{{"a.iso.md5", "<html>\n<body>\n" + M1 + "\n</body>\n</html>\n"}} << QStringList{}
            << QStringList{"a.iso.md5=no entries"};
        // Three different reasons for having no source: a folder with a list's name (the trailing
        // slash in the key), a list with entries for other files, and a file with no entry at all.
        QTest::newRow("nothing usable, and why")
            << Files{{"MD5SUMS/", {}}, {"md5sum.txt", "# nothing here\n"}, {"SHA1SUMS", S1 + "  b.iso\n"}}
            << QStringList{} << QStringList{"MD5SUMS=not a file", "SHA1SUMS=no line", "md5sum.txt=no entries"};
        QTest::newRow("clear-signed, an entry appended after the signature")
            << Files{{"x-CHECKSUM", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nSHA256 (a.iso) = " + S256 +
                                        "\n-----BEGIN PGP SIGNATURE-----\nabc\n-----END PGP SIGNATURE-----\n"
                                        "SHA256 (a.iso) = " +
                                        S256b + "\n"}}
            << QStringList{source("x-CHECKSUM", 4, "sha256", S256)} << QStringList{"x-CHECKSUM=entries"};
    }
    // Runs one row with default options, so the real clock applies and the search is expected to
    // finish. Sources and outcomes are compared separately: the first shows what was found, the
    // second how each list was judged.
    void search() {
        QFETCH(Files, files);
        QFETCH(QStringList, sources);
        QFETCH(QStringList, lists);
        const auto dir = folderWith(files);
        // QVERIFY leaves the slot when it fails, so a folder that could not be set up is reported
        // here and not as a wrong search result.
        QVERIFY(dir.isValid());
        const ListSearch::Result result = ListSearch::search(local(dir.filePath("a.iso")));
        QVERIFY(!result.stopped);
        QCOMPARE(describe(result.sources), sources);
        QCOMPARE(outcomes(result.lists), lists);
    }

    // A list is read whole however long; no list is too large.
    void longList() {
        // Lines for other files are 44 to 48 bytes long, so reaching 2 MiB takes about 44,000 of
        // them. The file's own entry comes after all of these, where a reader that stopped early
        // would miss it.
        QByteArray big;
        for (int i = 0; big.size() < 2 * 1024 * 1024; ++i)
            big += M2 + "  file" + QByteArray::number(i) + ".bin\n";
        // One line of 70 KiB stands right before the wanted entry. It has to be passed over
        // without losing the rest of the list or the line count.
        big += QByteArray(70 * 1024, 'x') + "\n" + M1 + "  a.iso\n";
        const auto dir = folderWith({{"MD5SUMS", big}});
        QVERIFY(dir.isValid());
        const ListSearch::Result result = ListSearch::search(local(dir.filePath("a.iso")));
        QCOMPARE(result.sources.size(), std::size_t(1));
        // The wanted entry is the last line and ends in a line break, so its number equals the
        // count of line breaks in the text. The overlong line must therefore count as exactly one
        // line.
        QCOMPARE(result.sources.front().entry.line, big.count('\n'));
        // The run of x is the one line counted as too long; the ordinary lines must not add to the
        // figure.
        QCOMPARE(result.lists.front().longLines, 1);
    }

    // The search is bounded by time on a clock the caller gives: past it, what was read counts and the
    // search says it stopped.
    void timeBound() {
        // Each of the four lists holds one entry for a.iso, so a complete search gives exactly
        // four sources. That is the number the shortened searches are measured against.
        const auto dir = folderWith({{"MD5SUMS", M1 + "  a.iso\n"},
                                     {"SHA1SUMS", S1 + "  a.iso\n"},
                                     {"SHA256SUMS", S256 + "  a.iso\n"},
                                     {"a.iso.md5", M1}});
        QVERIFY(dir.isValid());
        const auto target = local(dir.filePath("a.iso"));
        using namespace std::chrono_literals;
        ListSearch::Options options;

        // This clock stands still, so no time ever passes and all four sources must be found. The
        // lambdas hold a reference to this local, which has to outlive the searches that use them.
        ListSearch::Clock::time_point now{};
        options.now = [&now] { return now; };
        QCOMPARE(ListSearch::search(target, options).sources.size(), std::size_t(4));

        // A second passes at every look at the clock: the 5 s are spent before all four lists are read.
        options.now = [&now] { return now += 1s; };
        const ListSearch::Result partial = ListSearch::search(target, options);
        QVERIFY(partial.stopped);
        // The check is for fewer than four lists and not an exact number, so it does not depend on
        // how often the search looks at the clock for each list.
        QVERIFY(partial.lists.size() < 4);

        // Already past the bound at the first look after the start.
        int looks = 0;
        // The first look gives 0 s and sets the start; every later one gives 6 s, which is beyond
        // the 5 s bound. The counter is raised after it is tested, so just the first call sees
        // zero.
        options.now = [&looks] { return ListSearch::Clock::time_point{} + (looks++ ? 6s : 0s); };
        const ListSearch::Result late = ListSearch::search(target, options);
        QVERIFY(late.stopped);
        QVERIFY(late.sources.empty());

        std::stop_source stop;
        stop.request_stop();
        // Resetting the options removes the test clock along with its reference to looks. The stop
        // is then due to the token, on which a stop was requested before the search began.
        options = {};
        options.stop = stop.get_token();
        QVERIFY(ListSearch::search(target, options).stopped);
    }

    // Which entry fills the field, and which disagree with it.
    // Which entries of a list are the file's: beside it, by the path; from elsewhere, by the last component.
    void namesTarget_data() {
        QTest::addColumn<QString>("folder"); // the list's
        QTest::addColumn<QString>("name");   // the entry's
        QTest::addColumn<bool>("names");     // names /release/a.iso
        QTest::newRow("beside, the file") << "/release"
                                          << "a.iso" << true;
        // Joined to its list's folder the entry means /release/sub/a.iso. Sharing the last
        // component is not enough when the list lies beside the file.
        QTest::newRow("beside, another file in a folder") << "/release"
                                                          << "sub/a.iso" << false;
        // The folder ends in a slash and the entry climbs out and back in. Both have to be
        // resolved before comparing, which gives /release/a.iso.
        QTest::newRow("beside, by its path from above") << "/release/"
                                                        << "../release/a.iso" << true;
        QTest::newRow("elsewhere, by its name") << "/home/ana/Downloads"
                                                << "a.iso" << true;
        // The list is in another folder, so the x86 part is ignored and just a.iso is compared.
        QTest::newRow("elsewhere, in a folder of the list") << "/mirror"
                                                            << "x86/a.iso" << true;
        QTest::newRow("elsewhere, another name") << "/mirror"
                                                 << "b.iso" << false;
        // Names of entries are compared with case here, unlike sidecar names in candidates() and
        // names in pasted text.
        QTest::newRow("elsewhere, another case") << "/mirror"
                                                 << "A.iso" << false;
    }
    void namesTarget() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        // Only the name is filled in, so the answer has to come from the name and the two paths.
        ListEntry entry;
        entry.name = name.toStdString();
        // QTEST compares the result with the "names" column of the current row, so that column
        // needs no QFETCH.
        QTEST(ListSearch::namesTarget(entry, folder.toStdString(), "/release/a.iso"), "names");
    }

    void choose_data() {
        // The chosen and disagreeing columns are positions within the row's own selection, not in
        // the full table. For rows {5, 0}, position 0 means table entry 5.
        QTest::addColumn<QList<int>>("rows"); // indices into the sources below, in comesBefore order
        QTest::addColumn<QByteArray>("computed");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QList<int>>("disagreeing");
        QTest::newRow("none") << QList<int>{} << M1 << -1 << QList<int>{};
        QTest::newRow("one") << QList<int>{0} << M1 << 0 << QList<int>{};
        // Both entries hold M1 while the file gives M2. They are both wrong but equal to each
        // other, so the first is chosen and none disagrees: disagreement is measured against the
        // chosen entry, not the computed digest.
        QTest::newRow("agree") << QList<int>{0, 1} << M2 << 0 << QList<int>{};
        // The entry that contradicts the computed digest wins over an earlier one that matches it.
        // With M1 computed, position 0 holds M1 and position 1 holds M2, so 1 is chosen and 0 is
        // listed as disagreeing.
        QTest::newRow("second line wrong: the wrong one fills the field")
            << QList<int>{0, 2} << M1 << 1 << QList<int>{0};
        QTest::newRow("a wrong list before a right one") << QList<int>{5, 0} << M1 << 0 << QList<int>{1};
        QTest::newRow("digest not known yet: the first") << QList<int>{0, 2} << QByteArray() << 0 << QList<int>{1};
        // When no entry matches, being wrong does not set one apart from the others, so the order
        // decides and the first is chosen.
        QTest::newRow("both wrong, differently") << QList<int>{0, 2} << S1 << 0 << QList<int>{1};
        // Even the own sidecar, first in order, gives way when it matches and a later entry does
        // not.
        QTest::newRow("right own sidecar, wrong list") << QList<int>{3, 2} << M1 << 1 << QList<int>{0};
        // A SHA-256 list first does not outvote a wrong MD5 line: every entry counts in its own algorithm.
        QTest::newRow("another algorithm's wrong entry counts too") << QList<int>{4, 2} << M1 << 1 << QList<int>{0};
    }
    void choose() {
        QFETCH(QList<int>, rows);
        QFETCH(QByteArray, computed);
        QFETCH(int, chosen);
        QFETCH(QList<int>, disagreeing);
        // Entries 0 and 1 are identical on purpose, to stand for two that agree. The rows refer to
        // this table by index, so new entries belong at its end.
        const std::vector<ListSearch::Source> all{
            entryIn("MD5SUMS", 1, Algorithm::Md5, M1),         entryIn("MD5SUMS", 1, Algorithm::Md5, M1),
            entryIn("MD5SUMS", 2, Algorithm::Md5, M2),         entryIn("a.iso.md5", 1, Algorithm::Md5, M1, true),
            entryIn("SHA256SUMS", 1, Algorithm::Sha256, S256), entryIn("CHECKSUM", 1, Algorithm::Md5, M2)};
        std::vector<ListSearch::Source> sources;
        for (int row : rows)
            sources.push_back(all[static_cast<std::size_t>(row)]);
        // Checks the order the rows must keep. Without it, a row listed in the wrong order would
        // look like a wrong choice. Equal neighbours pass, since neither comes before the other.
        QVERIFY(std::is_sorted(sources.begin(), sources.end(), ListSearch::comesBefore));
        // Stands in for the digests worked out so far. An empty optional means that none is known
        // for that algorithm, which is the case for everything but MD5 here.
        const auto choice = ListSearch::choose(sources, [&](Algorithm algorithm) -> std::optional<std::string> {
            if (computed.isEmpty() || algorithm != Algorithm::Md5)
                return std::nullopt;
            // Given in capitals while the entries are in lower case, so the comparison must ignore
            // the case of hex digits.
            return computed.toUpper().toStdString();
        });
        QCOMPARE(choice.chosen ? int(*choice.chosen) : -1, chosen);
        QList<int> got;
        for (std::size_t i : choice.disagreeing)
            got << int(i);
        QCOMPARE(got, disagreeing);

        // A digest the user gave sets the colour; the entries that differ from it are named.
        if (!sources.empty()) {
            // The user's digest is always M1 as MD5 here, whatever the row computed. An entry
            // counts as differing only if it is MD5 too and has another digest: for rows {4, 2}
            // the SHA-256 entry is left out and position 1 is named.
            const auto differing = ListSearch::disagreeingWith(sources, M1.toUpper().toStdString(), Algorithm::Md5);
            for (std::size_t i = 0; i < sources.size(); ++i)
                QCOMPARE(std::find(differing.begin(), differing.end(), i) != differing.end(),
                         sources[i].entry.algorithm == Algorithm::Md5 && sources[i].entry.digest != M1.toStdString());
        }
    }

    // The check field's text as people paste it.
    void checkText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("digest"); // Digest: the hex; OtherFile: the name; Text: the text
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<int>("line");
        QTest::newRow("empty") << QByteArray(" \t\r\n") << "empty" << QByteArray() << "" << 0;
        QTest::newRow("digest") << M1 << "digest" << M1 << "md5" << 0;
        QTest::newRow("line break after") << M1 + "\n"
                                          << "digest" << M1 << "md5" << 0;
        QTest::newRow("blanks, tabs, crlf around") << " \t" + M1.toUpper() + " \r\n"
                                                   << "digest" << M1 << "md5" << 0;
        QTest::newRow("hex in groups") << QByteArray("D4 1D 8C D9 8F 00 B2 04  E9 80 09 98 EC F8 42 7E") << "digest"
                                       << M1 << "md5" << 0;
        // Each half has 32 digits, the length of an MD5 digest. The halves must be joined into one
        // SHA-256 digest and not be read as two MD5 ones.
        QTest::newRow("wrapped over two lines")
            << S256.left(32) + "\n" + S256.mid(32) << "digest" << S256 << "sha256" << 0;
        QTest::newRow("gnu line for the file") << M1 + "  a.iso\n"
                                               << "digest" << M1 << "md5" << 1;
        // The asterisk is the binary marker of the GNU format and not part of the name. Of the
        // path, the last component is compared, without regard to case.
        QTest::newRow("gnu line, a path, capitals") << M1.toUpper() + " */HOME/ME/A.ISO"
                                                    << "digest" << M1 << "md5" << 1;
        QTest::newRow("bsd line") << "SHA256 (a.iso) = " + S256 << "digest" << S256 << "sha256" << 1;
        QTest::newRow("a whole list") << "# release\n" + M2 + "  b.iso\n" + M1 + "  a.iso\n" + M2 + "  c.iso\n"
                                      << "digest" << M1 << "md5" << 3;
        QTest::newRow("line for another file") << M1 + "  b.iso"
                                               << "other" << QByteArray("b.iso") << "" << 1;
        // With no line for the file, the reading reports the first other name and its line.
        QTest::newRow("list without the file") << M1 + "  b.iso\n" + M2 + "  c.iso"
                                               << "other" << QByteArray("b.iso") << "" << 1;
        // The name consists of hex digits, so joining groups of hex across blanks must not swallow
        // it and make 36 digits.
        QTest::newRow("a name that is hex") << M1 + "  abcd"
                                            << "other" << QByteArray("abcd") << "" << 1;
        // One digit short of MD5, so it is plain text. The blank before it and the line break
        // after it are trimmed from what is reported.
        QTest::newRow("hex of no algorithm's length") << " " + M1.left(31) + "\n"
                                                      << "text" << M1.left(31) << "" << 0;
        QTest::newRow("words") << QByteArray("not a digest\n") << "text" << QByteArray("not a digest") << "" << 0;

        // As web pages and release notes print a digest: labelled, in colon pairs, with the no-break and
        // zero-width spaces they are copied with.
        const QByteArray pairs = "d4:1d:8c:d9:8f:00:b2:04:e9:80:09:98:ec:f8:42:7e";
        QTest::newRow("SHA256: hex") << "SHA256: " + S256 << "digest" << S256 << "sha256" << 1;
        QTest::newRow("sha256:hex, the container images' form")
            << "sha256:" + S256 << "digest" << S256 << "sha256" << 1;
        QTest::newRow("SHA-256 checksum: hex")
            << "SHA-256 checksum: " + S256.toUpper() << "digest" << S256 << "sha256" << 1;
        QTest::newRow("MD5 = hex") << "MD5 = " + M1 << "digest" << M1 << "md5" << 1;
        QTest::newRow("md5sum: hex") << "md5sum: " + M1 + "\n"
                                     << "digest" << M1 << "md5" << 1;
        QTest::newRow("colon pairs") << pairs << "digest" << M1 << "md5" << 0;
        QTest::newRow("colon pairs in capitals, labelled") << "MD5: " + pairs.toUpper() << "digest" << M1 << "md5" << 1;
        QTest::newRow("no-break spaces around") << "\xC2\xA0" + M1 + "\xC2\xA0\xC2\xA0"
                                                << "digest" << M1 << "md5" << 0;
        QTest::newRow("zero-width space before, byte order mark after") << "\xE2\x80\x8B" + M1 + "\xEF\xBB\xBF\n"
                                                                        << "digest" << M1 << "md5" << 0;
        QTest::newRow("a no-break space after the label") << "SHA256:\xC2\xA0" + S256 + "\xE2\x80\x8B"
                                                          << "digest" << S256 << "sha256" << 1;
        QTest::newRow("a heading, then the label")
            << "ubuntu.iso\nSHA256: " + S256 << "digest" << S256 << "sha256" << 2;
        // A usable label on a later line wins over a line for another file, so the kind is digest
        // and not other.
        QTest::newRow("a line for another file, then a label")
            << M2 + "  b.iso\nMD5: " + M1 << "digest" << M1 << "md5" << 2;
        // Never a match: the label says which algorithm, the length says another.
        QTest::newRow("label and length disagree") << "SHA256: " + M1 << "not of algorithm" << M1 << "sha256" << 1;
        QTest::newRow("one label of several disagrees")
            << "MD5: " + M1 + "\nSHA1: " + S256 << "not of algorithm" << S256 << "sha1" << 2;
        QTest::newRow("colon pairs of no algorithm's length")
            << QByteArray("d4:1d:8c") << "text" << QByteArray("d4:1d:8c") << "" << 0;
        // Without its colons this would be the 32 digits of M1. The groups of three and 26 digits
        // are not pairs, so the text is left as it is.
        QTest::newRow("colon groups that are no pairs") << QByteArray("d41:d8c:d98f00b204e9800998ecf8427e") << "text"
                                                        << QByteArray("d41:d8c:d98f00b204e9800998ecf8427e") << "" << 0;
        QTest::newRow("a label with words after")
            << QByteArray("SHA256: see below") << "text" << QByteArray("SHA256: see below") << "" << 0;
        // The word before the colon is no algorithm, so it is taken as a file name and the grouped
        // hex after it as that file's digest.
        QTest::newRow("a label that is no algorithm's is a name")
            << QByteArray("notes: D4 1D 8C D9 8F 00 B2 04  E9 80 09 98 EC F8 42 7E") << "other" << QByteArray("notes")
            << "" << 1;
    }
    void checkText() {
        QFETCH(QByteArray, text);
        QFETCH(QString, kind);
        QFETCH(QByteArray, digest);
        QFETCH(QString, algorithm);
        QFETCH(int, line);
        const CheckText::Reading reading = CheckText::read(text.toStdString(), "a.iso");
        using Kind = CheckText::Reading::Kind;
        // Indexed by the numeric value of Kind, so the order has to match the enumerators. One
        // inserted or moved there would shift these names.
        const QString kinds[] = {"empty", "digest", "other", "text", "not of algorithm"};
        QCOMPARE(kinds[int(reading.kind)], kind);
        // The digest field also carries the trimmed text when the kind is text, and the refused
        // digest when label and length disagree. Only another file's name is kept in a field of
        // its own.
        QCOMPARE(QByteArray::fromStdString(reading.kind == Kind::OtherFile ? reading.otherName : reading.digest),
                 digest);
        // An absent algorithm becomes a null QString, which compares equal to the empty string in
        // the rows.
        QCOMPARE(reading.algorithm ? QString::fromStdString(std::string(Algorithms::key(*reading.algorithm)))
                                   : QString(),
                 algorithm);
        QCOMPARE(reading.line, line);
    }

    // Every line that names the file, in the text's order; the first is the reading's digest.
    void checkTextLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines"); // "digest|algorithm|named|line"
        // "named" means that the line itself states the algorithm, as a BSD line or a label does;
        // "by length" means that it was worked out from the number of digits.
        const auto line = [](const QByteArray& digest, const char* algorithm, bool named, int number) {
            return QString::fromLatin1(digest + '|' + algorithm + '|' + (named ? "named" : "by length") + '|' +
                                       QByteArray::number(number));
        };
        QTest::newRow("a digest alone") << M1 << QStringList{line(M1, "md5", false, 0)};
        QTest::newRow("two lines for the file, same digest")
            << M1 + "  a.iso\n" + M1 + " *a.iso\n"
            << QStringList{line(M1, "md5", false, 1), line(M1, "md5", false, 2)};
        // Contradicting lines are both kept, and the reading does not choose between them beyond
        // taking the first as its digest.
        QTest::newRow("two lines for the file, right then wrong")
            << M1 + "  a.iso\n" + M2 + "  a.iso\n"
            << QStringList{line(M1, "md5", false, 1), line(M2, "md5", false, 2)};
        QTest::newRow("two lines for the file, different algorithms")
            << "MD5 (a.iso) = " + M1 + "\nSHA256 (a.iso) = " + S256 + "\n"
            << QStringList{line(M1, "md5", true, 1), line(S256, "sha256", true, 2)};
        QTest::newRow("one line for it, one for another file") << M2 + "  b.iso\n" + M1 + "  a.iso\n"
                                                               << QStringList{line(M1, "md5", false, 2)};
        QTest::newRow("a path, capitals, another file between")
            << M1 + "  dl/A.ISO\n" + M2 + "  b.iso\n" + S256 + "  a.iso\n"
            << QStringList{line(M1, "md5", false, 1), line(S256, "sha256", false, 3)};
        QTest::newRow("only another file") << M1 + "  b.iso\n" << QStringList{};
        QTest::newRow("labels on their lines, as release notes give them")
            << "Checksums\nMD5: " + M1 + "\nSHA-256: " + S256 + "\n"
            << QStringList{line(M1, "md5", true, 2), line(S256, "sha256", true, 3)};
        QTest::newRow("a line for the file, then a label")
            << S256 + "  a.iso\nmd5sum = " + M1
            << QStringList{line(S256, "sha256", false, 1), line(M1, "md5", true, 2)};
        QTest::newRow("words") << QByteArray("not a digest") << QStringList{};
    }
    void checkTextLines() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        const CheckText::Reading reading = CheckText::read(text.toStdString(), "a.iso");
        QStringList got;
        // value() throws if a line has no algorithm, so each line collected is required to have
        // one, whether named or found by length.
        for (const CheckText::Reading::Line& l : reading.lines)
            got << QString::fromStdString(l.digest + '|' + std::string(Algorithms::key(l.algorithm.value())) + '|' +
                                          (l.algorithmNamed ? "named" : "by length") + '|' + std::to_string(l.line));
        QCOMPARE(got, lines);
        // The kind is digest exactly when there is at least one line. A caller may rely on this
        // before taking the first line.
        QCOMPARE(reading.kind == CheckText::Reading::Kind::Digest, !lines.isEmpty());
        // The reading's own fields must repeat the first line, so code that uses only the summary
        // and code that walks the lines start from the same digest.
        if (!reading.lines.empty()) {
            const CheckText::Reading::Line& first = reading.lines.front();
            QCOMPARE(reading.digest, first.digest);
            QCOMPARE(reading.algorithm, first.algorithm);
            QCOMPARE(reading.algorithmNamed, first.algorithmNamed);
            QCOMPARE(reading.line, first.line);
        }
    }

    // The caller decides what "the same name" means (the window compares names as people read them).
    void checkTextNameRule() {
        // The bytes are UTF-8 for a name in capital letters with accents, and the target below is
        // the same name in small letters. The default comparison does not treat the accented
        // letters as equal, so it sees another file.
        const std::string line = (M1 + "  \xC3\x89T\xC3\x89.ISO").toStdString();
        QCOMPARE(CheckText::read(line, "\xC3\xA9t\xC3\xA9.iso").kind, CheckText::Reading::Kind::OtherFile);
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer. The text is decoded before comparing because ignoring case works on characters,
        // not on single UTF-8 bytes.
        const auto sameName = [](std::string_view a, std::string_view b) {
            return QString::fromUtf8(a.data(), qsizetype(a.size()))
                       .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
        };
        QCOMPARE(CheckText::read(line, "\xC3\xA9t\xC3\xA9.iso", sameName).kind, CheckText::Reading::Kind::Digest);
    }
};

// Provides a main without a GUI application, so the tests need no display. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_listsearch)
#include "tst_listsearch.moc"

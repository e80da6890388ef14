// `--check LIST... --no-gui`: lists read from files, names relative to each list's folder, problems with
// the lists themselves, md5sum's options for the report, and the hook that adds findings of its own to a list.
#include "app/CommandLine.h"
#include "app/listwindows/ListCheckCommand.h"
#include "tests/support/CapturedRun.h"
#include "tests/support/FileTree.h"

#include <QtTest>

namespace {

// What one run gave, with the lists passed to the hook in call order. A list handed over twice is
// recorded twice, so a skipped or repeated hook call shows.
struct Run : CapturedRun {
    QStringList hooked;
};

// Runs the command on the lists with its output captured. hookStatus matters only when hook is
// true; otherwise afterList stays unset and the command runs without one.
Run run(const QStringList& lists, int hookStatus = 0, bool hook = false) {
    Run result;
    std::vector<std::string> paths;
    // The command takes paths as bytes, so the names go through Qt's file name encoding here, and
    // back through decodeName in the hook, to compare equal to what the test passed.
    for (const QString& list : lists)
        paths.push_back(QFile::encodeName(list).toStdString());
    ListCheckCommand::Hooks hooks;
    if (hook) {
        // Capturing result and hookStatus by reference holds because the command is called further
        // down in this same function, while both are still alive.
        hooks.afterList = [&](const std::filesystem::path& list, std::FILE* stream) {
            result.hooked << QFile::decodeName(QByteArray::fromStdString(list.string()));
            std::fputs("ferrow-md5: signature: checked\n", stream);
            return hookStatus;
        };
    }
    // Assigns the captured part alone. By then the hook has already filled result.hooked, which
    // this assignment to the base leaves as it is.
    static_cast<CapturedRun&>(result) =
        CapturedRun::of([&](std::FILE* out, std::FILE* err) { return ListCheckCommand::run(paths, out, err, hooks); });
    return result;
}

// md5sum's lines, as coreutils 9.1 writes them, with our program's name in front of the warnings.
QByteArray asOurs(const char* md5sumLines) {
    // Replaces every "md5sum: " in the text, so one call converts a whole block: "md5sum: L.md5:
    // 4: improperly..." becomes "ferrow-md5: L.md5: 4: improperly...". A list's name such as
    // "L.md5: " doesn't match and is kept.
    QByteArray lines(md5sumLines);
    lines.replace("md5sum: ", "ferrow-md5: ");
    return lines;
}

} // namespace

class tst_listcheckcommand final : public QObject {
    Q_OBJECT

    FileTree m_dir;

private slots:
    // Qt Test calls this once, before the first test. Both files get the same content, so one MD5
    // and one SHA-256 digest serve for either name.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_dir.write("sub/a.txt", FileTree::right);
        m_dir.write("b.txt", FileTree::right);
    }

    // Names are relative to the list's folder, whatever the current folder; several lists in turn.
    void listsInTheirFolders() {
        // There is an a.txt in sub but none at the top of the tree, so its OK line can come only
        // from looking beside the list.
        const QString first = m_dir.write("sub/MD5SUMS", FileTree::rightMd5 + QByteArray("  a.txt\n"));
        // One entry has the binary mark and the other the two blanks of text mode. The star is no
        // part of the name: the report says "b.txt", not "*b.txt".
        const QString second = m_dir.write("SHA256SUMS", FileTree::rightSha256 + QByteArray(" *b.txt\n") +
                                                             FileTree::rightSha256 + "  sub/a.txt\n");
        const Run both = run({first, second});
        // The lines of both lists follow each other with nothing between them, and a name is
        // printed as its list writes it: "a.txt" for the first list, "sub/a.txt" for the same file
        // in the second.
        QCOMPARE(both.out, QByteArray("a.txt: OK\nb.txt: OK\nsub/a.txt: OK\n"));
        QCOMPARE(both.err, QByteArray());
        QCOMPARE(both.status, 0);
    }

    // A list that cannot be read or names nothing fails the run, and the other lists are still checked.
    void problemsWithTheListItself_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("content"); // none: the list is not created
        QTest::addColumn<QByteArray>("warning");
        QTest::newRow("missing") << "gone.md5" << QByteArray() << QByteArray("gone.md5: No such file or directory");
        QTest::newRow("no entries") << "notes.md5" << QByteArray("just words\n")
                                    << QByteArray("notes.md5: no properly formatted checksum lines found");
        // The folder is there since initTestCase; the empty content keeps the test from writing a
        // file over it.
        QTest::newRow("a folder") << "sub" << QByteArray() << QByteArray("sub: not a regular file");
        // A page saved under a sidecar's name, a digest somewhere in it, is no sidecar.
        QTest::newRow("an HTML page") << "BROKEN.md5"
                                      << QByteArray("<!DOCTYPE html>\n<html>\n<body>\n<p>") + FileTree::rightMd5 +
                                             "</p>\n" + FileTree::rightMd5 + "\n</body>\n</html>\n"
                                      << QByteArray("BROKEN.md5: no properly formatted checksum lines found");
        // Here no line is in the algorithm the name gives, so the whole list is refused. With at
        // least one such line the list is accepted and the others are counted as improper, as rows
        // of improperlyFormattedLines show.
        QTest::newRow("MD5 in a SHA-256 list")
            << "c.sha256" << FileTree::rightMd5 + QByteArray("  b.txt\n")
            << QByteArray("c.sha256: its name says SHA-256, but line 1 holds an MD5 digest");
        QTest::newRow("SHA-256 in an MD5 list")
            << "c.md5" << QByteArray("\n") + FileTree::rightSha256 + QByteArray("  b.txt\n")
            << QByteArray("c.md5: its name says MD5, but line 2 holds a SHA-256 digest");
    }
    // The faulty list goes first and a good one second: the good list's OK line shows that the run
    // went on, and the status of 1 that its success doesn't hide the earlier failure.
    void problemsWithTheListItself() {
        QFETCH(QString, list);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, warning);
        if (!content.isEmpty())
            m_dir.write(list, content);
        const QString good = m_dir.write("good.md5", FileTree::rightMd5 + QByteArray("  b.txt\n"));
        // The lists are given by bare name and the warnings repeat the name as given, so the
        // current folder has to be the one that holds them.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const Run result = run({list, good});
        QCOMPARE(result.out, QByteArray("b.txt: OK\n"));
        QCOMPARE(result.err, "ferrow-md5: " + warning + "\n");
        QCOMPARE(result.status, 1);
    }

    // Lines of the list that are no entry are counted in md5sum -c's words; they fail nothing by themselves.
    // The expected lines are md5sum -c's (coreutils 9.1, C locale) for the same list, with this program's
    // name.
    void improperlyFormattedLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("warnings");
        QTest::addColumn<int>("status");
        const QByteArray entry = FileTree::rightMd5 + QByteArray("  b.txt\n");
        QTest::newRow("one") << "garbage\n" + entry << QByteArray("b.txt: OK\n")
                             << QByteArray("ferrow-md5: WARNING: 1 line is improperly formatted\n") << 0;
        // Of the five lines one is an entry, one a comment and one empty, which leaves two to
        // count. The wording changes with the number: "1 line is", "2 lines are".
        QTest::newRow("two, with comments and empty lines")
            << "# made by hand\ngarbage\n\n" + entry + "more garbage\n"
            << QByteArray("b.txt: OK\n") << QByteArray("ferrow-md5: WARNING: 2 lines are improperly formatted\n") << 0;
        // Lines in another algorithm than the list's name gives are such lines, not a reason to refuse the list.
        QTest::newRow("a SHA-256 line in an MD5 list")
            << entry + FileTree::rightSha256 + "  b.txt\n"
            << QByteArray("b.txt: OK\n") << QByteArray("ferrow-md5: WARNING: 1 line is improperly formatted\n") << 0;
        // The SHA-256 digest for b.txt is right in both its plain and its tagged form, yet b.txt
        // gets no line in the report: those two lines are passed over as improper. The single MD5
        // entry is enough for the list to be accepted, though its file is missing, and that
        // missing file gives the status of 1.
        QTest::newRow("SHA-256 lines and a file that cannot be read")
            << FileTree::rightSha256 + QByteArray("  b.txt\n") + FileTree::rightMd5 +
                   "  gone.txt\nSHA256 (b.txt) = " + FileTree::rightSha256 + "\n"
            << QByteArray("gone.txt: FAILED open or read\n")
            << QByteArray("ferrow-md5: gone.txt: No such file or directory\n"
                          "ferrow-md5: WARNING: 2 lines are improperly formatted\n"
                          "ferrow-md5: WARNING: 1 listed file could not be read\n")
            << 1;
        // Blanks before the digest and a tab after it are no improper lines.
        QTest::newRow("blanks before the digest") << "  " + entry << QByteArray("b.txt: OK\n") << QByteArray() << 0;
        QTest::newRow("a tab before the digest") << "\t" + entry << QByteArray("b.txt: OK\n") << QByteArray() << 0;
        QTest::newRow("a tab between digest and name")
            << FileTree::rightMd5 + QByteArray("\tb.txt\n") << QByteArray("b.txt: OK\n") << QByteArray() << 0;
        // After a tab too, the star is read as the mark and dropped from the name.
        QTest::newRow("a tab, then the binary mark")
            << FileTree::rightMd5 + QByteArray("\t*b.txt\n") << QByteArray("b.txt: OK\n") << QByteArray() << 0;
        // The garbage line alone would leave the status at 0, as in the first row; the missing
        // file makes it 1.
        QTest::newRow("and a file that cannot be read")
            << "garbage\n" + entry + FileTree::rightMd5 + "  gone.txt\n"
            << QByteArray("b.txt: OK\ngone.txt: FAILED open or read\n")
            << QByteArray("ferrow-md5: gone.txt: No such file or directory\n"
                          "ferrow-md5: WARNING: 1 line is improperly formatted\n"
                          "ferrow-md5: WARNING: 1 listed file could not be read\n")
            << 1;
    }
    void improperlyFormattedLines() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, warnings);
        QFETCH(int, status);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // Written anew for each row, so no row sees another's lines. The .md5 ending matters: it
        // is what makes a SHA-256 line improper here.
        m_dir.write("improper.md5", content);
        const Run result = run({"improper.md5"});
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, warnings);
        QCOMPARE(result.status, status);
    }

    // md5sum -c's options, from the command line as typed, against the lines coreutils 9.1's md5sum wrote for
    // the same files and lists (recorded in a folder like this one): OK, FAILED and missing files, improperly
    // formatted lines, a folder named as a file, a list with no proper line and one that is not there. Of
    // --quiet, --status and --warn the last one given holds.
    void md5sumOptions_data() {
        QTest::addColumn<QStringList>("arguments"); // after -c, before the lists
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err"); // md5sum's own
        QTest::addColumn<int>("status");
        const QStringList mixed{"L.md5"}; // OK, FAILED, missing, one garbage line (4), a blank, a comment, OK
        // The seven lines of L.md5 give four results. The file named twice is reported twice.
        const QByteArray allLines("a.txt: OK\nb.txt: FAILED\ngone.txt: FAILED open or read\na.txt: OK\n");
        // The missing file's own error comes first, then the counts in a fixed order: improper
        // lines, unreadable files, mismatches. The comparison is exact, so a change of order fails
        // the rows that use this.
        const char* allWarnings = "md5sum: gone.txt: No such file or directory\n"
                                  "md5sum: WARNING: 1 line is improperly formatted\n"
                                  "md5sum: WARNING: 1 listed file could not be read\n"
                                  "md5sum: WARNING: 1 computed checksum did NOT match\n";
        const char* warnWarnings = "md5sum: gone.txt: No such file or directory\n"
                                   "md5sum: L.md5: 4: improperly formatted MD5 checksum line\n"
                                   "md5sum: WARNING: 1 line is improperly formatted\n"
                                   "md5sum: WARNING: 1 listed file could not be read\n"
                                   "md5sum: WARNING: 1 computed checksum did NOT match\n";
        QTest::newRow("--quiet: no line for an OK file")
            << QStringList{"--quiet"} << mixed << QByteArray("b.txt: FAILED\ngone.txt: FAILED open or read\n")
            << asOurs(allWarnings) << 1;
        // The count lines are silenced as well, but the mismatch and the missing file still give a
        // status of 1.
        QTest::newRow("--status: a file's own error, nothing more")
            << QStringList{"--status"} << mixed << QByteArray()
            << asOurs("md5sum: gone.txt: No such file or directory\n") << 1;
        QTest::newRow("--warn: the line, where the list has it")
            << QStringList{"--warn"} << mixed << allLines << asOurs(warnWarnings) << 1;
        QTest::newRow("-w") << QStringList{"-w"} << mixed << allLines << asOurs(warnWarnings) << 1;
        // The mixed list fails with or without --strict, so this row shows that the option leaves
        // the output alone. Its effect on the status shows with OK.md5, where nothing else fails.
        QTest::newRow("--strict") << QStringList{"--strict"} << mixed << allLines << asOurs(allWarnings) << 1;
        // The missing file loses its report line, its error and its place in the counts. The
        // status of 1 is then due to b.txt, which differs.
        QTest::newRow("--ignore-missing: no line, no count")
            << QStringList{"--ignore-missing"} << mixed << QByteArray("a.txt: OK\nb.txt: FAILED\na.txt: OK\n")
            << asOurs("md5sum: WARNING: 1 line is improperly formatted\n"
                      "md5sum: WARNING: 1 computed checksum did NOT match\n")
            << 1;
        QTest::newRow("--quiet --warn: --warn holds")
            << QStringList{"--quiet", "--warn"} << mixed << allLines << asOurs(warnWarnings) << 1;
        QTest::newRow("--warn --quiet: --quiet holds")
            << QStringList{"--warn", "--quiet"} << mixed << QByteArray("b.txt: FAILED\ngone.txt: FAILED open or read\n")
            << asOurs(allWarnings) << 1;
        QTest::newRow("--warn --status: --status holds")
            << QStringList{"--warn", "--status"} << mixed << QByteArray()
            << asOurs("md5sum: gone.txt: No such file or directory\n") << 1;

        // The files in this list all match, so its improper lines are the one thing that can
        // change the status: 0 without --strict, 1 with it.
        const QStringList okAndGarbage{"OK.md5"}; // OK, garbage (2), OK, garbage (4)
        const char* twoImproper = "md5sum: WARNING: 2 lines are improperly formatted\n";
        QTest::newRow("all OK, --quiet") << QStringList{"--quiet"} << okAndGarbage << QByteArray()
                                         << asOurs(twoImproper) << 0;
        QTest::newRow("all OK, --strict fails for the lines")
            << QStringList{"--strict"} << okAndGarbage << QByteArray("a.txt: OK\na.txt: OK\n") << asOurs(twoImproper)
            << 1;
        QTest::newRow("all OK, --quiet --strict")
            << QStringList{"--quiet", "--strict"} << okAndGarbage << QByteArray() << asOurs(twoImproper) << 1;
        QTest::newRow("all OK, --status")
            << QStringList{"--status"} << okAndGarbage << QByteArray() << QByteArray() << 0;
        // Nothing is printed, yet the improper lines still decide the status; compare the row
        // above, which is just as silent and ends with 0.
        QTest::newRow("all OK, --status --strict")
            << QStringList{"--status", "--strict"} << okAndGarbage << QByteArray() << QByteArray() << 1;
        QTest::newRow("all OK, --warn") << QStringList{"--warn"} << okAndGarbage << QByteArray("a.txt: OK\na.txt: OK\n")
                                        << asOurs("md5sum: OK.md5: 2: improperly formatted MD5 checksum line\n"
                                                  "md5sum: OK.md5: 4: improperly formatted MD5 checksum line\n"
                                                  "md5sum: WARNING: 2 lines are improperly formatted\n")
                                        << 0;

        // Ignoring missing files doesn't let a list pass on nothing: with both of its files gone,
        // no match is left and the run fails.
        QTest::newRow("every file missing, --ignore-missing")
            << QStringList{"--ignore-missing"} << QStringList{"MISS.md5"} << QByteArray()
            << asOurs("md5sum: MISS.md5: no file was verified\n") << 1;
        QTest::newRow("every file missing, --ignore-missing --status")
            << QStringList{"--ignore-missing", "--status"} << QStringList{"MISS.md5"} << QByteArray() << QByteArray()
            << 1;
        // The order matters here: the improper line itself, then the count, and "no file was
        // verified" as the last word on the list.
        QTest::newRow("missing and garbage, --ignore-missing --warn")
            << QStringList{"--ignore-missing", "--warn"} << QStringList{"MISSONLYBAD.md5"} << QByteArray()
            << asOurs("md5sum: MISSONLYBAD.md5: 2: improperly formatted MD5 checksum line\n"
                      "md5sum: WARNING: 1 line is improperly formatted\n"
                      "md5sum: MISSONLYBAD.md5: no file was verified\n")
            << 1;
        // b.txt was read and hashed, but "verified" means matched: one FAILED and one ignored file
        // make no verified file.
        QTest::newRow("none OK but one FAILED, --ignore-missing")
            << QStringList{"--ignore-missing"} << QStringList{"FAILMISS.md5"} << QByteArray("b.txt: FAILED\n")
            << asOurs("md5sum: WARNING: 1 computed checksum did NOT match\n"
                      "md5sum: FAILMISS.md5: no file was verified\n")
            << 1;
        // Both sub and gone.txt fail to be read, but only the one that doesn't exist is ignored,
        // so the count is 1. The OK of a.txt keeps "no file was verified" away.
        QTest::newRow("a folder is no missing file, --ignore-missing")
            << QStringList{"--ignore-missing"} << QStringList{"DIR.md5"}
            << QByteArray("sub: FAILED open or read\na.txt: OK\n")
            << asOurs("md5sum: sub: Is a directory\nmd5sum: WARNING: 1 listed file could not be read\n") << 1;
        QTest::newRow("a folder and a missing file, --status")
            << QStringList{"--status"} << QStringList{"DIR.md5"} << QByteArray()
            << asOurs("md5sum: sub: Is a directory\nmd5sum: gone.txt: No such file or directory\n") << 1;

        QTest::newRow("no proper line, --warn")
            << QStringList{"--warn"} << QStringList{"NONE.md5"} << QByteArray()
            << asOurs("md5sum: NONE.md5: 1: improperly formatted MD5 checksum line\n"
                      "md5sum: NONE.md5: 4: improperly formatted MD5 checksum line\n"
                      "md5sum: NONE.md5: no properly formatted checksum lines found\n")
            << 1;
        // Unlike "no file was verified", which --status silences, this message is about the list
        // itself and stays.
        QTest::newRow("no proper line, --status still says so")
            << QStringList{"--status"} << QStringList{"NONE.md5"} << QByteArray()
            << asOurs("md5sum: NONE.md5: no properly formatted checksum lines found\n") << 1;
        QTest::newRow("no list, --status still says so")
            << QStringList{"--status"} << QStringList{"nothere.md5"} << QByteArray()
            << asOurs("md5sum: nothere.md5: No such file or directory\n") << 1;
        // Counts and verdicts belong to one list at a time: FAIL.md5 has no verified file although
        // OK.md5 verifies some later, and the two improper lines of NONE.md5 aren't added to those
        // of OK.md5. The first two lists fail, and the good last one doesn't bring the status back
        // to 0.
        QTest::newRow("three lists, --ignore-missing --warn")
            << QStringList{"--ignore-missing", "--warn"} << QStringList{"FAIL.md5", "NONE.md5", "OK.md5"}
            << QByteArray("b.txt: FAILED\na.txt: OK\na.txt: OK\n")
            << asOurs("md5sum: WARNING: 1 computed checksum did NOT match\n"
                      "md5sum: FAIL.md5: no file was verified\n"
                      "md5sum: NONE.md5: 1: improperly formatted MD5 checksum line\n"
                      "md5sum: NONE.md5: 4: improperly formatted MD5 checksum line\n"
                      "md5sum: NONE.md5: no properly formatted checksum lines found\n"
                      "md5sum: OK.md5: 2: improperly formatted MD5 checksum line\n"
                      "md5sum: OK.md5: 4: improperly formatted MD5 checksum line\n"
                      "md5sum: WARNING: 2 lines are improperly formatted\n")
            << 1;
    }
    // Goes the whole way from typed arguments to the report: CommandLine::parse makes the options,
    // and these reach the command in hooks.report.
    void md5sumOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lists);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, status);
        const QByteArray a = FileTree::rightMd5;
        // A tree of its own, because b.txt must differ from its digest here, while the other tests
        // need the b.txt in m_dir to match. Changing a line of these lists shifts the line numbers
        // and counts in the expected rows.
        const FileTree tree(FileTree::Files{
            {"a.txt", FileTree::right},
            {"b.txt", "other\n"},
            {"sub/", {}},
            {"L.md5", a + "  a.txt\n" + a + "  b.txt\n" + a + "  gone.txt\ngarbage\n\n# c\n" + a + "  a.txt\n"},
            {"OK.md5", a + "  a.txt\ngarbage\n" + a + "  a.txt\nmore garbage\n"},
            {"MISS.md5", a + "  gone.txt\n" + a + "  gone2.txt\n"},
            {"MISSONLYBAD.md5", a + "  gone.txt\nbad line\n"},
            {"FAILMISS.md5", a + "  b.txt\n" + a + "  gone.txt\n"},
            {"FAIL.md5", a + "  b.txt\n"},
            {"DIR.md5", a + "  sub\n" + a + "  gone.txt\n" + a + "  a.txt\n"},
            {"NONE.md5", "just words\n\n# c\nmore words\n"},
        });
        // The lists are typed as bare names, and the expected messages show them so.
        QVERIFY(QDir::setCurrent(tree.path()));
        // The arguments start at -c, without the program's name. The lists come after the options,
        // as the columns have them.
        std::vector<std::string> typed{"-c"};
        for (const QString& argument : arguments + lists)
            typed.push_back(argument.toStdString());
        const CommandLine line = CommandLine::parse(typed);
        QCOMPARE(line.action, CommandLine::Action::CheckLists);
        // No row types --no-gui: -c must turn the windows off by itself.
        QVERIFY(line.noGui);
        ListCheckCommand::Hooks hooks;
        hooks.report = line.report;
        const CapturedRun result = CapturedRun::of([&](std::FILE* stdOut, std::FILE* stdErr) {
            return ListCheckCommand::run(line.lists, stdOut, stdErr, hooks);
        });
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, err);
        QCOMPARE(result.status, status);
        // Leaves the folder of the local tree before that tree is destroyed at the end of the
        // function.
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    // The hook runs after each list's report; its status counts.
    void hookAddsItsFindings_data() {
        QTest::addColumn<int>("hookStatus");
        QTest::newRow("holds") << 0;
        QTest::newRow("fails") << 1;
    }
    // The list's one file matches, so the report contributes a status of 0 and no warnings:
    // whatever stands in err or raises the status comes from the hook.
    void hookAddsItsFindings() {
        QFETCH(int, hookStatus);
        const QString list = m_dir.write("one.md5", FileTree::rightMd5 + QByteArray("  b.txt\n"));
        // The same list twice, to show that a repeated list is checked again and gets its own hook
        // call.
        const Run result = run({list, list}, hookStatus, true);
        QCOMPARE(result.hooked, (QStringList{list, list}));
        QCOMPARE(result.err, QByteArray("ferrow-md5: signature: checked\nferrow-md5: signature: checked\n"));
        // With both calls returning 1 the result is 1, not 2: the hook's statuses aren't added up.
        QCOMPARE(result.status, hookStatus);
    }
};

// Builds a main function without an application object, so nothing in these tests may depend on
// one, such as an event loop.
QTEST_APPLESS_MAIN(tst_listcheckcommand)
#include "tst_listcheckcommand.moc"

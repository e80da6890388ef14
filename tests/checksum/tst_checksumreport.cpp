// The text report of a list's check, against the lines coreutils 9.1's md5sum -c and sha256sum -c print
// for the same tree (recorded once on Debian 12 and kept here as literals).
#include "checksum/pool/CheckReport.h"
#include "tests/support/CapturedRun.h"
#include "tests/support/FileTree.h"

#include <QtTest>

#include <cerrno>
#include <cstdio>

namespace {

// The tree: for each kind of name, a file that is right, one that changed since the list was made, one
// that is missing; and a folder where the list names a file.
const char* const kinds[] = {"right", "wrong", "missing"};
const char* const names[] = {" back\\slash.txt", " line\nbreak.txt", " with blank.txt", ".txt"};

// What md5sum -c printed on its standard output, and sha256sum -c the same.
const char* const expectedOut = "right back\\slash.txt: OK\n"
                                "\\right line\\nbreak.txt: OK\n"
                                "right with blank.txt: OK\n"
                                "right.txt: OK\n"
                                "wrong back\\slash.txt: FAILED\n"
                                "\\wrong line\\nbreak.txt: FAILED\n"
                                "wrong with blank.txt: FAILED\n"
                                "wrong.txt: FAILED\n"
                                "missing back\\slash.txt: FAILED open or read\n"
                                "\\missing line\\nbreak.txt: FAILED open or read\n"
                                "missing with blank.txt: FAILED open or read\n"
                                "missing.txt: FAILED open or read\n"
                                "unreadable.txt: FAILED open or read\n";

// Its standard error with its own name as the prefix; the reasons name the file as the lines do.
const char* const expectedErr = "ferrow-md5: missing back\\slash.txt: No such file or directory\n"
                                "ferrow-md5: \\missing line\\nbreak.txt: No such file or directory\n"
                                "ferrow-md5: missing with blank.txt: No such file or directory\n"
                                "ferrow-md5: missing.txt: No such file or directory\n"
                                "ferrow-md5: unreadable.txt: Is a directory\n"
                                "ferrow-md5: WARNING: 5 listed files could not be read\n"
                                "ferrow-md5: WARNING: 4 computed checksums did NOT match\n";

CapturedRun check(const QString& folder, const std::vector<ListEntry>& entries, int improperLines = 0) {
    ListChecker checker(QFile::encodeName(folder).toStdString(), entries);
    return CapturedRun::of([&](std::FILE* out, std::FILE* err) {
        return CheckReport::write(checker, entries, improperLines, out, err, "ferrow-md5: ");
    });
}

} // namespace

class tst_checksumreport final : public QObject {
    Q_OBJECT

private slots:
    void tree_data() {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QStringList>("digests"); // of "right\n", "wrong\n", "missing\n", ""
        QTest::newRow("MD5") << int(Algorithm::Md5)
                             << QStringList{FileTree::rightMd5, "0f7220a0df94ad88e497ae2fa6c56cdd",
                                            "676513fde5797c3785164942c97dfec1", "d41d8cd98f00b204e9800998ecf8427e"};
        QTest::newRow("SHA-256") << int(Algorithm::Sha256)
                                 << QStringList{FileTree::rightSha256,
                                                "543df89fec85b1c280e5be7bc6a33e31203503cd6edb3084312de4db5a9b436c",
                                                "6bbd052ab054ef222c1c87be60cd191addedd24cc882d1f5f7f7be61dc61bb3a",
                                                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"};
    }
    void tree() {
        QFETCH(int, algorithm);
        QFETCH(QStringList, digests);
        FileTree dir;
        QVERIFY(dir.isValid());
        std::vector<ListEntry> entries;
        for (int k = 0; k < 3; ++k) {
            for (const char* name : names) {
                const std::string file = std::string(kinds[k]) + name;
                entries.push_back({file, digests[k].toStdString(), Algorithm(algorithm), 0});
                if (k == 2)
                    continue;
                dir.write(QFile::decodeName(file.c_str()), k == 0 ? FileTree::right : "wrong\nmore\n");
            }
        }
        dir.makeFolder("unreadable.txt");
        entries.push_back({"unreadable.txt", digests[3].toStdString(), Algorithm(algorithm), 0});

        const CapturedRun run = check(dir.path(), entries);
        QCOMPARE(run.out, QByteArray(expectedOut));
        QCOMPARE(run.err, QByteArray(expectedErr));
        QCOMPARE(run.status, 1);

        // Only the right files: no warnings, status 0; lines that are no entry are counted, as md5sum does,
        // without changing the status.
        entries.resize(4);
        const CapturedRun right = check(dir.path(), entries, 2);
        QCOMPARE(right.out, QByteArray(expectedOut).left(QByteArray(expectedOut).indexOf("wrong")));
        QCOMPARE(right.err, QByteArray("ferrow-md5: WARNING: 2 lines are improperly formatted\n"));
        QCOMPARE(right.status, 0);
    }

    // The escaping of names with carriage returns, which md5sum -c only escapes along with a line break.
    void escapedName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("carriage return alone") << QByteArray("cr\rname") << QByteArray("cr\rname: OK\n");
        QTest::newRow("carriage return and line break") << QByteArray("a\rb\nc") << QByteArray("\\a\\rb\\nc: OK\n");
        QTest::newRow("backslash and line break")
            << QByteArray("both\\and\nbreak") << QByteArray("\\both\\\\and\\nbreak: OK\n");
    }
    void escapedName() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(CheckReport::line(name.toStdString(), CheckResult::Status::Ok)), line);
    }

    // A file that changed or was replaced while it was read is reported as unreadable, with a reason of its
    // own; a list with no entry fails.
    void changedAndEmpty() {
        CheckResult changed;
        changed.status = CheckResult::Status::Changed;
        QCOMPARE(CheckReport::line("log", changed.status), std::string("log: FAILED open or read\n"));
        QCOMPARE(CheckReport::entryWarnings("log", changed),
                 std::vector<std::string>{"log: changed while it was read"});
        CheckResult replaced;
        replaced.status = CheckResult::Status::Changed;
        replaced.errorNumber = ESTALE;
        replaced.reason = "replaced while it was read";
        QCOMPARE(CheckReport::entryWarnings("log", replaced),
                 std::vector<std::string>{"log: replaced while it was read"});
        CheckReport::Totals totals;
        totals.results.add(changed.status);
        QCOMPARE(CheckReport::totalWarnings(totals),
                 std::vector<std::string>{"WARNING: 1 listed file could not be read"});
        QCOMPARE(CheckReport::exitStatus(CheckReport::Totals{}), 1);
        QCOMPARE(CheckReport::noEntriesWarning("g.txt"),
                 std::string("g.txt: no properly formatted checksum lines found"));
    }
};

QTEST_APPLESS_MAIN(tst_checksumreport)
#include "tst_checksumreport.moc"

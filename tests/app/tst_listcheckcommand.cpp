// `--check LIST... --no-gui`: lists read from files, names relative to each list's folder, problems with
// the lists themselves, and the hook that adds findings of its own to a list.
#include "app/listwindows/ListCheckCommand.h"
#include "tests/support/CapturedRun.h"
#include "tests/support/FileTree.h"

#include <QtTest>

namespace {

struct Run : CapturedRun {
    QStringList hooked;
};

Run run(const QStringList& lists, int hookStatus = 0, bool hook = false) {
    Run result;
    std::vector<std::string> paths;
    for (const QString& list : lists)
        paths.push_back(QFile::encodeName(list).toStdString());
    ListCheckCommand::Hooks hooks;
    if (hook) {
        hooks.afterList = [&](const std::filesystem::path& list, std::FILE* stream) {
            result.hooked << QFile::decodeName(QByteArray::fromStdString(list.string()));
            std::fputs("ferrow-md5: signature: checked\n", stream);
            return hookStatus;
        };
    }
    static_cast<CapturedRun&>(result) =
        CapturedRun::of([&](std::FILE* out, std::FILE* err) { return ListCheckCommand::run(paths, out, err, hooks); });
    return result;
}

} // namespace

class tst_listcheckcommand final : public QObject {
    Q_OBJECT

    FileTree m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_dir.write("sub/a.txt", FileTree::right);
        m_dir.write("b.txt", FileTree::right);
    }

    // Names are relative to the list's folder, whatever the current folder; several lists in turn.
    void listsInTheirFolders() {
        const QString first = m_dir.write("sub/MD5SUMS", FileTree::rightMd5 + QByteArray("  a.txt\n"));
        const QString second = m_dir.write("SHA256SUMS", FileTree::rightSha256 + QByteArray(" *b.txt\n") +
                                                             FileTree::rightSha256 + "  sub/a.txt\n");
        const Run both = run({first, second});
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
        QTest::newRow("a folder") << "sub" << QByteArray() << QByteArray("sub: not a regular file");
        // A page saved under a sidecar's name, a digest somewhere in it, is no sidecar.
        QTest::newRow("an HTML page") << "BROKEN.md5"
                                      << QByteArray("<!DOCTYPE html>\n<html>\n<body>\n<p>") + FileTree::rightMd5 +
                                             "</p>\n" + FileTree::rightMd5 + "\n</body>\n</html>\n"
                                      << QByteArray("BROKEN.md5: no properly formatted checksum lines found");
        QTest::newRow("MD5 in a SHA-256 list")
            << "c.sha256" << FileTree::rightMd5 + QByteArray("  b.txt\n")
            << QByteArray("c.sha256: its name says SHA-256, but line 1 holds an MD5 digest");
        QTest::newRow("SHA-256 in an MD5 list")
            << "c.md5" << QByteArray("\n") + FileTree::rightSha256 + QByteArray("  b.txt\n")
            << QByteArray("c.md5: its name says MD5, but line 2 holds a SHA-256 digest");
    }
    void problemsWithTheListItself() {
        QFETCH(QString, list);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, warning);
        if (!content.isEmpty())
            m_dir.write(list, content);
        const QString good = m_dir.write("good.md5", FileTree::rightMd5 + QByteArray("  b.txt\n"));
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
        QTest::newRow("two, with comments and empty lines")
            << "# made by hand\ngarbage\n\n" + entry + "more garbage\n"
            << QByteArray("b.txt: OK\n") << QByteArray("ferrow-md5: WARNING: 2 lines are improperly formatted\n") << 0;
        // Lines in another algorithm than the list's name gives are such lines, not a reason to refuse the list.
        QTest::newRow("a SHA-256 line in an MD5 list")
            << entry + FileTree::rightSha256 + "  b.txt\n"
            << QByteArray("b.txt: OK\n") << QByteArray("ferrow-md5: WARNING: 1 line is improperly formatted\n") << 0;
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
        QTest::newRow("a tab, then the binary mark")
            << FileTree::rightMd5 + QByteArray("\t*b.txt\n") << QByteArray("b.txt: OK\n") << QByteArray() << 0;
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
        m_dir.write("improper.md5", content);
        const Run result = run({"improper.md5"});
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, warnings);
        QCOMPARE(result.status, status);
    }

    // The hook runs after each list's report; its status counts.
    void hookAddsItsFindings_data() {
        QTest::addColumn<int>("hookStatus");
        QTest::newRow("holds") << 0;
        QTest::newRow("fails") << 1;
    }
    void hookAddsItsFindings() {
        QFETCH(int, hookStatus);
        const QString list = m_dir.write("one.md5", FileTree::rightMd5 + QByteArray("  b.txt\n"));
        const Run result = run({list, list}, hookStatus, true);
        QCOMPARE(result.hooked, (QStringList{list, list}));
        QCOMPARE(result.err, QByteArray("ferrow-md5: signature: checked\nferrow-md5: signature: checked\n"));
        QCOMPARE(result.status, hookStatus);
    }
};

QTEST_APPLESS_MAIN(tst_listcheckcommand)
#include "tst_listcheckcommand.moc"

/*
 * Checks how ListNames sorts file names into three reaches, the desktop's, a drop's and the search
 * beside a file, and which algorithm it reads out of a name. Fixed rows pin the answer for chosen
 * names, while two tests build their names from the algorithm table, so an algorithm added there
 * is tested with no new row. sampleNames() crosses that table with casings, beginnings and
 * endings, to hold the reaches against each other. The tests share no state and can run in any
 * order; a method ending in _data fills the rows its namesake fetches.
 */
#include "checksum/lists/ListNames.h"

#include <QStringList>
#include <QtTest>

namespace {

QString text(std::string_view name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Names to hold the reaches against: every list name and sidecar end of every algorithm, the "checksum"
// names, each as written, in small letters and in capitals, alone and with text before and after it.
std::vector<std::string> sampleNames() {
    // The empty base at the end leaves the text before and after it standing alone, so "a.iso.sig"
    // and the empty name are sampled too.
    std::vector<std::string> bases{"checksum",   "CHECKSUM",      "checksums", "Checksums.txt", "checksum.txt",
                                   "checksum.c", "my-checksum-2", "SUMS",      "B2SUMS",        "sums.txt",
                                   "notes.txt",  "md5",           "sha256",    ".asc",          ".sig",
                                   ".gpg",       ".sign",         ""};
    for (const Algorithm algorithm : Algorithms::all) {
        for (const std::string& name : Algorithms::listNames(algorithm))
            bases.push_back(name);
        for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
            bases.push_back(suffix);
    }
    std::vector<std::string> names;
    for (const std::string& base : bases) {
        const QByteArray bytes = QByteArray::fromStdString(base);
        // One base gives 3 casings by 4 beginnings by 7 endings, 84 names. Repeats, such as a
        // small-letter base and its own lower case, stay in and only cost time.
        for (const QByteArray& cased : {bytes, bytes.toLower(), bytes.toUpper()}) {
            for (const char* before : {"", "a.iso", "Fedora-", "x."})
                for (const char* after : {"", ".txt", ".asc", ".sig", ".bak", "s", "x"})
                    names.push_back(before + cased.toStdString() + after);
        }
    }
    return names;
}

} // namespace

// Which names are checksum lists: for the desktop's MIME type, for a drop on the window, for the search
// beside a file; each reach inside the next, all from the algorithm table.
class tst_listnames final : public QObject {
    Q_OBJECT
private slots:
    // Along a row the three flags can only turn from false to true, as each reach holds the one
    // before it. A row that turned back would contradict eachReachInsideTheNext().
    void reaches_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mime");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("beside");
        QTest::newRow("MD5SUMS") << "MD5SUMS" << true << true << true;
        QTest::newRow("sha256sums, small letters") << "sha256sums" << true << true << true;
        QTest::newRow("sha256sum.txt") << "sha256sum.txt" << true << true << true;
        QTest::newRow("SHA512SUMS.txt") << "SHA512SUMS.txt" << true << true << true;
        QTest::newRow("sidecar of every algorithm") << "a.iso.sha384" << true << true << true;
        QTest::newRow("sidecar ending in sum") << "a.iso.SHA224SUM" << true << true << true;
        QTest::newRow(".md5 alone") << ".md5" << true << true << true;
        QTest::newRow("CHECKSUM in capitals") << "Fedora-39-x86_64-CHECKSUM" << true << true << true;
        QTest::newRow("CHECKSUMS in capitals") << "CHECKSUMS" << true << true << true;
        QTest::newRow("checksum in small letters") << "checksum" << false << true << true;
        QTest::newRow("checksums.txt") << "tool_1.2_checksums.txt" << false << true << true;
        // Only the search beside a file takes this one: the word is followed by neither the name's
        // end nor ".txt", as it is in the two rows above.
        QTest::newRow("checksum in the middle") << "checksum.c" << false << false << true;
        QTest::newRow("a list's signature") << "SHA256SUMS.gpg" << false << false << false;
        // A signature's ending outweighs the word before it: "checksum.c" is read beside a file
        // and this is not, though both hold the word.
        QTest::newRow("a checksum file's signature") << "x-CHECKSUM.asc" << false << false << false;
        QTest::newRow("SUMS of no algorithm") << "B2SUMS" << false << false << false;
        QTest::newRow("SUMS.txt") << "SUMS.txt" << false << false << false;
        QTest::newRow("no dot before the algorithm") << "md5" << false << false << false;
        QTest::newRow("sidecar with an ending of its own") << "a.md5.txt" << false << false << false;
        QTest::newRow("plain text") << "notes.txt" << false << false << false;
    }
    void reaches() {
        QFETCH(QString, name);
        QFETCH(bool, mime);
        QFETCH(bool, dropped);
        QFETCH(bool, beside);
        const std::string bytes = name.toStdString();
        QCOMPARE(ListNames::isMimeList(bytes), mime);
        QCOMPARE(ListNames::isDroppedList(bytes), dropped);
        QCOMPARE(ListNames::isReadBeside(bytes), beside);
    }

    // A name the desktop calls a list is one a drop takes, and a name a drop takes is read beside a file.
    void eachReachInsideTheNext() {
        // The checks run one way: a name may enter at a wider reach, but none may drop out there.
        // Together they also carry a desktop name through to the search beside a file.
        for (const std::string& name : sampleNames()) {
            if (ListNames::isMimeList(name))
                QVERIFY2(ListNames::isDroppedList(name), qPrintable(text(name) + " is a list only to the desktop"));
            if (ListNames::isDroppedList(name))
                QVERIFY2(ListNames::isReadBeside(name), qPrintable(text(name) + " is dropped, never read beside"));
        }
    }

    // Every algorithm's lists are lists in every reach, and give that algorithm.
    void everyAlgorithmsListsInEveryReach() {
        for (const Algorithm algorithm : Algorithms::all) {
            std::vector<std::string> names = Algorithms::listNames(algorithm);
            // The endings go in as capitals after a file name, ".md5" as "a.iso.MD5", so this also
            // holds them to matching in any case.
            for (const std::string& suffix : Algorithms::sidecarSuffixes(algorithm))
                names.push_back("a.iso" + QByteArray::fromStdString(suffix).toUpper().toStdString());
            for (const std::string& name : names) {
                QVERIFY2(ListNames::isMimeList(name), name.c_str());
                QVERIFY2(ListNames::isDroppedList(name), name.c_str());
                QVERIFY2(ListNames::isReadBeside(name), name.c_str());
                QCOMPARE(ListNames::algorithmOfName(name), algorithm);
            }
        }
    }

    // The globs as shared-mime-info matches them: "*" for any start, any case unless marked.
    void globs_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("end, any case") << "*.md5" << false << "A.ISO.MD5" << true;
        QTest::newRow("end alone") << "*.md5" << false << ".md5" << true;
        QTest::newRow("end elsewhere") << "*.md5" << false << "a.md5.txt" << false;
        QTest::newRow("whole name, any case") << "MD5SUMS" << false << "md5sums" << true;
        QTest::newRow("whole name is no end") << "MD5SUMS" << false << "xMD5SUMS" << false;
        QTest::newRow("capitals only") << "*CHECKSUM" << true << "x-checksum" << false;
        QTest::newRow("capitals") << "*CHECKSUM" << true << "x-CHECKSUM" << true;
    }
    void globs() {
        QFETCH(QString, pattern);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        // The braces build the glob from its pattern and case flag. They sit inside the call's own
        // parentheses, so the macro does not split at their comma.
        QCOMPARE(ListNames::matches({pattern.toStdString(), caseSensitive}, name.toStdString()), matches);
    }
};

// No application object is made, as the tests need none. The moc output is included below because
// the Q_OBJECT class stands in this source, not in a header.
QTEST_APPLESS_MAIN(tst_listnames)
#include "tst_listnames.moc"

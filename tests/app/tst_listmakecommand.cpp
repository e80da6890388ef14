// `--create ... --no-gui`: the words for what the maker reports as codes, and the run that prints them
// behind the program's prefix.
#include "app/listwindows/ListMakeCommand.h"
#include "tests/support/CapturedRun.h"
#include "tests/support/FileTree.h"

#include <QtTest>

#include <cerrno>

namespace {

using Outcome = ListFile::Outcome;
using Reason = TreeWalk::SkipReason;

// Calls describe() without its third argument, the signing result, so tests that use this helper
// see only the words for the maker's own codes. The strings become QString so that a failed
// QCOMPARE can print both lists.
QStringList linesOf(const ListMaker::Result& result, ListMaker::Format format = ListMaker::Format::Gnu) {
    ListMakeCommand::Request request;
    request.format = format;
    QStringList lines;
    for (const std::string& line : ListMakeCommand::describe(result, request))
        lines << QString::fromStdString(line);
    return lines;
}

// The base case for a list that was made: only the outcome and the count are set, and every other
// field keeps its default. Tests then add skipped, unreadable or signature entries to it.
ListMaker::Result written(std::size_t listed) {
    ListMaker::Result result;
    result.outcome = Outcome::Written;
    result.listed = listed;
    return result;
}

} // namespace

// Each private slot is run as a test, and a slot ending in _data fills the table for the slot it
// is named after, which runs once for each row.
class tst_listmakecommand final : public QObject {
    Q_OBJECT

private slots:
    // A clean run says nothing, nor does one that left out only the list itself and other lists.
    void quietWhenAllIsWell() {
        QVERIFY(linesOf(written(3)).isEmpty());
        ListMaker::Result result = written(3);
        // These three reasons give no line of their own, and alone they do not bring out the
        // closing count either. They are still counted once something else makes that count
        // appear, as words() shows.
        result.skipped = {{"SHA256SUMS", Reason::TheList},
                          {"MD5SUMS", Reason::ChecksumList},
                          {".SHA256SUMS.making-abcdef", Reason::Temporary}};
        QVERIFY(linesOf(result).isEmpty());
    }

    void words() {
        ListMaker::Result result = written(2);
        // Four entries but only three lines: d/MD5SUMS is passed over in silence, yet it is part
        // of the "4 skipped" at the end.
        result.skipped = {{"d/fifo", Reason::Special},
                          {"d/to-sub", Reason::LinkToFolder},
                          {"d/bind", Reason::FolderSeen},
                          {"d/MD5SUMS", Reason::ChecksumList}};
        // The codes are plain errno values, and the expected words are the system's own text for
        // them, so they depend on the platform's wording.
        result.unreadable = {{"d/dangling", ENOENT}, {"d/loop", ELOOP}};
        // The last field says that the file changed during reading. Its errno is 0 in that case,
        // so the line must come from the flag and not from the error text.
        result.unlisted = {{"d/secret", EACCES, false}, {"d/growing", 0, true}};
        result.removedSignatures = {"SHA256SUMS.asc"};
        result.staleSignatures = {"SHA256SUMS.sig"};
        // The order is checked too: skipped, unreadable, unlisted, removed signatures, stale
        // signatures, then the count. "4 could not be read" adds the two unreadable entries to the
        // two unlisted ones.
        const QStringList expected{
            "d/fifo: skipped: not a regular file",
            "d/to-sub: skipped: a link to a folder is not followed",
            "d/bind: skipped: a folder already listed",
            "d/dangling: No such file or directory",
            "d/loop: Too many levels of symbolic links",
            "d/secret: Permission denied",
            "d/growing: changed while it was read",
            "SHA256SUMS.asc: removed: it signed the list that was replaced",
            "SHA256SUMS.sig: it signed the list that was replaced, and no longer does; remove it",
            "2 files listed, 4 skipped, 4 could not be read",
        };
        QCOMPARE(linesOf(result), expected);
        // Only the two unreadable entries stay. With nothing skipped that part of the count drops
        // out, and with listed at 1 the Sidecars format gives the singular "1 sidecar written".
        result.skipped.clear();
        result.unlisted.clear();
        result.removedSignatures.clear();
        result.staleSignatures.clear();
        result.listed = 1;
        QCOMPARE(linesOf(result, ListMaker::Format::Sidecars),
                 (QStringList{"d/dangling: No such file or directory", "d/loop: Too many levels of symbolic links",
                              "1 sidecar written, 2 could not be read"}));
    }

    // Outcomes travel through the table as int, which QFETCH can read without a metatype
    // declaration for the enum. outcomes() casts them back.
    void outcomes_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("there") << int(Outcome::Exists) << "SUMS"
                               << "SUMS: a list is there already; --force replaces it";
        QTest::newRow("a link") << int(Outcome::IsLink) << "SUMS"
                                << "SUMS: a symbolic link is there; it is not replaced";
        QTest::newRow("a folder") << int(Outcome::NotAFile) << "SUMS"
                                  << "SUMS: not a regular file; it is not replaced";
        QTest::newRow("no room") << int(Outcome::WriteFailed) << "SUMS"
                                 << "SUMS: No space left on device";
        // An empty path with WriteFailed means that the list was going to standard output, so the
        // line names that in place of a file.
        QTest::newRow("standard output") << int(Outcome::WriteFailed) << ""
                                         << "standard output: No space left on device";
        QTest::newRow("cancelled") << int(Outcome::Cancelled) << ""
                                   << "cancelled: no list was written";
    }
    void outcomes() {
        QFETCH(int, outcome);
        QFETCH(QString, path);
        QFETCH(QString, line);
        ListMaker::Result result;
        result.outcome = Outcome(outcome);
        result.failedPath = path.toStdString();
        // Set for every row, though only the WriteFailed rows may show it. The others prove that a
        // leftover error number does not leak into their words.
        result.errorNumber = ENOSPC;
        QCOMPARE(linesOf(result), QStringList{line});
        QCOMPARE(result.exitStatus(), 1);
    }

    // What signing gave, in words: who signed, or why nothing was written.
    void signing_data() {
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("line");
        using S = ListSigning::Outcome;
        const int clear = int(ListMakeCommand::Request::Sign::Clear),
                  detached = int(ListMakeCommand::Request::Sign::Detached);
        // The tail shared by every row in which signing did not succeed.
        const QString nothing = "; no list and no signature were written";
        QTest::newRow("clear") << clear << "" << int(S::Done) << "list signed by 0123ABCD (Release <r@example.org>)";
        QTest::newRow("detached") << detached << "" << int(S::Done)
                                  << "list signed by 0123ABCD (Release <r@example.org>); its signature is d/SUMS.asc";
        QTest::newRow("no key") << clear << "" << int(S::NoSecretKey) << "no secret key to sign with" + nothing;
        // The key asked for is named only when the request has one; the row above leaves it empty
        // and gets no "for".
        QTest::newRow("not that key") << detached << "r@example.org" << int(S::NoSecretKey)
                                      << "no secret key to sign with for r@example.org" + nothing;
        QTest::newRow("cancelled") << clear << "" << int(S::Cancelled) << "signing was cancelled" + nothing;
        QTest::newRow("failed") << clear << "" << int(S::Failed)
                                << "the list could not be signed: Bad passphrase" + nothing;
        QTest::newRow("a trailing blank")
            << clear << "" << int(S::TrailingBlank)
            << "line 2 (\"ends in blank \") ends in a blank or a tab, which a clear signature does not cover" +
                   nothing + "; --sign=detached signs it";
        QTest::newRow("stopped") << clear << "" << int(S::Stopped) << "signing was stopped" + nothing;
        QTest::newRow("too long") << clear << "" << int(S::TimedOut) << "signing took too long" + nothing;
        QTest::newRow("no gpg") << clear << "" << int(S::GnupgNotRun)
                                << "GnuPG could not be run: Bad passphrase" + nothing;
    }
    void signing() {
        QFETCH(int, sign);
        QFETCH(QString, key);
        QFETCH(int, outcome);
        QFETCH(QString, line);
        ListMakeCommand::Request request;
        request.sign = ListMakeCommand::Request::Sign(sign);
        request.localUser = key.toStdString();
        ListMakeCommand::Signing signing;
        signing.result.outcome = ListSigning::Outcome(outcome);
        const bool done = signing.result.outcome == ListSigning::Outcome::Done;
        if (done) {
            signing.result.fingerprint = "0123ABCD";
            signing.userId = "Release <r@example.org>";
        } else {
            // Only these two outcomes have a problem text in their expected line; the rest get an
            // empty one.
            signing.result.problem = signing.result.outcome == ListSigning::Outcome::Failed ||
                                             signing.result.outcome == ListSigning::Outcome::GnupgNotRun
                                         ? "Bad passphrase"
                                         : "";
        }
        signing.result.line = 2;
        // Appended piece by piece: GCC 12 takes the one-expression concatenation for an out-of-bounds copy.
        signing.text.assign(64, '0').append("  a\n\\").append(64, '1').append("  ends in blank \r\n");
        ListMaker::Result result = written(2);
        // A signed list keeps the outcome Written and needs its path, since the detached row
        // expects d/SUMS with .asc added. Any other signing outcome goes with NotSigned.
        if (done)
            result.written = "d/SUMS";
        else
            result.outcome = Outcome::NotSigned;
        std::vector<std::string> lines = ListMakeCommand::describe(result, request, &signing);
        // Must come before front(): QCOMPARE returns from the test on failure, so an empty vector
        // is never read. It also shows that a signed run adds no count line.
        QCOMPARE(lines.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(lines.front()), line);
    }

    // The run itself: the list on the descriptor given, the words behind the prefix, the status.
    void run() {
        const FileTree tree(FileTree::Files{{"right.txt", FileTree::right}});
        // The target "gone" does not exist, so the link is there but opening it fails with ENOENT.
        QCOMPARE(::symlink("gone", QFile::encodeName(tree.filePath("dangling")).constData()), 0);
        ListMakeCommand::Request request;
        request.paths = {QFile::encodeName(tree.filePath("right.txt")).toStdString(),
                         QFile::encodeName(tree.filePath("dangling")).toStdString()};
        request.algorithm = Algorithm::Md5;
        request.output = QFile::encodeName(tree.filePath("MD5SUMS")).toStdString();
        // The list would go to the descriptor and the words to the stream. As the request names an
        // output file, the captured standard output has to stay empty.
        const CapturedRun run = CapturedRun::of(
            [&](std::FILE* out, std::FILE* err) { return ListMakeCommand::run(request, fileno(out), err); });
        // One unreadable path is enough for status 1, even though the list was written.
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err, "ferrow-md5: " + QFile::encodeName(tree.filePath("dangling")) +
                              ": No such file or directory\nferrow-md5: 1 file listed, 1 could not be read\n");
        QFile list(tree.filePath("MD5SUMS"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The path was given in full, but the list sits in the same folder, so the entry is just
        // the file name. The dangling link leaves no line.
        QCOMPARE(list.readAll(), QByteArray(FileTree::rightMd5) + "  right.txt\n");
    }
};

QTEST_APPLESS_MAIN(tst_listmakecommand)
#include "tst_listmakecommand.moc"

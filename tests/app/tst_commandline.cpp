// The command line: one path unless it starts with an option the program knows.
#include "app/CommandLine.h"
#include "tests/support/FileTree.h"

#include <QtTest>

using Action = CommandLine::Action;
using Verbosity = CheckReport::Options::Verbosity;
// Makes both enums known to Qt's meta-type system, through which the data tables store a column's
// type and QFETCH checks it. The macro specialises a Qt template, so it has to stand at global
// scope, before the anonymous namespace.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Verbosity)

namespace {

// Turns a row's arguments into the form parse() takes. The program's name is not among them,
// unlike in the argc/argv form. toStdString() writes UTF-8, so no row can hold bytes that are
// invalid text; bytesStayBytes() uses plain char arrays for those.
std::vector<std::string> bytes(const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    return args;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once for each row
// found there, so the two names must change together. The tests keep no members: what one row
// parses cannot reach the next.
class tst_commandline final : public QObject {
    Q_OBJECT

private slots:
    // A row must give its values in the order of the columns and with their exact types. A plain
    // string literal is stored as a QString, which is why "" fits the path column.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        // Filled by rows that open the window with a path; the rows for the other actions expect
        // it to stay empty, even where lists were given.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<bool>("noGui");

        const QStringList none;
        // No arguments at all is no error: the window opens with an empty path.
        QTest::newRow("nothing") << none << Action::OpenWindow << "" << none << false;
        QTest::newRow("a file") << QStringList{"/tmp/a.iso"} << Action::OpenWindow << "/tmp/a.iso" << none << false;
        // The words are joined again with one blank: "/tmp/my" and "file.iso" give "/tmp/my
        // file.iso". The parser sees the words alone, so it cannot tell one blank from several in
        // the original name.
        QTest::newRow("a name with blanks, split by the shell")
            << QStringList{"/tmp/my", "file.iso"} << Action::OpenWindow << "/tmp/my file.iso" << none << false;
        // The first argument decides. "a" is no option, so everything after it is text of the
        // path, and --check neither changes the action nor fills the lists.
        QTest::newRow("an option after a path is part of the path")
            << QStringList{"a", "--check", "b"} << Action::OpenWindow << "a --check b" << none << false;
        // Compare the row with --quick further down: an unknown option is an error once a known
        // one came first, but in first place it is the start of a path.
        QTest::newRow("an unknown first option is a path, as before")
            << QStringList{"-style", "x"} << Action::OpenWindow << "-style x" << none << false;
        QTest::newRow("a file named like an option, through ./")
            << QStringList{"./--check"} << Action::OpenWindow << "./--check" << none << false;
        // The "--" itself is dropped and does not become part of the path; what follows is joined
        // as usual, so "--", "-x", "y" gives "-x y".
        QTest::newRow("a file named like an option, after --")
            << QStringList{"--", "--check"} << Action::OpenWindow << "--check" << none << false;
        QTest::newRow("-- then a name with blanks")
            << QStringList{"--", "-x", "y"} << Action::OpenWindow << "-x y" << none << false;
        QTest::newRow("check one list") << QStringList{"--check", "MD5SUMS"} << Action::CheckLists << ""
                                        << QStringList{"MD5SUMS"} << false;
        QTest::newRow("-c is --check") << QStringList{"-c", "MD5SUMS"} << Action::CheckLists << ""
                                       << QStringList{"MD5SUMS"} << false;
        // --no-gui is known, so it may come before -c without being read as a path. The lists are
        // not joined as a path's words are: they stay two entries, in the order given.
        QTest::newRow("-c with several lists, without a window")
            << QStringList{"--no-gui", "-c", "a.md5", "b.md5"} << Action::CheckLists << ""
            << QStringList{"a.md5", "b.md5"} << true;
        QTest::newRow("-c after a path is part of the path")
            << QStringList{"a", "-c", "b"} << Action::OpenWindow << "a -c b" << none << false;
        // Options are still recognised after the lists, so --no-gui sets its flag here and does
        // not become a third list.
        QTest::newRow("check several lists without a window")
            << QStringList{"--check", "a.md5", "b.sha256", "--no-gui"} << Action::CheckLists << ""
            << QStringList{"a.md5", "b.sha256"} << true;
        QTest::newRow("--no-gui first") << QStringList{"--no-gui", "--check", "L"} << Action::CheckLists << ""
                                        << QStringList{"L"} << true;
        // After "--" even --help is a name. Without the separator help would win, as a row below
        // shows.
        QTest::newRow("a list named like an option, after --")
            << QStringList{"--check", "--", "--help"} << Action::CheckLists << "" << QStringList{"--help"} << false;
        // A lone dash counts as a list's name, not as an unknown option, and needs no "--" before
        // it.
        QTest::newRow("a list named -") << QStringList{"--check", "-"} << Action::CheckLists << "" << QStringList{"-"}
                                        << false;
        QTest::newRow("help") << QStringList{"--help"} << Action::ShowHelp << "" << none << false;
        QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << "" << none << false;
        // Help also discards what was collected before it: L was given, yet the lists are expected
        // empty.
        QTest::newRow("help wins over the rest")
            << QStringList{"--check", "L", "--help"} << Action::ShowHelp << "" << none << false;
        QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << "" << none << false;
        // A known option in first place rules out the reading as a path, so --no-gui with nothing
        // to do is an error and not a window for a file called "--no-gui".
        QTest::newRow("--no-gui without --check")
            << QStringList{"--no-gui"} << Action::UsageError << "" << none << false;
        QTest::newRow("--no-gui with a list but no --check")
            << QStringList{"--no-gui", "L"} << Action::UsageError << "" << none << false;
        QTest::newRow("--check without a list") << QStringList{"--check"} << Action::UsageError << "" << none << false;
        // An option does not count as a list, so --check still lacks one here.
        QTest::newRow("--check --no-gui without a list")
            << QStringList{"--check", "--no-gui"} << Action::UsageError << "" << none << false;
        // noGui is expected true although --no-gui was not given: --quiet switches it on by
        // itself.
        QTest::newRow("md5sum's --quiet after a list: the report on the terminal")
            << QStringList{"--check", "L", "--quiet"} << Action::CheckLists << "" << QStringList{"L"} << true;
        QTest::newRow("an unknown option after a known one")
            << QStringList{"--check", "L", "--quick"} << Action::UsageError << "" << none << false;
        // --status is a known option, so L is not taken for a path to open; without --check the
        // whole line is refused.
        QTest::newRow("md5sum's options without --check")
            << QStringList{"--status", "L"} << Action::UsageError << "" << none << false;
        QTest::newRow("md5sum's option alone") << QStringList{"--strict"} << Action::UsageError << "" << none << false;
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, path);
        QFETCH(QStringList, lists);
        QFETCH(bool, noGui);
        const CommandLine line = CommandLine::parse(bytes(arguments));
        QCOMPARE(line.action, action);
        QCOMPARE(QString::fromStdString(line.path), path);
        // Converted back to the type of the column, so that QCOMPARE can set the two side by side.
        // Order and number of the lists count as well as their names.
        QStringList gotLists;
        for (const std::string& list : line.lists)
            gotLists << QString::fromStdString(list);
        QCOMPARE(gotLists, lists);
        QCOMPARE(line.noGui, noGui);
        // Holds in both directions: a usage error must carry words, and a line that parsed must
        // carry none. The words themselves are compared in the tests below.
        QCOMPARE(line.error.empty(), action != Action::UsageError);
    }

    // md5sum -c's options, anywhere after the first: of --quiet, --status and --warn the last one holds, as in
    // md5sum; each sends the report to the terminal.
    void reportOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Verbosity>("verbosity");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("ignoreMissing");
        // --no-gui is here because reportOptions() demands noGui in every row, and a bare "-c L"
        // leaves it false. The other rows get it from their report options.
        QTest::newRow("none") << QStringList{"-c", "L", "--no-gui"} << Verbosity::Normal << false << false;
        QTest::newRow("--quiet") << QStringList{"-c", "L", "--quiet"} << Verbosity::Quiet << false << false;
        // A report option may even come before -c: it is known, so the line is read as options,
        // and the check for --check has to wait until all arguments are seen.
        QTest::newRow("--status first") << QStringList{"--status", "-c", "L"} << Verbosity::Status << false << false;
        QTest::newRow("-w") << QStringList{"-c", "-w", "L"} << Verbosity::Warn << false << false;
        QTest::newRow("--warn then --quiet")
            << QStringList{"-c", "L", "--warn", "--quiet"} << Verbosity::Quiet << false << false;
        // No option outranks another, only the position counts: with all three given, --warn wins
        // because it is last. In the row above, --quiet wins over --warn for the same reason.
        QTest::newRow("--quiet then --status then --warn")
            << QStringList{"-c", "--quiet", "--status", "--warn", "L"} << Verbosity::Warn << false << false;
        // --strict and --ignore-missing are flags of their own: they add up, and neither touches
        // the verbosity that --status set between them.
        QTest::newRow("--strict and --ignore-missing with --status")
            << QStringList{"-c", "L", "--strict", "--status", "--ignore-missing"} << Verbosity::Status << true << true;
        // --ignore-missing stands before the "--" and counts; --strict stands after it and is the
        // one list, so strict stays false.
        QTest::newRow("a list named like an option, after --")
            << QStringList{"-c", "--ignore-missing", "--", "--strict"} << Verbosity::Normal << false << true;
    }
    void reportOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(Verbosity, verbosity);
        QFETCH(bool, strict);
        QFETCH(bool, ignoreMissing);
        const CommandLine line = CommandLine::parse(bytes(arguments));
        QCOMPARE(line.action, Action::CheckLists);
        QVERIFY(line.noGui);
        QCOMPARE(line.report.verbosity, verbosity);
        QCOMPARE(line.report.strict, strict);
        QCOMPARE(line.report.ignoreMissing, ignoreMissing);
        // Every row names exactly one list. A count of 0 or 2 would mean that an option was taken
        // for a list or a list for an option.
        QCOMPARE(line.lists.size(), std::size_t(1));
    }

    // The usage names the options; an option that needs --check says so.
    void usageAndErrors() {
        const QString usage = QString::fromStdString(CommandLine::usage("ferrow-md5"));
        // The blank at the end of "--sign " matters: without it, the text "--sign=detached" alone
        // would satisfy the search. The option is also the failure message, so a failing run names
        // the one that is absent.
        for (const char* option : {"-c, --check", "--quiet", "--status", "-w, --warn", "--strict", "--ignore-missing",
                                   "--create PATH", "--algorithm NAME", "--tag", "--sidecars", "--output LIST",
                                   "--force", "--sign ", "--sign=detached", "--local-user KEY"})
            QVERIFY2(usage.contains(QLatin1String(option)), option);
        QCOMPARE(CommandLine::parse(bytes({"--status", "L"})).error, std::string("--status goes with --check"));
        // The message uses the long name, --warn, even though -w was typed.
        QCOMPARE(CommandLine::parse(bytes({"-w", "L"})).error, std::string("--warn goes with --check"));
        QCOMPARE(CommandLine::parse(bytes({"--check", "L", "--quick"})).error, std::string("unknown option: --quick"));
    }

    // --create and its options; each row gives the arguments and what they make, or the error's words.
    void create_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: a CreateList
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("algorithm");
        // Held as an int, so ListMaker::Format needs no meta-type declaration like the two at the
        // top; create() casts the parsed value the same way.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("force");
        const int gnu = int(ListMaker::Format::Gnu), tag = int(ListMaker::Format::Tag),
                  sidecars = int(ListMaker::Format::Sidecars);
        // What --create assumes when told nothing: SHA-256, the Gnu format, no output name and no
        // overwriting flag.
        QTest::newRow("the defaults") << QStringList{"--create", ".", "--no-gui"} << "" << QStringList{"."} << "sha256"
                                      << gnu << "" << false;
        // Both paths are kept, and the words after --algorithm and --output are used up as values
        // and do not join them. "MD5" is accepted in capitals and compared by its key, "md5".
        QTest::newRow("every option, values after a blank")
            << QStringList{"--create", "a", "b", "--algorithm", "MD5", "--tag", "--output", "L", "--force", "--no-gui"}
            << "" << QStringList{"a", "b"} << "md5" << tag << "L" << true;
        // The first argument is recognised as a known option although a value is attached to it;
        // otherwise this whole line would become a path.
        QTest::newRow("values after =, options first")
            << QStringList{"--algorithm=sha512", "--no-gui", "--create", "--output=x/SHA512SUMS", "d"} << ""
            << QStringList{"d"} << "sha512" << gnu << "x/SHA512SUMS" << false;
        QTest::newRow("sidecars") << QStringList{"--create", "--sidecars", "f", "--no-gui"} << "" << QStringList{"f"}
                                  << "sha256" << sidecars << "" << false;
        QTest::newRow("a path named like an option, after --")
            << QStringList{"--create", "--no-gui", "--", "--tag"} << "" << QStringList{"--tag"} << "sha256" << gnu << ""
            << false;
        // From here on the rows expect an error. create() returns before it fetches the later
        // columns, so their empty values and the 0 are fillers, not expectations.
        QTest::newRow("no window yet") << QStringList{"--create", "."}
                                       << "--create needs --no-gui: the window that makes lists is not there yet"
                                       << QStringList{} << "" << 0 << "" << false;
        QTest::newRow("nothing to list") << QStringList{"--create", "--no-gui"} << "--create needs a file or a folder"
                                         << QStringList{} << "" << 0 << "" << false;
        QTest::newRow("an unknown algorithm")
            << QStringList{"--create", ".", "--algorithm", "crc32", "--no-gui"}
            << "unknown algorithm: crc32 (known: md5, sha1, sha224, sha256, sha384, sha512)" << QStringList{} << "" << 0
            << "" << false;
        // --output is the last argument, so there is no word left to take as its value.
        QTest::newRow("a value missing") << QStringList{"--create", ".", "--no-gui", "--output"}
                                         << "--output needs a value" << QStringList{} << "" << 0 << "" << false;
        QTest::newRow("tag and sidecars")
            << QStringList{"--create", ".", "--tag", "--sidecars", "--no-gui"}
            << "--tag and --sidecars do not go together" << QStringList{} << "" << 0 << "" << false;
        QTest::newRow("sidecars and an output")
            << QStringList{"--create", ".", "--sidecars", "--output", "L", "--no-gui"}
            << "--output does not go with --sidecars: each file gets a list of its own" << QStringList{} << "" << 0
            << "" << false;
        QTest::newRow("check and create")
            << QStringList{"--check", "L", "--create", ".", "--no-gui"} << "--check and --create do not go together"
            << QStringList{} << "" << 0 << "" << false;
        // --no-gui is absent, yet the complaint is about --force: the demand for --no-gui belongs
        // to --create and does not arise with --check.
        QTest::newRow("a create option with --check")
            << QStringList{"--check", "L", "--force"} << "--force goes with --create" << QStringList{} << "" << 0 << ""
            << false;
        QTest::newRow("a check option with --create")
            << QStringList{"--create", ".", "--quiet", "--no-gui"} << "--quiet goes with --check" << QStringList{} << ""
            << 0 << "" << false;
    }
    void create() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CommandLine line = CommandLine::parse(bytes(arguments));
        // A row with error words ends here: the action and the exact message are all that is
        // promised for a refused line.
        if (!error.isEmpty()) {
            QCOMPARE(line.action, Action::UsageError);
            QCOMPARE(QString::fromStdString(line.error), error);
            return;
        }
        QFETCH(QStringList, paths);
        QFETCH(QString, algorithm);
        QFETCH(int, format);
        QFETCH(QString, output);
        QFETCH(bool, force);
        QCOMPARE(line.action, Action::CreateList);
        // The paths to list arrive in the same field as the lists to check; the action tells which
        // of the two it holds.
        QCOMPARE(line.lists, bytes(paths));
        QCOMPARE(QString::fromUtf8(Algorithms::key(line.algorithm)), algorithm);
        QCOMPARE(int(line.format), format);
        QCOMPARE(QString::fromStdString(line.output), output);
        QCOMPARE(line.force, force);
        QVERIFY(line.noGui);
    }

    // --sign, --sign=detached and --local-user with --create: the kind of signature and the key, or the
    // error's words.
    void sign_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: a CreateList
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("key");
        using Sign = CommandLine::Sign;
        // As with the formats, the kinds travel as ints. Error rows put a plain 0 there, which
        // sign() does not read.
        const int none = int(Sign::None), clear = int(Sign::Clear), detached = int(Sign::Detached);
        QTest::newRow("unsigned") << QStringList{"--create", ".", "--no-gui"} << "" << none << "";
        QTest::newRow("clear, to the standard output")
            << QStringList{"--create", ".", "--sign", "--no-gui"} << "" << clear << "";
        QTest::newRow("clear, the key after a blank")
            << QStringList{"--create", ".", "--sign",  "--local-user", "release@example.org",
                           "--output", "L", "--no-gui"}
            << "" << clear << "release@example.org";
        QTest::newRow("detached, the key after =") << QStringList{"--local-user=0123456789ABCDEF",
                                                                  "--create",
                                                                  ".",
                                                                  "--sign=detached",
                                                                  "--output=L",
                                                                  "--no-gui"}
                                                   << "" << detached << "0123456789ABCDEF";
        // A kind can be attached with = alone. Here "detached" stays a separate word and serves as
        // the path, without which --create would be refused; the signature stays Clear.
        QTest::newRow("--sign takes no value after a blank")
            << QStringList{"--create", "--sign", "detached", "--output", "L", "--no-gui"} << "" << clear << "";
        // A clear signature can go to the standard output, as the second row shows, but a detached
        // one is a file beside the list and so needs the list to have a name.
        QTest::newRow("detached to the standard output")
            << QStringList{"--create", ".", "--sign=detached", "--no-gui"}
            << "--sign=detached needs --output: the signature is written beside the list" << 0 << "";
        QTest::newRow("an unknown kind")
            << QStringList{"--create", ".", "--sign=inline", "--output", "L", "--no-gui"}
            << "unknown kind of signature: inline (--sign signs the list inside, --sign=detached beside it)" << 0 << "";
        QTest::newRow("signed sidecars") << QStringList{"--create", ".", "--sidecars", "--sign", "--no-gui"}
                                         << "--sign does not go with --sidecars" << 0 << "";
        QTest::newRow("a key without --sign") << QStringList{"--create", ".", "--local-user", "K", "--no-gui"}
                                              << "--local-user goes with --sign" << 0 << "";
        QTest::newRow("a key missing") << QStringList{"--create", ".", "--sign", "--no-gui", "--local-user"}
                                       << "--local-user needs a value" << 0 << "";
        // An empty value after = is treated like a missing one and gets the same message, so an
        // empty key does not pass for "no key chosen".
        QTest::newRow("an empty key") << QStringList{"--create", ".", "--sign", "--local-user=", "--no-gui"}
                                      << "--local-user needs a value" << 0 << "";
        QTest::newRow("signing with --check")
            << QStringList{"--check", "L", "--sign"} << "--sign goes with --create" << 0 << "";
    }
    void sign() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CommandLine line = CommandLine::parse(bytes(arguments));
        if (!error.isEmpty()) {
            QCOMPARE(line.action, Action::UsageError);
            QCOMPARE(QString::fromStdString(line.error), error);
            return;
        }
        QFETCH(int, sign);
        QFETCH(QString, key);
        QCOMPARE(line.action, Action::CreateList);
        QCOMPARE(int(line.sign), sign);
        QCOMPARE(QString::fromStdString(line.localUser), key);
    }

    // Why a path given at start-up cannot be read, in the system's words; nothing for a file that can be.
    void unreadablePath_data() {
        // The name is relative to the tree that unreadablePath() builds, so the rows must match
        // the entries made there: a.bin, folder and pipe.
        QTest::addColumn<QString>("name"); // in a folder of the test's; empty: no path at all
        QTest::addColumn<QString>("why");
        QTest::newRow("a file") << "a.bin"
                                << "";
        QTest::newRow("missing") << "gone.bin"
                                 << "No such file or directory";
        QTest::newRow("a folder") << "folder"
                                  << "Is a directory";
        // a.bin exists but is a file, so the system refuses to look below it; that is a different
        // answer from the one for a name that is merely absent.
        QTest::newRow("below a file") << "a.bin/x"
                                      << "Not a directory";
        // A pipe is no failure for the system, so these words are not one of its messages. An
        // ordinary open for reading would wait for a writer and hang the test, hence the
        // expectation of a prompt refusal.
        QTest::newRow("a pipe") << "pipe"
                                << "not a regular file";
        QTest::newRow("no path") << ""
                                 << "";
    }
    void unreadablePath() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        const FileTree tree(FileTree::Files{{"a.bin", "x"}, {"folder/", {}}});
        // Made by hand after the tree, which holds files and folders. mkfifo() returns 0 on
        // success, and a failure here stops the row before its result could mislead.
        QCOMPARE(::mkfifo(QFile::encodeName(tree.filePath("pipe")).constData(), 0600), 0);
        // An empty name must reach the function as an empty path, so it bypasses filePath(). Other
        // names go through encodeName(), which gives the bytes the file system uses.
        const std::string path = name.isEmpty() ? std::string() : QFile::encodeName(tree.filePath(name)).toStdString();
        QCOMPARE(QString::fromStdString(unreadableBecause(path)), why);
    }

    // The arguments stay bytes: a name that is no valid text still names its file.
    void bytesStayBytes() {
        // \xe9 followed by a dot is not valid UTF-8, so a detour through QString would replace the
        // byte. A hex escape swallows every hex digit after it; the dot ends it here, but a letter
        // such as "e" would not. The count of 3 includes the program's name, which must not show
        // up in the path.
        const char* argv[] = {"ferrow-md5", "caf\xe9.iso", "x"};
        QCOMPARE(CommandLine::parse(3, argv).path, std::string("caf\xe9.iso x"));
        // The same for a list's name, which takes another way through the parser than a path: it
        // is stored as an entry and not joined.
        const char* check[] = {"ferrow-md5", "--check", "\xff.md5"};
        QCOMPARE(CommandLine::parse(3, check).lists, std::vector<std::string>{"\xff.md5"});
    }
};

// Runs the tests without an application object, since nothing here needs an event loop or a
// window. The .moc include must follow, because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_APPLESS_MAIN(tst_commandline)
#include "tst_commandline.moc"

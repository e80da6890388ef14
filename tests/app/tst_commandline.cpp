// The command line: one path unless it starts with an option the program knows.
#include "app/CommandLine.h"

#include <QtTest>

using Action = CommandLine::Action;
// Lets Action travel inside a QVariant, which the test table needs to store it in a column and
// QFETCH needs to read it back.
Q_DECLARE_METATYPE(Action)

class tst_commandline final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before parse() and then runs parse() once per row. Each row must stream
    // its values in the order and with the types of the columns below, and the column names must
    // match the QFETCH names.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<bool>("noGui");

        const QStringList none;
        QTest::newRow("nothing") << none << Action::OpenWindow << "" << none << false;
        QTest::newRow("a file") << QStringList{"/tmp/a.iso"} << Action::OpenWindow << "/tmp/a.iso" << none << false;
        // The pieces are joined again with one blank: "/tmp/my" and "file.iso" give "/tmp/my
        // file.iso".
        QTest::newRow("a name with blanks, split by the shell")
            << QStringList{"/tmp/my", "file.iso"} << Action::OpenWindow << "/tmp/my file.iso" << none << false;
        // The first argument settles the mode. Since "a" is no option, the later --check is joined
        // in as plain text instead of starting a check.
        QTest::newRow("an option after a path is part of the path")
            << QStringList{"a", "--check", "b"} << Action::OpenWindow << "a --check b" << none << false;
        QTest::newRow("an unknown first option is a path, as before")
            << QStringList{"-style", "x"} << Action::OpenWindow << "-style x" << none << false;
        QTest::newRow("a file named like an option, through ./")
            << QStringList{"./--check"} << Action::OpenWindow << "./--check" << none << false;
        // A leading -- is dropped and what follows is taken literally, so --check becomes the path
        // and the action stays OpenWindow.
        QTest::newRow("a file named like an option, after --")
            << QStringList{"--", "--check"} << Action::OpenWindow << "--check" << none << false;
        QTest::newRow("-- then a name with blanks")
            << QStringList{"--", "-x", "y"} << Action::OpenWindow << "-x y" << none << false;
        QTest::newRow("check one list") << QStringList{"--check", "MD5SUMS"} << Action::CheckLists << ""
                                        << QStringList{"MD5SUMS"} << false;
        // --no-gui may follow the lists. It sets the flag and must not show up among the list
        // names.
        QTest::newRow("check several lists without a window")
            << QStringList{"--check", "a.md5", "b.sha256", "--no-gui"} << Action::CheckLists << ""
            << QStringList{"a.md5", "b.sha256"} << true;
        QTest::newRow("--no-gui first") << QStringList{"--no-gui", "--check", "L"} << Action::CheckLists << ""
                                        << QStringList{"L"} << true;
        QTest::newRow("a list named like an option, after --")
            << QStringList{"--check", "--", "--help"} << Action::CheckLists << "" << QStringList{"--help"} << false;
        // A lone dash counts as a list name, not as an unknown option.
        QTest::newRow("a list named -") << QStringList{"--check", "-"} << Action::CheckLists << "" << QStringList{"-"}
                                        << false;
        QTest::newRow("help") << QStringList{"--help"} << Action::ShowHelp << "" << none << false;
        QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << "" << none << false;
        // The list seen before --help is not reported: the expected lists are empty, just as for
        // --help alone.
        QTest::newRow("help wins over the rest")
            << QStringList{"--check", "L", "--help"} << Action::ShowHelp << "" << none << false;
        QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << "" << none << false;
        // A usage error leaves the other fields at their defaults, so noGui is expected to be
        // false even though the option was given.
        QTest::newRow("--no-gui without --check")
            << QStringList{"--no-gui"} << Action::UsageError << "" << none << false;
        QTest::newRow("--no-gui with a list but no --check")
            << QStringList{"--no-gui", "L"} << Action::UsageError << "" << none << false;
        QTest::newRow("--check without a list") << QStringList{"--check"} << Action::UsageError << "" << none << false;
        QTest::newRow("--check --no-gui without a list")
            << QStringList{"--check", "--no-gui"} << Action::UsageError << "" << none << false;
        QTest::newRow("an unknown option after a known one")
            << QStringList{"--check", "L", "--quiet"} << Action::UsageError << "" << none << false;
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, path);
        QFETCH(QStringList, lists);
        QFETCH(bool, noGui);
        std::vector<std::string> args;
        // toStdString() encodes as UTF-8 and fromStdString() below decodes it, so the rows survive
        // the round trip. Bytes that are not valid UTF-8 would not, which is why bytesStayBytes()
        // goes without QString.
        for (const QString& argument : arguments)
            args.push_back(argument.toStdString());
        const CommandLine line = CommandLine::parse(args);
        QCOMPARE(line.action, action);
        QCOMPARE(QString::fromStdString(line.path), path);
        QStringList gotLists;
        for (const std::string& list : line.lists)
            gotLists << QString::fromStdString(list);
        QCOMPARE(gotLists, lists);
        QCOMPARE(line.noGui, noGui);
        // The error text must be present for UsageError and empty for every other action, so both
        // directions are checked in each row.
        QCOMPARE(line.error.empty(), action != Action::UsageError);
    }

    // The arguments stay bytes: a name that is no valid text still names its file.
    void bytesStayBytes() {
        // A lone 0xE9 byte is not valid UTF-8, so a detour through QString would change it. The
        // count of 3 includes the program name, which must not end up in the path.
        const char* argv[] = {"ferrow-md5", "caf\xe9.iso", "x"};
        QCOMPARE(CommandLine::parse(3, argv).path, std::string("caf\xe9.iso x"));
        const char* check[] = {"ferrow-md5", "--check", "\xff.md5"};
        QCOMPARE(CommandLine::parse(3, check).lists, std::vector<std::string>{"\xff.md5"});
    }
};

// No application object is created, as parsing needs none. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_commandline)
#include "tst_commandline.moc"

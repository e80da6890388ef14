// The window of one checksum list, driven as a person would: results in list order, the summary, the
// "problems only" filter, the report copied and saved through scripted dialogs, sorting once done, and
// Cancel.
#include "app/listwindows/ListCheckWindow.h"
#include "app/listwindows/ListWindows.h"
#include "checksum/lists/ListNames.h"
#include "platform/Services.h"
#include "tests/support/FakeFileSource.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <utility>

#include <sys/resource.h>

namespace {

std::string md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toStdString();
}

QStringList column(QAbstractItemModel* model, int column) {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A pool of one thread that a task of the test holds until release(): work given to it waits meanwhile.
class HeldPool final {
public:
    QThreadPool pool;

    HeldPool() {
        pool.setMaxThreadCount(1);
        pool.start([this] {
            m_started.release();
            m_gate.acquire();
        });
        m_started.acquire();
    }
    ~HeldPool() {
        release();
        pool.waitForDone();
    }
    void release() {
        if (!std::exchange(m_released, true))
            m_gate.release();
    }

private:
    QSemaphore m_started;
    QSemaphore m_gate;
    bool m_released = false;
};

} // namespace

class tst_listcheckwindow final : public QObject {
    Q_OBJECT

    FormFixture m_fx; // the windows' services: scripted dialogs and boxes, a clipboard that records
    QThreadPool m_pool;

    Services services() { return m_fx.services(m_pool); }
    Services services(QThreadPool& pool) { return m_fx.services(pool); }

    // What checkedWindow()'s report says.
    static constexpr char checkedReport[] = "good.iso: OK\n"
                                            "bad.iso: FAILED\n"
                                            "gone.iso: FAILED open or read\n";
    // The window of dir's release.md5, its check done: a good, a changed and a missing file.
    std::unique_ptr<ListCheckWindow> checkedWindow(const FileTree& dir) {
        dir.write("good.iso", "good\n");
        dir.write("bad.iso", "changed\n");
        const std::vector<ListEntry> entries{{"good.iso", md5("good\n"), Algorithm::Md5, 1},
                                             {"bad.iso", md5("bad\n"), Algorithm::Md5, 2},
                                             {"gone.iso", md5("gone\n"), Algorithm::Md5, 3}};
        auto window = std::make_unique<ListCheckWindow>(QFile::encodeName(dir.filePath("release.md5")).toStdString(),
                                                        entries, services());
        QSignalSpy finished(window.get(), &ListCheckWindow::finished);
        if (!finished.wait(30000) && finished.count() == 0)
            return nullptr;
        return window;
    }

private slots:
    void init() { m_fx.reset(); }
    void cleanupTestCase() { QVERIFY(m_pool.waitForDone(30000)); }

    void checksAList() {
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("b good.iso", "good\n");
        dir.write("a bad.iso", "changed\n");
        dir.write("c big.bin", QByteArray(3 << 20, 'x'));
        std::vector<ListEntry> entries{{"b good.iso", md5("good\n"), Algorithm::Md5, 1},
                                       {"a bad.iso", md5("bad\n"), Algorithm::Md5, 2},
                                       {"gone.iso", md5("gone\n"), Algorithm::Md5, 3},
                                       {"c big.bin", md5(QByteArray(3 << 20, 'x')), Algorithm::Md5, 4}};
        ListCheckWindow window(QFile::encodeName(dir.filePath("release.md5")).toStdString(), entries, services());
        QCOMPARE(window.windowTitle(), QStringLiteral("release.md5 \u2014 ") + dir.path());
        window.show();
        QSignalSpy finished(&window, &ListCheckWindow::finished);
        QVERIFY(finished.wait(30000) || finished.count() == 1);

        auto* view = window.findChild<QTableView*>("results");
        QVERIFY(view);
        QAbstractItemModel* shown = view->model();
        QCOMPARE(column(shown, ListCheckModel::NameColumn),
                 (QStringList{"b good.iso", "a bad.iso", "gone.iso", "c big.bin"}));
        QCOMPARE(column(shown, ListCheckModel::ResultColumn), (QStringList{"OK", "FAILED (differs)", "missing", "OK"}));
        QCOMPARE(column(shown, ListCheckModel::AlgorithmColumn), (QStringList{"MD5", "MD5", "MD5", "MD5"}));
        QTRY_COMPARE(shown->index(3, ListCheckModel::SizeColumn).data(ListCheckModel::SortRole).toLongLong(),
                     qint64(3 << 20));
        QCOMPARE(window.findChild<QLabel*>("summary")->text(), QStringLiteral("2 OK \u00b7 1 failed \u00b7 1 missing"));
        QVERIFY(!window.findChild<QPushButton*>("cancel")->isEnabled());

        // Problems only: the failed and the missing entry.
        QTest::mouseClick(window.findChild<QCheckBox*>("problemsOnly"), Qt::LeftButton);
        QCOMPARE(column(shown, ListCheckModel::NameColumn), (QStringList{"a bad.iso", "gone.iso"}));

        // Sorted by name once the check is done; the report keeps the list's order whatever the view shows.
        QVERIFY(view->isSortingEnabled());
        view->sortByColumn(ListCheckModel::NameColumn, Qt::AscendingOrder);
        QCOMPARE(column(shown, ListCheckModel::NameColumn), (QStringList{"a bad.iso", "gone.iso"}));
        const QByteArray report = "b good.iso: OK\n"
                                  "a bad.iso: FAILED\n"
                                  "gone.iso: FAILED open or read\n"
                                  "c big.bin: OK\n";
        QCOMPARE(window.report(), report);
        m_fx.messages.answers << 1; // "problems only" is ticked: the whole report
        QTest::mouseClick(window.findChild<QPushButton*>("copyReport"), Qt::LeftButton);
        QCOMPARE(m_fx.clipboardWriter.texts, QStringList{QString::fromLatin1(report)});
        const QString saved = dir.filePath("report.txt");
        QVERIFY(window.saveReport(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), report);
    }

    // Lists of one name in several folders: each window's title names its folder, in full.
    void title_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("title");
        const QString here = QDir::currentPath();
        QTest::newRow("in a folder") << "/releases/1.0/SHA256SUMS"
                                     << "SHA256SUMS \u2014 /releases/1.0";
        QTest::newRow("another folder") << "/releases/1.1/SHA256SUMS"
                                        << "SHA256SUMS \u2014 /releases/1.1";
        QTest::newRow("the root") << "/SHA256SUMS"
                                  << "SHA256SUMS \u2014 /";
        QTest::newRow("no folder given") << "SHA256SUMS"
                                         << "SHA256SUMS \u2014 " + here;
        QTest::newRow("relative") << "./sub/../rel/MD5SUMS"
                                  << "MD5SUMS \u2014 " + here + "/rel";
    }
    void title() {
        QFETCH(QString, list);
        QFETCH(QString, title);
        ListCheckWindow window(QFile::encodeName(list).toStdString(), std::vector<ListEntry>{}, services());
        QCOMPARE(window.windowTitle(), title);
    }

    // Save report suggests a name no rule of the program's would take for a checksum list, beside a file or
    // dropped: never the list's own, and never one with "checksum" in it.
    void reportName_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("SHA256SUMS") << "SHA256SUMS"
                                    << "report of SHA256SUMS.txt";
        QTest::newRow("MD5SUMS") << "MD5SUMS"
                                 << "report of MD5SUMS.txt";
        QTest::newRow("a sidecar") << "a.iso.md5"
                                   << "report of a.iso.md5.txt";
        QTest::newRow("a sidecar with sum") << "a.iso.sha512sum"
                                            << "report of a.iso.sha512sum.txt";
        QTest::newRow("a coreutils text") << "sha256sum.txt"
                                          << "report of sha256sum.txt.txt";
        QTest::newRow("CHECKSUM in capitals") << "Fedora-39-x86_64-CHECKSUM"
                                              << "report.txt";
        QTest::newRow("checksums.txt") << "release_checksums.txt"
                                       << "report.txt";
        QTest::newRow("checksum inside") << "my-checksum-list"
                                         << "report.txt";
    }
    void reportName() {
        QFETCH(QString, list);
        QFETCH(QString, suggested);
        QVERIFY(ListNames::isReadBeside(QFile::encodeName(list).toStdString())); // a list's name to begin with
        ListCheckWindow window(QFile::encodeName("/nowhere/" + list).toStdString(), std::vector<ListEntry>{},
                               services());
        QTest::mouseClick(window.findChild<QPushButton*>("saveReport"), Qt::LeftButton);
        QCOMPARE(m_fx.saveDialog.titles, QStringList{"Save report"});
        // In the list's folder.
        QCOMPARE(m_fx.saveDialog.suggested, QStringList{"/nowhere/" + suggested});
        // The widest of the three reaches holds the other two; each is asked all the same.
        const std::string name = QFile::encodeName(suggested).toStdString();
        QVERIFY(!ListNames::isReadBeside(name));
        QVERIFY(!ListNames::isDroppedList(name));
        QVERIFY(!ListNames::isMimeList(name));
    }

    // Save report through the dialog: the report is written whole, or, when it cannot be, the old file is
    // left as it was, no half-written one lies beside it, and a box says why.
    void saveReport_data() {
        QTest::addColumn<QString>("answer");   // the dialog's, in the list's folder; empty: cancelled
        QTest::addColumn<QByteArray>("there"); // at the answer's path before; null: nothing, "/": a folder
        QTest::addColumn<qint64>("room");      // the most a file may grow to while saving; -1: no bound
        QTest::addColumn<bool>("saved");
        const QByteArray older(100'000, 'o');
        QTest::newRow("saved") << "report.txt" << QByteArray() << qint64(-1) << true;
        QTest::newRow("over an older report") << "report.txt" << older << qint64(-1) << true;
        QTest::newRow("cancelled") << QString() << QByteArray() << qint64(-1) << false;
        QTest::newRow("a folder of that name") << "report.txt" << QByteArray("/") << qint64(-1) << false;
        QTest::newRow("in a folder that is not there") << "missing/report.txt" << QByteArray() << qint64(-1) << false;
        // The write itself fails part of the way (as on a full disk): the older report stays whole.
        QTest::newRow("the disk fills up") << "report.txt" << older << qint64(16) << false;
    }
    void saveReport() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, there);
        QFETCH(qint64, room);
        QFETCH(bool, saved);
        FileTree dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<ListCheckWindow> window = checkedWindow(dir);
        QVERIFY(window);
        if (there == "/")
            dir.makeFolder(answer);
        else if (!there.isNull())
            dir.write(answer, there);
        const auto entries = [&dir] {
            return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList before = entries();
        if (!answer.isEmpty())
            m_fx.saveDialog.answers << dir.filePath(answer);

        {
            // A bound on the size of files this process writes makes the write fail with EFBIG, not a signal.
            rlimit unbounded{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &unbounded), 0);
            const auto restore = qScopeGuard([unbounded] {
                setrlimit(RLIMIT_FSIZE, &unbounded);
                std::signal(SIGXFSZ, SIG_DFL);
            });
            if (room >= 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit bound{rlim_t(room), unbounded.rlim_max};
                QCOMPARE(setrlimit(RLIMIT_FSIZE, &bound), 0);
            }
            QTest::mouseClick(window->findChild<QPushButton*>("saveReport"), Qt::LeftButton);
        }
        QCOMPARE(m_fx.saveDialog.suggested, QStringList{dir.filePath("report of release.md5.txt")});
        const QFileInfo target(dir.filePath(answer));
        if (saved) {
            QVERIFY(m_fx.messages.shown.isEmpty());
            QFile file(target.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), checkedReport);
            QCOMPARE(entries(), QStringList(before)
                                    << (there.isNull() ? QStringList{target.fileName()} : QStringList()));
            return;
        }
        // Nothing new in the folder, nothing changed there.
        QCOMPARE(entries(), before);
        if (there == "/") {
            QVERIFY(target.isDir());
        } else if (!there.isNull()) {
            QFile file(target.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), there);
        }
        if (answer.isEmpty()) {
            QVERIFY(m_fx.messages.shown.isEmpty());
            return;
        }
        QCOMPARE(m_fx.messages.shown.size(), 1);
        const ScriptedMessageDialog::Shown& box = m_fx.messages.shown.first();
        QVERIFY(!box.question);
        QCOMPARE(box.title, window->windowTitle());
        QVERIFY2(box.text.startsWith("The report could not be saved: ") && box.text.size() > 32, qPrintable(box.text));
    }

    // Copy report puts the report on the clipboard; while only the problems are shown it asks first whether
    // to copy those or the whole report, and copies nothing when the question is cancelled.
    void copyReport_data() {
        QTest::addColumn<bool>("problemsOnly");
        QTest::addColumn<int>("answer"); // to the question, when there is one
        QTest::addColumn<QStringList>("copied");
        const QString whole = QString::fromLatin1(checkedReport);
        const QString problems = QStringLiteral("bad.iso: FAILED\ngone.iso: FAILED open or read\n");
        QTest::newRow("every file shown") << false << 0 << QStringList{whole};
        QTest::newRow("problems only: the problems") << true << 0 << QStringList{problems};
        QTest::newRow("problems only: the whole report") << true << 1 << QStringList{whole};
        QTest::newRow("problems only: cancelled") << true << int(MessageDialog::cancelled) << QStringList();
    }
    void copyReport() {
        QFETCH(bool, problemsOnly);
        QFETCH(int, answer);
        QFETCH(QStringList, copied);
        FileTree dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<ListCheckWindow> window = checkedWindow(dir);
        QVERIFY(window);
        window->findChild<QCheckBox*>("problemsOnly")->setChecked(problemsOnly);
        m_fx.messages.answers << answer;
        QTest::mouseClick(window->findChild<QPushButton*>("copyReport"), Qt::LeftButton);
        QCOMPARE(m_fx.clipboardWriter.texts, copied);
        if (!problemsOnly) {
            QVERIFY(m_fx.messages.shown.isEmpty());
            return;
        }
        QCOMPARE(m_fx.messages.shown.size(), 1);
        const ScriptedMessageDialog::Shown& box = m_fx.messages.shown.first();
        QVERIFY(box.question);
        QCOMPARE(box.title, window->windowTitle());
        QCOMPARE(box.text, QStringLiteral("Copy only the problems, or the whole report?"));
        QCOMPARE(box.choices, (QStringList{"&Problems only", "&Whole report"}));
    }

    // A file that changed while it was read and one whose name names another file once it was read: each
    // says which, and the report has both as files that could not be read.
    void changedAndReplacedFiles() {
        auto changed = std::make_shared<FakeFileControl>("changed");
        changed->changed = true;
        auto replaced = std::make_shared<FakeFileControl>("replaced");
        replaced->replaced = true;
        ListChecker::Options options;
        options.workers = 1;
        options.open = [changed, replaced](const std::string& path) {
            return std::make_unique<FakeFileSource>(path == "/nowhere/a.iso" ? changed : replaced);
        };
        const std::vector<ListEntry> entries{{"a.iso", md5("changed"), Algorithm::Md5, 1},
                                             {"b.iso", md5("replaced"), Algorithm::Md5, 2}};
        ListCheckWindow window("/nowhere/list.md5", entries, services(), options);
        QSignalSpy finished(&window, &ListCheckWindow::finished);
        window.show();
        QVERIFY(finished.wait(30000) || finished.count() == 1);
        QAbstractItemModel* shown = window.findChild<QTableView*>("results")->model();
        QCOMPARE(column(shown, ListCheckModel::ResultColumn),
                 (QStringList{"changed while read", "replaced while read"}));
        QCOMPARE(window.report(), QByteArray("a.iso: FAILED open or read\nb.iso: FAILED open or read\n"));
    }

    // Cancel while a file is being read: the window stops at once and says what was not checked.
    void cancel() {
        auto held = std::make_shared<FakeFileControl>(std::string(100'000, 'h'));
        held->holdFrom = 0;
        std::vector<ListEntry> entries;
        for (int i = 0; i < 50; ++i)
            entries.push_back({"f" + std::to_string(i), std::string(32, '0'), Algorithm::Md5, i + 1});
        ListChecker::Options options;
        options.workers = 1;
        options.open = [held](const std::string&) { return std::make_unique<FakeFileSource>(held); };
        ListCheckWindow window("/nowhere/list.md5", entries, services(), options);
        window.show();
        QVERIFY(held->waitForRead(0));
        QSignalSpy finished(&window, &ListCheckWindow::finished);
        QTest::mouseClick(window.findChild<QPushButton*>("cancel"), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!window.isRunning());
        QVERIFY(window.findChild<QLabel*>("summary")->text().endsWith(QStringLiteral("cancelled, 50 not checked")));
        QCOMPARE(window.report(), QByteArray());
        held->release(1000);
    }

    // A window closed while its check runs is freed at once, while the file being read still hangs; its
    // check ends there, and what it still finds goes nowhere. The program ends with the last window.
    void closedWindowsAreFreed() {
        auto held = std::make_shared<FakeFileControl>(std::string(100'000, 'h'));
        held->holdFrom = 0;
        // However the test ends, the pool must not be left waiting for the read.
        const auto unhold = qScopeGuard([held] { held->release(1000); });
        auto opens = std::make_shared<std::atomic<int>>(0);
        std::vector<ListEntry> entries;
        for (int i = 0; i < 50; ++i)
            entries.push_back({"f" + std::to_string(i), std::string(32, '0'), Algorithm::Md5, i + 1});
        ListChecker::Options options;
        options.workers = 1;
        options.open = [held, opens](const std::string&) {
            ++*opens;
            return std::make_unique<FakeFileSource>(held);
        };
        ListWindows windows(services());
        QPointer<ListCheckWindow> checking =
            windows.adopt(std::make_unique<ListCheckWindow>("/nowhere/list.md5", entries, services(), options));
        QPointer<ListCheckWindow> other = windows.adopt(
            std::make_unique<ListCheckWindow>("/nowhere/other.md5", std::vector<ListEntry>{}, services()));
        QVERIFY(held->waitForRead(0));

        QVERIFY(checking->close());
        QTRY_VERIFY(checking.isNull());
        QCOMPARE(windows.count(), std::size_t(1));
        QVERIFY(!held->isClosed()); // the read still hangs

        held->release(1000);
        QVERIFY(m_pool.waitForDone(30000));
        QVERIFY(held->isClosed());
        QCOMPARE(opens->load(), 1);

        // The event loop ends when the last window closes, as the program's does.
        QTimer::singleShot(0, other, &QWidget::close);
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        watchdog.start(30000);
        QApplication::exec();
        QVERIFY(!timedOut);
        QTRY_VERIFY(other.isNull());
        QCOMPARE(windows.count(), std::size_t(0));
    }

    // A dropped list is read on the pool: the call returns before the read, and the window, or the box that
    // says why there is none, comes once the list is read.
    void openInBackground_data() {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QByteArray>("content"); // a folder of that name when null
        QTest::addColumn<QString>("problem");    // a window when empty
        QTest::newRow("a list") << "release.md5" << QByteArray(FileTree::rightMd5) + "  right.iso\n" << QString();
        QTest::newRow("no entries") << "release.md5" << QByteArray("notes only\n")
                                    << "%1: no properly formatted checksum lines found";
        // A page saved under a sidecar's name, with a digest somewhere in it, is no sidecar.
        QTest::newRow("an HTML page") << "BROKEN.md5"
                                      << "<html>\n<body>\n" + QByteArray(FileTree::rightMd5) + "\n</body>\n</html>\n"
                                      << "%1: no properly formatted checksum lines found";
        QTest::newRow("a folder") << "release.md5" << QByteArray() << "%1 is not a file.";
    }
    void openInBackground() {
        QFETCH(QString, listName);
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("right.iso", FileTree::right);
        const QString list = dir.filePath(listName);
        if (content.isNull())
            dir.makeFolder(listName);
        else
            dir.write(listName, content);

        HeldPool held;
        ListWindows windows(services(held.pool));
        windows.openInBackground(QFile::encodeName(list).toStdString());
        // Nothing comes while the read waits for the pool, and the window's thread goes on meanwhile.
        QTest::qWait(50);
        QCOMPARE(windows.count(), std::size_t(0));
        QVERIFY(m_fx.messages.shown.isEmpty());

        held.release();
        if (problem.isEmpty()) {
            QTRY_COMPARE(windows.count(), std::size_t(1));
            const auto shown = QApplication::topLevelWidgets();
            const auto found = std::find_if(shown.begin(), shown.end(), [](QWidget* w) {
                return qobject_cast<ListCheckWindow*>(w) && w->isVisible();
            });
            QVERIFY(found != shown.end());
            auto* window = static_cast<ListCheckWindow*>(*found);
            QCOMPARE(window->windowTitle(), listName + QStringLiteral(" \u2014 ") + dir.path());
            QTRY_COMPARE(column(window->model(), ListCheckModel::ResultColumn), QStringList{"OK"});
            QVERIFY(m_fx.messages.shown.isEmpty());
        } else {
            QTRY_COMPARE(m_fx.messages.texts(), QStringList{problem.arg(list)});
            QVERIFY(!m_fx.messages.shown.first().question);
            QCOMPARE(windows.count(), std::size_t(0));
        }
    }

    // Lists asked for one after another each get their window, the first too.
    void everyListReadOpens() {
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("right.iso", FileTree::right);
        const QByteArray content = QByteArray(FileTree::rightMd5) + "  right.iso\n";
        const QString first = dir.write("first.md5", content);
        const QString second = dir.write("second.md5", content);

        HeldPool held;
        ListWindows windows(services(held.pool));
        windows.openInBackground(QFile::encodeName(first).toStdString());
        windows.openInBackground(QFile::encodeName(second).toStdString());
        held.release();
        QTRY_COMPARE(windows.count(), std::size_t(2));
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ListCheckWindow*>(w) && w->isVisible())
                titles << w->windowTitle();
        }
        titles.sort();
        const QString inFolder = QStringLiteral(" \u2014 ") + dir.path();
        QCOMPARE(titles, (QStringList{"first.md5" + inFolder, "second.md5" + inFolder}));
    }

    // A line in another algorithm than the list's name gives is a row not checked, saying why, among the
    // problems; the others are checked, and the summary is never green.
    void linesOfAnotherAlgorithm() {
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("right.iso", FileTree::right);
        dir.write("other.iso", FileTree::right);
        const QString list = dir.write("MD5SUMS", QByteArray(FileTree::rightMd5) + "  right.iso\n" +
                                                      FileTree::rightSha256 + "  other.iso\n");
        ListWindows windows(services());
        ListCheckWindow* window = windows.open(QFile::encodeName(list).toStdString());
        QVERIFY(window);
        QSignalSpy finished(window, &ListCheckWindow::finished);
        QVERIFY(finished.wait(30000) || finished.count() == 1);

        QAbstractItemModel* shown = window->findChild<QTableView*>("results")->model();
        QCOMPARE(column(shown, ListCheckModel::NameColumn), (QStringList{"right.iso", "other.iso"}));
        QCOMPARE(column(shown, ListCheckModel::AlgorithmColumn), (QStringList{"MD5", "SHA-256"}));
        QCOMPARE(column(shown, ListCheckModel::ResultColumn), (QStringList{"OK", "not checked: not MD5"}));
        QCOMPARE(
            shown->index(1, ListCheckModel::ResultColumn).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Line 2 holds a SHA-256 digest; the list's name says MD5, so the line is passed over."));
        const auto* summary = window->findChild<QLabel*>("summary");
        QCOMPARE(summary->text(), QStringLiteral("1 OK \u00b7 1 not checked"));
        QVERIFY(!summary->autoFillBackground());
        QTest::mouseClick(window->findChild<QCheckBox*>("problemsOnly"), Qt::LeftButton);
        QCOMPARE(column(shown, ListCheckModel::NameColumn), QStringList{"other.iso"});
        // The report is md5sum -c's, which prints nothing for such a line.
        QCOMPARE(window->report(), QByteArray("right.iso: OK\n"));
        window->close();
    }

    // The windows' owner going while lists are still being read: the reads end on the pool and their
    // windows and boxes never come.
    void destroyedWhileReading() {
        FileTree dir;
        QVERIFY(dir.isValid());
        dir.write("right.iso", FileTree::right);
        const QString list = dir.write("release.md5", QByteArray(FileTree::rightMd5) + "  right.iso\n");
        const QString empty = dir.write("empty.md5", "");

        HeldPool held;
        auto windows = std::make_unique<ListWindows>(services(held.pool));
        windows->openInBackground(QFile::encodeName(list).toStdString());
        windows->openInBackground(QFile::encodeName(empty).toStdString());
        windows.reset();
        held.release();
        QVERIFY(held.pool.waitForDone(30000));
        QTest::qWait(50);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<ListCheckWindow*>(w));
        QVERIFY(m_fx.messages.shown.isEmpty());
    }

    // The keyboard alone: Tab leaves the table for the buttons and the arrows move within it; Alt+L is
    // Cancel; Escape cancels a running check, and closes the window once the check has ended.
    void keyboard() {
        auto held = std::make_shared<FakeFileControl>(std::string(100'000, 'h'));
        held->holdFrom = 0;
        const auto unhold = qScopeGuard([held] { held->release(1000); });
        std::vector<ListEntry> entries;
        for (int i = 0; i < 50; ++i)
            entries.push_back({"f" + std::to_string(i), std::string(32, '0'), Algorithm::Md5, i + 1});
        ListChecker::Options options;
        options.workers = 1;
        options.open = [held](const std::string&) { return std::make_unique<FakeFileSource>(held); };

        for (const bool byMnemonic : {false, true}) {
            ListCheckWindow window("/nowhere/list.md5", entries, services(), options);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QVERIFY(held->waitForRead(0));
            auto* view = window.findChild<QTableView*>("results");
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, 0));
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(view->currentIndex().row(), 1);
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window.findChild<QCheckBox*>("problemsOnly"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(view->currentIndex().row(), 1);

            QSignalSpy finished(&window, &ListCheckWindow::finished);
            if (byMnemonic)
                QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
            else
                QTest::keyClick(view, Qt::Key_Escape);
            QTRY_COMPARE(finished.count(), 1); // a mnemonic clicks the button after a moment
            QVERIFY(!window.isRunning());
            QVERIFY(window.isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
    }

    // The result column holds the longest usual result without cutting it; the name column takes what the
    // window gains.
    void columnWidths() {
        ListCheckWindow window("/nowhere/list.md5", std::vector<ListEntry>{}, services());
        window.resize(720, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* view = window.findChild<QTableView*>("results");
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (const QString& text : {QStringLiteral("unreadable: Permission denied"),
                                    QStringLiteral("changed while read"), QStringLiteral("FAILED (differs)")})
            QVERIFY2(view->columnWidth(ListCheckModel::ResultColumn) >=
                         view->fontMetrics().horizontalAdvance(text) + margins,
                     qPrintable(text));
        const int name = view->columnWidth(ListCheckModel::NameColumn);
        const int result = view->columnWidth(ListCheckModel::ResultColumn);
        window.resize(920, 480);
        QTRY_VERIFY(view->columnWidth(ListCheckModel::NameColumn) >= name + 150);
        QCOMPARE(view->columnWidth(ListCheckModel::ResultColumn), result);
    }

    // Sizes in words: one byte is "1 byte".
    void sizes_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("full");
        QTest::newRow("none") << qint64(0) << "0 bytes"
                              << "0 bytes";
        QTest::newRow("one") << qint64(1) << "1 byte"
                             << "1 byte";
        QTest::newRow("two") << qint64(2) << "2 bytes"
                             << "2 bytes";
        QTest::newRow("below a KiB") << qint64(1023) << "1023 bytes"
                                     << "1023 bytes";
    }
    void sizes() {
        QFETCH(qint64, size);
        QFETCH(QString, shown);
        QFETCH(QString, full);
        QLocale::setDefault(QLocale::c());
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        ListCheckModel model({{"a", std::string(32, '0'), Algorithm::Md5, 1}});
        model.setSizes({size});
        const QModelIndex cell = model.index(0, ListCheckModel::SizeColumn);
        QCOMPARE(cell.data().toString(), shown);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), full);
    }

    // After Cancel the rows never reached read "not checked" and show among the problems; the time says the
    // check was cancelled; the report holds the lines of the files that were checked, and only those.
    void cancelledRows() {
        auto held = std::make_shared<FakeFileControl>(std::string(100'000, 'h'));
        held->holdFrom = 0;
        const auto unhold = qScopeGuard([held] { held->release(1000); });
        std::vector<ListEntry> entries;
        for (int i = 0; i < 5; ++i)
            entries.push_back({"f" + std::to_string(i), md5(QByteArray()), Algorithm::Md5, i + 1});
        ListChecker::Options options;
        options.workers = 1;
        options.open = [held](const std::string& path) -> std::unique_ptr<FileSource> {
            if (path.ends_with("/f0") || path.ends_with("/f1"))
                return std::make_unique<FakeFileSource>(std::make_shared<FakeFileControl>(std::string()));
            return std::make_unique<FakeFileSource>(held);
        };
        ListCheckWindow window("/nowhere/list.md5", entries, services(), options);
        window.show();
        QVERIFY(held->waitForRead(0));
        QTRY_COMPARE(window.model()->counts().ok, 2);
        QTest::mouseClick(window.findChild<QPushButton*>("cancel"), Qt::LeftButton);
        QVERIFY(!window.isRunning());

        QAbstractItemModel* shown = window.findChild<QTableView*>("results")->model();
        QCOMPARE(column(shown, ListCheckModel::ResultColumn),
                 (QStringList{"OK", "OK", "not checked", "not checked", "not checked"}));
        QTest::mouseClick(window.findChild<QCheckBox*>("problemsOnly"), Qt::LeftButton);
        QCOMPARE(column(shown, ListCheckModel::NameColumn), (QStringList{"f2", "f3", "f4"}));
        QCOMPARE(window.model()->counts().ok, 2);
        QCOMPARE(window.model()->counts().failed, 0);
        QVERIFY(window.findChild<QLabel*>("summary")->text().startsWith(
            QStringLiteral("2 OK \u00b7 cancelled, 3 not checked")));
        QVERIFY2(window.findChild<QLabel*>("rate")->text().startsWith(QStringLiteral("cancelled after ")),
                 qPrintable(window.findChild<QLabel*>("rate")->text()));
        QCOMPARE(window.report(), QByteArray("f0: OK\nf1: OK\n"));
    }
};

QTEST_MAIN(tst_listcheckwindow)
#include "tst_listcheckwindow.moc"

// The window of one checksum list, driven as a person would: results in list order, the summary, the
// "problems only" filter, the report, sorting once done, and Cancel.
#include "../checksum/FakeFileSource.h"
#include "app/ListCheckWindow.h"
#include "app/ListWindows.h"
#include "tests/support/FileTree.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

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

} // namespace

class tst_listcheckwindow final : public QObject {
    Q_OBJECT

    QThreadPool m_pool;

private slots:
    void cleanupTestCase() { QVERIFY(m_pool.waitForDone(30000)); }

    void checksAList() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&dir](const QString& name, const QByteArray& content) {
            FileTree::write(dir.path(), name, content);
        };
        write("b good.iso", "good\n");
        write("a bad.iso", "changed\n");
        write("c big.bin", QByteArray(3 << 20, 'x'));
        std::vector<ListEntry> entries{{"b good.iso", md5("good\n"), Algorithm::Md5, 1},
                                       {"a bad.iso", md5("bad\n"), Algorithm::Md5, 2},
                                       {"gone.iso", md5("gone\n"), Algorithm::Md5, 3},
                                       {"c big.bin", md5(QByteArray(3 << 20, 'x')), Algorithm::Md5, 4}};
        ListCheckWindow window(QFile::encodeName(dir.filePath("release.md5")).toStdString(), entries, m_pool);
        QCOMPARE(window.windowTitle(), QStringLiteral("release.md5"));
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
        QTest::mouseClick(window.findChild<QPushButton*>("copyReport"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(report));
        const QString saved = dir.filePath("report.txt");
        QVERIFY(window.saveReport(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), report);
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
        ListCheckWindow window("/nowhere/list.md5", entries, m_pool, options);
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
        ListWindows windows(m_pool);
        QPointer<ListCheckWindow> checking =
            windows.adopt(std::make_unique<ListCheckWindow>("/nowhere/list.md5", entries, m_pool, options));
        QPointer<ListCheckWindow> other =
            windows.adopt(std::make_unique<ListCheckWindow>("/nowhere/other.md5", std::vector<ListEntry>{}, m_pool));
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
};

QTEST_MAIN(tst_listcheckwindow)
#include "tst_listcheckwindow.moc"

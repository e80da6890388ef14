#include "platform/EventLoopYield.h"
#include "platform/OpenFileDialog.h"
#include "platform/SystemInfo.h"
#include "tests/support/FixedSystemInfo.h"

#include <QTest>
#include <QThread>
#include <QTimer>

class tst_platform final : public QObject {
    Q_OBJECT
private slots:
    void yieldPumpsAtMostEveryInterval();
    void colourResolution();
    void qtFilterShowsFilesWithoutDot();
};

void tst_platform::yieldPumpsAtMostEveryInterval() {
    int delivered = 0;
    QTimer::singleShot(0, [&] { ++delivered; });
    // Within the interval nothing is pumped. The interval is long enough that a busy or slow machine
    // cannot pass it during the loop.
    EventLoopYield patient(std::chrono::minutes(10));
    for (int i = 0; i < 1000; ++i)
        patient();
    QCOMPARE(patient.pumps(), 0);
    QCOMPARE(delivered, 0);
    // Once the interval has passed, the next call pumps.
    EventLoopYield yield(std::chrono::milliseconds(20));
    QThread::msleep(25);
    yield();
    QCOMPARE(yield.pumps(), 1);
    QCOMPARE(delivered, 1);
    QVERIFY(yield.longestGapNs() >= 20'000'000);
    yield.now();
    QCOMPARE(yield.pumps(), 2);
}

void tst_platform::colourResolution() {
    FixedSystemInfo system;
    QCOMPARE(resolveColor(buttonFaceColor, system), rgbColor(240, 240, 240));
    QCOMPARE(resolveColor(0x0000FF00, system), OleColor(0x0000FF00));
    QCOMPARE(toQColor(0x000000FF), QColor(255, 0, 0));
    QCOMPARE(rgbColor(60, 127, 177), OleColor(0x00B17F3C));
}

void tst_platform::qtFilterShowsFilesWithoutDot() {
    QCOMPARE(QtOpenFileDialog::toQtFilter("All Files [*.*]|*.*"), QString("All Files [*.*] (*)"));
    QCOMPARE(QtOpenFileDialog::toQtFilter("Text|*.txt;*.md|All|*.*"), QString("Text (*.txt *.md);;All (*)"));
}

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"

// A window too large for the screen's available area (a large scale factor on a small screen) opens as
// large as fits, frame included, in its own proportions, centred, what it holds scaled with it. The test's
// screen: 1280 x 1024 device pixels at scale factor 2, so 640 x 512 of the window's, and no window frame
// (offscreen tells none before the first show; the end-to-end test has a window manager's).
#include "app/support/FormSupport.h"
#include "forms/ProportionalResizer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

class tst_formsupport final : public QObject {
    Q_OBJECT

private slots:
    void fittedSize_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("fitted");
        const QSize design(764, 461);
        const QMargins openbox(1, 20, 1, 5);
        QTest::newRow("fits") << design << openbox << QSize(1280, 800) << QSize() << design;
        QTest::newRow("fits exactly, frame and all") << design << openbox << QSize(766, 486) << QSize() << design;
        // Scale factor 2 on 1280 x 1024: 640 x 512 of the window's pixels, the frame rounded up.
        QTest::newRow("too wide at scale 2")
            << design << QMargins(1, 10, 1, 3) << QSize(640, 512) << QSize() << QSize(638, 384);
        QTest::newRow("one pixel too wide for its frame")
            << design << openbox << QSize(765, 800) << QSize() << QSize(763, 460);
        QTest::newRow("too low") << design << QMargins() << QSize(1920, 300) << QSize() << QSize(497, 300);
        QTest::newRow("both, the tighter decides")
            << design << QMargins() << QSize(600, 400) << QSize() << QSize(600, 362);
        QTest::newRow("never below the minimum") << design << openbox << QSize(200, 150) << design / 2 << design / 2;
        QTest::newRow("no room at all: the minimum")
            << design << openbox << QSize(1, 1) << QSize(100, 60) << QSize(100, 60);
    }
    void fittedSize() {
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QSize, area);
        QFETCH(QSize, minimum);
        QFETCH(QSize, fitted);
        QCOMPARE(FormSupport::fittedSize(client, frame, area, minimum), fitted);
    }

    // A window of the main window's design size, shown as the program shows it.
    void tooLargeForTheScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        const QRect area = screen->availableGeometry();
        QCOMPARE(area.size(), QSize(640, 512));
        const QSize design(764, 461);
        QWidget window;
        window.resize(design);
        window.setMinimumSize(design / 2);
        auto* exit = new QLabel(QStringLiteral("Exit"), &window);
        exit->setGeometry(672, 424, 81, 25);
        new ProportionalResizer(&window, design);

        FormSupport::centreOnScreen(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        QVERIFY2(
            area.contains(frame),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // As large as fits: one side takes all its room.
        const QMargins margins(window.geometry().left() - frame.left(), window.geometry().top() - frame.top(),
                               frame.right() - window.geometry().right(), frame.bottom() - window.geometry().bottom());
        QCOMPARE(window.size(), FormSupport::fittedSize(design, margins, area.size()));
        QVERIFY(window.width() == area.width() - margins.left() - margins.right() ||
                window.height() == area.height() - margins.top() - margins.bottom());
        // Centred.
        QVERIFY(qAbs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
        QVERIFY(qAbs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
        // What it holds, scaled with it.
        QTRY_COMPARE(exit->geometry(), ProportionalResizer::scaled(QRect(672, 424, 81, 25), design, window.size()));
    }

    // A window that fits keeps its design size.
    void fitsTheScreen() {
        QWidget window;
        window.resize(400, 300);
        FormSupport::centreOnScreen(&window);
        QCOMPARE(window.size(), QSize(400, 300));
    }
};

QTEST_MAIN(tst_formsupport)
#include "tst_formsupport.moc"

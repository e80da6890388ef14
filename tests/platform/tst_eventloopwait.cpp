#include "platform/EventLoopWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class tst_eventloopwait : public QObject {
    Q_OBJECT
private slots:
    void readyAlready();
    void endsWhenTheAnswerComes();
    void endsAtTheDeadline();
    void sleepsBetweenEvents();
};

void tst_eventloopwait::readyAlready() {
    int asked = 0;
    QVERIFY(EventLoopWait::until([&] { return ++asked > 0; }, Clock::now() + 10s));
    QCOMPARE(asked, 1);
    // A deadline already passed: asked once more at the end, and not held.
    QVERIFY(!EventLoopWait::until([] { return false; }, Clock::now() - 1s));
}

// An answer from another thread comes as an event, which wakes the wait: it ends then, not at its deadline.
void tst_eventloopwait::endsWhenTheAnswerComes() {
    bool answered = false;
    QObject receiver;
    auto work = QtConcurrent::run([&receiver, &answered] {
        std::this_thread::sleep_for(30ms);
        QMetaObject::invokeMethod(
            &receiver, [&answered] { answered = true; }, Qt::QueuedConnection);
    });
    QElapsedTimer waited;
    waited.start();
    QVERIFY(EventLoopWait::until([&] { return answered; }, Clock::now() + 20s));
    QVERIFY2(waited.elapsed() < 10'000, qPrintable(QString::number(waited.elapsed())));
    work.waitForFinished();
}

void tst_eventloopwait::endsAtTheDeadline() {
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!EventLoopWait::until([] { return false; }, Clock::now() + 80ms));
    QVERIFY2(waited.elapsed() >= 75, qPrintable(QString::number(waited.elapsed())));
    // Other events are handled meanwhile (a click, a repaint), and the wait goes on after them.
    bool handled = false;
    QTimer::singleShot(10, [&handled] { handled = true; });
    QVERIFY(!EventLoopWait::until([] { return false; }, Clock::now() + 60ms));
    QVERIFY(handled);
}

// Without events nothing runs: the condition is asked after each event, not over and over in a loop.
void tst_eventloopwait::sleepsBetweenEvents() {
    std::atomic<int> asked = 0;
    QVERIFY(!EventLoopWait::until([&] { return ++asked < 0; }, Clock::now() + 200ms));
    QVERIFY2(asked < 20, qPrintable(QString::number(asked)));
}

QTEST_GUILESS_MAIN(tst_eventloopwait)
#include "tst_eventloopwait.moc"

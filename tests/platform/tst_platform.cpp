/*
 * Checks small pieces of the platform layer: a throttled event loop pump, colour conversion,
 * translation of file filters, and the question box. The first three call their subject directly
 * and compare results. The question test runs once per data row against a real modal box, so a
 * polling timer has to be armed before the blocking call and answers the box from inside it.
 */
#include "platform/EventLoopYield.h"
#include "platform/MessageDialog.h"
#include "platform/OpenFileDialog.h"
#include "platform/SystemInfo.h"
#include "tests/support/FixedSystemInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

class tst_platform final : public QObject {
    Q_OBJECT
private slots:
    void yieldPumpsAtMostEveryInterval();
    void colourResolution();
    void qtFilterShowsFilesWithoutDot();
    void questionAnswers_data();
    void questionAnswers();
};

namespace {

// Acts on the message box as soon as it is up, as a person would.
void whenBoxIsUp(QObject* context, std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Deferred, because the timer is still emitting its timeout here. Until a box is up,
            // each tick does nothing and the next one tries again.
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(10);
}

} // namespace

void tst_platform::yieldPumpsAtMostEveryInterval() {
    int delivered = 0;
    // A zero timer fires only when events are processed, so delivered shows whether a call really
    // pumped.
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
    // msleep blocks without running the event loop, so the 20 ms interval passes while the timer
    // stays pending.
    QThread::msleep(25);
    yield();
    QCOMPARE(yield.pumps(), 1);
    QCOMPARE(delivered, 1);
    QVERIFY(yield.longestGapNs() >= 20'000'000);
    // now() pumps without waiting for the interval: the count goes from 1 to 2 straight after the
    // last pump.
    yield.now();
    QCOMPARE(yield.pumps(), 2);
}

void tst_platform::colourResolution() {
    FixedSystemInfo system;
    QCOMPARE(resolveColor(buttonFaceColor, system), rgbColor(240, 240, 240));
    QCOMPARE(resolveColor(0x0000FF00, system), OleColor(0x0000FF00));
    QCOMPARE(toQColor(0x000000FF), QColor(255, 0, 0));
    // Red sits in the lowest byte: 60, 127, 177 are 3C, 7F, B1, giving 0x00B17F3C.
    QCOMPARE(rgbColor(60, 127, 177), OleColor(0x00B17F3C));
}

void tst_platform::qtFilterShowsFilesWithoutDot() {
    // Only the pattern after the bar becomes *, since *.* would demand a dot in the name; the
    // label keeps its own text.
    QCOMPARE(QtOpenFileDialog::toQtFilter("All Files [*.*]|*.*"), QString("All Files [*.*] (*)"));
    QCOMPARE(QtOpenFileDialog::toQtFilter("Text|*.txt;*.md|All|*.*"), QString("Text (*.txt *.md);;All (*)"));
}

// The question's buttons are its choices, the first the default, and Cancel; what ask() returns says which.
void tst_platform::questionAnswers_data() {
    QTest::addColumn<QString>("press"); // a choice's text, "Cancel" (the box's own button), or a key
    QTest::addColumn<int>("answer");
    QTest::newRow("the first choice") << "&Problems only" << 0;
    QTest::newRow("the second choice") << "&Whole report" << 1;
    QTest::newRow("Cancel") << "Cancel" << int(MessageDialog::cancelled);
    QTest::newRow("Return: the default") << "Return" << 0;
    QTest::newRow("Escape") << "Escape" << int(MessageDialog::cancelled);
}

void tst_platform::questionAnswers() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QStringList choices;
    QString text;
    bool hasCancel = false;
    // The lambda only records: a failing QCOMPARE in it would leave just the lambda, with the box
    // still open.
    whenBoxIsUp(this, [&](QMessageBox* box) {
        text = box->text();
        hasCancel = box->button(QMessageBox::Cancel) != nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::AcceptRole)
                choices << button->text();
        if (press == QLatin1String("Return") || press == QLatin1String("Escape")) {
            QTest::keyClick(box, press == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        } else if (press == QLatin1String("Cancel")) {
            box->button(QMessageBox::Cancel)->click();
        } else {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
        }
    });
    QtMessageDialog messages;
    QCOMPARE(messages.ask(nullptr, "List", "Copy which?", {"&Problems only", "&Whole report"}), answer);
    QCOMPARE(text, QStringLiteral("Copy which?"));
    QVERIFY(hasCancel);
    // Button order can differ by platform, so only the set of choices is compared.
    choices.sort();
    QCOMPARE(choices, (QStringList{"&Problems only", "&Whole report"}));
}

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"

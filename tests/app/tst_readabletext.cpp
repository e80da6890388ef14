// Which colour text takes to read on its background.
#include "app/rules/ReadableText.h"

#include <QtTest>

namespace {

constexpr OleColor black = rgbColor(0, 0, 0);
constexpr OleColor white = rgbColor(255, 255, 255);
constexpr OleColor lime = rgbColor(0, 255, 0);
constexpr OleColor red = rgbColor(255, 0, 0);
constexpr OleColor darkFace = rgbColor(53, 53, 53);

} // namespace

// Each test runs once per row of its _data() function, and QFETCH finds the values by column name
// and type, so a renamed or retyped column has to change in both places.
class tst_readabletext final : public QObject {
    Q_OBJECT

private slots:
    void contrast_data() {
        QTest::addColumn<OleColor>("a");
        QTest::addColumn<OleColor>("b");
        QTest::addColumn<double>("ratio");
        // White has luminance 1 and black 0, and 0.05 is added to each: 1.05 / 0.05 = 21, the
        // largest ratio there is.
        QTest::newRow("black on white") << black << white << 21.0;
        // The lighter colour is the numerator whichever argument it comes in; a plain a over b
        // would give 1/21 here.
        QTest::newRow("either order") << white << black << 21.0;
        QTest::newRow("the same colour") << lime << lime << 1.0;
        // Values the accessibility guidelines' examples give.
        QTest::newRow("white on red") << white << red << 4.0;
        QTest::newRow("grey 118 on white") << rgbColor(118, 118, 118) << white << 4.54;
        // Green weighs most, blue least: the channels are not averaged.
        QTest::newRow("blue on black") << rgbColor(0, 0, 255) << black << 2.44;
    }
    void contrast() {
        QFETCH(OleColor, a);
        QFETCH(OleColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded, so an exact comparison would fail: white on red works
        // out as 1.05 / 0.2626, about 3.998, not 4.0.
        QVERIFY2(qAbs(ReadableText::contrast(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(ReadableText::contrast(a, b))));
    }

    void textOn_data() {
        QTest::addColumn<OleColor>("background");
        QTest::addColumn<OleColor>("preferred");
        QTest::addColumn<OleColor>("expected");
        QTest::newRow("the theme's black on white") << white << black << black;
        QTest::newRow("a theme's navy on white stays") << white << rgbColor(0, 0, 128) << rgbColor(0, 0, 128);
        QTest::newRow("a dark theme's white on white") << white << white << black;
        QTest::newRow("a dark theme's light grey on white") << white << rgbColor(210, 210, 210) << black;
        // White on lime reaches only about 1.37, so the preferred colour is given up for black.
        QTest::newRow("white on the match green") << lime << white << black;
        QTest::newRow("white on the mismatch red") << red << white << black;
        QTest::newRow("white on a dark face stays") << darkFace << white << white;
        QTest::newRow("black on a dark face") << darkFace << black << white;
        // The replacement follows the background, not the preferred colour: a dark blue is refused
        // here, and black would vanish.
        QTest::newRow("dark blue on black") << black << rgbColor(0, 0, 160) << white;
    }
    void textOn() {
        QFETCH(OleColor, background);
        QFETCH(OleColor, preferred);
        QFETCH(OleColor, expected);
        QCOMPARE(ReadableText::textOn(background, preferred), expected);
    }

    // A grey that does not read moves away from the background, one step at a time, and stops at the
    // first that reads: greyed text stays as grey as it can.
    void greyOn_data() {
        QTest::addColumn<OleColor>("background");
        QTest::addColumn<int>("step"); // +1: the grey lightens, -1: it darkens; 0: kept
        QTest::newRow("white") << white << 0;
        QTest::newRow("button face") << rgbColor(240, 240, 240) << 0;
        QTest::newRow("light grey face") << rgbColor(225, 225, 225) << -1;
        QTest::newRow("lime") << lime << -1;
        QTest::newRow("dark field") << rgbColor(42, 42, 42) << 1;
        QTest::newRow("dark face") << darkFace << 1;
        // Even on pure black the starting grey of 109 has a contrast of only about 4.06, which
        // does not count as readable, so it must lighten.
        QTest::newRow("black") << black << 1;
    }
    void greyOn() {
        QFETCH(OleColor, background);
        QFETCH(int, step);
        const OleColor preferred = rgbColor(109, 109, 109);
        const OleColor grey = ReadableText::greyOn(background, preferred);
        // With all three channels equal, the red one alone can stand for the grey's level below.
        QCOMPARE(redOf(grey), greenOf(grey));
        QCOMPARE(greenOf(grey), blueOf(grey));
        QVERIFY(ReadableText::reads(grey, background));
        const int level = redOf(grey);
        // A kept grey has no previous step: with step 0, before would equal level, and the last
        // check would contradict the reads() check above.
        if (step == 0) {
            QCOMPARE(grey, preferred);
            return;
        }
        QVERIFY2(step > 0 ? level > 109 : level < 109, qPrintable(QString::number(level)));
        // Undoes the last step: if a grey lightened to 120, 119 must still be unreadable,
        // otherwise the search went further than it needed to.
        const int before = level - step;
        QVERIFY2(!ReadableText::reads(rgbColor(before, before, before), background),
                 qPrintable(QString::number(level)));
    }
};

// The tests only compute colours, so no application object is created.
QTEST_APPLESS_MAIN(tst_readabletext)
#include "tst_readabletext.moc"

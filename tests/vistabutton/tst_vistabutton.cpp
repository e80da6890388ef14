/*
 * Checks a push button control pixel by pixel and event by event in a real window. Before each
 * test a new host window is shown and the pointer is parked outside it; the buttons are its
 * children and go with it afterwards. Drawing tests bring a button into a state and compare its
 * face image with expected colours, while input tests send mouse, key, drag or accessibility
 * events and compare a text log of the signals in order. The tests share the fixed system answers
 * and a flag for a held mouse button, which clean-up reads to release it.
 */
#include "controls/vistabutton/VistaButton.h"
#include "tests/support/FixedSystemInfo.h"

#include "forms/PropertyBag.h"
#include "platform/SystemInfo.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

namespace {

using C = QColor;

// The face colours a person checks against: per state, gradient colours 0..7.
const C faceTable[5][8] = {
    {C(242, 242, 242), C(235, 235, 235), C(221, 221, 221), C(207, 207, 207), C(251, 251, 251), C(250, 250, 250),
     C(246, 246, 246), C(243, 243, 243)},
    {C(234, 246, 253), C(217, 240, 252), C(190, 230, 253), C(167, 217, 245), C(249, 253, 254), C(245, 251, 254),
     C(239, 249, 254), C(233, 246, 253)},
    {C(228, 243, 251), C(196, 229, 246), C(152, 209, 239), C(104, 179, 219), C(176, 195, 206), C(154, 186, 203),
     C(120, 170, 197), C(85, 146, 181)},
    {C(236, 245, 250), C(230, 242, 248), C(206, 231, 244), C(187, 219, 237), C(52, 213, 254), C(51, 212, 253),
     C(56, 210, 252), C(42, 207, 250)},
    {C(244, 244, 244), C(244, 244, 244), C(244, 244, 244), C(244, 244, 244), C(252, 252, 252), C(252, 252, 252),
     C(252, 252, 252), C(252, 252, 252)},
};

// Reads the face image the button keeps, not the screen. The coordinates are those of the image,
// in device pixels, and match logical ones only at a scale of 1.
QColor pixel(const VistaButton& b, int x, int y) {
    return b.image().pixelColor(x, y);
}

// Comparing text makes a failed check print the three channels. Alpha is left out.
QString rgbText(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Records the button's events as text, with their parameters.
struct Recorder {
    QStringList log;
    // The button is the context of every connection, so they end with it. The lambdas keep a
    // pointer to this recorder, which must therefore not be copied or moved after attach. Slots
    // run in the order they were connected: a handler connected later may change the parameters,
    // which are references, without changing what was logged.
    void attach(VistaButton* b) {
        QObject::connect(b, &VistaButton::Click, b, [this] { log << QStringLiteral("Click"); });
        QObject::connect(b, &VistaButton::KeyDown, b,
                         [this](qint16& k, qint16& s) { log << QStringLiteral("KeyDown(%1,%2)").arg(k).arg(s); });
        QObject::connect(b, &VistaButton::KeyPress, b,
                         [this](qint16& a) { log << QStringLiteral("KeyPress(%1)").arg(a); });
        QObject::connect(b, &VistaButton::KeyUp, b,
                         [this](qint16& k, qint16& s) { log << QStringLiteral("KeyUp(%1,%2)").arg(k).arg(s); });
        // Builds one slot per mouse event; only the name differs. With button 1 at (40, 12) it
        // logs "MouseDown(1,0,40,12)".
        auto mouse = [this](const char* name) {
            return [this, name](qint16& bt, qint16& sh, float& x, float& y) {
                log << QStringLiteral("%1(%2,%3,%4,%5)").arg(QLatin1String(name)).arg(bt).arg(sh).arg(x).arg(y);
            };
        };
        QObject::connect(b, &VistaButton::MouseDown, b, mouse("MouseDown"));
        QObject::connect(b, &VistaButton::MouseMove, b, mouse("MouseMove"));
        QObject::connect(b, &VistaButton::MouseUp, b, mouse("MouseUp"));
        QObject::connect(b, &VistaButton::MouseIn, b, [this] { log << QStringLiteral("MouseIn"); });
        QObject::connect(b, &VistaButton::MouseOut, b, [this] { log << QStringLiteral("MouseOut"); });
    }
    // The log with the parameters of mouse events dropped, for order checks.
    QStringList names() const {
        QStringList out;
        // Everything before the first bracket is kept, so an entry without parameters, such as
        // "Click", passes through whole.
        for (const QString& e : log)
            out << e.section(QLatin1Char('('), 0, 0);
        return out;
    }
};

} // namespace

// Qt Test calls initTestCase once, then init and cleanup round every test function and every data
// row, so no button survives from one row to the next. A slot whose name ends in _data fills the
// table for the slot of the same name without it.
class tst_VistaButton : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newInstanceDefaults();
    void firstRedrawAfterInitPropertiesIsGrey();
    void picturesClamp_data();
    void picturesClamp();
    void restoreWithoutEnabledOrBackColor();
    void restoreKeepsThreePicturesAndUsesPressedFrame();
    void saveWritesAllElevenEntriesAndRestoresThem();
    void tabStopFollowsEnabled_data();
    void tabStopFollowsEnabled();

    void normalFaceRows_data();
    void normalFaceRows();
    void gradientShapeIsTheSameInEveryState();
    void edgesInEveryState_data();
    void edgesInEveryState();
    void faceTopColoursInEveryState_data();
    void faceTopColoursInEveryState();
    void noBackgroundLooks_data();
    void noBackgroundLooks();
    void windowShapeLeavesOutCorners();
    void pictureCentredWithHalvesToEven();
    void pictureOffsetShiftsOnlyWhilePressed();
    void pictureCutToTheMargin();
    void maskColourIsLeftOut();
    void disabledCaptionAndFrame();
    void captionMnemonicAndWrap();

    void mouseClickEventOrder();
    void pressDragOutReleaseGivesNoClick();
    void handlerMovedPointDecidesInsideTest();
    void mouseOutOnceFromTimer();
    void disabledUnderPointerStillGetsMouseOut();
    void focusWhileHotThenLeaving();
    void spaceKeyEventOrder();
    void enterReleaseWithoutItsPressDoesNotClick();
    void mnemonicClicks_data();
    void mnemonicClicks();
    void mnemonicFollowsTheButton();
    void spaceKeyWithPointerOverGivesHot();
    void focusLostDuringAPress();
    void focusMovedWhileWindowInactive();
    void heldSpaceRepeatsItsPress();
    void disabledButtonIgnoresInput();
    void clickHandlerMayDeleteTheButton_data();
    void clickHandlerMayDeleteTheButton();
    void rightPressShowsPressedWithoutClick();
    void dropForwardsToTheContainer();
    void dragFromTheButtonRaisesSourceEvents();
    void anotherWindowLeavesTheFocusLook();

    void disabledWindowGreysTheFace();
    void accessiblePushButtonWithPressAction();
    void faceAtDevicePixels();

private:
    VistaButton* makeButton(int w, int h, const QString& caption = QString());
    void pointerAway();
    void pointerTo(VistaButton* b, QPoint p);
    void bringTo(VistaButton* b, VistaButton::State state);

    // Passed to every button the tests make. Declared before m_host, so it is destroyed after the
    // window and the buttons in it.
    FixedSystemInfo m_system;
    std::unique_ptr<QWidget> m_host;
    // Set when a press has no release yet. Whoever releases the button must clear it, or cleanup
    // sends a second release.
    bool m_mouseHeld = false;
};

void tst_VistaButton::initTestCase() {
    // Has to happen before a test asks for a button's accessible interface, which several of them
    // do for its name, role and actions.
    VistaButton::installAccessibility();
}

void tst_VistaButton::init() {
    m_host = std::make_unique<QWidget>();
    m_host->setGeometry(200, 200, 400, 300);
    m_host->show();
    // Focus, shortcut and hover checks need an active window. When the wait fails, this check ends
    // init with a failure and the test function is not run.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    pointerAway();
}

void tst_VistaButton::cleanup() {
    // Also reached when a check ended the test early with the mouse still down. The release goes
    // to the point (390, 290), inside the 400 by 300 host but far from where the buttons are put.
    if (m_mouseHeld) {
        // QTest keeps the held buttons between tests: let go.
        QTest::mouseRelease(m_host.get(), Qt::LeftButton, {}, QPoint(390, 290));
        m_mouseHeld = false;
    }
    m_host.reset();
}

// Makes a run-time button owned by the host, so tests never delete the pointer. Each one is placed
// at (20, 20); a test that needs a second button has to move it, or the two overlap. Without a
// caption the face holds no text that could disturb the pixel checks.
VistaButton* tst_VistaButton::makeButton(int w, int h, const QString& caption) {
    auto* b = new VistaButton(m_system, m_host.get(), QStringLiteral("Command1"), true);
    b->InitProperties();
    b->setGeometry(20, 20, w, h);
    b->setCaption(caption);
    b->show();
    return b;
}

// Moves the real pointer and handles the events that follow. A button notices that the pointer
// left only through its hover timer, so the tests then wait for the new state instead of checking
// it at once.
void tst_VistaButton::pointerAway() {
    QCursor::setPos(QPoint(5, 5)); // outside the test window
    QCoreApplication::processEvents();
}

// The point is in the button's own coordinates and may lie outside it.
void tst_VistaButton::pointerTo(VistaButton* b, QPoint p) {
    QTest::mouseMove(b, p); // with no button held this moves the real pointer
}

// Expects a button that is still Normal, with the pointer elsewhere and no focus, and produces the
// state by real input where there is one. A failed comparison at the end marks the test as failed
// but returns only from this helper, so the caller carries on.
void tst_VistaButton::bringTo(VistaButton* b, VistaButton::State state) {
    const QPoint centre = b->rect().center();
    switch (state) {
    case VistaButton::Normal:
        break;
    case VistaButton::Hot:
        pointerTo(b, centre);
        break;
    case VistaButton::Pressed:
        // The pointer goes there first, so after a release at the same point the button is Hot and
        // not Normal.
        pointerTo(b, centre);
        QTest::mousePress(b, Qt::LeftButton, {}, centre);
        m_mouseHeld = true;
        break;
    case VistaButton::Focused:
        b->setFocus();
        break;
    case VistaButton::Disabled:
        b->setEnabled(false);
        break;
    }
    QCOMPARE(b->buttonState(), state);
}

// ---- Properties and persistence -----------------------------------------------------------------

void tst_VistaButton::newInstanceDefaults() {
    VistaButton* b = makeButton(81, 25);
    // Unlike the buttons from makeButton this one lives on the stack. It is destroyed before the
    // host, and a destroyed child leaves its parent's list, so it is not deleted twice. Its
    // default caption is the name given to the constructor.
    VistaButton fresh(m_system, m_host.get(), QStringLiteral("cmdBrowse"), true);
    fresh.InitProperties();
    QCOMPARE(fresh.Caption(), QStringLiteral("cmdBrowse"));
    QCOMPARE(fresh.ForeColor(), OleColor(0));
    QCOMPARE(fresh.Font().family(), QStringLiteral("Arial"));
    QCOMPARE(fresh.Pictures(), qint16(2));
    QCOMPARE(fresh.UseMaskColor(), true);
    QCOMPARE(fresh.MaskColor(), OleColor(0x0000FF00));
    QCOMPARE(fresh.Enabled(), true);
    QCOMPARE(fresh.NoBackground(), false);
    QCOMPARE(fresh.PictureOffset(), qint16(0));
    QCOMPARE(fresh.BackColor(), OleColor(0x00FFFFFF));
    QCOMPARE(fresh.buttonState(), VistaButton::Normal);
    QVERIFY(fresh.isEnabled());
    QVERIFY(b->focusPolicy() & Qt::TabFocus);
}

void tst_VistaButton::firstRedrawAfterInitPropertiesIsGrey() {
    auto* b = new VistaButton(m_system, m_host.get(), QStringLiteral("Exit"), true);
    b->setGeometry(20, 20, 81, 25);
    QFont f = b->font();
    f.setPointSize(14);
    b->QWidget::setFont(f);
    b->InitProperties();
    // Counts the pixels of exactly this colour in the inner area, three pixels in from each edge
    // of the 81 by 25 face. Blended pixels at the edges of letters do not match either colour.
    const auto countColour = [&](QRgb c) {
        int n = 0;
        for (int y = 3; y < 22; ++y)
            for (int x = 3; x < 78; ++x)
                n += b->image().pixel(x, y) == (c | 0xFF000000u);
        return n;
    };
    // 109 is the grey of a disabled caption. Before the button is first shown, its face still has
    // that look although the button is enabled, and no black text.
    QVERIFY(countColour(qRgb(109, 109, 109)) > 0);
    QCOMPARE(countColour(qRgb(0, 0, 0)), 0);
    b->show(); // the first resize redraws with the enabled look
    QVERIFY(countColour(qRgb(0, 0, 0)) > 0);
    QCOMPARE(countColour(qRgb(109, 109, 109)), 0);
}

void tst_VistaButton::picturesClamp_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("-5") << -5 << 1;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("3") << 3 << 2;
    QTest::newRow("7") << 7 << 2;
}

// The setter limits the value to 1 or 2: -5 and 0 become 1, while 3 and 7 become 2. Reading a
// stored record does not go through this limit, as another test shows.
void tst_VistaButton::picturesClamp() {
    QFETCH(int, set);
    QFETCH(int, expected);
    VistaButton* b = makeButton(81, 25);
    b->setPictures(qint16(set));
    QCOMPARE(b->Pictures(), qint16(expected));
}

void tst_VistaButton::restoreWithoutEnabledOrBackColor() {
    // The keys are in lower case while the button saves them with capitals, so these checks also
    // need a lookup that ignores case. Enabled and BackColor are missing on purpose: the first
    // then reads as false, the second as the button-face colour.
    const PropertyBag bag = PropertyBag::fromText(QStringLiteral("caption = \"&Browse\"\n"
                                                                 "forecolor = 0\n"
                                                                 "nobackground = True\n"
                                                                 "usemaskcolor = True\n"
                                                                 "maskcolor = 65280\n"));
    QVERIFY(!bag.isEmpty());
    auto* b = new VistaButton(m_system, m_host.get(), QStringLiteral("cmdBrowse"), true);
    b->setGeometry(20, 20, 81, 25);
    b->ReadProperties(bag);
    b->show();
    QCOMPARE(b->Caption(), QStringLiteral("&Browse"));
    QCOMPARE(b->Enabled(), false);
    QCOMPARE(b->buttonState(), VistaButton::Disabled);
    // The value refers to an entry of the system's colour table and is no colour itself. Its low
    // part is 15, for which the fixed system answers (240, 240, 240), the grey expected in the
    // pixel check below.
    QCOMPARE(b->BackColor(), buttonFaceColor);
    QCOMPARE(b->MaskColor(), OleColor(0x0000FF00));
    QVERIFY(!(b->focusPolicy() & Qt::TabFocus)); // a disabled button leaves the tab order
    // Drawn with the button-face colour of the system, resolved only when painting.
    QCOMPARE(pixel(*b, 40, 0), QColor(240, 240, 240));

    // A system colour stored as a signed or as a wide number reads back the same.
    for (const QVariant& stored : {QVariant(int(0x8000000F)), QVariant(qlonglong(0x8000000F))}) {
        // As a signed 32-bit number 0x8000000F is -2147483633, as a 64-bit one 2147483663. Both
        // have the same low 32 bits and must give the same colour.
        PropertyBag withColour;
        withColour.WriteProperty(QStringLiteral("backcolor"), stored);
        VistaButton other(m_system, m_host.get(), QStringLiteral("x"), true);
        other.ReadProperties(withColour);
        QCOMPARE(other.BackColor(), buttonFaceColor);
    }
}

void tst_VistaButton::restoreKeepsThreePicturesAndUsesPressedFrame() {
    // Three 8x8 frames: red, blue, yellow.
    QImage strip(24, 8, QImage::Format_RGB32);
    // Fills all three frames with red first; the loop then paints columns 8 to 15 blue and 16 to
    // 23 yellow.
    strip.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 24; ++x)
            strip.setPixelColor(x, y, x < 16 ? QColor(Qt::blue) : QColor(Qt::yellow));
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Picture"), strip);
    bag.WriteProperty(QStringLiteral("Pictures"), 3);
    bag.WriteProperty(QStringLiteral("Enabled"), true);
    bag.WriteProperty(QStringLiteral("UseMaskColor"), true);
    bag.WriteProperty(QStringLiteral("MaskColor"), 0x00FF00);
    auto* b = new VistaButton(m_system, m_host.get(), QStringLiteral("cmd"), true);
    b->setGeometry(20, 20, 25, 33);
    b->ReadProperties(bag);
    b->show();
    // Three frames can only come from a stored record, where the third one is the pressed look.
    // This must not be cut to 2 on reading, or such a record would lose that frame.
    QCOMPARE(b->Pictures(), qint16(3));
    // A frame is 24 / 3 = 8 pixels wide, so on the 25 by 33 button it covers columns 8 to 15 and
    // rows 12 to 19. The point lies inside it, and it is also where bringTo presses.
    const QPoint centre(12, 16);
    QCOMPARE(pixel(*b, centre.x(), centre.y()), QColor(Qt::red));
    bringTo(b, VistaButton::Pressed);
    QCOMPARE(pixel(*b, centre.x(), centre.y()), QColor(Qt::yellow));
    QTest::mouseRelease(b, Qt::LeftButton, {}, centre);
    m_mouseHeld = false;
    b->setEnabled(false);
    // The frames are used in the order normal, disabled, pressed: the second one, blue, belongs to
    // the disabled look.
    QCOMPARE(pixel(*b, centre.x(), centre.y()), QColor(Qt::blue));
    b->setPictures(3);
    QCOMPARE(b->Pictures(), qint16(2)); // the property itself never holds 3
}

void tst_VistaButton::saveWritesAllElevenEntriesAndRestoresThem() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("E&xit"));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    // With the default of two frames this 16 pixel wide picture is read as two frames of 8, both
    // in the same colour.
    b->setPicture(picture);
    b->setForeColor(rgbColor(1, 2, 3));
    b->setBackColor(buttonFaceColor);
    b->setNoBackground(true);
    b->setPictureOffset(1);

    PropertyBag bag;
    b->WriteProperties(bag);
    // The names are compared as a list, so the order of writing counts as well as the set of
    // entries. A new property has to be added here in the place where it is written.
    const QStringList expected{
        QStringLiteral("Caption"),   QStringLiteral("ForeColor"),    QStringLiteral("Font"),
        QStringLiteral("Picture"),   QStringLiteral("Pictures"),     QStringLiteral("UseMaskColor"),
        QStringLiteral("MaskColor"), QStringLiteral("Enabled"),      QStringLiteral("NoBackground"),
        QStringLiteral("BackColor"), QStringLiteral("PictureOffset")};
    QCOMPARE(bag.names(), expected);

    // Through the text form and back into a new instance.
    QString error;
    const PropertyBag reread = PropertyBag::fromText(bag.toText(), QString(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto* copy = new VistaButton(m_system, m_host.get(), QStringLiteral("other"), true);
    // Same size as the first button, which the image comparison at the end needs, but lower down
    // so the two do not overlap.
    copy->setGeometry(20, 60, 81, 25);
    copy->ReadProperties(reread);
    copy->show();
    QCOMPARE(copy->Caption(), b->Caption());
    QCOMPARE(copy->ForeColor(), b->ForeColor());
    QCOMPARE(copy->BackColor(), buttonFaceColor);
    QCOMPARE(copy->NoBackground(), true);
    QCOMPARE(copy->PictureOffset(), qint16(1));
    QCOMPARE(copy->Pictures(), qint16(2));
    QCOMPARE(copy->Enabled(), true);
    QCOMPARE(copy->Font().family(), b->Font().family());
    // Compares the complete faces, which also covers the picture, not read back on its own above.
    QCOMPARE(copy->image(), b->image());
}

// At run time disabling takes the button out of the tab order and enabling puts it back, but only
// if it had a tab stop before. In the designer, where user mode is off, the tab stop stays as it
// was set.
void tst_VistaButton::tabStopFollowsEnabled_data() {
    QTest::addColumn<bool>("userMode");
    QTest::addColumn<bool>("tabStop");
    QTest::addColumn<bool>("whileDisabled");
    QTest::addColumn<bool>("afterEnabling");
    QTest::newRow("run time, tab stop") << true << true << false << true;
    QTest::newRow("run time, no tab stop") << true << false << false << false;
    QTest::newRow("designer, tab stop") << false << true << true << true;
}

void tst_VistaButton::tabStopFollowsEnabled() {
    QFETCH(bool, userMode);
    QFETCH(bool, tabStop);
    QFETCH(bool, whileDisabled);
    QFETCH(bool, afterEnabling);
    VistaButton b(m_system, m_host.get(), QStringLiteral("cmd"), userMode);
    b.InitProperties();
    // StrongFocus contains the tab and the click bit, ClickFocus only the latter. The click bit is
    // expected to stay in every row, while the tab bit is what the columns describe.
    b.setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    b.setEnabled(false);
    QCOMPARE(bool(b.focusPolicy() & Qt::TabFocus), whileDisabled);
    QVERIFY(b.focusPolicy() & Qt::ClickFocus);
    b.setEnabled(true);
    QCOMPARE(bool(b.focusPolicy() & Qt::TabFocus), afterEnabling);
    QCOMPARE(b.buttonState(), VistaButton::Normal);
}

// ---- Drawing ------------------------------------------------------------------------------------

void tst_VistaButton::normalFaceRows_data() {
    // Row i of n goes from colour a towards b as a - (a - b) * i / n, with the fraction dropped.
    // In the upper part of the 25 pixel face, 242 falls towards 235 over 9 rows: row 5 is 242 - 35
    // / 9 = 238.1, so 238. The lower part goes from 221 towards 207 over 12 rows, and its last row
    // is 221 - 154 / 12 = 208.2, so 208: the end colour itself is not reached.
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("upper"); // grey levels of the rows from 2 to S-1
    QTest::addColumn<QList<int>>("lower"); // and from S to H-3
    // 16-bit interpolation, quotient cut toward zero, high byte.
    QTest::newRow("81x25") << 25 << QList<int>{242, 241, 240, 239, 238, 238, 237, 236, 235}
                           << QList<int>{221, 219, 218, 217, 216, 215, 214, 212, 211, 210, 209, 208};
    // Here the parts have 13 and 16 rows. The finer steps repeat some greys, and the last lower
    // row, 221 - 210 / 16 = 207.9, does come out as 207.
    QTest::newRow("81x33") << 33 << QList<int>{242, 241, 240, 240, 239, 239, 238, 238, 237, 237, 236, 236, 235}
                           << QList<int>{221, 220, 219, 218, 217, 216, 215, 214,
                                         214, 213, 212, 211, 210, 209, 208, 207};
}

void tst_VistaButton::normalFaceRows() {
    QFETCH(int, height);
    QFETCH(QList<int>, upper);
    QFETCH(QList<int>, lower);
    VistaButton* b = makeButton(81, height);
    // First row of the lower part: 2 + 9 = 11 for the 25 pixel button and 2 + 13 = 15 for the 33
    // pixel one. The next check makes sure the two lists together cover the body, 11 + 12 = 25 -
    // 2, so a list that is too short is noticed.
    const int S = 2 + int(upper.size());
    QCOMPARE(S + lower.size(), height - 2);
    // Three columns, near both edges and in the middle, because the gradient runs only from top to
    // bottom and each row has one colour across.
    for (int i = 0; i < upper.size(); ++i)
        for (int x : {3, 40, 77})
            QCOMPARE(rgbText(pixel(*b, x, 2 + i)), rgbText(QColor(upper[i], upper[i], upper[i])));
    for (int i = 0; i < lower.size(); ++i)
        for (int x : {3, 40, 77})
            QCOMPARE(rgbText(pixel(*b, x, S + i)), rgbText(QColor(lower[i], lower[i], lower[i])));
    // Beside the cut corners the outline has a colour of its own, 144 at the top and 134 at the
    // bottom, where the rest of it is 112.
    QCOMPARE(pixel(*b, 1, 0), QColor(144, 144, 144));
    QCOMPARE(pixel(*b, 79, height - 1), QColor(134, 134, 134));
    QCOMPARE(pixel(*b, 40, 0), QColor(112, 112, 112));
    QCOMPARE(pixel(*b, 40, 1), QColor(252, 252, 252));
    QCOMPARE(pixel(*b, 40, height - 2), QColor(243, 243, 243));
    // Side strips: column 1 and W-2 alike, rows 3 to S-1 and S to H-4.
    QCOMPARE(pixel(*b, 1, 4), QColor(250, 250, 250)); // row 3 holds a corner pixel; 251 - 1/8 cut gives 250
    QCOMPARE(pixel(*b, 1, S), QColor(246, 246, 246));
    // The right strip must mirror the left one in every row, including the rows at the corners:
    // column 79 is 80 - 1.
    for (int y = 0; y < height; ++y)
        QCOMPARE(pixel(*b, 79, y), pixel(*b, 1, y));
}

void tst_VistaButton::gradientShapeIsTheSameInEveryState() {
    // The Hot side strip's lower part, red 239 -> 233 over rows 11 to 21, in the Normal body's arithmetic.
    VistaButton* b = makeButton(81, 25);
    bringTo(b, VistaButton::Hot);
    // Eleven rows, so row 4 is 239 - 6 * 4 / 11 = 236.8, cut to 236. The same rule as for the
    // Normal body holds for another state, another colour and another part of the face.
    const QList<int> red{239, 238, 237, 237, 236, 236, 235, 235, 234, 234, 233};
    for (int i = 0; i < red.size(); ++i)
        QCOMPARE(pixel(*b, 1, 11 + i).red(), red[i]);
    QCOMPARE(pixel(*b, 1, 22), QColor(211, 230, 242)); // H-3 belongs to the corner
}

// The colours are written out here instead of being taken from faceTable, because the outline and
// the lines inside it are not all in that table.
void tst_VistaButton::edgesInEveryState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<QColor>("highlight"); // the line inside the top of the outline
    QTest::addColumn<QColor>("shade");     // the line inside its bottom
    QTest::newRow("Normal") << int(VistaButton::Normal) << C(112, 112, 112) << C(252, 252, 252) << C(243, 243, 243);
    QTest::newRow("Hot") << int(VistaButton::Hot) << C(60, 127, 177) << C(250, 253, 254) << C(232, 245, 252);
    QTest::newRow("Pressed") << int(VistaButton::Pressed) << C(44, 98, 139) << C(158, 176, 186) << C(104, 179, 219);
    QTest::newRow("Focused") << int(VistaButton::Focused) << C(60, 127, 177) << C(52, 213, 254) << C(41, 206, 250);
    QTest::newRow("Disabled") << int(VistaButton::Disabled) << C(173, 178, 181) << C(252, 252, 252) << C(252, 252, 252);
}

void tst_VistaButton::edgesInEveryState() {
    QFETCH(int, state);
    QFETCH(QColor, outline);
    QFETCH(QColor, highlight);
    QFETCH(QColor, shade);
    VistaButton* b = makeButton(81, 25);
    bringTo(b, VistaButton::State(state));
    // The outline runs round all four sides; the two lines inside it span the face between the corners.
    for (const QPoint p : {QPoint(40, 0), QPoint(40, 24), QPoint(0, 12), QPoint(80, 12)})
        QCOMPARE(rgbText(pixel(*b, p.x(), p.y())), rgbText(outline));
    for (const int x : {3, 40, 77}) {
        QCOMPARE(rgbText(pixel(*b, x, 1)), rgbText(highlight));
        QCOMPARE(rgbText(pixel(*b, x, 23)), rgbText(shade));
    }
}

void tst_VistaButton::faceTopColoursInEveryState_data() {
    QTest::addColumn<int>("state");
    // The number of a state is also its row in faceTable, so these names, the rows of the table
    // and the values of the enumeration must keep one order.
    const char* names[] = {"Normal", "Hot", "Pressed", "Focused", "Disabled"};
    for (int s = 0; s < 5; ++s)
        QTest::newRow(names[s]) << s;
}

void tst_VistaButton::faceTopColoursInEveryState() {
    QFETCH(int, state);
    VistaButton* b = makeButton(81, 25);
    bringTo(b, VistaButton::State(state));
    // The first row of a gradient carries its top colour exactly (S = 11); column 20 is clear of the accents.
    QCOMPARE(rgbText(pixel(*b, 20, 11)), rgbText(faceTable[state][2]));
    // Column 1 is the side strip, with gradient colours of its own: entry 6 is the top of its
    // lower part, as entry 2 is for the body.
    QCOMPARE(rgbText(pixel(*b, 1, 11)), rgbText(faceTable[state][6]));
    for (int y = 0; y < 25; ++y)
        QCOMPARE(pixel(*b, 79, y), pixel(*b, 1, y));
    // The focused face agrees with the table at row 11, but next to its edges it has accents of
    // its own. Rows 2 and 22 and columns 2 and 78 are therefore compared with fixed colours, and
    // the plain check of row 2 further down is skipped.
    if (state == VistaButton::Focused) {
        QCOMPARE(pixel(*b, 20, 2), QColor(166, 233, 251));
        QCOMPARE(pixel(*b, 20, 22), QColor(132, 213, 239));
        QCOMPARE(pixel(*b, 2, 3), QColor(165, 232, 251));
        QCOMPARE(pixel(*b, 78, 11), QColor(146, 222, 245));
        return;
    }
    // Row 2 is the first row of the upper part and so shows entry 0 unchanged, like row 11 does
    // for entry 2.
    QCOMPARE(rgbText(pixel(*b, 20, 2)), rgbText(faceTable[state][0]));
    // The pressed face is darker just inside its edges: (220, 237, 246) where the plain row 2 has
    // (228, 243, 251). The points come in mirrored pairs, 4 with 76 and 2 with 78, since column x
    // mirrors to 80 - x.
    if (state == VistaButton::Pressed) {
        QCOMPARE(pixel(*b, 4, 2), QColor(220, 237, 246));
        QCOMPARE(pixel(*b, 76, 2), QColor(220, 237, 246));
        QCOMPARE(pixel(*b, 4, 22), QColor(109, 181, 220));
        QCOMPARE(pixel(*b, 2, 3), QColor(220, 237, 245));
        QCOMPARE(pixel(*b, 78, 3), QColor(220, 237, 245));
    }
}

// Without a background the button shows its face only under the pointer or while pressed. In the
// other three states, Focused included, there is just the back colour.
void tst_VistaButton::noBackgroundLooks_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fullFace");
    QTest::newRow("Normal") << int(VistaButton::Normal) << false;
    QTest::newRow("Hot") << int(VistaButton::Hot) << true;
    QTest::newRow("Pressed") << int(VistaButton::Pressed) << true;
    QTest::newRow("Focused") << int(VistaButton::Focused) << false;
    QTest::newRow("Disabled") << int(VistaButton::Disabled) << false;
}

void tst_VistaButton::noBackgroundLooks() {
    QFETCH(int, state);
    QFETCH(bool, fullFace);
    VistaButton* b = makeButton(81, 25);
    b->setBackColor(rgbColor(10, 200, 30));
    b->setNoBackground(true);
    bringTo(b, VistaButton::State(state));
    const QColor back(10, 200, 30);
    // The outline, a pixel beside a corner, the body, the side strip and the opposite corner: an
    // outline or a strip drawn by mistake would show in one of them.
    for (QPoint p : {QPoint(40, 0), QPoint(1, 0), QPoint(40, 12), QPoint(1, 12), QPoint(79, 24)}) {
        if (fullFace)
            QVERIFY(pixel(*b, p.x(), p.y()) != back);
        else
            QCOMPARE(pixel(*b, p.x(), p.y()), back);
    }
}

void tst_VistaButton::windowShapeLeavesOutCorners() {
    VistaButton* b = makeButton(81, 25);
    // The mask decides which pixels belong to the widget. Only the four outermost corner pixels
    // are left out; their neighbours on both sides are in.
    const QRegion shape = b->mask();
    for (QPoint p : {QPoint(0, 0), QPoint(80, 0), QPoint(0, 24), QPoint(80, 24)})
        QVERIFY(!shape.contains(p));
    for (QPoint p : {QPoint(1, 0), QPoint(0, 1), QPoint(79, 24), QPoint(80, 23), QPoint(40, 12)})
        QVERIFY(shape.contains(p));
    b->resize(50, 20);
    // The mask has to follow the new size of 50 by 20. Its last column is 49 and its last row 19,
    // so the corner moved there, while (49, 18) just above it is part of the button.
    QVERIFY(!b->mask().contains(QPoint(49, 19)));
    QVERIFY(b->mask().contains(QPoint(80 - 31, 18)));
    QVERIFY(!b->mask().contains(QPoint(50, 10)));
}

namespace {
// A 16x16 picture whose every pixel tells where it came from.
QImage numberedPicture(int w = 16, int h = 16) {
    // Red is ten times the column and green ten times the row, so (80, 0, 200) comes from column
    // 8, row 0. The constant blue of 200 tells a picture pixel from the face round it. Sides of up
    // to 26 pixels keep both channels within 255.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(10 * x, 10 * y, 200));
    return img;
}
} // namespace

void tst_VistaButton::pictureCentredWithHalvesToEven() {
    VistaButton* b = makeButton(25, 33);
    // The default of two frames would split the picture and show only its left half.
    b->setPictures(1);
    b->setPicture(numberedPicture());
    // X = 4.5 gives column 4, Y = 8.5 gives row 8; the whole frame is copied.
    QCOMPARE(pixel(*b, 4, 8), QColor(0, 0, 200));
    QCOMPARE(pixel(*b, 19, 23), QColor(150, 150, 200));
    QCOMPARE(pixel(*b, 12, 8), QColor(80, 0, 200));
    // These four points lie one pixel outside the picture, which covers columns 4 to 19 and rows 8
    // to 23. Rounding 4.5 up to 5 would already fail the first check above.
    QVERIFY(pixel(*b, 3, 8).blue() != 200);
    QVERIFY(pixel(*b, 20, 23).blue() != 200);
    QVERIFY(pixel(*b, 4, 7).blue() != 200);
    QVERIFY(pixel(*b, 4, 24).blue() != 200);

    // With two frames of 8 pixels, frame 0 only: X = (25 - 8) / 2 = 8.5 gives 8.
    b->setPictures(2);
    QCOMPARE(pixel(*b, 8, 8), QColor(0, 0, 200));
    QCOMPARE(pixel(*b, 15, 8), QColor(70, 0, 200));
    // Column 16 would be the first one of the second frame if the whole picture were copied.
    QVERIFY(pixel(*b, 16, 8).blue() != 200);
}

void tst_VistaButton::pictureOffsetShiftsOnlyWhilePressed() {
    // With even sizes the centred position is exact, (26 - 16) / 2 = 5 and (34 - 16) / 2 = 9, so
    // rounding plays no part in this half of the test.
    VistaButton* b = makeButton(26, 34);
    b->setPictures(1);
    b->setPicture(numberedPicture());
    QCOMPARE(pixel(*b, 5, 9), QColor(0, 0, 200));
    // A copy, not a reference: the button may draw into its image again and this one must keep the
    // old pixels.
    const QImage before = b->image();
    b->setPictureOffset(1);
    QCOMPARE(b->image(), before); // nothing changes until the next redraw
    bringTo(b, VistaButton::Pressed);
    // The picture moves one pixel right and down, from (5, 9) to (6, 10). Its last pixel, number
    // 15 both ways, is then at (21, 25).
    QCOMPARE(pixel(*b, 6, 10), QColor(0, 0, 200));
    QCOMPARE(pixel(*b, 21, 25), QColor(150, 150, 200));
    QVERIFY(pixel(*b, 5, 9).blue() != 200);
    QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
    m_mouseHeld = false;
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    QCOMPARE(pixel(*b, 5, 9), QColor(0, 0, 200));

    // The offset is added before rounding: on the 25-wide button X = 4.5 + 1 = 5.5 gives column 6.
    b->resize(25, 33);
    bringTo(b, VistaButton::Pressed);
    QCOMPARE(pixel(*b, 6, 9), QColor(0, 0, 200));
    // Column 16 is column 16 - 6 = 10 of the picture, hence red 100. Had 4.5 been rounded before
    // the offset was added, the picture would start at 5 and this pixel would have red 110.
    QCOMPARE(pixel(*b, 16, 9), QColor(100, 0, 200));
}

void tst_VistaButton::pictureCutToTheMargin() {
    // A 48-wide picture beside a caption on a 60-wide button: it starts left of the margin, so its left part
    // is cut, it starts at column 3, and the caption is left-aligned 5 pixels after its visible part.
    VistaButton* b = makeButton(60, 25, QStringLiteral("Go"));
    b->setPictures(1);
    QImage wide(48, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            wide.setPixelColor(x, y, QColor(5 * x, 10 * y, 200));
    b->setPicture(wide);
    const int row = 10; // picture row 6 (Y = 4.5 rounds to 4)
    // Columns 0 to 2 belong to the edge of the button and stay free of the picture even when it
    // does not fit.
    QVERIFY(pixel(*b, 2, row).blue() != 200);
    QCOMPARE(pixel(*b, 3, row).blue(), 200);
    // Red is five times the picture's column, so any value above 0 proves that column 0 is not the
    // first one shown.
    QVERIFY2(pixel(*b, 3, row).red() > 0, "the picture's first columns are cut off");
    QCOMPARE(pixel(*b, 3, row).green(), 60);
    // Walks right as long as the pixels have the blue of the picture and so finds its last visible
    // column, without assuming how wide the caption is in the font at hand.
    int lastPicture = 3;
    while (pixel(*b, lastPicture + 1, row).blue() == 200)
        ++lastPicture;
    int firstInk = -1;
    // Looks for the first column with a dark pixel, the left edge of the letters. The limit of 100
    // lies below the greys of the Normal face, whose outline has 112. The search starts after the
    // picture because that has dark pixels too.
    for (int x = lastPicture + 1; x < 57 && firstInk < 0; ++x)
        for (int y = 3; y < 22; ++y)
            if (qGray(b->image().pixel(x, y)) < 100) {
                firstInk = x;
                break;
            }
    QVERIFY(firstInk > 0);
    const int gap = firstInk - lastPicture - 1;
    QVERIFY2(gap == 5 || gap == 6, qPrintable(QStringLiteral("gap %1").arg(gap))); // 5, plus the glyph's bearing

    // A picture taller than the button is cut at the top and the bottom to rows 3 to H-4.
    b->setCaption(QString());
    b->resize(60, 20);
    b->setPicture(numberedPicture(16, 24)); // Y = -2: 5 rows cut at the top, 5 at the bottom
    // Row 3 of the button is picture row 3 + 2 = 5, so green 50, and row 16 is picture row 18, so
    // green 180. Column 22 is (60 - 16) / 2, the picture's first one.
    QCOMPARE(pixel(*b, 22, 3), QColor(0, 50, 200));
    QCOMPARE(pixel(*b, 22, 16), QColor(0, 180, 200));
    QVERIFY(pixel(*b, 22, 2).blue() != 200);
    QVERIFY(pixel(*b, 22, 17).blue() != 200);
}

void tst_VistaButton::maskColourIsLeftOut() {
    VistaButton* b = makeButton(25, 33);
    QImage picture = numberedPicture();
    // The picture starts at (4, 8) on this button, so its pixel (5, 5) is drawn at (9, 13), the
    // point checked below. Pure green is the default mask colour.
    picture.setPixelColor(5, 5, QColor(0, 255, 0));
    b->setPictures(1);
    b->setPicture(picture);
    QVERIFY(pixel(*b, 9, 13) != QColor(0, 255, 0));
    // Column 3 of the same row lies left of the picture and has the same grey as the face under
    // it, because a row has one colour across.
    QCOMPARE(pixel(*b, 9, 13), pixel(*b, 3, 13)); // the face shows through
    b->setUseMaskColor(false);
    QCOMPARE(pixel(*b, 9, 13), QColor(0, 255, 0));
    b->setUseMaskColor(true);
    b->setMaskColor(rgbColor(0, 0, 200)); // now the picture's (0, 0) is the mask colour
    QCOMPARE(pixel(*b, 9, 13), QColor(0, 255, 0));
    // Only the picture's first pixel has exactly (0, 0, 200), so it alone vanishes under the new
    // mask colour, while the green one is drawn again.
    QVERIFY(pixel(*b, 4, 8) != QColor(0, 0, 200));
}

void tst_VistaButton::disabledCaptionAndFrame() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("Exit"));
    QFont f = b->Font();
    f.setPointSize(14);
    b->setFont(f);
    b->setForeColor(rgbColor(255, 0, 0));
    // Exact matches only, so pixels blended at the edges of letters are not counted. The large
    // font leaves enough pixels that are fully inked.
    const auto count = [&](const QColor& c) {
        int n = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 81; ++x)
                n += pixel(*b, x, y) == c;
        return n;
    };
    QVERIFY(count(QColor(255, 0, 0)) > 0);
    b->setEnabled(false);
    // The caption of a disabled button ignores the fore colour and is drawn in the fixed grey 109.
    QCOMPARE(count(QColor(255, 0, 0)), 0);
    QVERIFY(count(QColor(109, 109, 109)) > 0);

    // Two frames: the second one while disabled.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixelColor(x, y, Qt::yellow);
    b->setCaption(QString());
    b->setPicture(strip);
    // Each frame is 16 pixels wide and is centred on the 81 by 25 face, so (40, 12) is well inside
    // whichever one is shown.
    QCOMPARE(pixel(*b, 40, 12), QColor(Qt::yellow));
    b->setEnabled(true);
    QCOMPARE(pixel(*b, 40, 12), QColor(Qt::blue));
}

void tst_VistaButton::captionMnemonicAndWrap() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("Exit"));
    QFont f = b->Font();
    f.setPointSize(12);
    b->setFont(f);
    // Lists the rows that hold a dark pixel. The outer two pixels on each side are skipped, and
    // the limit of 100 is darker than the face, so what remains is the caption and its underline.
    const auto inkRows = [&]() {
        QList<int> rows;
        for (int y = 2; y < b->height() - 2; ++y)
            for (int x = 2; x < b->width() - 2; ++x)
                if (qGray(b->image().pixel(x, y)) < 100) {
                    rows << y;
                    break;
                }
        return rows;
    };
    const QList<int> plain = inkRows();
    QVERIFY(!plain.isEmpty());
    b->setCaption(QStringLiteral("E&xit"));
    const QList<int> marked = inkRows();
    QVERIFY2(marked.last() > plain.last(), "the underline sits below the letters"); // and the '&' is not shown
    // The accessible name is the caption without its mark, so "E&xit" is announced as "Exit".
    QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QStringLiteral("Exit"));
    b->setCaption(QStringLiteral("&&"));
    QVERIFY(!inkRows().isEmpty()); // a doubled ampersand shows one
    QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QStringLiteral("&"));

    // A caption wider than the button wraps onto further lines, centred.
    b->resize(60, 70);
    b->setCaption(QStringLiteral("Exit Exit Exit"));
    const QList<int> wrapped = inkRows();
    // One line of text cannot have ink more than twice the ascent apart, so the caption must be on
    // several lines.
    QVERIFY(wrapped.last() - wrapped.first() > 2 * QFontMetrics(f).ascent());
}

// ---- Input --------------------------------------------------------------------------------------

void tst_VistaButton::mouseClickEventOrder() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("Go"));
    Recorder r;
    r.attach(b);
    // The pointer is moved before the press, which is what raises MouseMove and MouseIn and starts
    // the hover timer.
    pointerTo(b, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    QVERIFY(b->hoverTimerRunning());
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    QVERIFY(b->isDown());
    QVERIFY(b->holdsFocus());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    QVERIFY(!b->isDown());
    // The first parameter is the mouse button, 1 for the left one and 0 for a move without a
    // button. MouseMove comes before MouseIn and MouseUp before Click, so a Click handler runs
    // when the release has already been reported.
    QCOMPARE(r.log, (QStringList{QStringLiteral("MouseMove(0,0,40,12)"), QStringLiteral("MouseIn"),
                                 QStringLiteral("MouseDown(1,0,40,12)"), QStringLiteral("MouseUp(1,0,40,12)"),
                                 QStringLiteral("Click")}));
}

void tst_VistaButton::pressDragOutReleaseGivesNoClick() {
    VistaButton* b = makeButton(81, 25);
    Recorder r;
    r.attach(b);
    // Leaves m_mouseHeld set, so cleanup lets go of the button if a check fails before the release
    // below.
    bringTo(b, VistaButton::Pressed);
    // While held the widget keeps the mouse: moves outside still reach it.
    QTest::mouseMove(b, QPoint(120, 12));
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    QTest::mouseMove(b, QPoint(30, 12));
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    // A point above the button counts as outside just like one beside it. While the press lasts,
    // the look follows the pointer: Pressed inside, Hot outside.
    QTest::mouseMove(b, QPoint(30, -8));
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, -8));
    m_mouseHeld = false;
    QCOMPARE(b->buttonState(), VistaButton::Focused); // the press gave it the focus
    // MouseUp is raised wherever the release happens, Click only for a release inside.
    QVERIFY(!r.names().contains(QStringLiteral("Click")));
    QCOMPARE(r.log.last(), QStringLiteral("MouseUp(1,0,30,-8)"));
}

void tst_VistaButton::handlerMovedPointDecidesInsideTest() {
    VistaButton* b = makeButton(81, 25);
    Recorder r;
    r.attach(b);
    // Connected after the recorder, so the log has the real points while the button goes on with
    // the changed ones. This x of -3 puts the release left of the button, and the y of 100 below
    // puts every move under its 25 rows.
    connect(b, &VistaButton::MouseUp, b, [](qint16&, qint16&, float& x, float&) { x = -3; });
    connect(b, &VistaButton::MouseMove, b, [](qint16&, qint16&, float&, float& y) { y = 100; });
    pointerTo(b, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Hot); // the outside branch shows Hot as well
    // A moved point outside the button means that the pointer is not taken to have entered:
    // neither MouseIn nor the timer follows.
    QVERIFY(!r.names().contains(QStringLiteral("MouseIn")));
    QVERIFY(!b->hoverTimerRunning());
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Focused);    // released "outside"
    QCOMPARE(r.names().last(), QStringLiteral("Click")); // the click is the widget's own, not moved
}

void tst_VistaButton::mouseOutOnceFromTimer() {
    VistaButton* b = makeButton(81, 25);
    Recorder r;
    r.attach(b);
    QSignalSpy out(b, &VistaButton::MouseOut);
    // Visits x = 5, 20, 35, 50 and 65, five moves inside; 80 ends the loop. The count of 5 below
    // comes from this.
    for (int x = 5; x < 80; x += 15)
        pointerTo(b, QPoint(x, 12));
    QCOMPARE(r.names().count(QStringLiteral("MouseIn")), 5); // every move inside, not only the entry
    // The timer is found by its object name and exists only while the pointer is over the button,
    // so the tests can see from it whether hovering is being watched.
    QTimer* timer = b->findChild<QTimer*>(QStringLiteral("Hover"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 10);
    pointerTo(b, QPoint(200, 12)); // onto the window, off the button
    QCOMPARE(out.count(), 0);      // not from the move: from the timer
    QTRY_COMPARE(out.count(), 1);
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    QVERIFY(!b->findChild<QTimer*>(QStringLiteral("Hover")));
    // Five intervals of the 10 ms timer, time enough for a second MouseOut to appear if the timer
    // had not stopped.
    QTest::qWait(50);
    QCOMPARE(out.count(), 1);
    // A new entry starts a new timer.
    pointerTo(b, QPoint(10, 10));
    QVERIFY(b->hoverTimerRunning());
}

void tst_VistaButton::disabledUnderPointerStillGetsMouseOut() {
    VistaButton* b = makeButton(81, 25);
    QSignalSpy out(b, &VistaButton::MouseOut);
    bringTo(b, VistaButton::Hot);
    // Disabling must not stop the hover timer. Otherwise a container that got MouseIn would never
    // get the MouseOut that goes with it.
    b->setEnabled(false);
    QCOMPARE(b->buttonState(), VistaButton::Disabled);
    pointerAway();
    QTRY_COMPARE(out.count(), 1);
    // The late MouseOut is raised but must not change the look back to Normal.
    QCOMPARE(b->buttonState(), VistaButton::Disabled);
    QVERIFY(!b->hoverTimerRunning());
}

void tst_VistaButton::focusWhileHotThenLeaving() {
    VistaButton* b = makeButton(81, 25);
    bringTo(b, VistaButton::Hot);
    b->setFocus();
    QVERIFY(b->holdsFocus());
    // Under the pointer Hot wins over Focused. The focus shows only once the pointer has left.
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    pointerAway();
    QTRY_COMPARE(b->buttonState(), VistaButton::Focused);
    // Losing the focus with the pointer elsewhere gives Normal.
    auto* other = makeButton(81, 25);
    // makeButton puts every button at the same place, so the second one is moved off the first.
    other->move(20, 100);
    other->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    QVERIFY(!b->holdsFocus());
    QCOMPARE(other->buttonState(), VistaButton::Focused);
}

void tst_VistaButton::spaceKeyEventOrder() {
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    Recorder r;
    r.attach(b);
    // A key press is reported as a press with mouse button 0 first, and the key's own events
    // follow.
    QTest::keyPress(b, Qt::Key_Space);
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    QTest::keyRelease(b, Qt::Key_Space);
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    // On the release, x is -1 because the pointer is not over the button: the point is outside,
    // and the look goes to Focused instead of Hot. Click still comes, between MouseUp and KeyUp.
    QCOMPARE(r.log, (QStringList{QStringLiteral("MouseDown(0,0,0,0)"), QStringLiteral("KeyDown(32,0)"),
                                 QStringLiteral("KeyPress(32)"), QStringLiteral("MouseUp(0,0,-1,0)"),
                                 QStringLiteral("Click"), QStringLiteral("KeyUp(32,0)")}));
    // Enter, on the main keyboard or the keypad, clicks on its release exactly as the space key does.
    r.log.clear();
    QTest::keyPress(b, Qt::Key_Return);
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    QTest::keyRelease(b, Qt::Key_Return);
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    QCOMPARE(r.log, (QStringList{QStringLiteral("MouseDown(0,0,0,0)"), QStringLiteral("KeyDown(13,0)"),
                                 QStringLiteral("KeyPress(13)"), QStringLiteral("MouseUp(0,0,-1,0)"),
                                 QStringLiteral("Click"), QStringLiteral("KeyUp(13,0)")}));
    r.log.clear();
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(r.names().count(QStringLiteral("Click")), 1);
}

void tst_VistaButton::enterReleaseWithoutItsPressDoesNotClick() {
    // A dialog closed by the Enter press hands the release to the button that has the focus again.
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    Recorder r;
    r.attach(b);
    // A release alone raises its KeyUp and nothing else: without a press there is neither MouseUp
    // nor Click.
    QTest::keyRelease(b, Qt::Key_Return);
    QCOMPARE(r.log, QStringList{QStringLiteral("KeyUp(13,0)")});
    QCOMPARE(b->buttonState(), VistaButton::Focused);

    // Nor does a press that the focus left behind: Enter held down while Tab moves on.
    auto* other = makeButton(81, 25);
    other->move(20, 100);
    Recorder r2;
    r2.attach(other);
    r.log.clear();
    QTest::keyPress(b, Qt::Key_Return);
    other->setFocus();
    // The other button sees a release without a press of its own. When the focus is back, the
    // first button gets one as well, and by then it must have forgotten its earlier press.
    QTest::keyRelease(other, Qt::Key_Return);
    b->setFocus();
    QTest::keyRelease(b, Qt::Key_Return);
    QVERIFY(!r.names().contains(QStringLiteral("Click")));
    QVERIFY(!r2.names().contains(QStringLiteral("Click")));
}

// The key column is the letter pressed with Alt. The rows that must not click cover a letter that
// is in the caption but not marked, a caption without a mark, and a doubled ampersand, which
// stands for the character itself.
void tst_VistaButton::mnemonicClicks_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("&Browse, Alt+B") << QStringLiteral("&Browse") << int(Qt::Key_B) << true;
    QTest::newRow("C&ompare, Alt+O") << QStringLiteral("C&ompare") << int(Qt::Key_O) << true;
    QTest::newRow("E&xit, Alt+X") << QStringLiteral("E&xit") << int(Qt::Key_X) << true;
    QTest::newRow("C&lose, Alt+L") << QStringLiteral("C&lose") << int(Qt::Key_L) << true;
    QTest::newRow("C&lose, Alt+C") << QStringLiteral("C&lose") << int(Qt::Key_C) << false;
    QTest::newRow("no mark") << QStringLiteral("Browse") << int(Qt::Key_B) << false;
    QTest::newRow("a doubled ampersand is a letter") << QStringLiteral("R&&D") << int(Qt::Key_D) << false;
}

void tst_VistaButton::mnemonicClicks() {
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(bool, clicks);
    VistaButton* b = makeButton(81, 25, caption);
    QSignalSpy click(b, &VistaButton::Click);
    // The key goes to the window and not to the button, so the click can only come through the
    // shortcut the button registered.
    QTest::keyClick(m_host.get(), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(click.count(), clicks ? 1 : 0);
    QCOMPARE(b->hasFocus(), clicks); // the focus moves to the button it clicked
    // Assistive tools learn the key with the press action.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
    const QStringList bindings =
        iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    // In the rows that do not click, the list is empty or names another key: "C&lose" offers
    // Alt+L, which differs from the Alt+C tried there.
    QCOMPARE(!bindings.isEmpty() &&
                 bindings.first() == QKeySequence(Qt::ALT | Qt::Key(key)).toString(QKeySequence::NativeText),
             clicks);
}

void tst_VistaButton::mnemonicFollowsTheButton() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("C&ompare"));
    QSignalSpy click(b, &VistaButton::Click);
    // Not while disabled.
    b->setEnabled(false);
    QTest::keyClick(m_host.get(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(click.count(), 0);
    b->setEnabled(true);
    QTest::keyClick(m_host.get(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(click.count(), 1);

    // A new caption takes its own letter; the old one is let go.
    b->setCaption(QStringLiteral("&Go"));
    QTest::keyClick(m_host.get(), Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(m_host.get(), Qt::Key_G, Qt::AltModifier);
    // Only Alt+G adds a click, 1 + 1 = 2. If the old letter still worked, the count would be 3.
    QCOMPARE(click.count(), 2);

    // A caption restored from a stored record counts too.
    PropertyBag bag;
    b->WriteProperties(bag);
    // Replaces the caption in the record the button has just written, so reading it back changes
    // nothing but the caption and its shortcut.
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("&Clear"));
    b->ReadProperties(bag);
    QTest::keyClick(m_host.get(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(click.count(), 3);

    // Only while its window is the active one.
    QWidget other;
    other.setGeometry(650, 200, 100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The key is sent to the other window, which is now active; the shortcut of the button must
    // stay silent.
    QTest::keyClick(&other, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(click.count(), 3);

    // A letter two buttons share moves the focus between them and clicks neither.
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    VistaButton* copy = makeButton(81, 25, QStringLiteral("&Copy"));
    copy->move(20, 100);
    QSignalSpy copyClick(copy, &VistaButton::Click);
    QTest::keyClick(m_host.get(), Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(m_host.get(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(click.count(), 3);
    QCOMPARE(copyClick.count(), 0);
    // Which of the two has the focus after two presses is left open. The test only needs it to be
    // on one of them and neither to have clicked.
    QVERIFY(b->hasFocus() || copy->hasFocus());

    // A designer's button has no shortcut.
    VistaButton designed(m_system, m_host.get(), QStringLiteral("Command1"), false);
    designed.setCaption(QStringLiteral("&Designed"));
    // User mode is off for this button, the last argument of its constructor, so the mark in the
    // caption registers no key.
    QVERIFY(designed.mnemonic().isEmpty());
}

void tst_VistaButton::spaceKeyWithPointerOverGivesHot() {
    VistaButton* b = makeButton(81, 25);
    bringTo(b, VistaButton::Hot);
    b->setFocus();
    Recorder r;
    r.attach(b);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(b->buttonState(), VistaButton::Hot);
    // With the pointer over the button, x is 0 instead of -1. The point counts as inside, and the
    // button ends up Hot although it has the focus.
    QVERIFY(r.log.contains(QStringLiteral("MouseUp(0,0,0,0)")));
}

void tst_VistaButton::focusLostDuringAPress() {
    // Losing the focus with the pointer elsewhere gives Normal even while a press is held; the press itself
    // lasts until its release.
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    QTest::keyPress(b, Qt::Key_Space);
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    auto* other = makeButton(81, 25);
    other->move(20, 100);
    other->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    // The look and the press are kept apart: the face is Normal again while the button still
    // counts as held down.
    QVERIFY(b->isDown());
    // Focus coming back during the press leaves the look alone.
    b->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    QTest::keyRelease(b, Qt::Key_Space);
    QVERIFY(!b->isDown());
    // Only the release brings the look up to date. The button has the focus and the pointer is
    // elsewhere, hence Focused.
    QCOMPARE(b->buttonState(), VistaButton::Focused);
}

void tst_VistaButton::heldSpaceRepeatsItsPress() {
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    Recorder r;
    r.attach(b);
    // The events are made by hand because the last argument of two of them marks an automatic
    // repeat, which is how a held key arrives: press, repeated release, repeated press, release.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(b, &down);
    QApplication::sendEvent(b, &repeatUp);
    // A repeated release is not taken as letting go, or a held key would click again and again.
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    QApplication::sendEvent(b, &repeatDown);
    QApplication::sendEvent(b, &up);
    // Both presses raise MouseDown, the repeated one too, but only the real release gives a
    // MouseUp and a Click.
    QCOMPARE(r.names().count(QStringLiteral("MouseDown")), 2);
    QCOMPARE(r.names().count(QStringLiteral("Click")), 1);
    QCOMPARE(r.names().count(QStringLiteral("MouseUp")), 1);
}

void tst_VistaButton::disabledButtonIgnoresInput() {
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    // Disabled while it has the focus, so the keys sent below are meant for a button that would
    // have taken them a moment ago.
    b->setEnabled(false);
    Recorder r;
    r.attach(b);
    QTest::keyPress(b, Qt::Key_Space);
    QTest::keyRelease(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_A);
    pointerTo(b, QPoint(40, 12));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(r.log, QStringList());
    QCOMPARE(b->buttonState(), VistaButton::Disabled);
    QVERIFY(!b->isDown());
    QVERIFY(!b->isEnabled());
}

void tst_VistaButton::clickHandlerMayDeleteTheButton_data() {
    QTest::addColumn<bool>("spaceKey");
    QTest::newRow("mouse") << false;
    QTest::newRow("space key") << true;
}

void tst_VistaButton::clickHandlerMayDeleteTheButton() {
    // A Click handler lets the event loop run (as the digest commands do) and the button goes away meanwhile.
    QFETCH(bool, spaceKey);
    // The pointer turns null when the button is destroyed, so the last check sees the deletion
    // wherever it took place.
    QPointer<VistaButton> b = makeButton(81, 25);
    b->setFocus();
    int clicks = 0;
    connect(b, &VistaButton::Click, b, [&] {
        ++clicks;
        // Asks for the deletion while the button is still in the middle of raising its signal.
        // After the handler returns, the button's own code for the release goes on and must cope
        // with that.
        b->deleteLater();
        QEventLoop loop;
        // Ends the inner loop after it has had one turn.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    });
    if (spaceKey) {
        QTest::keyPress(b, Qt::Key_Space);
        QTest::keyRelease(b, Qt::Key_Space);
    } else {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    }
    QCOMPARE(clicks, 1);
    // Carries out a deletion that is still pending; the test has no running event loop of its own
    // that would do so.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!b);
}

// Any mouse button gives the pressed look, but only the left one clicks. The right one is reported
// as 2.
void tst_VistaButton::rightPressShowsPressedWithoutClick() {
    VistaButton* b = makeButton(81, 25);
    Recorder r;
    r.attach(b);
    QTest::mousePress(b, Qt::RightButton, {}, QPoint(40, 12));
    QCOMPARE(b->buttonState(), VistaButton::Pressed);
    QTest::mouseRelease(b, Qt::RightButton, {}, QPoint(40, 12));
    QCOMPARE(r.log, (QStringList{QStringLiteral("MouseDown(2,0,40,12)"), QStringLiteral("MouseUp(2,0,40,12)")}));
}

void tst_VistaButton::dropForwardsToTheContainer() {
    VistaButton* b = makeButton(81, 25);
    QMimeData data;
    data.setText(QStringLiteral("hello"));
    QStringList seen;
    connect(b, &VistaButton::OLEDragOver, b,
            [&](QMimeData*& d, qint32& effect, qint16&, qint16&, float& x, float&, qint16& state) {
                seen << QStringLiteral("over %1 %2 %3 %4").arg(d->text()).arg(effect).arg(x).arg(state);
                // The parameter is a reference, so the container answers through it. The drop
                // afterwards is expected to report this 1 and not the 3 that was offered.
                effect = 1; // copy
            });
    connect(b, &VistaButton::OLEDragDrop, b, [&](QMimeData*& d, qint32& effect, qint16&, qint16&, float& x, float& y) {
        seen << QStringLiteral("drop %1 %2 %3,%4").arg(d->text()).arg(effect).arg(x).arg(y);
    });
    // The effect starts as what the source offers: copy is 1 and move is 2, together the 3 in the
    // log.
    QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(12, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &drop);
    // The positions are those of the two events, x = 10 for the drag and (12, 6) for the drop, in
    // the button's own coordinates.
    QCOMPARE(seen, (QStringList{QStringLiteral("over hello 3 10 0"), QStringLiteral("drop hello 1 12,6")}));

    // Disabled: nothing reaches the container and the drag is refused.
    b->setEnabled(false);
    seen.clear();
    QDragEnterEvent again(QPoint(10, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &again);
    QVERIFY(!again.isAccepted());
    QVERIFY(seen.isEmpty());
}

void tst_VistaButton::dragFromTheButtonRaisesSourceEvents() {
    VistaButton* b = makeButton(81, 25);
    QStringList seen;
    connect(b, &VistaButton::OLEStartDrag, b, [&](QMimeData*& data, qint32& allowed) {
        seen << QStringLiteral("start %1").arg(allowed);
        // Setting a format with empty content promises the data without making it. The content is
        // asked for only when a target reads it.
        data->setData(QStringLiteral("text/plain"), QByteArray()); // declared, rendered on demand
        allowed = 1;
        // A target asking for the text gets it from OLESetData.
        seen << QStringLiteral("text %1").arg(data->text());
    });
    connect(b, &VistaButton::OLESetData, b, [&](QMimeData*& data, qint16& format) {
        seen << QStringLiteral("set %1").arg(format);
        data->setText(QStringLiteral("digest"));
    });
    connect(b, &VistaButton::OLECompleteDrag, b,
            [&](qint32& effect) { seen << QStringLiteral("done %1").arg(effect); });
    b->OLEDrag(); // nothing under the pointer takes it
    // Reading the text inside the start handler raises OLESetData first, so "set 1" comes before
    // "text digest". The drag ends with effect 0 because no target accepted it.
    QCOMPARE(seen, (QStringList{QStringLiteral("start 3"), QStringLiteral("set 1"), QStringLiteral("text digest"),
                                QStringLiteral("done 0")}));

    // Allowing no effect cancels the drag; a disabled button starts none.
    seen.clear();
    // Removes the first start handler, which would otherwise still allow a copy and add to the
    // log.
    disconnect(b, &VistaButton::OLEStartDrag, nullptr, nullptr);
    connect(b, &VistaButton::OLEStartDrag, b, [&](QMimeData*&, qint32& allowed) { allowed = 0; });
    b->OLEDrag();
    // A cancelled drag raises neither OLESetData nor OLECompleteDrag; the handlers for both are
    // still connected and would have logged.
    QVERIFY(seen.isEmpty());
    b->setEnabled(false);
    int starts = 0;
    connect(b, &VistaButton::OLEStartDrag, b, [&](QMimeData*&, qint32&) { ++starts; });
    b->OLEDrag();
    QCOMPARE(starts, 0);
}

void tst_VistaButton::anotherWindowLeavesTheFocusLook() {
    VistaButton* b = makeButton(81, 25);
    b->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    // The focus within the window stays with the button while another window is active.
    QWidget other;
    other.setGeometry(700, 500, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(b->holdsFocus());
    // Qt sends a focus-out when the window loses activation, and the button must not take that as
    // losing its place within the window.
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    QVERIFY(b->holdsFocus());
    QCOMPARE(b->buttonState(), VistaButton::Focused);
}

void tst_VistaButton::focusMovedWhileWindowInactive() {
    // A dialog takes the keyboard; meanwhile the focus in the button's window moves to another
    // control, which sends this button no focus-out. When the window is active again the button
    // must drop its focus look.
    VistaButton* b = makeButton(81, 25);
    auto* next = new VistaButton(m_system, m_host.get(), QStringLiteral("next"));
    next->InitProperties();
    next->setGeometry(200, 200, 81, 25);
    next->show();
    b->setFocus();
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    QWidget dialog;
    dialog.setGeometry(700, 500, 100, 100);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    next->setFocus();
    // While the window is inactive the move goes unnoticed, so the old look is still there. It is
    // corrected on activation.
    QCOMPARE(b->buttonState(), VistaButton::Focused);
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    QVERIFY(!b->holdsFocus());
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    QCOMPARE(next->buttonState(), VistaButton::Focused);
}

void tst_VistaButton::disabledWindowGreysTheFace() {
    VistaButton* b = makeButton(81, 25, QStringLiteral("Exit"));
    // Disabled by itself before the window is, to tell the two reasons apart when the window is
    // enabled again.
    VistaButton* own = makeButton(81, 25, QStringLiteral("Own"));
    own->move(20, 100);
    own->setEnabled(false);
    const QColor disabledOutline(173, 178, 181);
    QCOMPARE(pixel(*b, 0, 12), QColor(112, 112, 112));

    // Qt disables the children along with the window. The button has to follow without a call of
    // its own setter, in its look, its Enabled value and its tab stop.
    m_host->setEnabled(false);
    QCOMPARE(b->Enabled(), false);
    QCOMPARE(b->buttonState(), VistaButton::Disabled);
    QCOMPARE(pixel(*b, 0, 12), disabledOutline);
    QVERIFY(!(b->focusPolicy() & Qt::TabFocus));
    Recorder r;
    r.attach(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    QVERIFY(r.log.isEmpty());

    // Enabling the window again restores the buttons it disabled, not one disabled by itself.
    m_host->setEnabled(true);
    QCOMPARE(b->buttonState(), VistaButton::Normal);
    QCOMPARE(pixel(*b, 0, 12), QColor(112, 112, 112));
    QVERIFY(b->focusPolicy() & Qt::TabFocus);
    QCOMPARE(own->buttonState(), VistaButton::Disabled);
    QCOMPARE(pixel(*own, 0, 12), disabledOutline);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    QVERIFY(r.log.contains(QStringLiteral("Click")));
}

void tst_VistaButton::accessiblePushButtonWithPressAction() {
    VistaButton* b = makeButton(25, 33);
    // This button has no caption, so the name given here is what an assistive tool can announce.
    b->setAccessibleName(QStringLiteral("Copy the MD5"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Copy the MD5"));
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicks(b, &VistaButton::Click);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the click, which need not have happened when doAction returns.
    QTRY_COMPARE(clicks.count(), 1);

    // A disabled button says so and cannot be pressed.
    b->setEnabled(false);
    QVERIFY(iface->state().disabled);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Gives a click that was only queued the chance to arrive before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 1);
}

// Runs at the scale factor of the test's environment (QT_SCALE_FACTOR; 1, 1.5 and 2 are registered).
void tst_VistaButton::faceAtDevicePixels() {
    const qreal s = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    VistaButton* b = makeButton(81, 25, QStringLiteral("Exit"));
    QCOMPARE(b->devicePixelRatioF(), s);
    const QImage& img = b->image();
    // Rounded up, so no part of a logical pixel is lost: at 1.5 the face is 121.5 by 37.5 and the
    // image 122 by 38.
    QCOMPARE(img.size(), QSize(qCeil(81 * s), qCeil(25 * s)));
    QCOMPARE(img.devicePixelRatio(), s);
    // Logical pixel v covers device pixels edge(v) to edge(v + 1) - 1.
    const auto edge = [s](int v) { return qFloor(v * s + 0.5); };
    // Tests the whole block of device pixels of one logical pixel. At 1.5 the edges are 0, 2, 3,
    // 5, so the blocks are 2, 1 and 2 pixels wide in turn, and edge(81) is 122, the width of the
    // image.
    const auto cellIs = [&](int x, int y, const QColor& c) {
        for (int dy = edge(y); dy < edge(y + 1); ++dy)
            for (int dx = edge(x); dx < edge(x + 1); ++dx)
                if (img.pixelColor(dx, dy) != c)
                    return false;
        return true;
    };
    // The outline, highlight, shade and corner pixels are one logical pixel each: as wide as the scale.
    QVERIFY(cellIs(0, 12, QColor(112, 112, 112)));
    QVERIFY(cellIs(40, 0, QColor(112, 112, 112)));
    QVERIFY(cellIs(80, 12, QColor(112, 112, 112)));
    QVERIFY(cellIs(40, 24, QColor(112, 112, 112)));
    QVERIFY(cellIs(60, 1, QColor(252, 252, 252)));
    QVERIFY(cellIs(60, 23, QColor(243, 243, 243)));
    QVERIFY(cellIs(1, 0, QColor(144, 144, 144)));
    QVERIFY(cellIs(79, 24, QColor(134, 134, 134)));
    // The first device pixel after the outline's block must already be face, so the line is no
    // wider than one logical pixel.
    QVERIFY(img.pixelColor(edge(1), edge(12)) != QColor(112, 112, 112));
    // The body's gradient runs over device rows: at a scale above 1 the lower body's first two device
    // rows already differ (221 then 220), where a scaled-up 1x face would repeat its first row.
    const int split = 11;
    const QColor first = img.pixelColor(edge(60), edge(split));
    QCOMPARE(first, QColor(221, 221, 221));
    // At a scale of 2 the lower part has 24 device rows, and its second one is 221 - 14 / 24 =
    // 220.4. At 1.5 there are 18 and it is 221 - 14 / 18 = 220.2. Both are cut to 220.
    if (s > 1)
        QCOMPARE(img.pixelColor(edge(60), edge(split) + 1), QColor(220, 220, 220));

    // A picture keeps its pixels whole at a whole scale: each one a square block of device pixels.
    VistaButton* glyph = makeButton(25, 33);
    glyph->setPictures(1);
    glyph->setPicture(numberedPicture());
    const QImage& gi = glyph->image();
    if (s == qFloor(s)) {
        // On the 25 by 33 button the picture starts at logical (4, 8), as in the centring test.
        // Its pixel (5, 7) therefore fills the block of logical pixel (9, 15) and has the colour
        // (50, 70, 200).
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 7), QPoint(15, 15)}) {
            const QColor c(10 * p.x(), 10 * p.y(), 200);
            for (int dy = edge(8 + p.y()); dy < edge(9 + p.y()); ++dy)
                for (int dx = edge(4 + p.x()); dx < edge(5 + p.x()); ++dx)
                    QCOMPARE(gi.pixelColor(dx, dy), c);
        }
    } else {
        // Between whole scales the picture is smoothed onto the device pixels: its middle keeps its colour.
        const QColor mid = gi.pixelColor(qRound((4 + 8.5) * s), qRound((8 + 8.5) * s));
        // At 1.5 this is device pixel (19, 25), near the border between picture columns 8 and 9
        // and rows 8 and 9. A blend of 80 and 90 gives about 85, and the tolerance leaves room for
        // the way of smoothing. Blue is the same everywhere, so it must stay exact.
        QVERIFY(qAbs(mid.red() - 85) <= 10 && qAbs(mid.green() - 85) <= 10 && mid.blue() == 200);
    }
}

// Supplies main with an application object. The test class is declared in this source file, so the
// code generated for its slots is included after it.
QTEST_MAIN(tst_VistaButton)
#include "tst_vistabutton.moc"

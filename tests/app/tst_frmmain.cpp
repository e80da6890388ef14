#include "app/mainwindow/CheckField.h"
#include "app/mainwindow/frmMain.h"
#include "app/rules/LinkAddresses.h"
#include "app/rules/Messages.h"
#include "app/rules/Settings.h"
#include "app/support/ErrorReporter.h"
#include "app/support/Fonts.h"
#include "app/support/LastFolder.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/OpenSslHashService.h"
#include "controls/shadow/clsShadow.h"
#include "controls/vistabutton/VistaButton.h"
#include "platform/BusyIndicator.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "tests/support/FormFixture.h"
#include "tests/support/SampleFiles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QQueue>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

class tst_frmmain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void looks();
    void tabOrder_data();
    void tabOrder();
    void resizing();

    void startup_data();
    void startup();
    void startupIsNotSplit();
    void pathsAreBytes();

    void browse();
    void browseCancelled();
    void compare_data();
    void compare();
    void compareCancelled();
    void typingInCheckField();
    void emptiedCheckField_data();
    void emptiedCheckField();
    void caseSwitchKeepsColours();
    void clearAndCopyEmpty();
    void copyButtons();
    void errorIsShownAndProgramGoesOn_data();
    void errorIsShownAndProgramGoesOn();
    void errorBox();
    void errorTexts_data();
    void errorTexts();
    void pictureButtonToolTips();
    void dialogsStartWhereTheUserIs();

    void midDigest_data();
    void midDigest();
    void progressIsNoValue();
    void exitClosesWindow();
    void closeBoxLeavesNoShadow();

    void linkHover_data();
    void linkHover();
    void linkClicks();

private:
    std::unique_ptr<frmMain> makeForm(const QString& commandLine = QString()) { return m_fx.makeForm(commandLine); }
    std::unique_ptr<frmMain> makeForm(const QByteArray& commandLine) { return m_fx.makeForm(commandLine); }
    template <typename T = QWidget> T* child(const char* name) const {
        T* w = m_form->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    TextBox* box(const char* name) const { return child<TextBox>(name); }
    void click(const char* name) { QTest::mouseClick(child<VistaButton>(name), Qt::LeftButton); }

    SampleFiles m_files{QStringLiteral("a file.txt")}; // a path with a blank
    QString m_bigCopy, m_bigOther, m_mebibyteFile;

    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
};

void tst_frmmain::initTestCase() {
    Fonts::installSubstitutes();
    // Beside the big file: a copy of it, and one as long that differs.
    m_bigCopy = m_files.folder.write(QStringLiteral("big copy.bin"), QByteArray(64 * 1024, 'x'));
    m_bigOther = m_files.folder.write(QStringLiteral("big other.bin"), QByteArray(64 * 1024, 'y'));
    m_mebibyteFile = m_files.folder.write(QStringLiteral("mebibyte.bin"), QByteArray(1 << 20, 'm'));
}

void tst_frmmain::init() {
    m_fx.reset();
}

void tst_frmmain::cleanup() {
    m_form.reset();
}

// ---- layout and look ----

void tst_frmmain::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // pixels: design twips / 15
    QTest::newRow("Picture1") << "Picture1" << QRect(0, 0, 1024, 768);
    QTest::newRow("txtMD5File") << "txtMD5File" << QRect(88, 184, 577, 33);
    QTest::newRow("cmdBrowse") << "cmdBrowse" << QRect(672, 184, 81, 33);
    QTest::newRow("txtVerify") << "txtVerify" << QRect(88, 224, 577, 33);
    QTest::newRow("cbCopy(1)") << "cbCopy(1)" << QRect(672, 224, 25, 33);
    QTest::newRow("txtComparePath") << "txtComparePath" << QRect(88, 264, 577, 33);
    QTest::newRow("cmdCompare") << "cmdCompare" << QRect(672, 264, 81, 33);
    QTest::newRow("lblCMD5 (fixed size)") << "lblCMD5" << QRect(8, 312, 81, 33);
    QTest::newRow("txtCompareFile") << "txtCompareFile" << QRect(88, 304, 577, 33);
    QTest::newRow("lblClipboard (fixed size)") << "lblClipboard" << QRect(8, 352, 81, 33);
    QTest::newRow("txtClipboard") << "txtClipboard" << QRect(88, 344, 577, 33);
    QTest::newRow("cbPaste") << "cbPaste" << QRect(672, 344, 25, 33);
    QTest::newRow("AniGif2") << "AniGif2" << QRect(712, 344, 41, 33);
    QTest::newRow("Shape(1)") << "Shape(1)" << QRect(88, 384, 13, 13);
    QTest::newRow("Shape(0)") << "Shape(0)" << QRect(184, 384, 13, 13);
    QTest::newRow("chkUppercase") << "chkUppercase" << QRect(480, 382, 185, 17);
    QTest::newRow("cmdClear") << "cmdClear" << QRect(584, 424, 81, 25);
    QTest::newRow("cmdExit") << "cmdExit" << QRect(672, 424, 81, 25);
    QTest::newRow("cbCopy2") << "cbCopy2" << QRect(672, 304, 25, 33);
    QTest::newRow("SocialShare") << "SocialShare" << QRect(264, 416, 313, 41);
}

void tst_frmmain::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    m_form = makeForm();
    m_form->Form_Load();
    QWidget* w = m_form->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
}

void tst_frmmain::looks() {
    m_form = makeForm();
    m_form->Form_Load();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Ferrow-MD5 Check Utility  v1.0.7"));
    QCOMPARE(m_form->size(), QSize(764, 461));
    QVERIFY(!m_form->windowIcon().isNull());

    // Labels sized to their text keep their place; a bold link label grows to the right.
    for (const char* name : {"lblFile", "lblFMD5", "lblCFile", "lblMatch", "lblNoMatch", "lblCopyright", "lblTitle"}) {
        auto* l = child<QLabel>(name);
        QCOMPARE(l->size(), l->sizeHint());
    }
    QCOMPARE(child<QLabel>("lblFile")->pos(), QPoint(8, 184));
    QCOMPARE(child<QLabel>("lblMatch")->pos(), QPoint(104, 382));
    QCOMPARE(child<QLabel>("lblNoMatch")->pos(), QPoint(200, 382));
    QCOMPARE(child<QLabel>("lblTitle")->text(), QStringLiteral("Ferrow-MD5 Check Utility - Freeware"));
    QCOMPARE(child<QLabel>("lblWebsite")->text(), QLatin1String(Settings::makerHost));
    QCOMPARE(child<QLabel>("lblWebsite")->pos(), QPoint(128, 16));
    QCOMPARE(child<QLabel>("lblHelp")->pos(), QPoint(720, 16));
    QCOMPARE(child<QLabel>("lblHelp")->toolTip(), QStringLiteral("Get help for Ferrow-MD5"));
    QCOMPARE(child<QCheckBox>("chkUppercase")->toolTip(), QStringLiteral("Show the MD5 results in upper case."));
    QVERIFY(!child<QCheckBox>("chkUppercase")->isChecked());

    // Fonts: the designed families through their substitutes, at 96 dots per inch.
    const QFont field = box("txtVerify")->font();
    QCOMPARE(field.pixelSize(), 16);
    QCOMPARE(QFontInfo(field).family(), QStringLiteral("Open Sans"));
    QCOMPARE(child<QLabel>("lblCopyright")->font().pixelSize(), 11);
    QVERIFY(child<QLabel>("lblHelp")->font().underline());
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));

    // Colours as stored; the design colour of the three fields is the button face.
    QCOMPARE(box("txtVerify")->BackColor(), frmMain::neutralColor);
    QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::neutralColor);
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::neutralColor);
    QCOMPARE(box("txtVerify")->palette().color(QPalette::Base), QColor(240, 240, 240));
    QVERIFY(box("txtVerify")->isReadOnly());
    QVERIFY(box("txtCompareFile")->isReadOnly());
    QVERIFY(!box("txtClipboard")->isReadOnly());
    QVERIFY(!box("txtMD5File")->isEnabled());
    QVERIFY(!box("txtComparePath")->isEnabled());

    // The buttons come from their stored records.
    QCOMPARE(child<VistaButton>("cmdBrowse")->Caption(), QStringLiteral("&Browse"));
    QCOMPARE(child<VistaButton>("cmdCompare")->Caption(), QStringLiteral("C&ompare"));
    QCOMPARE(child<VistaButton>("cmdExit")->Caption(), QStringLiteral("E&xit"));
    QCOMPARE(child<VistaButton>("cmdClear")->Pictures(), qint16(2));
    QCOMPARE(child<VistaButton>("cbPaste")->Pictures(), qint16(1));
    QCOMPARE(child<VistaButton>("cbCopy2")->Font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(child<VistaButton>("cbCopy(1)")->MaskColor(), OleColor(0x0000FF00));
    QVERIFY(!child<VistaButton>("cbCopy(1)")->Picture().isNull());
    QVERIFY(!child<VistaButton>("cmdCompare")->Enabled());

    // The two controls on the window itself lie above the background.
    QWidget* picture = child<QWidget>("Picture1");
    for (const char* name : {"cbCopy2", "SocialShare"}) {
        QWidget* w = child<QWidget>(name);
        QCOMPARE(w->parentWidget(), m_form.get());
        QWidget* top = m_form->childAt(w->geometry().center());
        QVERIFY(top == w || w->isAncestorOf(top));
        QVERIFY(m_form->children().indexOf(w) > m_form->children().indexOf(picture));
    }
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
    // No busy.gif lies beside the test program: the built-in copy is loaded.
    QVERIFY(child<BusyIndicator>("AniGif2")->hasAnimation());
    // The animation is drawn on the white it was given: its corners, where the picture is transparent, are
    // white, never left unpainted (they showed black on screen).
    {
        auto* busy = child<BusyIndicator>("AniGif2");
        busy->show();
        const QImage spinner = busy->grab().toImage();
        busy->hide();
        for (const QPoint corner : {QPoint(0, 0), QPoint(spinner.width() - 1, spinner.height() - 1)})
            QCOMPARE(QColor(spinner.pixel(corner)), QColor(Qt::white));
    }

    // The check box sits on white, right of its text too.
    auto* upper = child<QCheckBox>("chkUppercase");
    const QImage shot = upper->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() - 2, shot.height() / 2)), QColor(Qt::white));
}

void tst_frmmain::tabOrder_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QStringList>("expected");
    // The disabled path fields are passed over, and Compare while it is disabled.
    QTest::newRow("compare disabled") << false
                                      << QStringList{"cmdExit",   "cmdClear",     "cbPaste",      "cbCopy(1)",
                                                     "cmdBrowse", "txtClipboard", "chkUppercase", "txtCompareFile",
                                                     "txtVerify", "cbCopy2",      "Picture1"};
    QTest::newRow("compare enabled") << true
                                     << QStringList{"cmdExit",        "cmdClear",  "cbPaste",      "cmdCompare",
                                                    "cbCopy(1)",      "cmdBrowse", "txtClipboard", "chkUppercase",
                                                    "txtCompareFile", "txtVerify", "cbCopy2",      "Picture1"};
}

void tst_frmmain::tabOrder() {
    QFETCH(bool, withFile);
    QFETCH(QStringList, expected);
    m_form = makeForm(withFile ? m_files.fileA : QString());
    m_form->Form_Load();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Picture1"));
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(seen, expected);
}

void tst_frmmain::resizing() {
    m_form = makeForm();
    m_form->Form_Load();
    QWidget* field = box("txtClipboard");
    QWidget* picture = child<QWidget>("Picture1");
    QCOMPARE(field->geometry(), QRect(88, 344, 577, 33)); // nothing moved at first show
    m_form->resize(764 * 2, 461 * 2);
    QTRY_COMPARE(field->geometry(), QRect(176, 688, 1154, 66));
    QCOMPARE(picture->size(), QSize(2048, 1536));
    QCOMPARE(child<QWidget>("cbCopy2")->geometry(), QRect(1344, 608, 50, 66));
    // The share strip grows as a control, and its picture with it.
    QCOMPARE(child<QWidget>("SocialShare")->geometry(), QRect(528, 832, 626, 82));
    QCOMPARE(child<QWidget>("IMG")->geometry(), QRect(0, 8, 620, 66));
    // Made smaller, the whole picture stays inside the strip, and the strip left of Clear.
    m_form->resize(640, 406);
    QTRY_COMPARE(field->geometry().width(), 483);
    auto* strip = child<QWidget>("SocialShare");
    QVERIFY(strip->rect().contains(child<QWidget>("IMG")->geometry()));
    QVERIFY(strip->geometry().right() < child<QWidget>("cmdClear")->geometry().left());
    m_form->resize(764, 461);
    QTRY_COMPARE(field->geometry(), QRect(88, 344, 577, 33));
    QCOMPARE(child<QWidget>("IMG")->geometry(), QRect(0, 4, 310, 33));
}

// ---- start-up ----

void tst_frmmain::startup_data() {
    QTest::addColumn<QString>("commandLine"); // "A" stands for the fixture file's path
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("taken"); // the check field takes the clipboard's text
    QTest::addColumn<QString>("verify");
    QTest::addColumn<OleColor>("clipboardColor");
    QTest::addColumn<bool>("compareEnabled");

    const QString digest = md5Of(QByteArray("The quick brown fox jumps over the lazy dog"));
    // Text that is no digest and no checksum line stays on the clipboard: Paste takes it when asked.
    QTest::newRow("no command line") << ""
                                     << "some text" << false << "" << frmMain::neutralColor << false;
    QTest::newRow("digest in capitals") << "A" << digest.toUpper() << true << digest << frmMain::matchColor << true;
    // Blanks and line breaks around a copied digest are no part of it.
    QTest::newRow("digest and a line break") << "A" << digest.toUpper() + "\n"
                                             << true << digest << frmMain::matchColor << true;
    QTest::newRow("digest and a blank") << "A" << digest + " " << true << digest << frmMain::matchColor << true;
    QTest::newRow("other text") << "A"
                                << "nope" << false << digest << frmMain::neutralColor << true;
    QTest::newRow("empty clipboard") << "A"
                                     << "" << false << digest << frmMain::neutralColor << true;
    QTest::newRow("no such file") << "/no/such/file"
                                  << "text" << false << "" << frmMain::neutralColor << true;
    // A digest known only by its length is never red from the clipboard at start-up: the file cannot be
    // read, which its digest field says.
    QTest::newRow("quoted path") << "\"A\"" << digest << true << "" << frmMain::neutralColor << true;
    // A commit's hash reads as a SHA-1 by its length: it differs, and is set aside.
    QTest::newRow("a commit hash") << "A" << QStringLiteral("3f786850e387550fdab836ed7e6dc881de23001b") << true
                                   << digest << frmMain::neutralColor << true;
    // A digest whose algorithm is named counts as the user's: it differs, red.
    QTest::newRow("a named digest that differs")
        << "A"
        << "MD5 (" + QFileInfo(m_files.fileA).fileName() + ") = " + md5Of("another") << true << digest
        << frmMain::mismatchColor << true;
}

void tst_frmmain::startup() {
    QFETCH(QString, commandLine);
    QFETCH(QString, clipboard);
    QFETCH(bool, taken);
    QFETCH(QString, verify);
    QFETCH(OleColor, clipboardColor);
    QFETCH(bool, compareEnabled);
    commandLine.replace(QLatin1String("A"), m_files.fileA);
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    m_form = makeForm(commandLine);
    m_form->Form_Load();
    QVERIFY(m_form->isVisible());
    QCOMPARE(box("txtMD5File")->text(), commandLine);
    QCOMPARE(box("txtVerify")->text(), verify);
    QCOMPARE(box("txtClipboard")->text(), taken ? clipboard : QString());
    QCOMPARE(box("txtClipboard")->BackColor(), clipboardColor);
    QCOMPARE(child<VistaButton>("cmdCompare")->Enabled(), compareEnabled);
    QVERIFY(!box("txtMD5File")->isEnabled());
    QVERIFY(!box("txtComparePath")->isEnabled());
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
    QCOMPARE(m_form->busyCount(), 0);
    QVERIFY(m_fx.errors.shown.isEmpty()); // a failing start-up digest is not reported
    // What stays on the clipboard is the user's to paste.
    if (!taken && !clipboard.isEmpty()) {
        click("cbPaste");
        QCOMPARE(box("txtClipboard")->text(), clipboard);
    }
}

void tst_frmmain::startupIsNotSplit() {
    // A path with blanks is one path.
    QVERIFY(m_files.fileA.contains(QLatin1Char(' ')));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
}

void tst_frmmain::pathsAreBytes() {
    // A name that is no valid UTF-8, beside a sibling named with what a lossy decode turns it into.
    FileTree dir;
    const QByteArray real = dir.writeNamedByBytes("\xff\xfe.bin", "the real file");
    const QByteArray lookalike = dir.writeNamedByBytes("\xef\xbf\xbd\xef\xbf\xbd.bin", "the lookalike");
    QCOMPARE(QFile::encodeName(QFile::decodeName(real)), lookalike); // what a lossy round trip names

    // From the command line: the real file's digest; the field shows the name as best it can.
    QGuiApplication::clipboard()->setText(md5Of("the real file"));
    m_form = makeForm(real);
    m_form->Form_Load();
    QCOMPARE(box("txtVerify")->text(), md5Of("the real file"));
    QCOMPARE(box("txtMD5File")->text(), QFile::decodeName(real));
    QVERIFY(box("txtMD5File")->text().contains(QChar::ReplacementCharacter));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);

    // From the dialog (or a drop) the decoded text is exactly the lookalike's name: that file, a valid
    // name, is the one digested.
    for (const char* command : {"cmdBrowse", "cmdCompare"}) {
        m_fx.errors.shown.clear();
        m_fx.dialog.answers << QFile::decodeName(real);
        click(command);
        QVERIFY(m_fx.errors.shown.isEmpty());
        QCOMPARE(box(command == QLatin1String("cmdBrowse") ? "txtVerify" : "txtCompareFile")->text(),
                 md5Of("the lookalike"));
    }
    // Without the lookalike, the one name that reads as the text is the real file's.
    QVERIFY(::unlink(lookalike.constData()) == 0);
    m_fx.dialog.answers << QFile::decodeName(real);
    click("cmdBrowse");
    QCOMPARE(box("txtVerify")->text(), md5Of("the real file"));
    // Two names that are no text and read alike: the text cannot tell which one was chosen, and says so.
    dir.writeNamedByBytes("\xfe\xff.bin", "another");
    m_fx.dialog.answers << QFile::decodeName(real);
    click("cmdBrowse");
    QCOMPARE(m_fx.errors.shown.size(), 1);
    QCOMPARE(m_fx.errors.shown.first().description,
             QStringLiteral("two files in this folder show this name; give its path on the command line"));
    QCOMPARE(box("txtVerify")->text(), QString());
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor); // a refused file is a failed side
}

// ---- commands ----

void tst_frmmain::browse() {
    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA).toUpper());
    m_form = makeForm();
    m_form->Form_Load();
    child<QCheckBox>("chkUppercase")->setChecked(true);
    m_fx.dialog.answers << m_files.fileA;
    // The busy indicator is up while the digest runs.
    bool busySeen = false;
    m_fx.onYield = [&](int) { busySeen = busySeen || child<BusyIndicator>("AniGif2")->isVisible(); };
    click("cmdBrowse");
    QCOMPARE(m_fx.dialog.titles, QStringList{QStringLiteral("Open File")});
    QCOMPARE(m_fx.dialog.filters, QStringList{QStringLiteral("All Files [*.*]|*.*")});
    QCOMPARE(box("txtMD5File")->text(), m_files.fileA);
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA).toUpper());
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QVERIFY(child<VistaButton>("cmdCompare")->Enabled());
    QVERIFY(busySeen);
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());

    // Lower case when unchecked; the second file's fields are left alone.
    child<QCheckBox>("chkUppercase")->setChecked(false);
    m_fx.dialog.answers << m_files.fileB;
    click("cmdBrowse");
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataB));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
}

void tst_frmmain::browseCancelled() {
    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    const int yields = m_fx.yields;
    click("cmdBrowse"); // the dialog answers nothing
    // A cancelled choice changes nothing: the digest, its path and the green stay.
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
    QCOMPARE(box("txtMD5File")->text(), m_files.fileA);
    QVERIFY(child<VistaButton>("cmdCompare")->Enabled());
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QVERIFY(m_fx.yields - yields <= 1); // nothing digested
}

void tst_frmmain::compare_data() {
    QTest::addColumn<bool>("firstDigest");
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<OleColor>("color");
    QTest::newRow("the file itself") << true << true << frmMain::matchColor;
    QTest::newRow("another file") << true << false << frmMain::mismatchColor;
    QTest::newRow("empty first digest") << false << true << frmMain::mismatchColor;
}

void tst_frmmain::compare() {
    QFETCH(bool, firstDigest);
    QFETCH(bool, sameFile);
    QFETCH(OleColor, color);
    // Without a first digest: a start-up digest that failed, which still enables Compare.
    m_form = makeForm(firstDigest ? m_files.fileA : QStringLiteral("/no/such/file"));
    m_form->Form_Load();
    QVERIFY(child<VistaButton>("cmdCompare")->Enabled());
    const QString second = sameFile ? m_files.fileA : m_files.fileB;
    m_fx.dialog.answers << second;
    click("cmdCompare");
    QCOMPARE(m_fx.dialog.titles, QStringList{QStringLiteral("Open File to verify")});
    QCOMPARE(m_fx.dialog.filters, QStringList{QStringLiteral("All Files [*.*]|*.*")});
    QCOMPARE(box("txtComparePath")->text(), second);
    QCOMPARE(box("txtCompareFile")->text(), md5Of(sameFile ? m_files.dataA : m_files.dataB));
    QCOMPARE(box("txtCompareFile")->BackColor(), color);
    QCOMPARE(box("txtVerify")->BackColor(), frmMain::neutralColor); // never coloured
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
}

void tst_frmmain::compareCancelled() {
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    m_fx.dialog.answers << m_files.fileB;
    click("cmdCompare");
    QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::mismatchColor);
    const int yields = m_fx.yields;
    click("cmdCompare"); // cancelled: the second file's fields stay as they were
    QCOMPARE(box("txtComparePath")->text(), m_files.fileB);
    QCOMPARE(box("txtCompareFile")->text(), md5Of(m_files.dataB));
    QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::mismatchColor);
    QVERIFY(m_fx.yields - yields <= 3); // only the command's own yields
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
}

void tst_frmmain::typingInCheckField() {
    m_form = makeForm();
    m_form->Form_Load();
    TextBox* check = box("txtClipboard");
    // No first digest: typing changes no colour.
    QTest::keyClicks(check, QStringLiteral("abc"));
    QCOMPARE(check->BackColor(), frmMain::neutralColor);

    m_fx.dialog.answers << m_files.fileA;
    click("cmdBrowse");
    QCOMPARE(check->BackColor(), frmMain::mismatchColor);
    check->clear();
    const QString digest = md5Of(m_files.dataA).toUpper();
    QTest::keyClicks(check, digest.left(31));
    QCOMPARE(check->BackColor(), frmMain::mismatchColor);
    QTest::keyClicks(check, digest.right(1));
    QCOMPARE(check->BackColor(), frmMain::matchColor); // every change is checked, capitals or not
    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(check->BackColor(), frmMain::matchColor); // a blank around the digest is no part of it
    QTest::keyClick(check, Qt::Key_X);
    QCOMPARE(check->BackColor(), frmMain::mismatchColor);
    QTest::keyClick(check, Qt::Key_Backspace);
    QTest::keyClick(check, Qt::Key_Backspace);
    QCOMPARE(check->BackColor(), frmMain::matchColor);
}

void tst_frmmain::emptiedCheckField_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("left"); // what the field holds afterwards
    QTest::newRow("select all, delete") << "delete"
                                        << "";
    QTest::newRow("paste an empty clipboard") << "paste"
                                              << "";
    QTest::newRow("paste blanks") << "paste blanks"
                                  << " \n ";
}

void tst_frmmain::emptiedCheckField() {
    // An emptied check field is neutral and without words, as at start-up: nothing is checked.
    QFETCH(QString, how);
    QFETCH(QString, left);
    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    auto* verdict = child<ElidedLabel>("lblVerdict");
    TextBox* check = box("txtClipboard");
    QCOMPARE(check->BackColor(), frmMain::matchColor);
    QCOMPARE(verdict->text(), QStringLiteral("MD5 \u00B7 matches"));
    if (how == QLatin1String("delete")) {
        QTest::keyClick(check, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(check, Qt::Key_Delete);
    } else {
        if (left.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(left);
        click("cbPaste");
    }
    QCOMPARE(check->text(), left);
    QCOMPARE(check->BackColor(), frmMain::neutralColor);
    QCOMPARE(verdict->text(), QString());

    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA).toUpper());
    click("cbPaste");
    QCOMPARE(check->BackColor(), frmMain::matchColor);
    QCOMPARE(verdict->text(), QStringLiteral("MD5 \u00B7 matches"));
}

void tst_frmmain::caseSwitchKeepsColours() {
    QGuiApplication::clipboard()->setText(QStringLiteral("My Text ") + md5Of(m_files.dataA));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    m_fx.dialog.answers << m_files.fileA;
    click("cmdCompare");
    box("txtClipboard")->setText(md5Of(m_files.dataA));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::matchColor);

    auto* upper = child<QCheckBox>("chkUppercase");
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(6, upper->height() / 2));
    QVERIFY(upper->isChecked());
    for (const char* name : {"txtVerify", "txtCompareFile", "txtClipboard"})
        QCOMPARE(box(name)->text(), md5Of(m_files.dataA).toUpper());
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::matchColor);

    // The user's own text is not a digest: it keeps its case.
    box("txtClipboard")->setText(QStringLiteral("Mixed Text"));
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(6, upper->height() / 2));
    QVERIFY(!upper->isChecked());
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
    QCOMPARE(box("txtClipboard")->text(), QStringLiteral("Mixed Text"));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);

    // A pasted checksum line keeps the file's name as it was given, through ticking and unticking: it stays
    // the first file's line, and green.
    const QString name = QFileInfo(m_files.fileA).fileName();
    const QString line = QStringLiteral("MD5 (%1) = %2").arg(name, md5Of(m_files.dataA));
    box("txtClipboard")->setText(line);
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(6, upper->height() / 2));
    QCOMPARE(box("txtClipboard")->text(), QStringLiteral("MD5 (%1) = %2").arg(name, md5Of(m_files.dataA).toUpper()));
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(6, upper->height() / 2));
    QCOMPARE(box("txtClipboard")->text(), line);
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
}

void tst_frmmain::clearAndCopyEmpty() {
    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    m_fx.dialog.answers << m_files.fileB;
    click("cmdCompare");
    child<QCheckBox>("chkUppercase")->setChecked(true);
    click("cmdClear");
    for (const char* name : {"txtMD5File", "txtVerify", "txtComparePath", "txtCompareFile", "txtClipboard"})
        QCOMPARE(box(name)->text(), QString());
    for (const char* name : {"txtVerify", "txtCompareFile", "txtClipboard"})
        QCOMPARE(box(name)->BackColor(), frmMain::neutralColor);
    QVERIFY(!child<VistaButton>("cmdCompare")->Enabled());
    QVERIFY(child<QCheckBox>("chkUppercase")->isChecked());

    click("cbCopy(1)");
    QCOMPARE(m_fx.clipboardWriter.texts, QStringList{QString()}); // the empty field empties the clipboard
}

void tst_frmmain::copyButtons() {
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    child<QCheckBox>("chkUppercase")->setChecked(true);
    m_fx.dialog.answers << m_files.fileB;
    click("cmdCompare");
    click("cbCopy(1)");
    QCOMPARE(m_fx.clipboardWriter.texts, QStringList{md5Of(m_files.dataA).toUpper()}); // as shown
    click("cbCopy2");
    QCOMPARE(m_fx.clipboardWriter.texts, (QStringList{md5Of(m_files.dataA).toUpper(), md5Of(m_files.dataB).toUpper()}));
}

void tst_frmmain::errorIsShownAndProgramGoesOn_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path");
    QTest::newRow("browse a missing file") << "cmdBrowse"
                                           << "/no/such/file";
    QTest::newRow("browse a folder") << "cmdBrowse"
                                     << "DIR";
    QTest::newRow("compare a missing file") << "cmdCompare"
                                            << "/no/such/file";
    QTest::newRow("compare a folder") << "cmdCompare"
                                      << "DIR";
}

void tst_frmmain::errorIsShownAndProgramGoesOn() {
    QFETCH(QString, command);
    QFETCH(QString, path);
    if (path == QLatin1String("DIR"))
        path = m_files.folder.path();
    const bool browse = command == QLatin1String("cmdBrowse");
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    m_form = makeForm(browse ? QString() : m_files.fileA);
    m_form->Form_Load();
    // Start-up leaves text that is no digest on the clipboard; pasted, it is the user's to check against.
    click("cbPaste");
    if (!browse) {
        m_fx.dialog.answers << m_files.fileB;
        click("cmdCompare"); // gives the second digest a colour
    }
    m_fx.dialog.answers << path;
    click(browse ? "cmdBrowse" : "cmdCompare");

    QCOMPARE(m_fx.errors.shown.size(), 1);
    const auto& e = m_fx.errors.shown.first();
    QCOMPARE(e.path, path); // the box names the file
    QVERIFY(e.number != 0);
    QCOMPARE(e.source, QStringLiteral("basMD5 - GetFileMD5HashCode"));
    QVERIFY(!e.description.isEmpty());
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
    QCOMPARE(m_form->busyCount(), 0);
    if (browse) {
        // The steps before the failure took effect, the later ones did not.
        QCOMPARE(box("txtMD5File")->text(), path);
        QCOMPARE(box("txtVerify")->text(), QString());
        QVERIFY(!child<VistaButton>("cmdCompare")->Enabled());
    } else {
        QCOMPARE(box("txtComparePath")->text(), path);
        QCOMPARE(box("txtCompareFile")->text(), QString());
        // The red second field says why, greyed, in the words the first uses at start-up.
        QCOMPARE(box("txtCompareFile")->placeholderText(), Messages::cannotRead(e.description));
    }
    // The side whose digest failed counts as a mismatch.
    QCOMPARE(box(browse ? "txtClipboard" : "txtCompareFile")->BackColor(), frmMain::mismatchColor);
    if (!browse) {
        // A cancelled choice leaves the reason as it was; the next file chosen takes it away.
        click("cmdCompare");
        QCOMPARE(box("txtCompareFile")->placeholderText(), Messages::cannotRead(e.description));
        m_fx.dialog.answers << m_files.fileB;
        click("cmdCompare");
        QCOMPARE(box("txtCompareFile")->placeholderText(), QString());
    }
    // The program goes on: the next command works.
    m_fx.dialog.answers << m_files.fileA;
    click("cmdBrowse");
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
    QVERIFY(child<VistaButton>("cmdCompare")->Enabled());
    QCOMPARE(m_fx.errors.shown.size(), 1);
}

void tst_frmmain::errorBox() {
    // The real box: modal; it says what happened to which file and what to do, and keeps the number, the
    // source and the description in its details, out of the text a user reads.
    // Answered as soon as it is up; a timer that gave up early would leave the test waiting forever.
    QString shown, informative, detail;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        shown = box->text();
        informative = box->informativeText();
        detail = box->detailedText();
        box->accept();
    });
    answer.start(10);
    MessageBoxErrorReporter reporter;
    const QString folder = QStringLiteral("/home/ana/Holiday Photos");
    reporter.showError(nullptr, folder, EISDIR, QStringLiteral("basMD5 - GetFileMD5HashCode"),
                       QString::fromLocal8Bit(std::strerror(EISDIR)));
    QCOMPARE(shown, QStringLiteral("Cannot read \u201C/home/ana/Holiday Photos\u201D: it is a folder. Choose a file."));
    QCOMPARE(informative, QString());
    QCOMPARE(detail, QStringLiteral("Error %1: %2 (basMD5 - GetFileMD5HashCode)")
                         .arg(QString::number(EISDIR), QString::fromLocal8Bit(std::strerror(EISDIR))));
}

void tst_frmmain::errorTexts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("says");
    const auto system = [](int n) { return QString::fromLocal8Bit(std::strerror(n)); };
    QTest::newRow("missing") << ENOENT << system(ENOENT) << "there is no such file";
    QTest::newRow("no permission") << EACCES << system(EACCES) << "you may not read it. Ask its owner";
    QTest::newRow("folder") << EISDIR << system(EISDIR) << "it is a folder. Choose a file.";
    QTest::newRow("FIFO") << EINVAL << "Not a regular file: the path names a FIFO"
                          << "it is a FIFO, not a file. Choose a file.";
    QTest::newRow("changed") << EIO << "Read error: the file changed while it was read"
                             << "it changed while it was read. Wait until it is complete";
    QTest::newRow("replaced") << ESTALE << "Read error: the file was replaced while it was read"
                              << "it was replaced, moved or deleted while it was read. Try again";
    QTest::newRow("read error") << EIO << system(EIO) << "reported a read error";
    // Number 1 is both a hash service failure and EPERM: the description tells them apart.
    QTest::newRow("hash service") << 1 << "Failed to acquire cryptographic context"
                                  << "failed to acquire cryptographic context. Try again, or choose another file.";
}

void tst_frmmain::errorTexts() {
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(QString, says);
    const QString text = Messages::cannotRead(QStringLiteral("/data/x.iso"), number, description);
    QVERIFY2(text.startsWith(QStringLiteral("Cannot read \u201C/data/x.iso\u201D: ")), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
}

void tst_frmmain::pictureButtonToolTips() {
    m_form = makeForm();
    QCOMPARE(child<VistaButton>("cbCopy(1)")->toolTip(), QStringLiteral("Copy the MD5"));
    QCOMPARE(child<VistaButton>("cbCopy2")->toolTip(), QStringLiteral("Copy the second MD5"));
    QCOMPARE(child<VistaButton>("cbPaste")->toolTip(), QStringLiteral("Paste from the clipboard"));
}

void tst_frmmain::dialogsStartWhereTheUserIs() {
    QSettings().remove(QLatin1String(LastFolder::key)); // a first run
    FileTree other;
    const QString otherFile = other.write(QStringLiteral("elsewhere.bin"), {});

    // No file yet, nothing remembered: home.
    m_form = makeForm();
    m_form->Form_Load();
    click("cmdBrowse");
    QCOMPARE(m_fx.dialog.startFolders.last(), QDir::homePath());

    // A chosen file: the dialogs open in its folder, and the folder is remembered as bytes.
    m_fx.dialog.answers << otherFile;
    click("cmdBrowse");
    m_fx.dialog.answers << m_files.fileA; // the second file from another folder
    click("cmdCompare");
    QCOMPARE(m_fx.dialog.startFolders.last(), other.path());
    click("cmdBrowse");
    QCOMPARE(m_fx.dialog.startFolders.last(), other.path());
    QCOMPARE(QSettings().value(QLatin1String(LastFolder::key)).typeId(), QMetaType::QByteArray);

    // The next run, with no file: the folder last chosen from (Compare's, here), kept across runs.
    m_form.reset();
    m_form = makeForm();
    m_form->Form_Load();
    click("cmdBrowse");
    QCOMPARE(m_fx.dialog.startFolders.last(), m_files.folder.path());

    // The first file's folder gone: the last folder used; that gone too: home.
    m_form.reset();
    m_form = makeForm(otherFile);
    m_form->Form_Load();
    QVERIFY(other.remove());
    click("cmdCompare");
    QCOMPARE(m_fx.dialog.startFolders.last(), m_files.folder.path());
    LastFolder::save(other.path());
    click("cmdCompare");
    QCOMPARE(m_fx.dialog.startFolders.last(), QDir::homePath());

    // A folder name beyond ASCII comes back as it was.
    LastFolder::save(QStringLiteral("/srv/Fotos \u00FC \u5199\u771F"));
    QCOMPARE(LastFolder::load(), QStringLiteral("/srv/Fotos \u00FC \u5199\u771F"));
}

// ---- events in the middle of a digest, and the colours they leave ----

namespace {

// What the window should show after a digest and an event in its middle. Files by name: "big" (64 KiB),
// "copy" (the same bytes), "other" (64 KiB of other bytes), "fox" (a small file), "missing"; digests by
// the file they are of, in capitals where shown so; colours as N(eutral), G(reen) or R(ed), "-" where the
// event never came.
struct MidDigestExpect {
    QString firstPath, firstDigest, secondPath, secondDigest;
    bool compareEnabled;
    char compareWhile, checkWhile; // both colours as the event came, before it acted
    char compare, check;
    QString checkText; // "BIG" (the clipboard's text), "" or "typed"
    int errors;
};

} // namespace
Q_DECLARE_METATYPE(MidDigestExpect)

void tst_frmmain::midDigest_data() {
    // start: how the digest under test begins. "startup": the command line names the file. "browse" and
    // "compare": after a start-up digest of "copy" and a Compare of "copy", so both fields are green
    // (the clipboard holds big's digest in capitals).
    // interruption: what happens at the 10th yield while the digest runs (at the first yield for a file
    // that cannot be read, before its digest fails).
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("file"); // the file the started digest reads; "" for a cancelled dialog
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<MidDigestExpect>("expect");
    auto row = [](const char* name, const char* start, const char* file, const char* interruption,
                  const MidDigestExpect& expect) {
        QTest::newRow(name) << QString::fromLatin1(start) << QString::fromLatin1(file)
                            << QString::fromLatin1(interruption) << expect;
    };
    // clang-format off
    //                                                                          first path, digest | second path, digest | Compare | while | after | check text | errors
    row("startup: matches",                    "startup", "big",     "none",    {"big", "big", "", "", true, 'N', 'N', 'N', 'G', "BIG", 0});
    // The clipboard's digest taken at start-up names no algorithm: it is set aside, never red.
    row("startup: differs, set aside",         "startup", "other",   "none",    {"other", "other", "", "", true, 'N', 'N', 'N', 'N', "BIG", 0});
    row("startup: fails, no alarm from the clipboard", "startup", "missing", "none", {"missing", "", "", "", true, 'N', 'N', 'N', 'N', "BIG", 0});
    row("startup: close",                      "startup", "big",     "close",   {"big", "", "", "", false, 'N', 'N', 'N', 'N', "BIG", 0});
    row("startup: clear",                      "startup", "big",     "clear",   {"", "", "", "", false, 'N', 'N', 'N', 'N', "", 0});
    row("startup: Browse cancelled",           "startup", "big",     "browse cancelled", {"big", "big", "", "", true, 'N', 'N', 'N', 'G', "BIG", 0});
    row("startup: typing in the check field",  "startup", "big",     "type",    {"big", "big", "", "", true, 'N', 'N', 'N', 'R', "typed", 0});

    row("browse: matches",                     "browse",  "big",     "none",    {"big", "big", "copy", "big", true, 'N', 'N', 'G', 'G', "BIG", 0});
    row("browse: differs, no stale green",     "browse",  "other",   "none",    {"other", "other", "copy", "big", true, 'N', 'N', 'R', 'R', "BIG", 0});
    row("browse: fails",                       "browse",  "missing", "none",    {"missing", "", "copy", "big", true, 'N', 'N', 'R', 'R', "BIG", 1});
    row("browse: cancelled, nothing changes",  "browse",  "",        "none",    {"copy", "big", "copy", "big", true, '-', '-', 'G', 'G', "BIG", 0});
    row("browse: close",                       "browse",  "big",     "close",   {"big", "", "copy", "big", true, 'N', 'N', 'N', 'N', "BIG", 0});
    row("browse: clear",                       "browse",  "big",     "clear",   {"", "", "", "", false, 'N', 'N', 'N', 'N', "", 0});
    row("browse: a later Browse wins",         "browse",  "big",     "browse fox", {"fox", "fox", "copy", "big", true, 'N', 'N', 'R', 'R', "BIG", 0});
    row("browse: Compare finishes first",      "browse",  "big",     "compare copy", {"big", "big", "copy", "big", true, 'N', 'N', 'G', 'G', "BIG", 0});
    row("browse: Compare first, differs",      "browse",  "other",   "compare copy", {"other", "other", "copy", "big", true, 'N', 'N', 'R', 'R', "BIG", 0});
    row("browse: case switch",                 "browse",  "big",     "case switch", {"big", "BIG", "copy", "BIG", true, 'N', 'N', 'G', 'G', "BIG", 0});

    row("compare: matches",                    "compare", "big",     "none",    {"copy", "big", "big", "big", true, 'N', 'G', 'G', 'G', "BIG", 0});
    row("compare: differs",                    "compare", "other",   "none",    {"copy", "big", "other", "other", true, 'N', 'G', 'R', 'G', "BIG", 0});
    row("compare: fails",                      "compare", "missing", "none",    {"copy", "big", "missing", "", true, 'N', 'G', 'R', 'G', "BIG", 1});
    row("compare: cancelled",                  "compare", "",        "none",    {"copy", "big", "copy", "big", true, '-', '-', 'G', 'G', "BIG", 0});
    row("compare: close",                      "compare", "big",     "close",   {"copy", "big", "big", "", true, 'N', 'G', 'N', 'G', "BIG", 0});
    row("compare: clear",                      "compare", "big",     "clear",   {"", "", "", "", false, 'N', 'G', 'N', 'N', "", 0});
    row("compare: a later Compare wins",       "compare", "big",     "compare fox", {"copy", "big", "fox", "fox", true, 'N', 'G', 'R', 'G', "BIG", 0});
    row("compare: Browse finishes first",      "compare", "big",     "browse fox", {"fox", "fox", "big", "big", true, 'N', 'G', 'R', 'R', "BIG", 0});
    // clang-format on
}

void tst_frmmain::midDigest() {
    QFETCH(QString, start);
    QFETCH(QString, file);
    QFETCH(QString, interruption);
    QFETCH(MidDigestExpect, expect);
    const QString bigDigest = md5Of(QByteArray(64 * 1024, 'x'));
    const QMap<QString, QString> paths{{"big", m_files.bigFile},
                                       {"copy", m_bigCopy},
                                       {"other", m_bigOther},
                                       {"fox", m_files.fileA},
                                       {"missing", m_files.folder.filePath(QStringLiteral("missing"))}};
    const QMap<QString, QString> digests{
        {"big", bigDigest}, {"other", md5Of(QByteArray(64 * 1024, 'y'))}, {"fox", md5Of(m_files.dataA)}};
    auto colour = [](char c) {
        return c == 'G' ? frmMain::matchColor : c == 'R' ? frmMain::mismatchColor : frmMain::neutralColor;
    };
    QGuiApplication::clipboard()->setText(bigDigest.toUpper());

    // The event, at the chosen yield while the digest runs.
    const int triggerAt = file == QLatin1String("missing") ? 1 : 10;
    bool armed = false;
    int busyYields = 0;
    int yieldsAtEvent = -1;
    bool wasBusy = false;
    bool innerEndedBusy = false;
    QString progressWhile;
    OleColor compareWhile = 0, checkWhile = 0;
    // Yields while the lists beside the file are still being read come before the digest's read: they
    // do not count towards the chosen one. The lists' answer comes at a yield, as in the program.
    m_fx.answersAtYields = true;
    const auto lookingBeside = [&] {
        const auto* field = m_form->findChild<CheckField*>(QStringLiteral("checkField"));
        return field && field->isLookingBeside();
    };
    m_fx.onYield = [&](int n) {
        if (!armed || m_form->busyCount() == 0 || (triggerAt > 1 && lookingBeside()) || ++busyYields != triggerAt)
            return;
        armed = false;
        yieldsAtEvent = n;
        wasBusy = child<BusyIndicator>("AniGif2")->isVisible();
        compareWhile = box("txtCompareFile")->BackColor();
        checkWhile = box("txtClipboard")->BackColor();
        progressWhile = box(start == QLatin1String("compare") ? "txtCompareFile" : "txtVerify")->placeholderText();
        if (interruption == QLatin1String("close")) {
            m_form->close();
        } else if (interruption == QLatin1String("clear")) {
            click("cmdClear");
        } else if (interruption == QLatin1String("browse cancelled")) {
            click("cmdBrowse");
        } else if (interruption == QLatin1String("browse fox")) {
            m_fx.dialog.answers << m_files.fileA;
            click("cmdBrowse");
        } else if (interruption.startsWith(QLatin1String("compare "))) {
            m_fx.dialog.answers << paths.value(interruption.mid(8));
            click("cmdCompare");
            innerEndedBusy = m_form->busyCount() > 0;
        } else if (interruption == QLatin1String("case switch")) {
            child<QCheckBox>("chkUppercase")->setChecked(true);
        } else if (interruption == QLatin1String("type")) {
            box("txtClipboard")->clear();
            QTest::keyClicks(box("txtClipboard"), QStringLiteral("typed"));
        }
    };

    const QString path = paths.value(file);
    if (start == QLatin1String("startup")) {
        m_form = makeForm(path);
        armed = true;
        m_form->Form_Load();
    } else {
        m_form = makeForm(m_bigCopy);
        m_form->Form_Load();
        m_fx.dialog.answers << m_bigCopy;
        click("cmdCompare");
        QCOMPARE(box("txtCompareFile")->BackColor(), frmMain::matchColor);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
        m_fx.dialog.answers << path;
        armed = true;
        click(start == QLatin1String("browse") ? "cmdBrowse" : "cmdCompare");
    }

    if (expect.compareWhile == '-') {
        QCOMPARE(yieldsAtEvent, -1);
    } else {
        QVERIFY2(yieldsAtEvent > 0, "the event never came");
        QVERIFY(wasBusy);
        QCOMPARE(compareWhile, colour(expect.compareWhile));
        QCOMPARE(checkWhile, colour(expect.checkWhile));
        // In the middle of a digest its field shows the progress; before it starts, nothing yet.
        QCOMPARE(progressWhile.startsWith(QStringLiteral("Reading\u2026")), triggerAt > 1);
    }
    if (interruption == QLatin1String("close") || interruption == QLatin1String("clear"))
        QVERIFY(m_fx.yields - yieldsAtEvent <= 2); // the digest stopped at once
    if (interruption.startsWith(QLatin1String("compare ")) && start == QLatin1String("compare"))
        QVERIFY(innerEndedBusy); // the outer Compare was still busy when the inner one ended
    QCOMPARE(m_form->isUnloaded(), interruption == QLatin1String("close"));

    QCOMPARE(box("txtMD5File")->text(), paths.value(expect.firstPath));
    // A digest named in capitals is shown in capitals.
    auto shown = [&](const QString& name) {
        const QString digest = digests.value(name.toLower());
        return name == name.toUpper() ? digest.toUpper() : digest;
    };
    QCOMPARE(box("txtVerify")->text(), shown(expect.firstDigest));
    QCOMPARE(box("txtComparePath")->text(), paths.value(expect.secondPath));
    QCOMPARE(box("txtCompareFile")->text(), shown(expect.secondDigest));
    QCOMPARE(box("txtClipboard")->text(),
             expect.checkText == QLatin1String("BIG") ? bigDigest.toUpper() : expect.checkText);
    QCOMPARE(box("txtCompareFile")->BackColor(), colour(expect.compare));
    QCOMPARE(box("txtClipboard")->BackColor(), colour(expect.check));
    QCOMPARE(box("txtVerify")->BackColor(), frmMain::neutralColor); // never coloured
    QCOMPARE(child<VistaButton>("cmdCompare")->Enabled(), expect.compareEnabled);
    QCOMPARE(m_fx.errors.shown.size(), expect.errors);
    // However it ended, nothing of it stays up: no indicator, no progress.
    QVERIFY(!child<BusyIndicator>("AniGif2")->isVisible());
    QCOMPARE(m_form->busyCount(), 0);
    // A start-up path that cannot be read says why in the first digest's field, a second file that cannot
    // be read in the second's, in the same words.
    const QString cannotRead = QStringLiteral("Cannot read: ") + QString::fromLocal8Bit(std::strerror(ENOENT));
    const bool missing = file == QLatin1String("missing");
    QCOMPARE(box("txtVerify")->placeholderText(),
             start == QLatin1String("startup") && missing ? cannotRead : QString());
    QCOMPARE(box("txtCompareFile")->placeholderText(),
             start == QLatin1String("compare") && missing ? cannotRead : QString());
}

void tst_frmmain::progressIsNoValue() {
    QGuiApplication::clipboard()->setText(md5Of(m_files.dataA));
    m_form = makeForm(m_files.fileA);
    m_form->Form_Load();
    // A clock that moves 100 ms at each look, so the progress text soon gives a share and a speed.
    std::int64_t now = 0;
    m_form->digests().setClock([&] { return now += 100'000'000; });
    TextBox* second = box("txtCompareFile");
    QStringList seen;
    QString copied = QStringLiteral("not copied");
    OleColor colourWhile = 0;
    m_fx.onYield = [&](int) {
        const QString text = second->placeholderText();
        if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
            seen << text;
        if (seen.size() == 3 && copied == QLatin1String("not copied")) {
            QCOMPARE(second->text(), QString());
            click("cbCopy2");
            copied = m_fx.clipboardWriter.texts.value(0, QStringLiteral("nothing copied"));
            colourWhile = second->BackColor();
        }
    };
    m_fx.dialog.answers << m_mebibyteFile;
    click("cmdCompare");

    QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QLatin1Char('|'))));
    QCOMPARE(seen.first(), QStringLiteral("Reading\u2026"));
    static const QRegularExpression shape(QStringLiteral("^Reading\u2026 \\d+ % \u00B7 \\d+ MB/s$"));
    QVERIFY2(shape.match(seen.last()).hasMatch(), qPrintable(seen.last()));
    QCOMPARE(copied, QString());                  // copy gives what the field holds
    QCOMPARE(colourWhile, frmMain::neutralColor); // compared as the empty, running side it is
    QCOMPARE(second->BackColor(), frmMain::mismatchColor);
    // Gone at the end; the field holds the digest.
    QCOMPARE(second->placeholderText(), QString());
    QCOMPARE(second->text(), md5Of(QByteArray(1 << 20, 'm')));
    // Greyed: drawn in the placeholder colour, not the text's.
    QVERIFY(second->palette().color(QPalette::PlaceholderText) != second->palette().color(QPalette::Text));
}

void tst_frmmain::exitClosesWindow() {
    m_form = makeForm();
    m_form->Form_Load();
    QVERIFY(m_form->isVisible());

    // The load attached a blue drop shadow; Exit releases it before the window goes.
    QVERIFY(m_form->shadow());
    QCOMPARE(m_form->shadow()->Color(), OleColor(0x00FF0000));
    click("cmdExit");
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->isUnloaded());
    QVERIFY(!m_form->shadow());
}

void tst_frmmain::closeBoxLeavesNoShadow() {
    // The close box runs none of Exit's steps: the shadow object stays, but nothing of it stays on screen.
    m_form = makeForm();
    m_form->Form_Load();
    auto visibleStrips = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->inherits("ShadowStrip");
        return n;
    };
    QCOMPARE(visibleStrips(), 2);
    m_form->close();
    QVERIFY(m_form->shadow());
    QCOMPARE(visibleStrips(), 0);
}

// ---- link labels ----

void tst_frmmain::linkHover_data() {
    QTest::addColumn<QString>("first");  // where the mouse rests first ("" = nowhere)
    QTest::addColumn<QString>("second"); // where it moves next
    QTest::addColumn<QString>("bold");   // the one link bold afterwards ("" = none)
    // A link turns itself bold and the other three normal.
    QTest::newRow("onto website") << ""
                                  << "lblWebsite"
                                  << "lblWebsite";
    QTest::newRow("website to products") << "lblWebsite"
                                         << "lblProducts"
                                         << "lblProducts";
    QTest::newRow("help to donate") << "lblHelp"
                                    << "lblDonate"
                                    << "lblDonate";
    QTest::newRow("donate to help") << "lblDonate"
                                    << "lblHelp"
                                    << "lblHelp";
    // Other controls change nothing; the background resets all.
    QTest::newRow("title keeps") << "lblProducts"
                                 << "lblTitle"
                                 << "lblProducts";
    QTest::newRow("field keeps") << "lblHelp"
                                 << "txtClipboard"
                                 << "lblHelp";
    QTest::newRow("button keeps") << "lblWebsite"
                                  << "cmdExit"
                                  << "lblWebsite";
    QTest::newRow("background resets") << "lblDonate"
                                       << "Picture1"
                                       << "";
}

void tst_frmmain::linkHover() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, bold);
    m_form = makeForm();
    m_form->Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QList<LinkLabel*> links{child<LinkLabel>("lblWebsite"), child<LinkLabel>("lblProducts"),
                                  child<LinkLabel>("lblDonate"), child<LinkLabel>("lblHelp")};
    QList<QRect> normal;
    for (const LinkLabel* link : links)
        normal << link->geometry();
    const auto moveOnto = [this](const QString& name) {
        QWidget* target = m_form->findChild<QWidget*>(name);
        QVERIFY(target);
        // The background is hovered where no control covers it.
        QTest::mouseMove(target, name == QLatin1String("Picture1") ? QPoint(400, 120) : QPoint(3, 3));
    };
    if (!first.isEmpty())
        moveOnto(first);
    moveOnto(second);

    QStringList boldLinks;
    for (const LinkLabel* link : links)
        if (link->isBold())
            boldLinks << link->objectName();
    QCOMPARE(boldLinks.join(QLatin1Char(' ')), bold);
    for (qsizetype i = 0; i < links.size(); ++i) {
        const LinkLabel* link = links.at(i);
        // A bold link grows to the right from its fixed left edge; a normal one is back to its size.
        QCOMPARE(link->pos(), normal.at(i).topLeft());
        if (link->isBold())
            QVERIFY(link->width() > normal.at(i).width());
        else
            QCOMPARE(link->size(), normal.at(i).size());
    }
}

void tst_frmmain::linkClicks() {
    m_form = makeForm();
    m_form->Form_Load();
    QTest::mouseClick(child<LinkLabel>("lblWebsite"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(child<LinkLabel>("lblDonate"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(child<LinkLabel>("lblHelp"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_fx.opener.opened,
             (QStringList{LinkAddresses::website(), LinkAddresses::donation(), LinkAddresses::help()}));
    QTest::mouseClick(child<LinkLabel>("lblProducts"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_fx.productsShown, 1);
    QCOMPARE(m_fx.opener.opened.size(), 3);

    // An opener that fails, even by throwing, changes nothing and the next click still opens.
    m_fx.opener.throws = true;
    QTest::mouseClick(child<LinkLabel>("lblHelp"), Qt::LeftButton, {}, QPoint(3, 3));
    m_fx.opener.throws = false;
    m_fx.opener.fails = true;
    QTest::mouseClick(child<LinkLabel>("lblHelp"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_fx.opener.opened.size(), 5);
    QVERIFY(m_form->isVisible());
}

QTEST_MAIN(tst_frmmain)
#include "tst_frmmain.moc"

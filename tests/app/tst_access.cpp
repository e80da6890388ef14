// The main window for people who read it closely, scale it or use it through assistive tools:
// text contrast, text that follows the window's size, and the accessible tree.
#include "app/mainwindow/frmMain.h"
#include "app/products/frmProducts.h"
#include "app/support/ErrorReporter.h"
#include "app/support/Fonts.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/PictureBox.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/OpenSslHashService.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/vistabutton/VistaButton.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "tests/support/Contrast.h"
#include "tests/support/FormFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>

namespace {

// The background colour under a transparent control that reads worst against its text.
QColor worstBackground(const PictureBox* picture, const QWidget* control, const QColor& text) {
    const QRect area(control->mapTo(picture, QPoint(0, 0)), control->size());
    QColor worst;
    double lowest = 100;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture->picture().pixelColor(x, y);
            if (const double r = Contrast::ratio(text, c); r < lowest) {
                lowest = r;
                worst = c;
            }
        }
    return worst;
}

// The pieces of text the window shows, with the objects that show them.
const char* const labelNames[] = {"lblFile",     "lblFMD5",    "lblCFile",     "lblCMD5",  "lblClipboard",
                                  "lblMatch",    "lblNoMatch", "lblCopyright", "lblTitle", "lblWebsite",
                                  "lblProducts", "lblDonate",  "lblHelp"};
const char* const buttonNames[] = {"cmdBrowse", "cmdCompare", "cmdClear", "cmdExit"};
const char* const boxNames[] = {"txtMD5File", "txtVerify", "txtComparePath", "txtCompareFile", "txtClipboard"};

// A desktop theme's colours: text, the faces of windows and buttons, the fields, greyed text.
struct Theme {
    const char* name;
    QColor text;
    QColor face;
    QColor field;
    QColor greyed;
};
const Theme themes[] = {
    {"dark", Qt::white, QColor(53, 53, 53), QColor(42, 42, 42), QColor(127, 127, 127)},
    {"white on black", Qt::white, Qt::black, Qt::black, QColor(0, 255, 0)},
    {"black on white", Qt::black, Qt::white, Qt::white, QColor(96, 96, 96)},
};

QPalette paletteOf(const Theme& theme) {
    QPalette p(theme.face, theme.face); // the shades of the face: light, dark, mid, shadow
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? theme.greyed : theme.text;
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
            p.setColor(group, role, text);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::ToolTipBase})
            p.setColor(group, role, theme.face);
        p.setColor(group, QPalette::Base, theme.field);
        p.setColor(group, QPalette::AlternateBase, theme.field);
        p.setColor(group, QPalette::PlaceholderText, theme.greyed);
    }
    return p;
}

} // namespace

class tst_access : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void contrast_data();
    void contrast();
    void textBoxesFollowTheTheme();
    void titleFitsItsBox();
    void textFollowsTheWindow_data();
    void textFollowsTheWindow();
    void windowHasAMinimumSize();
    void namesAndRoles_data();
    void namesAndRoles();
    void everyControlIsNamed();
    void buttonsPressThroughTheAccessibleInterface();

private:
    frmMain* form();
    // The application's palette and the system colours that follow from it; null: the defaults.
    void useTheme(const Theme* theme);
    void addContrastRows(const QString& theme);
    template <typename T = QWidget> T* child(const char* name) {
        T* w = form()->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
    QPalette m_defaultPalette;
};

void tst_access::initTestCase() {
    m_defaultPalette = QApplication::palette();
    Fonts::installSubstitutes();
    VistaButton::installAccessibility();
    SocialShare::installAccessibility();
    LinkLabel::installAccessibility();
}

void tst_access::cleanup() {
    m_form.reset();
}

frmMain* tst_access::form() {
    if (!m_form) {
        m_fx.yieldNow = [] { QCoreApplication::processEvents(); };
        m_form = m_fx.makeForm();
        m_form->Form_Load();
    }
    return m_form.get();
}

void tst_access::useTheme(const Theme* theme) {
    m_form.reset();
    m_fx.system.colours.clear();
    QApplication::setPalette(theme ? paletteOf(*theme) : m_defaultPalette);
    if (theme) {
        // The system colours as the program reads them from the desktop's palette.
        const QtSystemInfo desktop;
        for (int index = 0; index <= 30; ++index)
            m_fx.system.colours.insert(index, desktop.sysColor(index));
    }
}

// Every text colour of the windows on the background it is drawn on, as rows named after the theme.
void tst_access::addContrastRows(const QString& theme) {
    double lowest = 100;
    QString lowestRow;
    const auto row = [&](const QString& name, const QColor& text, const QColor& background) {
        const QString named = theme + QStringLiteral(": ") + name;
        QTest::newRow(qPrintable(named)) << text << background;
        if (const double r = Contrast::ratio(text, background); r < lowest) {
            lowest = r;
            lowestRow = named;
        }
    };
    auto* picture = child<PictureBox>("Picture1");
    // Transparent labels: on the background picture, the blue band for the title and the links.
    QList<const char*> labels(std::begin(labelNames), std::end(labelNames));
    labels << "lblVerdict";
    for (const char* name : labels) {
        const QLabel* label = child<QLabel>(name);
        const QColor text = label->palette().color(QPalette::WindowText);
        row(QLatin1String(name), text, worstBackground(picture, label, text));
    }
    const auto* check = child<QCheckBox>("chkUppercase");
    row(QStringLiteral("chkUppercase"), check->palette().color(QPalette::WindowText),
        check->palette().color(QPalette::Window));
    // Text boxes in every colour they take: their design colour, a match, a mismatch; the path boxes
    // are disabled and grey their text.
    for (const char* name : boxNames) {
        const TextBox* box = child<TextBox>(name);
        const QPalette::ColorGroup group = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
        row(QLatin1String(name), box->palette().color(group, QPalette::Text),
            box->palette().color(group, QPalette::Base));
        // The greyed placeholder a running digest shows its progress in.
        row(QStringLiteral("%1 placeholder").arg(QLatin1String(name)),
            box->palette().color(group, QPalette::PlaceholderText), box->palette().color(group, QPalette::Base));
    }
    for (const OleColor back : {frmMain::matchColor, frmMain::mismatchColor}) {
        auto* box = child<TextBox>("txtClipboard");
        box->setBackColor(back);
        row(QStringLiteral("txtClipboard on %1").arg(back, 6, 16, QLatin1Char('0')),
            box->palette().color(QPalette::Text), box->palette().color(QPalette::Base));
    }
    // Button captions on every body colour of every state; a disabled caption on the disabled face.
    const QList<QColor> enabledBodies{QColor(242, 242, 242), QColor(207, 207, 207), QColor(234, 246, 253),
                                      QColor(167, 217, 245), QColor(228, 243, 251), QColor(104, 179, 219),
                                      QColor(236, 245, 250), QColor(187, 219, 237)};
    for (const char* name : buttonNames) {
        const auto* b = child<VistaButton>(name);
        for (const QColor& body : enabledBodies)
            row(QStringLiteral("%1 on %2").arg(QLatin1String(name), body.name()), toQColor(b->ForeColor()), body);
    }
    auto* compare = child<VistaButton>("cmdCompare");
    compare->setEnabled(false);
    // The grey a disabled caption is drawn in, read from the face itself: its darkest pixel.
    QColor caption(Qt::white);
    const QImage face = compare->image();
    for (int y = 3; y < face.height() - 3; ++y)
        for (int x = 3; x < face.width() - 3; ++x)
            if (qGray(face.pixel(x, y)) < qGray(caption.rgb()))
                caption = face.pixelColor(x, y);
    row(QStringLiteral("disabled caption"), caption, QColor(244, 244, 244));
    m_form.reset();

    // The products window: its caption on its own white, the links on the window's.
    const Services services = m_fx.services();
    const frmProducts products(services);
    for (const char* name : {"lblProducts", "lblURL", "lblHarbik"}) {
        const QLabel* label = products.findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label, name);
        const QWidget* under = label->autoFillBackground() ? static_cast<const QWidget*>(label) : &products;
        row(QStringLiteral("frmProducts %1").arg(QLatin1String(name)), label->palette().color(QPalette::WindowText),
            under->palette().color(QPalette::Window));
    }
    qInfo("%s: lowest contrast %.2f:1 (%s)", qPrintable(theme), lowest, qPrintable(lowestRow));
}

// Every text colour of the windows on the background it is drawn on, against 4.5:1, under the default
// palette, a dark one and two of high contrast.
void tst_access::contrast_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    useTheme(nullptr);
    addContrastRows(QStringLiteral("default"));
    for (const Theme& theme : themes) {
        useTheme(&theme);
        addContrastRows(QLatin1String(theme.name));
    }
    useTheme(nullptr);
}

void tst_access::contrast() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    const double ratio = Contrast::ratio(text, background);
    QVERIFY2(ratio >= Contrast::minimumForText,
             qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

// A theme changed while a field is open: its text follows the theme, and stays dark on the check colours.
void tst_access::textBoxesFollowTheTheme() {
    const QtSystemInfo desktop;
    const TextBox neutral(desktop, frmMain::neutralColor);
    const TextBox green(desktop, frmMain::matchColor);
    const auto text = [](const TextBox& box) { return box.palette().color(QPalette::Text); };
    const QColor defaultText = m_defaultPalette.color(QPalette::Text);
    QCOMPARE(text(neutral), defaultText);
    QCOMPARE(text(green), defaultText);
    const QColor greyed = neutral.palette().color(QPalette::PlaceholderText);

    const Theme& dark = themes[0];
    QApplication::setPalette(paletteOf(dark));
    QCoreApplication::processEvents(); // the change reaches the widgets as posted events
    QCOMPARE(neutral.palette().color(QPalette::Base), dark.face);
    QCOMPARE(text(neutral), dark.text);
    QCOMPARE(text(green), QColor(Qt::black));
    QVERIFY(Contrast::ratio(neutral.palette().color(QPalette::PlaceholderText), dark.face) >= Contrast::minimumForText);

    // Back to the light theme: nothing of the dark one stays behind.
    useTheme(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(text(neutral), defaultText);
    QCOMPARE(neutral.palette().color(QPalette::PlaceholderText), greyed);
}

void tst_access::titleFitsItsBox() {
    // Designed 229 x 21 pixels; sized to its text like the other labels, its left edge kept.
    auto* title = child<QLabel>("lblTitle");
    QCOMPARE(title->pos(), QPoint(274, 16));
    QCOMPARE(title->size(), title->sizeHint());
    QVERIFY2(title->width() <= 229 && title->height() <= 21,
             qPrintable(QStringLiteral("%1 x %2").arg(title->width()).arg(title->height())));
    const QFontMetrics metrics(title->font());
    QVERIFY(metrics.horizontalAdvance(title->text()) <= title->width());
    // The largest size that fits: one pixel more would overrun.
    QFont larger = title->font();
    larger.setPixelSize(larger.pixelSize() + 1);
    const QSize more = QFontMetrics(larger).size(Qt::TextSingleLine, title->text());
    QVERIFY(more.width() > 229 || more.height() > 21);
}

void tst_access::textFollowsTheWindow_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("half") << QSize(382, 231);
    QTest::newRow("double") << QSize(1528, 922);
    QTest::newRow("wide") << QSize(1280, 461);
    QTest::newRow("tall") << QSize(764, 800);
}

void tst_access::textFollowsTheWindow() {
    QFETCH(QSize, client);
    QStringList names;
    for (const char* n : labelNames)
        names << QLatin1String(n);
    for (const char* n : buttonNames)
        names << QLatin1String(n);
    for (const char* n : boxNames)
        names << QLatin1String(n);
    names << QStringLiteral("chkUppercase");
    QHash<QString, int> designHeight;
    for (const QString& name : names)
        designHeight[name] = QFontMetrics(form()->findChild<QWidget*>(name)->font()).height();

    form()->resize(client);
    QCOMPARE(form()->size(), client);
    const double factor = std::min(client.width() / 764.0, client.height() / 461.0);
    for (const QString& name : names) {
        const QWidget* w = form()->findChild<QWidget*>(name);
        // The text's height follows the smaller ratio, within the rounding of the pixel size.
        const int height = QFontMetrics(w->font()).height();
        QVERIFY2(
            std::abs(height - designHeight[name] * factor) <= 1.5,
            qPrintable(
                QStringLiteral("%1: %2 px high, %3 expected").arg(name).arg(height).arg(designHeight[name] * factor)));
        // And the caption stays whole in its control.
        QString text;
        QRect room = w->rect();
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            text = label->text();
        } else if (const auto* b = qobject_cast<const VistaButton*>(w)) {
            text = b->Caption();
            room = w->rect().adjusted(3, 1, -3, -1); // inside the margin and the outline
        } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
            // The text beside the box, and the box itself, inside the control.
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            const QRect indicator = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
            QVERIFY2(w->rect().contains(indicator), qPrintable(QStringLiteral("check box indicator %1 x %2 in %3 x %4")
                                                                   .arg(indicator.width())
                                                                   .arg(indicator.height())
                                                                   .arg(w->width())
                                                                   .arg(w->height())));
            room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            text = check->text();
        } else {
            room = static_cast<const QLineEdit*>(w)->contentsRect();
            text = QStringLiteral("0123456789abcdef0123456789abcdef"); // a digest
        }
        // The line's height may pass the box by the pixel the design's own boxes leave it at scale 1,
        // scaled: that is leading above and below the letters, not the letters.
        const QSize needed = QFontMetrics(w->font()).size(Qt::TextShowMnemonic, text);
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height() + std::ceil(factor),
                 qPrintable(QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                                .arg(name)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
}

void tst_access::windowHasAMinimumSize() {
    QCOMPARE(form()->minimumSize(), QSize(382, 231));
    form()->resize(100, 80);
    QCOMPARE(form()->size(), QSize(382, 231));
}

void tst_access::namesAndRoles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("cmdBrowse") << "cmdBrowse" << QAccessible::Button << "Browse";
    QTest::newRow("cmdCompare") << "cmdCompare" << QAccessible::Button << "Compare";
    QTest::newRow("cmdClear") << "cmdClear" << QAccessible::Button << "Clear";
    QTest::newRow("cmdExit") << "cmdExit" << QAccessible::Button << "Exit";
    QTest::newRow("cbCopy(1)") << "cbCopy(1)" << QAccessible::Button << "Copy the MD5";
    QTest::newRow("cbCopy2") << "cbCopy2" << QAccessible::Button << "Copy the second MD5";
    QTest::newRow("cbPaste") << "cbPaste" << QAccessible::Button << "Paste from the clipboard";
    QTest::newRow("lblProducts") << "lblProducts" << QAccessible::Link << "Products";
    QTest::newRow("lblDonate") << "lblDonate" << QAccessible::Link << "Donate";
    QTest::newRow("lblHelp") << "lblHelp" << QAccessible::Link << "Help";
    QTest::newRow("txtVerify") << "txtVerify" << QAccessible::EditableText << "MD5";
    QTest::newRow("txtClipboard") << "txtClipboard" << QAccessible::EditableText << "Clipboard";
    QTest::newRow("chkUppercase") << "chkUppercase" << QAccessible::CheckBox << "Show results in upper case.";
    QTest::newRow("lblTitle") << "lblTitle" << QAccessible::StaticText << "Ferrow-MD5 Check Utility - Freeware";
}

void tst_access::namesAndRoles() {
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form()->findChild<QWidget*>(name));
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    if (role == QAccessible::Button || role == QAccessible::Link)
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void tst_access::everyControlIsNamed() {
    // Walks the tree as a screen reader does: every control and every share button has a name.
    QStringList unnamed;
    QStringList shareButtons;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* c = iface->child(i);
            if (c->text(QAccessible::Name).isEmpty())
                unnamed << (c->object() ? c->object()->objectName() : QStringLiteral("(no object)"));
            if (c->parent() && c->parent()->object() == form()->findChild<SocialShare*>())
                shareButtons << c->text(QAccessible::Name);
            walk(c);
        }
    };
    walk(QAccessible::queryAccessibleInterface(form()));
    QCOMPARE(unnamed, QStringList());
    QCOMPARE(shareButtons, (QStringList{"Twitter", "Facebook", "Google+", "LinkedIn", "Pinterest"}));
}

void tst_access::buttonsPressThroughTheAccessibleInterface() {
    // Paste through its press action fills the check field from the clipboard; Clear empties it.
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    auto* field = child<TextBox>("txtClipboard");
    field->clear();
    QAccessibleInterface* paste = QAccessible::queryAccessibleInterface(child("cbPaste"));
    paste->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(field->text(), QStringLiteral("from the clipboard"));
    QAccessibleInterface* clear = QAccessible::queryAccessibleInterface(child("cmdClear"));
    clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(field->text(), QString());
    QGuiApplication::clipboard()->clear();
}

QTEST_MAIN(tst_access)
#include "tst_access.moc"

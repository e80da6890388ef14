#include "app/products/ProductsInstance.h"
#include "app/products/frmProducts.h"
#include "app/rules/LinkAddresses.h"
#include "app/rules/Settings.h"
#include "app/widgets/LinkLabel.h"
#include "controls/shadow/clsShadow.h"
#include "forms/PropertyBag.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/ScriptedServices.h"

#include <QThreadPool>
#include <QTimer>

#include "controls/vistabutton/VistaButton.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>
#include <stdexcept>

namespace {

// Remembers every address it is asked to open; can refuse or throw like a broken desktop.
class RecordingOpener : public UrlOpener {
public:
    enum Mode { Accept, Refuse, Throw };
    bool openUrl(const QString& address) override {
        opened.append(address);
        if (mode == Throw)
            throw std::runtime_error("no browser");
        return mode == Accept;
    }
    QStringList opened;
    Mode mode = Accept;
};

// The products window asks for no file; the dialog only completes the set of services.
class NoFileDialog final : public OpenFileDialog {
public:
    QString showOpen(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

// Centred on the screen's available area. Before its first show the window cannot know the size of the
// frame the platform will add, so half the frame's margins are allowed.
bool isCentred(const QWidget* w) {
    const QPoint offset = w->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    const QSize frame = w->frameGeometry().size() - w->size();
    return std::abs(offset.x()) <= frame.width() / 2 + 1 && std::abs(offset.y()) <= frame.height() / 2 + 1;
}

// Where two pictures first differ ("" when they are the same).
QString firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("%1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
    return {};
}

} // namespace

class tst_frmproducts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsInTheirPlaces_data();
    void controlsInTheirPlaces();
    void windowSettings();
    void closeButtonLooksLikeTheMainWindowsButtons();
    void resizesInProportion();

    void showTwiceGivesOneWindowAndOneLoad();
    void closeButtonGivesAFreshWindow_data();
    void closeButtonGivesAFreshWindow();
    void closeBoxKeepsTheInstanceAndReloads();
    void closedWhileMinimisedReloadsNormal();
    void outlivesWhoeverShowedIt();
    void closedWindowGoesWithItsInstance();

    void hoverRule_data();
    void hoverRule();
    void linkClickOpensItsAddress_data();
    void linkClickOpensItsAddress();
    void failingOpenerChangesNothing_data();
    void failingOpenerChangesNothing();

private:
    Services services();
    frmProducts* showWindow(ProductsInstance& products);

    FixedSystemInfo m_system;
    QtClipboardReader m_clipboard;
    RecordingOpener m_opener;
    NoFileDialog m_dialog;
    ScriptedSaveDialog m_saveDialog;
    ScriptedMessageDialog m_messages;
    RecordingClipboardWriter m_clipboardWriter;
    QThreadPool m_background;
    std::unique_ptr<ProductsInstance> m_products;
};

Services tst_frmproducts::services() {
    const auto noWork = [] {};
    return Services{.urlOpener = m_opener,
                    .fileDialog = m_dialog,
                    .saveDialog = m_saveDialog,
                    .messages = m_messages,
                    .system = m_system,
                    .clipboard = m_clipboard,
                    .clipboardWriter = m_clipboardWriter,
                    .background = m_background,
                    .yield = noWork,
                    .yieldNow = noWork,
                    .waitUntil = [](const std::function<bool()>& ready, auto) { return ready(); }};
}

frmProducts* tst_frmproducts::showWindow(ProductsInstance& products) {
    products.show();
    frmProducts* w = products.instance();
    if (w && !QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

void tst_frmproducts::init() {
    m_opener.opened.clear();
    m_opener.mode = RecordingOpener::Accept;
    m_products = std::make_unique<ProductsInstance>(services());
    // Every test starts with the mouse away from any window, so its first move is a real one.
    QCursor::setPos(-100, -100);
}

void tst_frmproducts::cleanup() {
    // A shown products window outlives its instance, so close it first; nothing may linger.
    if (frmProducts* w = m_products->instance())
        w->close();
    m_products.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<frmProducts*>(top));
}

void tst_frmproducts::controlsInTheirPlaces_data() {
    QTest::addColumn<QRect>("place"); // of the control the row is named after
    // Design places in pixels (twips / 15). A height or width of 0 means "fitted to its text".
    QTest::newRow("cmdClose") << QRect(664, 64, 89, 33);
    QTest::newRow("picProducts") << QRect(744, 8, 32, 32); // sized to its picture
    QTest::newRow("picHex") << QRect(0, 488, 801, 201);
    QTest::newRow("picFerrowCleanerFree") << QRect(0, 262, 809, 225);
    QTest::newRow("picFerrowCleanerStd") << QRect(0, 32, 1033, 233);
    QTest::newRow("lblHarbik") << QRect(624, 0, 0, 0);
    QTest::newRow("lblURL") << QRect(16, 0, 0, 0);
    QTest::newRow("lblProducts") << QRect(0, 0, 809, 33);
}

void tst_frmproducts::controlsInTheirPlaces() {
    const QString name = QLatin1String(QTest::currentDataTag());
    QFETCH(QRect, place);
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* control = w->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), w);
    QCOMPARE(control->pos(), place.topLeft());
    if (place.width() > 0)
        QCOMPARE(control->size(), place.size());
    else
        QCOMPARE(control->size(), control->sizeHint());

    // Stacking order, bottom to top: the labels lie below every picture box and the button.
    const QStringList expectedOrder{"lblProducts",          "lblURL", "lblHarbik",   "picFerrowCleanerStd",
                                    "picFerrowCleanerFree", "picHex", "picProducts", "cmdClose"};
    QStringList order;
    // Windows of their own (the drop shadow's strips) are not controls of the window.
    for (QObject* child : w->children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            order.append(child->objectName());
    QCOMPARE(order, expectedOrder);
}

void tst_frmproducts::windowSettings() {
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("About Other Brellis LLC Products"));
    QCOMPARE(w->size(), QSize(805, 670));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Each load attaches a blue drop shadow with the default depth and transparency.
    QVERIFY(w->shadow());
    QCOMPARE(w->shadow()->Color(), OleColor(0x00FF0000));
    QCOMPARE(w->shadow()->Depth(), 7);
    QCOMPARE(w->shadow()->Transparency(), 140);
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QList<QSize> iconSizes = w->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
    QVERIFY(w->parentWidget() == nullptr); // shown without an owner
    QVERIFY(!w->isModal());
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(w->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(w->font().pixelSize(), 16); // 12 points at 96 dots per inch

    QVERIFY(isCentred(w));

    for (const char* name : {"lblHarbik", "lblURL"}) {
        auto* link = w->findChild<LinkLabel*>(name);
        QVERIFY(link);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(link->font().pixelSize(), 13); // 9.75 points at 96 dots per inch
        QVERIFY(link->font().underline());
        QVERIFY(!link->isBold());
        QVERIFY(link->toolTip().isEmpty());
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
    }
    QCOMPARE(w->findChild<QLabel*>("lblHarbik")->text(), QLatin1String(Settings::makerHost));
    QCOMPARE(w->findChild<QLabel*>("lblURL")->text(), QLatin1String(Settings::cleanerHost));

    auto* caption = w->findChild<QLabel*>("lblProducts");
    QCOMPARE(caption->text(), QStringLiteral("Other products by Brellis LLC."));
    QVERIFY(caption->alignment() & Qt::AlignHCenter);
    QVERIFY(caption->autoFillBackground());
    QCOMPARE(caption->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(caption->font(), w->font());
}

void tst_frmproducts::closeButtonLooksLikeTheMainWindowsButtons() {
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* button = w->findChild<VistaButton*>("cmdClose");
    QVERIFY(button);
    // It reads "Close", its access key underlined, and it is drawn as the main window's Exit button would be
    // with that caption and size: the same face, edges, font and text colour, without a picture.
    QCOMPARE(button->Caption(), QStringLiteral("C&lose"));
    button->clearFocus(); // the window's only control that takes the focus; compared without it
    QTRY_COMPARE(button->buttonState(), VistaButton::Normal);
    VistaButton exit(m_system, nullptr, QStringLiteral("cmdExit"));
    exit.setGeometry(button->rect());
    exit.ReadProperties(PropertyBag::fromFile(QStringLiteral(":/forms/frmMain/cmdExit.txt")));
    exit.setCaption(button->Caption());
    QCOMPARE(button->image().size(), QSize(89, 33));
    QCOMPARE(firstDifference(button->image(), exit.image()), QString());
}

void tst_frmproducts::resizesInProportion() {
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* hex = w->findChild<QWidget*>("picHex");
    auto* close = w->findChild<QWidget*>("cmdClose");
    auto* harbik = w->findChild<LinkLabel*>("lblHarbik");
    const QSize harbikSize = harbik->size();

    w->resize(1610, 1340);
    QTRY_COMPARE(hex->geometry(), QRect(0, 976, 1602, 402));
    QCOMPARE(close->geometry(), QRect(1328, 128, 178, 66));
    // The link moves with the window, its text grows with it, and it stays sized to its text.
    QCOMPARE(harbik->pos(), QPoint(1248, 0));
    QCOMPARE(harbik->size(), harbik->sizeHint());
    QVERIFY(qAbs(harbik->width() - 2 * harbikSize.width()) <= 4);

    w->resize(frmProducts::designClientSize);
    QTRY_COMPARE(hex->geometry(), QRect(0, 488, 801, 201));
    QCOMPARE(close->geometry(), QRect(664, 64, 89, 33));
}

void tst_frmproducts::showTwiceGivesOneWindowAndOneLoad() {
    ProductsInstance& products = *m_products;
    frmProducts* first = showWindow(products);
    QVERIFY(first);
    QCOMPARE(first->loadCount(), 1);
    QVERIFY(first->isLoaded());

    // Another window takes the focus; a second show brings the products window forward without loading it.
    QWidget other;
    other.setWindowTitle("other");
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    QSignalSpy loads(first, &frmProducts::loaded);
    products.show();
    QCOMPARE(products.instance(), first);
    QCOMPARE(loads.count(), 0);
    QCOMPARE(first->loadCount(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), first);

    int productWindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<frmProducts*>(top))
            ++productWindows;
    QCOMPARE(productWindows, 1);

    // A minimised window is brought back, still without a second load.
    first->showMinimized();
    QTRY_VERIFY(first->isMinimized());
    products.show();
    QTRY_VERIFY(!first->isMinimized());
    QCOMPARE(first->loadCount(), 1);
}

void tst_frmproducts::closeButtonGivesAFreshWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse click") << QStringLiteral("mouse");
    QTest::newRow("Alt+L") << QStringLiteral("alt");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Enter on the button") << QStringLiteral("enter");
    QTest::newRow("Space on the button") << QStringLiteral("space");
}

void tst_frmproducts::closeButtonGivesAFreshWindow() {
    QFETCH(QString, how);
    ProductsInstance& products = *m_products;
    QPointer<frmProducts> first = showWindow(products);
    QVERIFY(first);
    QVERIFY(QTest::qWaitForWindowActive(first));
    auto* button = first->findChild<VistaButton*>("cmdClose");
    QVERIFY(button);

    if (how == QLatin1String("mouse")) {
        // A person's click: over the button, press, release.
        QTest::mouseMove(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("alt")) {
        QTest::keyClick(first, Qt::Key_L, Qt::AltModifier);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(first, Qt::Key_Escape);
    } else {
        button->setFocus();
        QTest::keyClick(button, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
    }
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(products.instance(), nullptr);
    QTRY_VERIFY(first.isNull()); // the old window is gone once its handler has returned

    frmProducts* second = showWindow(products);
    QVERIFY(second);
    QCOMPARE(second->loadCount(), 1);
    QVERIFY(second->isVisible());
    QVERIFY(second->shadow());
}

void tst_frmproducts::closeBoxKeepsTheInstanceAndReloads() {
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* harbik = w->findChild<LinkLabel*>("lblHarbik");
    const QSize normalSize = harbik->size();

    // The user moves the window, resizes it and leaves a link bold before closing it with its close box.
    harbik->setBold(true);
    w->move(10, 10);
    w->resize(900, 700);
    QVERIFY(w->shadow());
    QVERIFY(w->windowHandle()->close());
    QVERIFY(!w->isVisible());
    QVERIFY(!w->isLoaded());
    QVERIFY(!w->shadow()); // its shadow goes with the unloaded window
    QCOMPARE(products.instance(), w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(products.instance(), w); // kept, not deleted

    QSignalSpy loads(w, &frmProducts::loaded);
    QCOMPARE(showWindow(products), w);
    QCOMPARE(loads.count(), 1);
    QCOMPARE(w->loadCount(), 2);
    QVERIFY(w->shadow()); // the new load attaches a new one
    // Loaded again from the design state, centred again.
    QCOMPARE(w->size(), frmProducts::designClientSize);
    QVERIFY(!harbik->isBold());
    QCOMPARE(harbik->size(), normalSize);
    QVERIFY(isCentred(w));
}

void tst_frmproducts::closedWhileMinimisedReloadsNormal() {
    // Closed from the task bar while minimised: the next load shows a normal window, not an icon.
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    QVERIFY(w->windowHandle()->close());
    QVERIFY(!w->isLoaded());

    QCOMPARE(showWindow(products), w);
    QCOMPARE(w->loadCount(), 2);
    QVERIFY(!w->isMinimized());
    QTRY_COMPARE(w->windowHandle()->windowState(), Qt::WindowNoState);
}

void tst_frmproducts::outlivesWhoeverShowedIt() {
    QWidget mainWindow;
    mainWindow.show();
    auto products = std::make_unique<ProductsInstance>(services());
    QPointer<frmProducts> w = showWindow(*products);
    QVERIFY(w);

    // Closing the main window and dropping the instance leave the products window open...
    mainWindow.close();
    products.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w);
    QVERIFY(w->isVisible());

    // ...until the user closes it; then it goes.
    QVERIFY(w->windowHandle()->close());
    QTRY_VERIFY(w.isNull());
}

void tst_frmproducts::closedWindowGoesWithItsInstance() {
    // Closed with its Close button just before the program ends: the event loop that would have deleted
    // it is gone, so the instance's owner deletes it on the way out.
    auto products = std::make_unique<ProductsInstance>(services());
    QPointer<frmProducts> w = showWindow(*products);
    QVERIFY(w);
    auto* button = w->findChild<VistaButton*>("cmdClose");
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(products->instance(), nullptr);
    QVERIFY(w);
    products.reset();
    QVERIFY(w.isNull());
}

// Where the mouse goes, in the window's coordinates.
enum class Spot { Harbik, Url, Caption, FreeArea, BannerStd, BannerHex, SoftwareBox, CloseButton };
Q_DECLARE_METATYPE(Spot)

static QPoint spotPoint(frmProducts* w, Spot spot) {
    const auto centreOf = [w](const char* name) { return w->findChild<QWidget*>(name)->geometry().center(); };
    switch (spot) {
    case Spot::Harbik:
        return centreOf("lblHarbik");
    case Spot::Url:
        return centreOf("lblURL");
    case Spot::Caption:
        return QPoint(400, 8); // between the two links
    case Spot::FreeArea:
        return QPoint(803, 600); // right of the hexadecimal editor's banner
    case Spot::BannerStd:
        return QPoint(300, 150);
    case Spot::BannerHex:
        return QPoint(300, 560);
    case Spot::SoftwareBox:
        return centreOf("picProducts");
    case Spot::CloseButton:
        return centreOf("cmdClose");
    }
    return {};
}

void tst_frmproducts::hoverRule_data() {
    QTest::addColumn<bool>("harbikBefore");
    QTest::addColumn<bool>("urlBefore");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<bool>("harbikAfter");
    QTest::addColumn<bool>("urlAfter");
    // A link only turns itself bold; it never resets its sibling.
    QTest::newRow("onto harbik") << false << false << Spot::Harbik << true << false;
    QTest::newRow("onto url") << false << false << Spot::Url << false << true;
    QTest::newRow("harbik keeps url bold") << false << true << Spot::Harbik << true << true;
    QTest::newRow("url keeps harbik bold") << true << false << Spot::Url << true << true;
    // Only the caption label and the free area reset them.
    QTest::newRow("caption resets") << true << true << Spot::Caption << false << false;
    QTest::newRow("free area resets") << true << true << Spot::FreeArea << false << false;
    // Pictures and the button change nothing.
    QTest::newRow("banner keeps") << true << false << Spot::BannerStd << true << false;
    QTest::newRow("software box keeps") << false << true << Spot::SoftwareBox << false << true;
    QTest::newRow("close button keeps") << true << true << Spot::CloseButton << true << true;
}

void tst_frmproducts::hoverRule() {
    QFETCH(bool, harbikBefore);
    QFETCH(bool, urlBefore);
    QFETCH(Spot, spot);
    QFETCH(bool, harbikAfter);
    QFETCH(bool, urlAfter);

    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* harbik = w->findChild<LinkLabel*>("lblHarbik");
    auto* url = w->findChild<LinkLabel*>("lblURL");
    const QRect harbikNormal = harbik->geometry();
    const QRect urlNormal = url->geometry();

    // Start from a spot that changes nothing, with the links in the row's weights.
    QTest::mouseMove(w, spotPoint(w, Spot::BannerHex));
    harbik->setBold(harbikBefore);
    url->setBold(urlBefore);

    QTest::mouseMove(w, spotPoint(w, spot));
    QCOMPARE(harbik->isBold(), harbikAfter);
    QCOMPARE(url->isBold(), urlAfter);

    // A bold link grows to the right from its fixed left edge; a normal one is back to its size.
    for (auto [link, normal] : {std::pair{harbik, harbikNormal}, std::pair{url, urlNormal}}) {
        QCOMPARE(link->pos(), normal.topLeft());
        if (link->isBold())
            QVERIFY(link->width() > normal.width());
        else
            QCOMPARE(link->size(), normal.size());
    }
}

void tst_frmproducts::linkClickOpensItsAddress_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("lblHarbik") << "lblHarbik" << LinkAddresses::website();
    QTest::newRow("lblURL") << "lblURL" << LinkAddresses::cleaner();
}

void tst_frmproducts::linkClickOpensItsAddress() {
    QFETCH(QString, name);
    QFETCH(QString, address);
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* link = w->findChild<LinkLabel*>(name);
    QTest::mouseMove(link);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(m_opener.opened, QStringList{address});
    QVERIFY(address.startsWith(QLatin1String("http://")));
}

void tst_frmproducts::failingOpenerChangesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("refuses") << int(RecordingOpener::Refuse);
    QTest::newRow("throws") << int(RecordingOpener::Throw);
}

void tst_frmproducts::failingOpenerChangesNothing() {
    QFETCH(int, mode);
    m_opener.mode = RecordingOpener::Mode(mode);
    ProductsInstance& products = *m_products;
    frmProducts* w = showWindow(products);
    QVERIFY(w);
    auto* harbik = w->findChild<LinkLabel*>("lblHarbik");
    auto* url = w->findChild<LinkLabel*>("lblURL");
    QTest::mouseMove(harbik);
    QVERIFY(harbik->isBold());

    QTest::mouseClick(harbik, Qt::LeftButton);
    QTest::mouseClick(harbik, Qt::LeftButton); // and the user can click again
    QCOMPARE(m_opener.opened, QStringList({LinkAddresses::website(), LinkAddresses::website()}));
    QCOMPARE(products.instance(), w);
    QVERIFY(w->isVisible());
    QVERIFY(w->isLoaded());
    QCOMPARE(w->loadCount(), 1);
    QVERIFY(harbik->isBold());
    QVERIFY(!url->isBold());
}

QTEST_MAIN(tst_frmproducts)
#include "tst_frmproducts.moc"

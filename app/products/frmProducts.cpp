#include "app/products/frmProducts.h"

#include "app/rules/LinkAddresses.h"
#include "app/rules/ReadableText.h"
#include "app/rules/Settings.h"
#include "app/support/Fonts.h"
#include "app/support/FormSupport.h"
#include "app/widgets/LinkLabel.h"
#include "controls/shadow/clsShadow.h"
#include "forms/PropertyBag.h"
#include "forms/ProportionalResizer.h"
#include "platform/SystemInfo.h"

#include "controls/vistabutton/VistaButton.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QShortcut>

using FormSupport::px;
using FormSupport::setBackground;

namespace {

// The stored record of the Close button.
const QString closeButtonRecord = QStringLiteral(":/forms/frmProducts/cmdClose.txt");

// A picture box: the picture at its natural size from the top-left corner, no border. A missing
// picture leaves the box empty.
QLabel* makePictureBox(QWidget* parent, const QString& name, const QString& picture, const QRect& geometry) {
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setFrameShape(QFrame::NoFrame);
    const QPixmap pixmap(picture);
    if (!pixmap.isNull())
        box->setPixmap(pixmap);
    box->setGeometry(geometry);
    return box;
}

} // namespace

frmProducts::frmProducts(const Services& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("frmProducts"));
    setWindowTitle(QStringLiteral("About Other Brellis LLC Products"));
    // Sizable, with minimise and close boxes but no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QIcon icon;
    for (const char* file : {":/pictures/help16.png", ":/pictures/help32.png"})
        if (QFile::exists(QLatin1String(file)))
            icon.addFile(QLatin1String(file));
    if (!icon.isNull())
        setWindowIcon(icon);
    setBackground(this, Qt::white);
    setFont(Fonts::windowFont(12));
    // Movement over the free area resets the links.
    setMouseTracking(true);

    resize(designClientSize);
    buildControls();
    m_resizer = new ProportionalResizer(this, designClientSize);
}

frmProducts::~frmProducts() = default;

void frmProducts::buildControls() {
    // Created from the bottom of the stacking order to the top: the labels lie below every picture
    // box and the button.
    lblProducts = new QLabel(QStringLiteral("Other products by Brellis LLC."), this);
    lblProducts->setObjectName(QStringLiteral("lblProducts"));
    lblProducts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackground(lblProducts, Qt::white);
    // The button-text colour where it reads on the white, else black: a dark theme's light text would vanish.
    constexpr OleColor buttonText = systemColorFlag + 18u;
    FormSupport::setTextColor(lblProducts, toQColor(ReadableText::textOn(rgbColor(255, 255, 255),
                                                                         resolveColor(buttonText, m_services.system))));
    lblProducts->setGeometry(0, 0, px(12135), px(495));
    lblProducts->setMouseTracking(true);
    lblProducts->installEventFilter(this);

    const QColor linkColour = toQColor(0x00FF0000);
    lblURL = FormSupport::makeLinkLabel(this, "lblURL", QLatin1String(Settings::cleanerHost), linkColour,
                                        QPoint(px(240), px(0)));
    lblHarbik = FormSupport::makeLinkLabel(this, "lblHarbik", QLatin1String(Settings::makerHost), linkColour,
                                           QPoint(px(9360), px(0)));
    connect(lblHarbik, &LinkLabel::mouseMoved, this, [this] { applyHoverRule(ProductsHoverTarget::Harbik); });
    connect(lblURL, &LinkLabel::mouseMoved, this, [this] { applyHoverRule(ProductsHoverTarget::Url); });
    connect(lblHarbik, &LinkLabel::clicked, this, [this] { openAddress(LinkAddresses::website()); });
    connect(lblURL, &LinkLabel::clicked, this, [this] { openAddress(LinkAddresses::cleaner()); });

    picFerrowCleanerStd =
        makePictureBox(this, QStringLiteral("picFerrowCleanerStd"), QStringLiteral(":/pictures/banner_cleaner_std.png"),
                       QRect(px(0), px(480), px(15495), px(3495)));
    setBackground(picFerrowCleanerStd, Qt::white);

    // The other picture boxes keep a picture box's own background, the button face.
    const QColor buttonFace = toQColor(buttonFaceColor, m_services.system);
    picFerrowCleanerFree = makePictureBox(this, QStringLiteral("picFerrowCleanerFree"),
                                          QStringLiteral(":/pictures/banner_cleaner_free.png"),
                                          QRect(px(0), px(3930), px(12135), px(3375)));
    setBackground(picFerrowCleanerFree, buttonFace);
    picHex = makePictureBox(this, QStringLiteral("picHex"), QStringLiteral(":/pictures/banner_hex.png"),
                            QRect(px(0), px(7320), px(12015), px(3015)));
    setBackground(picHex, buttonFace);

    picProducts = makePictureBox(this, QStringLiteral("picProducts"), QStringLiteral(":/pictures/software_box.png"),
                                 QRect(px(11160), px(120), px(480), px(480)));
    setBackground(picProducts, buttonFace);
    // The banners are pictures of text: assistive tools get their products' names instead.
    picFerrowCleanerStd->setAccessibleName(QStringLiteral("Cleaning tool, standard edition"));
    picFerrowCleanerFree->setAccessibleName(QStringLiteral("Cleaning tool, free edition"));
    picHex->setAccessibleName(QStringLiteral("Hexadecimal editor"));
    picProducts->setAccessibleName(QStringLiteral("Other products"));
    if (const QPixmap box = picProducts->pixmap(); !box.isNull())
        picProducts->resize(box.size()); // sized to its picture

    cmdClose = new VistaButton(m_services.system, this, QStringLiteral("cmdClose"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(px(9960), px(960), px(1335), px(495));
    cmdClose->ReadProperties(PropertyBag::fromFile(closeButtonRecord));
    connect(cmdClose, &VistaButton::Click, this, &frmProducts::cmdClose_Click);
    // Escape closes the window as the Close button does, wherever the focus is in it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmProducts::cmdClose_Click);

    // Every control answers the mouse itself (or not at all); nothing it leaves unhandled may reach
    // the window, where it would count as movement over the free area.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_NoMousePropagation);
}

void frmProducts::load() {
    ++m_loadCount;

    // A load starts from the design state: a normal window (not the icon it was closed as) of the design
    // size, links in their normal weight.
    setWindowState(Qt::WindowNoState);
    resize(designClientSize);
    for (LinkLabel* link : {lblHarbik.data(), lblURL.data()})
        if (link)
            link->setBold(false);

    // Centred each time the window loads.
    FormSupport::centreOnScreen(this);

    // A new drop shadow replaces any earlier one.
    m_shadow.reset();
    m_shadow = FormSupport::attachShadow(this, m_services.system);

    m_loaded = true;
    emit loaded();
}

void frmProducts::unload() {
    close();
}

void frmProducts::closeEvent(QCloseEvent* event) {
    // Both the close box and the Close button end here: the window unloads and its shadow goes with it.
    m_loaded = false;
    m_shadow.reset();
    event->accept();
}

void frmProducts::cmdClose_Click() {
    unload();
    emit closeClicked();
}

void frmProducts::mouseMoveEvent(QMouseEvent* event) {
    applyHoverRule(ProductsHoverTarget::FreeArea);
    QWidget::mouseMoveEvent(event);
}

bool frmProducts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblProducts && event->type() == QEvent::MouseMove)
        applyHoverRule(ProductsHoverTarget::CaptionLabel);
    return QWidget::eventFilter(watched, event);
}

void frmProducts::resizeEvent(QResizeEvent* event) {
    // The resizer has placed every control in proportion; the links keep their place but stay sized
    // to their text, whose font does not scale.
    for (LinkLabel* link : {lblHarbik.data(), lblURL.data()})
        if (link)
            link->fitToText();
    QWidget::resizeEvent(event);
}

void frmProducts::applyHoverRule(ProductsHoverTarget target) {
    const auto weights = productsHoverRule(target);
    if (weights[0] && lblHarbik)
        lblHarbik->setBold(*weights[0]);
    if (weights[1] && lblURL)
        lblURL->setBold(*weights[1]);
}

void frmProducts::openAddress(const QString& address) const {
    FormSupport::openAddress(m_services.urlOpener, address);
}

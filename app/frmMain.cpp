#include "app/frmMain.h"

#include "app/ErrorReporter.h"
#include "app/Fonts.h"
#include "app/FormSupport.h"
#include "app/Settings.h"
#include "app/rules/LinkAddresses.h"
#include "app/widgets/DropHint.h"
#include "app/widgets/FontScaledStyle.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/PictureBox.h"
#include "app/widgets/Shape.h"
#include "app/widgets/TextBox.h"
#include "checksum/basMD5.h"
#include "controls/shadow/clsShadow.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/vistabutton/VistaButton.h"
#include "forms/PropertyBag.h"
#include "forms/ProportionalResizer.h"
#include "platform/BusyIndicator.h"
#include "platform/ClipboardReader.h"
#include "platform/FileNames.h"
#include "platform/OpenFileDialog.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "resources/include/FerrowPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cerrno>

using FormSupport::setTextColor;
using FormSupport::twipRect;

namespace {

constexpr const char* fileFilter = "All Files [*.*]|*.*";
constexpr OleColor white = 0x00FFFFFF;
constexpr OleColor buttonText = systemColorFlag + 18u;

// Runs one action of a handler whose actions are each guarded: a failure skips only that action. A
// cancelled digest is not a failure of the action; it ends the whole handler.
template <typename Action> void guarded(Action&& action) {
    try {
        action();
    } catch (const DigestCancelled&) {
        throw;
    } catch (...) {
    }
}

// Whether the check field holds an MD5 digest the user put there: 32 hex digits once blanks are trimmed.
bool holdsDigest(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.size() == 32 && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
           });
}

// A rectangle of child's in window's coordinates.
QRect rectIn(const QWidget* window, const QWidget* child) {
    return QRect(child->mapTo(window, QPoint(0, 0)), child->size());
}

// A plain label: transparent, text at its top left (a fixed-size label does not centre it vertically).
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour,
                  const QRect& design, bool sizedToText) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, colour);
    label->setGeometry(design);
    if (sizedToText) {
        // Fixed: the window's resizer keeps the label sized to its text at every size.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->resize(label->sizeHint());
    }
    return label;
}

} // namespace

frmMain::frmMain(const Services& services, HashService& hashService, ErrorReporter& errors,
                 std::function<void()> showProducts, const QByteArray& commandLine, QWidget* parent)
    : QWidget(parent), m_services(services), m_hashService(hashService), m_errors(errors),
      m_showProducts(std::move(showProducts)), m_commandLine(commandLine),
      m_digests(hashService, services.yield, services.yieldNow) {
    Q_ASSERT(m_services.yield && m_services.yieldNow && m_showProducts);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QLatin1String(caption));
    QIcon icon;
    for (const int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/pictures/icon%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    setFont(Fonts::designFont(QStringLiteral("Segoe UI"), 9.75));
    setMouseTracking(true);
    resize(designClientSize);

    buildControls();
    buildButtons();
    buildLinkLabels();
    setTabOrder();

    // The resizer records every control's design place now (the window's and Picture1's); nothing moves
    // until the size changes.
    ActiveResize = new ProportionalResizer(this, designClientSize, {Picture1});
    // Below half its size the captions, which shrink with the window, would no longer be legible.
    setMinimumSize(designClientSize / 2);

    // Drops are the window's to take, wherever they land; the text boxes pass them on.
    setAcceptDrops(true);
    for (TextBox* box : {txtMD5File, txtVerify, txtComparePath, txtCompareFile, txtClipboard})
        box->setAcceptDrops(false);
    m_dropHint = new DropHint(this);
    m_dropHint->setAccessibleName(QStringLiteral("Where a dropped file goes"));
    m_besideLookup = new ChecksumLookup(this);
    m_besideLookup->setObjectName(QStringLiteral("besideLookup"));
    m_droppedLookup = new ChecksumLookup(this);
    m_droppedLookup->setObjectName(QStringLiteral("droppedLookup"));
    connect(m_besideLookup, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeChecksumAnswer(result, false); });
    connect(m_droppedLookup, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeChecksumAnswer(result, true); });
    connect(txtClipboard, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!txtClipboard->toolTip().isEmpty() && text.toUpper() != m_toolTipFor)
            txtClipboard->setToolTip(QString());
    });
}

frmMain::~frmMain() {
    m_digests.stop();
}

void frmMain::buildControls() {
    const SystemInfo& system = m_services.system;
    const QFont font12 = Fonts::designFont(QStringLiteral("Segoe UI"), 12);
    const QColor labelColour = toQColor(buttonText, system);

    Picture1 =
        new PictureBox(QImage(QStringLiteral(":/pictures/background.png")), toQColor(white), QSize(1024, 768), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 1024, 768);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setAccessibleName(QLatin1String(caption));
    connect(Picture1, &PictureBox::mouseMoved, this, [this] { applyHover(MainHoverTarget::Background); });

    auto textBox = [&](const char* name, OleColor back, const QRect& design) {
        auto* box = new TextBox(system, back, Picture1);
        box->setObjectName(QLatin1String(name));
        box->setFont(font12);
        box->setGeometry(design);
        return box;
    };
    constexpr OleColor windowColor = systemColorFlag + 5u;

    lblFile = makeLabel(Picture1, "lblFile", QStringLiteral("File:"), font12, labelColour,
                        twipRect(120, 2760, 405, 315), true);
    txtMD5File = textBox("txtMD5File", windowColor, twipRect(1320, 2760, 8655, 495));
    lblFMD5 = makeLabel(Picture1, "lblFMD5", QStringLiteral("MD5:"), font12, labelColour, twipRect(120, 3360, 555, 315),
                        true);
    txtVerify = textBox("txtVerify", neutralColor, twipRect(1320, 3360, 8655, 495));
    txtVerify->setReadOnly(true);
    lblCFile = makeLabel(Picture1, "lblCFile", QStringLiteral("File:"), font12, labelColour,
                         twipRect(120, 3960, 405, 315), true);
    txtComparePath = textBox("txtComparePath", windowColor, twipRect(1320, 3960, 8655, 495));
    lblCMD5 = makeLabel(Picture1, "lblCMD5", QStringLiteral("MD5:"), font12, labelColour,
                        twipRect(120, 4680, 1215, 495), false);
    txtCompareFile = textBox("txtCompareFile", neutralColor, twipRect(1320, 4560, 8655, 495));
    txtCompareFile->setReadOnly(true);
    lblClipboard = makeLabel(Picture1, "lblClipboard", QStringLiteral("Clipboard:"), font12, labelColour,
                             twipRect(120, 5280, 1215, 495), false);
    txtClipboard = textBox("txtClipboard", neutralColor, twipRect(1320, 5160, 8655, 495));
    connect(txtClipboard, &QLineEdit::textChanged, this, [this] { txtClipboard_Change(); });
    // While a digest runs, its field shows its progress as greyed placeholder text, never as its value.
    connect(&m_digests, &DigestRunner::progressChanged, this, [this](DigestRunner::Slot slot, const QString& text) {
        (slot == DigestRunner::FirstFile ? txtVerify : txtCompareFile)->setPlaceholderText(text);
    });

    // Names for assistive tools where the label beside a control does not tell which one it is.
    txtMD5File->setAccessibleName(QStringLiteral("File"));
    txtVerify->setAccessibleName(QStringLiteral("MD5"));
    txtComparePath->setAccessibleName(QStringLiteral("File to compare"));
    txtCompareFile->setAccessibleName(QStringLiteral("MD5 of the file to compare"));
    txtClipboard->setAccessibleName(QStringLiteral("Clipboard"));

    AniGif2 = new BusyIndicator(Picture1);
    AniGif2->setAccessibleName(QStringLiteral("Busy"));
    AniGif2->setObjectName(QStringLiteral("AniGif2"));
    AniGif2->setGeometry(twipRect(10680, 5160, 615, 495));
    // Shown whenever a command is computing a digest, however many.
    connect(&m_digests, &DigestRunner::busyChanged, AniGif2, &QWidget::setVisible);

    Shape1 = new Shape(system, matchColor, Picture1);
    Shape1->setObjectName(QStringLiteral("Shape(1)"));
    Shape1->setGeometry(twipRect(1320, 5760, 195, 195));
    Shape1->setAccessibleName(QStringLiteral("Green"));
    lblMatch = makeLabel(Picture1, "lblMatch", QStringLiteral("- Files Match"), font(), labelColour,
                         twipRect(1560, 5730, 1110, 255), true);
    Shape0 = new Shape(system, mismatchColor, Picture1);
    Shape0->setObjectName(QStringLiteral("Shape(0)"));
    Shape0->setGeometry(twipRect(2760, 5760, 195, 195));
    Shape0->setAccessibleName(QStringLiteral("Red"));
    lblNoMatch = makeLabel(Picture1, "lblNoMatch", QStringLiteral("- Files don't match"), font(), labelColour,
                           twipRect(3000, 5730, 1605, 255), true);

    chkUppercase = new QCheckBox(QStringLiteral("Show results in upper case."), Picture1);
    chkUppercase->setObjectName(QStringLiteral("chkUppercase"));
    chkUppercase->setGeometry(twipRect(7200, 5730, 2775, 255));
    chkUppercase->setToolTip(QStringLiteral("Show the MD5 results in upper case."));
    // Its box follows its text when the window scales the text.
    chkUppercase->setFont(font());
    auto* checkStyle = new FontScaledStyle(font().pixelSize());
    checkStyle->setParent(this); // outlives the check box, which uses it until its end
    chkUppercase->setStyle(checkStyle);
    // A button fills with its Button role by default; this one lies on the window's white body.
    chkUppercase->setBackgroundRole(QPalette::Window);
    chkUppercase->setAutoFillBackground(true);
    {
        QPalette pal = chkUppercase->palette();
        pal.setColor(QPalette::Window, toQColor(white));
        pal.setColor(QPalette::WindowText, labelColour);
        chkUppercase->setPalette(pal);
    }
    // The check box's Click also answers a change made by the program, as a click would.
    connect(chkUppercase, &QCheckBox::toggled, this, [this] { chkUppercase_Click(); });

    lblCopyright =
        makeLabel(Picture1, "lblCopyright", QStringLiteral("Copyright \u00A9 2026 Brellis LLC. All rights reserved."),
                  Fonts::designFont(QStringLiteral("Segoe UI"), 8.25), toQColor(0x00000000),
                  twipRect(120, 6600, 3420, 195), true);

    // The substitute font runs wider than the designed one: the title takes the size that fits its box.
    const QString title = QStringLiteral("Ferrow-MD5 Check Utility - Freeware");
    const QRect titleBox = twipRect(4110, 240, 3435, 315);
    lblTitle = makeLabel(Picture1, "lblTitle", title, Fonts::fittedFont(font12, title, titleBox.size()),
                         toQColor(0x00FFFF80), titleBox, true);
    lblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void frmMain::buildButtons() {
    const SystemInfo& system = m_services.system;
    // Each button is restored from its stored record, as the window designer saved it.
    auto button = [&](QWidget* parent, const char* name, const char* record, const QRect& design) {
        auto* b = new VistaButton(system, parent, QLatin1String(name));
        b->setObjectName(QLatin1String(name));
        QString error;
        const PropertyBag bag =
            PropertyBag::fromFile(QStringLiteral(":/forms/frmMain/%1.txt").arg(QLatin1String(record)), &error);
        b->ReadProperties(bag);
        b->setGeometry(design);
        return b;
    };
    cmdBrowse = button(Picture1, "cmdBrowse", "cmdBrowse", twipRect(10080, 2760, 1215, 495));
    cbCopy1 = button(Picture1, "cbCopy(1)", "cbCopy1", twipRect(10080, 3360, 375, 495));
    cmdCompare = button(Picture1, "cmdCompare", "cmdCompare", twipRect(10080, 3960, 1215, 495));
    cbPaste = button(Picture1, "cbPaste", "cbPaste", twipRect(10080, 5160, 375, 495));
    cmdClear = button(Picture1, "cmdClear", "cmdClear", twipRect(8760, 6360, 1215, 375));
    cmdExit = button(Picture1, "cmdExit", "cmdExit", twipRect(10080, 6360, 1215, 375));
    // These two lie on the window itself, above the background picture box.
    cbCopy2 = button(this, "cbCopy2", "cbCopy2", twipRect(10080, 4560, 375, 495));
    // The picture buttons have no caption to be known by.
    cbCopy1->setAccessibleName(QStringLiteral("Copy the MD5"));
    cbCopy2->setAccessibleName(QStringLiteral("Copy the second MD5"));
    cbPaste->setAccessibleName(QStringLiteral("Paste from the clipboard"));

    ShareSettings share;
    share.twitterHost = QLatin1String(Settings::twitterHost);
    share.facebookHost = QLatin1String(Settings::facebookHost);
    share.googleHost = QLatin1String(Settings::googleHost);
    share.linkedinHost = QLatin1String(Settings::linkedinHost);
    share.pinterestHost = QLatin1String(Settings::pinterestHost);
    share.defaultUrlToShare = QLatin1String(Settings::defaultUrlToShare);
    share.defaultPhotoUrl = QLatin1String(Settings::defaultPhotoUrl);
    socialShare = new SocialShare(m_services.urlOpener, share, this);
    socialShare->setObjectName(QStringLiteral("SocialShare"));
    socialShare->InitProperties(); // the window stores no settings for it: it runs on its defaults
    socialShare->setGeometry(twipRect(3960, 6240, 4695, 615));
    cbCopy2->raise();
    socialShare->raise();

    connect(cmdBrowse, &VistaButton::Click, this, &frmMain::cmdBrowse_Click);
    connect(cmdCompare, &VistaButton::Click, this, &frmMain::cmdCompare_Click);
    connect(cmdClear, &VistaButton::Click, this, &frmMain::cmdClear_Click);
    connect(cmdExit, &VistaButton::Click, this, &frmMain::cmdExit_Click);
    connect(cbCopy1, &VistaButton::Click, this, [this] { cbCopy_Click(1); });
    connect(cbCopy2, &VistaButton::Click, this, &frmMain::cbCopy2_Click);
    connect(cbPaste, &VistaButton::Click, this, &frmMain::cbPaste_Click);
}

void frmMain::buildLinkLabels() {
    auto link = [&](const char* name, const QString& text, OleColor colour, const QRect& design, const QString& toolTip,
                    MainHoverTarget target) {
        LinkLabel* label = FormSupport::makeLinkLabel(Picture1, name, text, toQColor(colour), design.topLeft());
        label->setToolTip(toolTip);
        connect(label, &LinkLabel::mouseMoved, this, [this, target] { applyHover(target); });
        return label;
    };
    lblWebsite = link("lblWebsite", QLatin1String(Settings::makerHost), 0x00FFFF00, twipRect(1920, 240, 1515, 255),
                      QStringLiteral("Visit Harbik homepage."), MainHoverTarget::Website);
    lblProducts = link("lblProducts", QStringLiteral("Products"), 0x00FFFF80, twipRect(9000, 240, 765, 255),
                       QStringLiteral("See other products that Brellis produces."), MainHoverTarget::Products);
    lblDonate = link("lblDonate", QStringLiteral("Donate"), 0x00FFFF80, twipRect(9960, 240, 630, 255),
                     QStringLiteral("Donate for further development"), MainHoverTarget::Donate);
    lblHelp = link("lblHelp", QStringLiteral("Help"), 0x00FFFF80, twipRect(10800, 240, 405, 255),
                   QStringLiteral("Get help for Ferrow-MD5"), MainHoverTarget::Help);

    connect(lblWebsite, &LinkLabel::clicked, this, [this] { openAddress(LinkAddresses::website()); });
    connect(lblDonate, &LinkLabel::clicked, this, [this] { openAddress(LinkAddresses::donation()); });
    connect(lblHelp, &LinkLabel::clicked, this, [this] { openAddress(LinkAddresses::help()); });
    connect(lblProducts, &LinkLabel::clicked, this, [this] { m_showProducts(); });
}

void frmMain::setTabOrder() {
    // The buttons from the bottom right upwards, then the fields from the bottom up, then the two
    // controls on the window itself. Labels, shapes and disabled fields take no focus and are passed over.
    const QList<QWidget*> order{Picture1,  cmdExit,      cmdClear, cbPaste,      cmdCompare,     cbCopy1,
                                cmdBrowse, txtClipboard, AniGif2,  chkUppercase, txtCompareFile, txtComparePath,
                                txtVerify, txtMD5File,   cbCopy2,  socialShare};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// ---- start-up ----

void frmMain::releaseShadow() {
    m_shadow.reset();
}

void frmMain::Form_Load() {
    try {
        // 1. The drop shadow.
        guarded([&] { m_shadow = FormSupport::attachShadow(this, m_services.system); });
        // 2, 3. Compare waits for a first digest; the path fields only show paths.
        guarded([&] { cmdCompare->setEnabled(false); });
        guarded([&] { txtMD5File->setEnabled(false); });
        guarded([&] { txtComparePath->setEnabled(false); });
        // 4. The busy animation, on the white of the window's body, hidden until a digest runs. A file
        // beside the program (the build tree) wins; an installed program uses its built-in copy.
        guarded([&] {
            if (!AniGif2->load(QCoreApplication::applicationDirPath() + QStringLiteral("/busy.gif")))
                AniGif2->load(QLatin1String(ferrow::pictures::busyGif));
        });
        guarded([&] { FormSupport::setBackground(AniGif2, toQColor(white)); });
        guarded([&] { AniGif2->setVisible(false); });
        // 5. The clipboard's text goes into the check field.
        // A clipboard owner that does not answer gives up the read after a moment: the field stays empty.
        guarded([&] { txtClipboard->setText(m_services.clipboard.text()); });
        // 6. Show the window centred, with the background taking the focus, and let it paint.
        guarded([&] { FormSupport::centreOnScreen(this); });
        guarded([&] { Picture1->setFocus(); });
        guarded([&] { show(); });
        guarded([&] { m_services.yieldNow(); });
        // 7. No command line: nothing more to do.
        if (m_commandLine.isEmpty() || m_unloaded)
            return;
        // 8. Digest the command line's file, by the bytes given: the field shows them decoded, with
        // replacement characters where they are no text. A failing digest leaves txtVerify empty and is
        // not reported.
        const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::FirstFile);
        guarded([&] { setFirstState(State::Running); });
        DigestRunner::BusyScope busy(m_digests);
        guarded([&] { m_digests.yieldOnce(ticket); });
        guarded([&] { txtMD5File->setText(QFile::decodeName(m_commandLine)); });
        m_firstPath = m_commandLine;
        State outcome = State::Failed;
        guarded([&] {
            txtVerify->setText(m_digests.digest(m_commandLine, ticket).toLower());
            outcome = State::Holds;
        });
        if (!m_digests.isCurrent(ticket))
            throw DigestCancelled{};
        // 9. Check the clipboard's text against it (a failed digest counts as a mismatch).
        guarded([&] { setFirstState(outcome); });
        if (outcome == State::Holds)
            guarded([&] { lookBesideFirstFile(); });
        // 10. Compare is possible now; the indicator goes.
        guarded([&] { cmdCompare->setEnabled(true); });
        busy.end();
        guarded([&] { m_digests.yieldOnce(ticket); });
    } catch (const DigestCancelled&) {
        // Cleared, superseded or closed meanwhile: the start-up digest leaves no trace.
    }
}

// ---- digests ----

QByteArray frmMain::pathBytes(const QString& path) const {
    if (const std::optional<QByteArray> bytes = FileNames::bytesOf(path))
        return *bytes;
    throw Md5Error(EILSEQ, "frmMain",
                   "The file's name is not valid text in this system's encoding, so it cannot be opened from here: " +
                       path.toStdString() + "\nRename the file, or give its path on the command line.");
}

QString frmMain::shownCase(const QString& digest) const {
    return chkUppercase->isChecked() ? digest.toUpper() : digest.toLower();
}

void frmMain::updateColours() {
    using DigestColours::pairColour;
    const DigestColours::Side first{m_firstState, txtVerify->text()};
    txtCompareFile->setBackColor(pairColour(first, {m_secondState, txtCompareFile->text()}));
    txtClipboard->setBackColor(pairColour(first, {m_checkState, txtClipboard->text()}));
}

void frmMain::setFirstState(State state) {
    m_firstState = state;
    updateColours();
}

void frmMain::setSecondState(State state) {
    m_secondState = state;
    updateColours();
}

void frmMain::reportError(const Md5Error& error) {
    m_errors.showError(this, error.number(), QString::fromStdString(error.source()),
                       QString::fromStdString(error.description()));
}

// ---- commands ----

void frmMain::cmdBrowse_Click() {
    txtVerify->clear();
    setFirstState(State::Empty);
    const QString path = m_services.fileDialog.showOpen(this, QStringLiteral("Open File"), QLatin1String(fileFilter));
    if (m_unloaded)
        return;
    if (path.isEmpty()) {
        // Cancelled: a digest of the first file still running goes on; its path is still the one shown.
        m_services.yieldNow();
        return;
    }
    digestFirstFile(path);
}

void frmMain::digestFirstFile(const QString& path) {
    if (m_unloaded)
        return;
    // A chosen file supersedes any digest of the first file still running.
    const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::FirstFile);
    cancelChecksumLookups();
    txtVerify->clear();
    setFirstState(State::Running);
    try {
        DigestRunner::BusyScope busy(m_digests);
        m_digests.yieldOnce(ticket);
        txtMD5File->setText(path);
        m_firstPath = FileNames::bytesOf(path).value_or(QByteArray());
        m_digests.yieldOnce(ticket);
        try {
            txtVerify->setText(shownCase(m_digests.digest(pathBytes(path), ticket)));
        } catch (const Md5Error& e) {
            busy.end();
            if (m_digests.isCurrent(ticket)) {
                setFirstState(State::Failed);
                reportError(e);
            }
            return;
        }
        setFirstState(State::Holds);
        cmdCompare->setEnabled(true);
        lookBesideFirstFile();
        busy.end();
        m_digests.yieldOnce(ticket);
    } catch (const DigestCancelled&) {
    }
}

void frmMain::cmdCompare_Click() {
    const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::SecondFile);
    txtComparePath->clear();
    txtCompareFile->clear();
    setSecondState(State::Empty);
    const QString path =
        m_services.fileDialog.showOpen(this, QStringLiteral("Open File to verify"), QLatin1String(fileFilter));
    if (!m_digests.isCurrent(ticket))
        return;
    digestSecondFile(path);
}

void frmMain::digestSecondFile(const QString& path) {
    if (m_unloaded)
        return;
    const DigestRunner::Ticket ticket = m_digests.newTicket(DigestRunner::SecondFile);
    txtComparePath->clear();
    txtCompareFile->clear();
    setSecondState(path.isEmpty() ? State::Empty : State::Running);
    try {
        DigestRunner::BusyScope busy(m_digests);
        m_digests.yieldOnce(ticket);
        txtComparePath->setText(path);
        m_digests.yieldOnce(ticket);
        if (!path.isEmpty()) {
            try {
                txtCompareFile->setText(shownCase(m_digests.digest(pathBytes(path), ticket)));
            } catch (const Md5Error& e) {
                busy.end();
                if (m_digests.isCurrent(ticket)) {
                    setSecondState(State::Failed);
                    reportError(e);
                }
                return;
            }
            setSecondState(State::Holds);
        }
        busy.end();
        m_digests.yieldOnce(ticket);
    } catch (const DigestCancelled&) {
    }
}

void frmMain::cmdClear_Click() {
    // Running digests of either file stop and write nothing; every side is emptied without a failure.
    m_digests.cancelAll();
    cancelChecksumLookups();
    m_firstPath.clear();
    m_firstState = m_secondState = State::Empty;
    txtMD5File->clear();
    txtVerify->clear();
    txtClipboard->clear();
    m_checkState = State::Empty;
    cmdCompare->setEnabled(false);
    txtComparePath->clear();
    txtCompareFile->clear();
    txtVerify->setBackColor(neutralColor);
    updateColours();
}

void frmMain::cmdExit_Click() {
    releaseShadow();
    close();
    // The window object itself stays until the program ends: a handler of it may still be running
    // below this one, and it stops at its next yield now that the window is closed.
}

void frmMain::cbCopy_Click(int) {
    QGuiApplication::clipboard()->setText(txtVerify->text());
}

void frmMain::cbCopy2_Click() {
    QGuiApplication::clipboard()->setText(txtCompareFile->text());
}

void frmMain::cbPaste_Click() {
    txtClipboard->setText(m_services.clipboard.text());
}

void frmMain::chkUppercase_Click() {
    const bool upper = chkUppercase->isChecked();
    for (TextBox* box : {txtVerify, txtCompareFile, txtClipboard})
        guarded([&] { box->setText(upper ? box->text().toUpper() : box->text().toLower()); });
    guarded([&] { updateColours(); });
}

void frmMain::txtClipboard_Change() {
    // Every change, by the user or by the program, is the check side's text now.
    m_checkState = State::Holds;
    updateColours();
}

// ---- window ----

void frmMain::closeEvent(QCloseEvent* event) {
    m_unloaded = true;
    m_digests.stop();
    cancelChecksumLookups();
    QWidget::closeEvent(event);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    if (!childAt(event->position().toPoint()))
        applyHover(MainHoverTarget::Window);
    QWidget::mouseMoveEvent(event);
}

void frmMain::applyHover(MainHoverTarget target) {
    const auto weights = mainHoverRule(target);
    if (!weights)
        return;
    const std::array<LinkLabel*, 4> labels{lblWebsite, lblProducts, lblDonate, lblHelp};
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setBold((*weights)[i]);
}

void frmMain::openAddress(const QString& address) const {
    FormSupport::openAddress(m_services.urlOpener, address);
}

// ---- checksum files ----

void frmMain::lookBesideFirstFile() {
    // A digest the user put into the check field stays in charge.
    if (!m_firstPath.isEmpty() && !holdsDigest(txtClipboard->text()))
        m_besideLookup->findBeside(m_firstPath);
}

void frmMain::cancelChecksumLookups() {
    m_besideLookup->cancel();
    m_droppedLookup->cancel();
}

void frmMain::takeChecksumAnswer(const ChecksumLookup::Result& result, bool dropped) {
    using Status = ChecksumLookup::Result::Status;
    if (m_unloaded)
        return;
    const QString name = QFileInfo(QFile::decodeName(result.checksumFile)).fileName();
    if (result.status != Status::Found) {
        // Nothing beside the file is no news; a dropped file without an entry says why.
        if (!dropped)
            return;
        const QString target = QFileInfo(QFile::decodeName(result.target)).fileName();
        QString why;
        if (result.status == Status::NoEntry)
            why = QStringLiteral("%1 has no MD5 entry for %2.").arg(name, target);
        else if (result.status == Status::TooLarge)
            why = QStringLiteral("%1 was not read: it is larger than 1 MiB.").arg(name);
        else
            why = QStringLiteral("%1 could not be read.").arg(name);
        m_toolTipFor = txtClipboard->text().toUpper();
        txtClipboard->setToolTip(why);
        return;
    }
    // A digest that reached the field meanwhile stays in charge of a search beside the file.
    if (!dropped && holdsDigest(txtClipboard->text()))
        return;
    const QString digest = shownCase(result.digest);
    m_toolTipFor = digest.toUpper();
    txtClipboard->setText(digest);
    txtClipboard->setToolTip(QStringLiteral("MD5 from %1, line %2.").arg(name).arg(result.line));
}

void frmMain::lookUpDroppedChecksumFile(const QString& checksumFile) {
    const std::optional<QByteArray> fileBytes = FileNames::bytesOf(checksumFile);
    if (m_firstPath.isEmpty() || !fileBytes) {
        m_droppedLookup->cancel();
        m_toolTipFor = txtClipboard->text().toUpper();
        txtClipboard->setToolTip(
            QStringLiteral("No first file to look up in %1.").arg(QFileInfo(checksumFile).fileName()));
        return;
    }
    m_droppedLookup->lookUp(*fileBytes, m_firstPath);
}

// ---- drops ----

DropRules::Zone frmMain::dropZone(const QPoint& position) const {
    // The bands meet halfway between the rows, so every point down to the check field's row has one.
    const QRect verify = rectIn(this, txtVerify);
    const QRect comparePath = rectIn(this, txtComparePath);
    const QRect compareFile = rectIn(this, txtCompareFile);
    const QRect check = rectIn(this, txtClipboard);
    const int y = position.y();
    if (!rect().contains(position))
        return DropRules::Zone::None;
    if (y < (verify.bottom() + comparePath.top() + 1) / 2)
        return DropRules::Zone::FirstFile;
    if (y < (compareFile.bottom() + check.top() + 1) / 2)
        return DropRules::Zone::SecondFile;
    if (y <= check.bottom() + (check.top() - compareFile.bottom()) / 2)
        return DropRules::Zone::CheckField;
    return DropRules::Zone::None;
}

QList<QRect> frmMain::dropAreas(DropRules::Action action) const {
    // Each band's frame spans its rows from the labels to the buttons, just outside them.
    constexpr int margin = DropHint::frameWidth;
    const int left = rectIn(this, lblFile).left() - margin;
    const int right = rectIn(this, cmdBrowse).right() + margin;
    const auto rows = [&](const TextBox* top, const TextBox* bottom) {
        return QRect(QPoint(left, rectIn(this, top).top() - margin),
                     QPoint(right, rectIn(this, bottom).bottom() + margin));
    };
    using DropRules::Action;
    switch (action) {
    case Action::FirstFile:
        return {rows(txtMD5File, txtVerify)};
    case Action::SecondFile:
        return {rows(txtComparePath, txtCompareFile)};
    case Action::BothFiles:
        return {rows(txtMD5File, txtVerify), rows(txtComparePath, txtCompareFile)};
    case Action::ChecksumFile:
    case Action::Text:
        return {rows(txtClipboard, txtClipboard)};
    case Action::Refuse:
        break;
    }
    return {};
}

DropRules::Action frmMain::dropAction(const QPoint& position) const {
    return DropRules::actionFor(dropZone(position), m_drag.items, m_drag.hasText);
}

namespace {

constexpr DropRules::Zone kZones[] = {DropRules::Zone::FirstFile, DropRules::Zone::SecondFile,
                                      DropRules::Zone::CheckField};

// A drop is taken as a copy, or else as a link; never as a move, which would have the source delete
// its file. No action: the drop is refused.
Qt::DropAction takenAs(Qt::DropActions possible) {
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

} // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    // What the drag carries is read once here; the moves that follow only ask where it is.
    m_drag = {};
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
            DropRules::Item item;
            item.localFile = !path.isEmpty() && FileNames::bytesOf(path).has_value();
            item.folder = item.localFile && QFileInfo(path).isDir();
            m_drag.items.push_back(item);
            m_drag.paths << path;
        }
    }
    m_drag.hasText = data && data->hasText();
    m_drag.text = m_drag.hasText ? data->text() : QString();
    // Taken while some band of the window would take the drop, so that the moves that follow (the first
    // comes at once) answer for each place; refused outright otherwise.
    using DropRules::Zone;
    const bool anywhere = std::any_of(std::begin(kZones), std::end(kZones), [this](Zone zone) {
        return DropRules::actionFor(zone, m_drag.items, m_drag.hasText) != DropRules::Action::Refuse;
    });
    const Qt::DropAction how = takenAs(event->possibleActions());
    if (!anywhere || how == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(how);
    event->accept();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    m_dropHint->showOver(dropAreas(answerDrop(event)));
}

void frmMain::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dropHint->showOver({});
    QWidget::dragLeaveEvent(event);
}

DropRules::Action frmMain::answerDrop(QDropEvent* event) const {
    const DropRules::Action action = dropAction(event->position().toPoint());
    const Qt::DropAction how = takenAs(event->possibleActions());
    if (action == DropRules::Action::Refuse || how == Qt::IgnoreAction) {
        event->ignore();
        return DropRules::Action::Refuse;
    }
    event->setDropAction(how);
    event->accept();
    return action;
}

void frmMain::dropEvent(QDropEvent* event) {
    m_dropHint->showOver({});
    const DropRules::Action action = answerDrop(event);
    if (action == DropRules::Action::Refuse)
        return;
    // Taken once the drop has returned, so the source learns at once that it was taken; the digest
    // then runs under the window's own event loop.
    QMetaObject::invokeMethod(
        this, [this, action, paths = m_drag.paths, text = m_drag.text] { takeDrop(action, paths, text); },
        Qt::QueuedConnection);
}

void frmMain::takeDrop(DropRules::Action action, const QStringList& paths, const QString& text) {
    if (m_unloaded)
        return;
    using DropRules::Action;
    const std::uint64_t drop = ++m_drops;
    switch (action) {
    case Action::FirstFile:
        digestFirstFile(paths.at(0));
        break;
    case Action::SecondFile:
        digestSecondFile(paths.at(0));
        break;
    case Action::BothFiles:
        digestFirstFile(paths.at(0));
        // Another drop, Browse or Clear meanwhile took over the first file: the second is no longer
        // this pair's.
        if (drop == m_drops && !m_unloaded && txtMD5File->text() == paths.at(0))
            digestSecondFile(paths.at(1));
        break;
    case Action::ChecksumFile:
        lookUpDroppedChecksumFile(paths.at(0));
        break;
    case Action::Text:
        txtClipboard->setText(text);
        break;
    case Action::Refuse:
        break;
    }
}

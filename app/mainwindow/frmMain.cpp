#include "app/mainwindow/frmMain.h"

#include "app/mainwindow/CheckField.h"
#include "app/mainwindow/FirstFile.h"
#include "app/mainwindow/MainDropTarget.h"
#include "app/mainwindow/SecondFile.h"
#include "app/rules/DialogFolders.h"
#include "app/rules/LinkAddresses.h"
#include "app/rules/Messages.h"
#include "app/rules/ReadableText.h"
#include "app/rules/Settings.h"
#include "app/support/ErrorReporter.h"
#include "app/support/Fonts.h"
#include "app/support/FormSupport.h"
#include "app/support/LastFolder.h"
#include "app/support/SkippedSteps.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/FontScaledStyle.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/PictureBox.h"
#include "app/widgets/Shape.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/basMD5.h"
#include "controls/shadow/clsShadow.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/vistabutton/VistaButton.h"
#include "forms/PropertyBag.h"
#include "forms/ProportionalResizer.h"
#include "platform/BusyIndicator.h"
#include "platform/ClipboardReader.h"
#include "platform/ClipboardWriter.h"
#include "platform/FileNames.h"
#include "platform/OpenFileDialog.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "resources/include/FerrowPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

using FormSupport::setTextColor;
using FormSupport::twipRect;

namespace {

constexpr const char* fileFilter = "All Files [*.*]|*.*";
constexpr OleColor white = 0x00FFFFFF;
constexpr OleColor buttonText = systemColorFlag + 18u;

// Runs one action of a handler whose actions are each guarded: a failure skips only that action, and is
// logged in category. A cancelled digest is not a failure of the action; it ends the whole handler.
template <typename Action> void guarded(const QLoggingCategory& category, const char* name, Action&& action) {
    try {
        action();
    } catch (const DigestCancelled&) {
        throw;
    } catch (...) {
        SkippedSteps::logCurrent(category, name);
    }
}

// The file a path from the dialog names, as the file system names it; none when the text cannot tell which
// file it is.
std::optional<std::filesystem::path> fileOf(const QString& chosen) {
    const std::optional<QByteArray> bytes = FileNames::bytesOf(chosen);
    return bytes ? std::optional(std::filesystem::path(bytes->toStdString())) : std::nullopt;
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
                 std::function<void()> showProducts, const std::filesystem::path& commandLine, QWidget* parent)
    : QWidget(parent), m_services(services), m_errors(errors), m_showProducts(std::move(showProducts)),
      m_commandLine(commandLine), m_digests(hashService, services.yield, services.yieldNow, services.waitUntil) {
    Q_ASSERT(m_showProducts);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QLatin1String(caption));
    QIcon icon;
    for (const int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/pictures/icon%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    setFont(Fonts::windowFont(9.75));
    setMouseTracking(true);
    resize(designClientSize);

    buildControls();
    buildButtons();
    buildLinkLabels();
    setTabOrder();

    // The resizer records every control's design place now (the window's, Picture1's and the share strip's
    // picture, which the strip itself never scales); nothing moves until the size changes. With the strip's
    // picture scaled too, the share buttons shrink with the window instead of running under Clear.
    ActiveResize = new ProportionalResizer(this, designClientSize, {Picture1, socialShare});
    // Below half its size the captions, which shrink with the window, would no longer be legible.
    setMinimumSize(designClientSize / 2);

    // Drops are the window's to take, wherever they land; the text boxes pass them on.
    m_drops = new MainDropTarget(this, {.label = lblFile,
                                        .button = cmdBrowse,
                                        .firstPath = txtMD5File,
                                        .firstDigest = txtVerify,
                                        .secondPath = txtComparePath,
                                        .secondDigest = txtCompareFile,
                                        .checkField = txtClipboard});
    connectDrops();
}

frmMain::~frmMain() {
    m_digests.stop();
}

void frmMain::buildControls() {
    const SystemInfo& system = m_services.system;
    const QFont font12 = Fonts::windowFont(12);
    // The button-text colour where it reads on the white body; a dark theme's light text turns black.
    const QColor labelColour = toQColor(ReadableText::textOn(white, resolveColor(buttonText, system)));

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
    m_first = new FirstFile(m_digests, txtMD5File, txtVerify, this);
    m_second = new SecondFile(m_digests, txtComparePath, txtCompareFile, this);
    m_check = new CheckField(txtClipboard, *m_first, m_services.background, this);
    m_first->setChecker(m_check);
    for (const auto changed : {&FirstFile::digestsChanged, &FirstFile::stateChanged})
        connect(m_first, changed, this, &frmMain::updateColours);
    connect(m_second, &SecondFile::stateChanged, this, &frmMain::updateColours);
    connect(m_first, &FirstFile::digestFailed, this, &frmMain::reportError);
    connect(m_second, &SecondFile::digestFailed, this, &frmMain::reportError);
    connect(m_first, &FirstFile::digestSettled, this, [this] { cmdCompare->setEnabled(true); });
    connect(m_check, &CheckField::textChanged, this, [this] { txtClipboard_Change(); });
    connect(m_check, &CheckField::signaturesChanged, this, [this] {
        updateColours();
        // An entry in another algorithm wants the first file's digest in it too; read once this call is over.
        QMetaObject::invokeMethod(
            this, [this] { m_first->scheduleReads(false); }, Qt::QueuedConnection);
    });
    connect(m_check, &CheckField::sourcesChanged, this, &frmMain::updateColours);
    // The verdict shows how far the read of the check's algorithm has got.
    connect(&m_digests, &DigestRunner::percentChanged, this, [this](DigestRunner::Slot slot, int percent) {
        if (slot == DigestRunner::SecondFile || m_verdictPercent == percent)
            return;
        m_verdictPercent = percent;
        updateColours();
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
    // The check's verdict in words, between the legend and the case box; what does not fit there (who signed
    // the list, above all) goes on the free row below the legend, so the whole verdict reads without
    // hovering. The first line holds the whole text, its tool tip and what assistive tools read.
    const auto verdictLine = [&](const char* name, const QString& accessibleName, const QRect& design) {
        auto* line = new ElidedLabel(Picture1);
        line->setObjectName(QLatin1String(name));
        line->setAccessibleName(accessibleName);
        line->setFont(font());
        line->setAttribute(Qt::WA_TranslucentBackground);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextColor(line, labelColour);
        line->setGeometry(design);
        return line;
    };
    lblVerdict = verdictLine("lblVerdict", QStringLiteral("Verdict"), twipRect(4800, 5730, 2340, 255));
    lblVerdict2 = verdictLine("lblVerdict2", QStringLiteral("Verdict, continued"), twipRect(1320, 5985, 8655, 255));
    lblVerdict->setNextLine(lblVerdict2);

    chkUppercase = new QCheckBox(QStringLiteral("Show results in upper case."), Picture1);
    chkUppercase->setObjectName(QStringLiteral("chkUppercase"));
    chkUppercase->setGeometry(twipRect(7200, 5730, 2775, 255));
    chkUppercase->setToolTip(QLatin1String(Messages::upperCaseToolTip));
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
                  Fonts::windowFont(8.25), toQColor(0x00000000), twipRect(120, 6600, 3420, 195), true);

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
    // Pictures only: the tool tip says what each does, and is the name assistive tools read.
    for (auto [button, text] :
         {std::pair{cbCopy1, Messages::copyToolTip}, std::pair{cbCopy2, Messages::copySecondToolTip},
          std::pair{cbPaste, Messages::pasteToolTip}}) {
        button->setToolTip(QLatin1String(text));
        button->setAccessibleName(QLatin1String(text));
    }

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
                      QLatin1String(Messages::websiteToolTip), MainHoverTarget::Website);
    lblProducts = link("lblProducts", QStringLiteral("Products"), 0x00FFFF80, twipRect(9000, 240, 765, 255),
                       QLatin1String(Messages::productsToolTip), MainHoverTarget::Products);
    lblDonate = link("lblDonate", QStringLiteral("Donate"), 0x00FFFF80, twipRect(9960, 240, 630, 255),
                     QLatin1String(Messages::donateToolTip), MainHoverTarget::Donate);
    lblHelp = link("lblHelp", QStringLiteral("Help"), 0x00FFFF80, twipRect(10800, 240, 405, 255),
                   QLatin1String(Messages::helpToolTip), MainHoverTarget::Help);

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
    // 1. The drop shadow.
    guarded(lcStartup(), "attach the drop shadow",
            [&] { m_shadow = FormSupport::attachShadow(this, m_services.system); });
    // 2, 3. Compare waits for a first digest; the path fields only show paths.
    guarded(lcStartup(), "disable Compare", [&] { cmdCompare->setEnabled(false); });
    guarded(lcStartup(), "disable the first path field", [&] { txtMD5File->setEnabled(false); });
    guarded(lcStartup(), "disable the second path field", [&] { txtComparePath->setEnabled(false); });
    // 4. The busy animation, on the white of the window's body, hidden until a digest runs. A file
    // beside the program (the build tree) wins; an installed program uses its built-in copy.
    guarded(lcStartup(), "load the busy animation", [&] {
        if (!AniGif2->load(QCoreApplication::applicationDirPath() + QStringLiteral("/busy.gif")))
            AniGif2->load(QLatin1String(ferrow::pictures::busyGif));
    });
    guarded(lcStartup(), "set the busy animation's background",
            [&] { FormSupport::setBackground(AniGif2, toQColor(white)); });
    guarded(lcStartup(), "hide the busy animation", [&] { AniGif2->setVisible(false); });
    // 5. The clipboard's text goes into the check field when it reads as a digest or a checksum line.
    // A clipboard owner that does not answer gives up the read after a moment: the field stays empty.
    guarded(lcStartup(), "paste the clipboard", [&] { m_check->pasteAtStartUp(m_services.clipboard.text()); });
    // 6. Show the window centred, with the background taking the focus, and let it paint.
    guarded(lcStartup(), "centre the window", [&] { FormSupport::centreOnScreen(this); });
    guarded(lcStartup(), "focus the background", [&] { Picture1->setFocus(); });
    guarded(lcStartup(), "show the window", [&] { show(); });
    guarded(lcStartup(), "let the window paint", [&] { m_services.yieldNow(); });
    // 7. No command line: nothing more to do.
    if (m_commandLine.empty() || m_unloaded)
        return;
    // 8-10. Digest the command line's file, by the bytes given: the field shows them decoded, with
    // replacement characters where they are no text. Every step is guarded on its own; a failing digest
    // leaves txtVerify empty, is not reported, and counts as a mismatch against the check field. Compare
    // is possible afterwards either way. Cleared, superseded or closed meanwhile, it leaves no trace.
    m_first->digestFile(m_commandLine, true);
}

void frmMain::setSignatureOptions(const ListSignature::Options& options) {
    m_check->setSignatureOptions(options);
}

void frmMain::updateColours() {
    const State firstState = m_first->state();
    const bool held = m_first->isHeld();
    m_second->showComparison({firstState, txtVerify->text()}, held ? m_first->digest(Algorithm::Md5) : std::nullopt);
    // The check field: its colour and its verdict in words from one state.
    const CheckText::Reading reading = m_check->reading();
    std::optional<std::string> computed;
    if (reading.algorithm && held)
        computed = m_first->digest(*reading.algorithm);
    Verdict::Judged judged = Verdict::judge(reading, m_checkState, firstState, computed);
    if (judged.state == Verdict::State::Reading && reading.algorithm && m_first->hasFailed(*reading.algorithm))
        judged.state = Verdict::State::CannotRead;
    // The clipboard's text at start-up was not the user's choice: no alarm of its own before the lists beside
    // the file have answered, and none ever from a digest known only by its length.
    if (m_check->holdsStartUpText())
        judged = Verdict::fromStartUp(judged, reading, m_check->isLookingBeside());
    // The lists' signatures: an altered list is red whatever the digest says, and nothing is green before
    // the signature is known. The words come first, so the colour never shows without them.
    const Verdict::Shown shown =
        Verdict::withSignature(judged, Verdict::text(judged, m_verdictPercent), m_check->verdictSignature(),
                               held ? m_check->others() : Verdict::Others());
    const QString digest =
        computed && judged.algorithm ? m_digests.shownCase(QString::fromStdString(*computed)) : QString();
    lblVerdict->setTextAndToolTip(shown.text,
                                  judged.algorithm ? Messages::verdictToolTip(shown.toolTip, *judged.algorithm, digest)
                                                   : shown.toolTip,
                                  shown.shorter);
    txtClipboard->setBackColor(shown.colour);
}

void frmMain::reportError(const QString& path, const Md5Error& error) {
    m_errors.showError(this, path, error.number(), QString::fromStdString(error.source()),
                       QString::fromStdString(error.description()));
}

// ---- commands ----

QString frmMain::chooseFile(const QString& title) {
    // Opened where the user is: the first file's folder, else the folder last chosen from (this run or
    // an earlier one), else home.
    const QString start = DialogFolders::startFolder(txtMD5File->text(), LastFolder::load(), QDir::homePath(),
                                                     [](const QString& folder) { return QFileInfo(folder).isDir(); });
    const QString path = m_services.fileDialog.showOpen(this, title, QLatin1String(fileFilter), start);
    if (!path.isEmpty())
        LastFolder::save(QFileInfo(path).absolutePath());
    return path;
}

void frmMain::cmdBrowse_Click() {
    const QString path = chooseFile(QStringLiteral("Open File"));
    // Cancelled: every field and colour stays as it was, and a digest of the first file still running goes
    // on. The digest field empties only once another file has been chosen.
    if (m_unloaded || path.isEmpty())
        return;
    digestFirstFile(path);
}

void frmMain::digestFirstFile(const QString& path) {
    if (m_unloaded)
        return;
    // A chosen file supersedes any digest of the first file still running.
    // The file system's bytes, once: the first file's checksum lookups use them too.
    m_check->keepStartUpText();
    m_first->digestFile(path, fileOf(path));
}

void frmMain::cmdCompare_Click() {
    // The second file's current digest, to tell whether Clear, a drop or another Compare came meanwhile.
    const DigestRunner::Ticket before = m_digests.current(DigestRunner::SecondFile);
    const QString path = chooseFile(QStringLiteral("Open File to verify"));
    // Cancelled: the second file's fields stay as they were. Superseded meanwhile: the newer command holds.
    if (path.isEmpty() || !m_digests.isCurrent(before))
        return;
    digestSecondFile(path);
}

void frmMain::digestSecondFile(const QString& path) {
    if (m_unloaded)
        return;
    m_second->digestFile(path, path.isEmpty() ? std::nullopt : fileOf(path));
}

void frmMain::cmdClear_Click() {
    // Running digests of either file stop and write nothing; every side is emptied without a failure.
    m_digests.cancelAll();
    m_check->cancelLookups();
    m_first->forget();
    m_second->empty();
    m_check->clear();
    m_checkState = State::Empty;
    cmdCompare->setEnabled(false);
    updateColours();
}

void frmMain::cmdExit_Click() {
    releaseShadow();
    close();
    // The window object itself stays until the program ends: a handler of it may still be running
    // below this one, and it stops at its next yield now that the window is closed.
}

void frmMain::cbCopy_Click(int) {
    m_services.clipboardWriter.setText(txtVerify->text());
}

void frmMain::cbCopy2_Click() {
    m_services.clipboardWriter.setText(txtCompareFile->text());
}

void frmMain::cbPaste_Click() {
    const QString text = m_services.clipboard.text();
    // An owner that does not answer abandons the command, as a failing command does: the field and its
    // colour stay as they were. A clipboard without text empties the field.
    if (m_services.clipboard.gaveUp())
        return;
    m_check->paste(text);
}

void frmMain::chkUppercase_Click() {
    const bool upper = chkUppercase->isChecked();
    m_digests.setUpperCase(upper);
    for (TextBox* box : {txtVerify, txtCompareFile})
        guarded(lcCommands(), "change a digest's case",
                [&] { box->setText(upper ? box->text().toUpper() : box->text().toLower()); });
    guarded(lcCommands(), "change the check field's case", [&] { m_check->setUpperCase(upper); });
    guarded(lcCommands(), "update the colours", [&] { updateColours(); });
}

void frmMain::txtClipboard_Change() {
    // Every change, by the user or by the program, is the check side's text now.
    // The program's emptying of the field (a found digest whose file went) leaves it neutral.
    m_checkState = m_check->counts() ? State::Holds : State::Empty;
    updateColours();
    const QList<CheckField::Source>& sources = m_check->sources();
    m_first->scheduleReads(sources.isEmpty() || sources.front().kind == CheckField::Source::Kind::Typed);
}

// ---- window ----

void frmMain::closeEvent(QCloseEvent* event) {
    m_unloaded = true;
    m_digests.stop();
    m_first->unload();
    m_check->close();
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

// ---- drops ----

bool frmMain::takeDrop() {
    if (m_unloaded)
        return false;
    ++m_dropCount;
    return true;
}

void frmMain::connectDrops() {
    // A dropped file is named by the file system's bytes its address gives; the fields show it as text.
    m_drops->setFirstFileShown([this] { return !m_first->path().empty(); });
    connect(m_drops, &MainDropTarget::firstFileDropped, this, [this](const std::filesystem::path& path) {
        if (!takeDrop())
            return;
        m_check->keepStartUpText();
        m_first->digestFile(path);
    });
    connect(m_drops, &MainDropTarget::secondFileDropped, this, [this](const std::filesystem::path& path) {
        if (takeDrop())
            m_second->digestFile(path);
    });
    connect(m_drops, &MainDropTarget::bothFilesDropped, this,
            [this](const std::filesystem::path& first, const std::filesystem::path& second) {
                if (!takeDrop())
                    return;
                const std::uint64_t drop = m_dropCount;
                m_check->keepStartUpText();
                m_first->digestFile(first);
                // Another drop, Browse or Clear meanwhile took over the first file: the second is no longer this
                // pair's.
                if (drop == m_dropCount && !m_unloaded && m_first->path() == first)
                    m_second->digestFile(second);
            });
    connect(m_drops, &MainDropTarget::checksumFileDropped, this, [this](const std::filesystem::path& path) {
        if (takeDrop())
            m_check->lookUpChecksumFile(path);
    });
    connect(m_drops, &MainDropTarget::checksumListDropped, this, [this](const std::filesystem::path& path) {
        if (!m_unloaded)
            emit listCheckRequested(path);
    });
    connect(m_drops, &MainDropTarget::textDropped, this, [this](const QString& text) {
        if (takeDrop())
            m_check->paste(text);
    });
}

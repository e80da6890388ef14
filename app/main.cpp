#include "app/ErrorReporter.h"
#include "app/Fonts.h"
#include "app/ProductsInstance.h"
#include "app/Version.h"
#include "app/frmMain.h"
#include "app/frmProducts.h"
#include "app/widgets/LinkLabel.h"
#include "checksum/OpenSslHashService.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/vistabutton/VistaButton.h"
#include "platform/ClipboardReader.h"
#include "platform/EventLoopYield.h"
#include "platform/OpenFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "signature/ListSignature.h"

#include <QApplication>
#include <QByteArray>
#include <QTimer>

namespace {

// The command line is one path: the program's arguments joined with single blanks, quotation marks
// and all. It is taken before Qt sees the arguments, so a file named like one of Qt's own options
// ("-style", "-platform", ...) is still a path. It stays bytes: a name that is no valid text still
// names its own file.
QByteArray commandLineBytes(int argc, char** argv) {
    QByteArray text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray commandLine = commandLineBytes(argc, argv);

    // Qt gets the program's name only; its options still work through the environment (QT_QPA_PLATFORM...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Before any thread checks a list's signature.
    ListSignature::initialise();
    QApplication::setApplicationName(QStringLiteral(FERROW_APPLICATION_NAME));
    QApplication::setApplicationVersion(QStringLiteral(FERROW_VERSION));
    QApplication::setOrganizationName(QStringLiteral(FERROW_ORGANIZATION_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(FERROW_APP_ID));
    Fonts::installSubstitutes();
    VistaButton::installAccessibility();
    SocialShare::installAccessibility();
    LinkLabel::installAccessibility();

    EventLoopYield eventLoopYield;
    DesktopUrlOpener urlOpener;
    QtOpenFileDialog fileDialog;
    QtSystemInfo system;
    const std::unique_ptr<ClipboardReader> clipboard = makeClipboardReader();
    OpenSslHashService hashService;
    MessageBoxErrorReporter errors;

    const Services services{.urlOpener = urlOpener,
                            .fileDialog = fileDialog,
                            .system = system,
                            .clipboard = *clipboard,
                            .yield = [&eventLoopYield] { eventLoopYield(); },
                            .yieldNow = [&eventLoopYield] { eventLoopYield.now(); }};

    ProductsInstance products(services);
    // The program ends when its last window is gone; the main window object lives until then.
    frmMain form(
        services, hashService, errors, [&products] { products.show(); }, commandLine);
    // The load handler runs inside the event loop, so closing the window during the start-up digest
    // ends the program like any other close.
    QTimer::singleShot(0, &form, &frmMain::Form_Load);
    return app.exec();
}

#include "app/CommandLine.h"
#include "app/Version.h"
#include "app/listwindows/ListCheckCommand.h"
#include "app/listwindows/ListMakeCommand.h"
#include "app/listwindows/ListWindows.h"
#include "app/lookups/BackgroundRequest.h"
#include "app/mainwindow/frmMain.h"
#include "app/products/ProductsInstance.h"
#include "app/products/frmProducts.h"
#include "app/support/ErrorReporter.h"
#include "app/support/Fonts.h"
#include "app/widgets/LinkLabel.h"
#include "checksum/engine/OpenSslHashService.h"
#include "checksum/engine/ReadAhead.h"
#include "controls/socialshare/SocialShare.h"
#include "controls/vistabutton/VistaButton.h"
#include "platform/ClipboardReader.h"
#include "platform/ClipboardWriter.h"
#include "platform/DisplayProbe.h"
#include "platform/EventLoopWait.h"
#include "platform/EventLoopYield.h"
#include "platform/MessageDialog.h"
#include "platform/OpenFileDialog.h"
#include "platform/SaveFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* programName = "ferrow-md5";

// Background work the windows start (checksum lookups, the lists' checks) runs on a pool of the
// program's own, never on Qt's global one: a lookup stuck on a dead network share holds one of these
// threads and no more, and the wait for them at exit has a bound.
constexpr int backgroundThreads = 8;
constexpr std::chrono::milliseconds exitWait{2000};

// What a command that needs a window says when there is no display to open one on, instead of Qt's abort.
void sayNoDisplay(CommandLine::Action action) {
    // --no-gui goes with --check only: a file's digest has no report on the terminal.
    const char* instead = action == CommandLine::Action::CheckLists
                              ? "use --no-gui for a report on the terminal"
                              : "use --check LIST --no-gui for a report on the terminal";
    std::fprintf(stderr, "%s: cannot open a window: no display; %s\n", programName, instead);
}

// The windows still open on a path that cannot be read, and say why (the main window's digest field, a
// list's window); the terminal the program was started from is told too. Asked on the pool: a path on a
// share that does not answer must not hold a window.
void sayWhyUnreadable(std::vector<std::string> paths, BackgroundRequest& request) {
    std::erase(paths, std::string());
    if (paths.empty())
        return;
    request.start(
        [paths] {
            std::string lines;
            for (const std::string& path : paths)
                if (const std::string why = unreadableBecause(path); !why.empty())
                    lines += std::string(programName) + ": " + path + ": " + why + '\n';
            return lines;
        },
        std::string(), [](const std::string& lines) { std::fputs(lines.c_str(), stderr); });
}

// The windows, until the last one is closed; their background work runs on background.
int runWindows(const CommandLine& commandLine, QThreadPool& background) {
    EventLoopYield eventLoopYield;
    DesktopUrlOpener urlOpener;
    QtOpenFileDialog fileDialog;
    QtSaveFileDialog saveDialog;
    QtMessageDialog messages;
    QtSystemInfo system;
    const std::unique_ptr<ClipboardReader> clipboard = makeClipboardReader();
    QtClipboardWriter clipboardWriter;

    const Services services{.urlOpener = urlOpener,
                            .fileDialog = fileDialog,
                            .saveDialog = saveDialog,
                            .messages = messages,
                            .system = system,
                            .clipboard = *clipboard,
                            .clipboardWriter = clipboardWriter,
                            .background = background,
                            .yield = [&eventLoopYield] { eventLoopYield(); },
                            .yieldNow = [&eventLoopYield] { eventLoopYield.now(); },
                            .waitUntil = EventLoopWait::until};

    // The lists' windows, from the command line or dropped on the main window; each is freed when it is
    // closed, and the program ends when the last window of either kind is.
    ListWindows listWindows(services);
    if (commandLine.action == CommandLine::Action::CheckLists) {
        BackgroundRequest listCheck(background, &listWindows);
        sayWhyUnreadable(commandLine.lists, listCheck);
        // Read here, before the event loop: with no window to show, the program ends at once.
        for (const std::string& list : commandLine.lists)
            listWindows.open(list);
        return listWindows.count() == 0 ? 1 : QApplication::exec();
    }

    OpenSslHashService hashService;
    MessageBoxErrorReporter errors;

    ProductsInstance products(services);
    // The program ends when its last window is gone; the main window object lives until then.
    frmMain form(
        services, hashService, errors, [&products] { products.show(); }, std::filesystem::path(commandLine.path));
    // The load handler runs inside the event loop, so closing the window during the start-up digest
    // ends the program like any other close.
    // A dropped list is read on the pool, so a long list or a hung share never holds the main window; should
    // the last window close first, the program ends and the list read goes nowhere.
    QObject::connect(
        &form, &frmMain::listCheckRequested, &listWindows,
        [&listWindows](const std::filesystem::path& path) { listWindows.openInBackground(path.string()); });
    QTimer::singleShot(0, &form, &frmMain::Form_Load);
    BackgroundRequest pathCheck(background, &form);
    sayWhyUnreadable({commandLine.path}, pathCheck);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // The command line is read before Qt sees it, so a file named like one of Qt's own options
    // ("-style", "-platform", ...) is still a path.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(CommandLine::usage(programName).c_str(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::printf("%s %s\n", programName, FERROW_VERSION);
        return 0;
    case CommandLine::Action::UsageError:
        std::fprintf(stderr, "%s: %s\n%s", programName, commandLine.error.c_str(),
                     CommandLine::usage(programName).c_str());
        return 2;
    case CommandLine::Action::CheckLists:
        // The report alone needs no display and no application object.
        if (commandLine.noGui) {
            ListCheckCommand::Hooks hooks;
            hooks.report = commandLine.report;
            return ListCheckCommand::run(commandLine.lists, stdout, stderr, hooks);
        }
        break;
    case CommandLine::Action::CreateList: {
        // Only with --no-gui for now: the list goes to the standard output or to its file.
        std::fflush(stdout);
        ListMakeCommand::Request request;
        request.paths = commandLine.lists;
        request.algorithm = commandLine.algorithm;
        request.format = commandLine.format;
        request.output = commandLine.output;
        request.force = commandLine.force;
        using Sign = ListMakeCommand::Request::Sign;
        request.sign = commandLine.sign == CommandLine::Sign::Clear      ? Sign::Clear
                       : commandLine.sign == CommandLine::Sign::Detached ? Sign::Detached
                                                                         : Sign::None;
        request.localUser = commandLine.localUser;
        return ListMakeCommand::run(request, fileno(stdout), stderr);
    }
    case CommandLine::Action::OpenWindow:
        break;
    }
    // Qt ends the process (status 134) when it cannot reach its window system; say why instead.
    if (!DisplayProbe::canOpenWindow()) {
        sayNoDisplay(commandLine.action);
        return 2;
    }

    // Qt gets the program's name only; its options still work through the environment (QT_QPA_PLATFORM...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral(FERROW_APPLICATION_NAME));
    QApplication::setApplicationVersion(QStringLiteral(FERROW_VERSION));
    QApplication::setOrganizationName(QStringLiteral(FERROW_ORGANIZATION_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(FERROW_APP_ID));
    Fonts::installSubstitutes();
    VistaButton::installAccessibility();
    SocialShare::installAccessibility();
    LinkLabel::installAccessibility();

    auto background = std::make_unique<QThreadPool>();
    background->setMaxThreadCount(backgroundThreads);
    const int status = runWindows(commandLine, *background);

    // The windows are gone. Work still running gets a moment to end: lookups, checks of closed lists'
    // windows, and file readers inside a read, which then close their files. One stuck on a dead share
    // does not hold the exit longer: the pool is left to the end of the process, which ends its threads.
    if (!background->waitForDone(int(exitWait.count())))
        (void)background.release();
    ReadAhead::waitForReaders(exitWait);
    return status;
}

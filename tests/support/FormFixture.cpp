/*
 * Builds main windows on scripted services and controls when their background work is answered.
 * makeForm passes the bundle from services() to the window, whose calls then land in the fixture's
 * recorders and queues. Both yield callbacks and the wait lead back here, so a test can step in
 * while the window is busy. Those callbacks hold a pointer to the fixture, which must outlive the
 * windows it makes.
 */
#include "tests/support/FormFixture.h"

#include "app/mainwindow/frmMain.h"
#include "platform/Services.h"
#include "signature/ListSignature.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <filesystem>
#include <stdexcept>

QString ScriptedFileDialog::showOpen(QWidget*, const QString& title, const QString& filter,
                                     const QString& startFolder) {
    titles << title;
    filters << filter;
    startFolders << startFolder;
    // Runs before the queue is read, so the callback can still add the answer this call returns.
    if (onShow)
        onShow();
    return answers.isEmpty() ? QString() : answers.dequeue();
}

bool RecordingUrlOpener::openUrl(const QString& address) {
    // Recorded first, so an attempt that throws or fails is still listed.
    opened << address;
    if (throws)
        throw std::runtime_error("no browser");
    return !fails;
}

void RecordingErrorReporter::showError(QWidget*, const QString& path, int number, const QString& source,
                                       const QString& description) {
    shown.append({path, number, source, description});
}

FormFixture::FormFixture() {
    // As main() does, before the window checks a list's signature.
    ListSignature::initialise();
}
FormFixture::~FormFixture() = default;

void FormFixture::reset() {
    signature = {};
    dialog.answers.clear();
    dialog.titles.clear();
    dialog.filters.clear();
    dialog.startFolders.clear();
    dialog.onShow = nullptr;
    saveDialog.reset();
    messages.reset();
    clipboardWriter.texts.clear();
    opener.opened.clear();
    opener.fails = opener.throws = false;
    errors.shown.clear();
    yields = 0;
    onYield = nullptr;
    answersAtYields = false;
    productsShown = 0;
    QGuiApplication::clipboard()->clear();
}

void FormFixture::yield() {
    // Counted before onYield runs, so its first call gets 1.
    ++yields;
    // Delivers just the posted future callbacks, for receivers of this thread; other posted events
    // stay queued.
    if (answersAtYields)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
    if (onYield)
        onYield(yields);
}

bool FormFixture::waitUntil(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline,
                            const std::function<void()>& step) {
    using namespace std::chrono;
    while (!ready()) {
        // Rounded down to whole milliseconds: with 0.6 ms left this is zero and the wait gives up.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left <= milliseconds::zero())
            return false;
        // True once the pool is idle, false when the time ran out. An idle pool makes this return
        // at once, so looping again on a held-back answer would spin until the deadline; ready()
        // is therefore asked one last time after the step.
        const bool done = background.waitForDone(int(left.count()));
        step();
        // Nothing more is to come from the pool: what it answered has been let through, or held back.
        if (done)
            return ready();
    }
    return true;
}

Services FormFixture::services() {
    return services(background);
}

Services FormFixture::services(QThreadPool& pool) {
    const auto counted = [this] { yield(); };
    // Chosen when the bundle is made: a yieldNow set later does not reach windows that already
    // have theirs.
    const std::function<void()> now = yieldNow ? yieldNow : std::function<void()>(counted);
    return Services{
        .urlOpener = opener,
        .fileDialog = dialog,
        .saveDialog = saveDialog,
        .messages = messages,
        .system = system,
        .clipboard = clipboard,
        .clipboardWriter = clipboardWriter,
        .background = pool,
        .yield = counted,
        .yieldNow = now,
        .waitUntil = [this, now](const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline) {
            return waitUntil(ready, deadline, now);
        }};
}

std::unique_ptr<frmMain> FormFixture::makeForm(const QByteArray& commandLine) {
    auto form = std::make_unique<frmMain>(
        services(), hash, errors, [this] { ++productsShown; }, std::filesystem::path(commandLine.toStdString()));
    form->setSignatureOptions(signature);
    return form;
}

std::unique_ptr<frmMain> FormFixture::makeForm(const QString& commandLine) {
    return makeForm(QFile::encodeName(commandLine));
}

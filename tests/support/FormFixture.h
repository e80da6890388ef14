#pragma once

#include "app/support/ErrorReporter.h"
#include "checksum/engine/OpenSslHashService.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/UrlOpener.h"
#include "signature/ListSignature.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/ScriptedServices.h"

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>

class frmMain;
struct Services;

// The open-file dialog answered from a queue: an empty queue is a cancelled dialog.
class ScriptedFileDialog final : public OpenFileDialog {
public:
    QString showOpen(QWidget*, const QString& title, const QString& filter, const QString& startFolder) override;
    QQueue<QString> answers;
    QStringList titles;
    QStringList filters;
    QStringList startFolders;
    std::function<void()> onShow; // called while the dialog is "open"
};

// Remembers every address it is asked to open; can fail or throw like a broken desktop.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& address) override;
    QStringList opened;
    bool fails = false;
    bool throws = false;
};

// Remembers every error the window would have shown.
class RecordingErrorReporter final : public ErrorReporter {
public:
    struct Shown {
        QString path;
        int number;
        QString source;
        QString description;
    };
    void showError(QWidget*, const QString& path, int number, const QString& source,
                   const QString& description) override;
    QList<Shown> shown;
};

// A main window, or any window of the program, on fake services a test can script and read back. The
// yields count, and a test can act in the middle of a digest through onYield, which is called with the
// count so far.
class FormFixture {
public:
    FormFixture();
    ~FormFixture();

    // Back to a fresh state between test functions: no answers, nothing recorded, an empty clipboard.
    void reset();
    // A main window for the command line (the file system's bytes of one path; empty: none).
    std::unique_ptr<frmMain> makeForm(const QByteArray& commandLine = QByteArray());
    std::unique_ptr<frmMain> makeForm(const QString& commandLine);
    // The services the windows made here get; their background work on background, or on pool.
    Services services();
    Services services(QThreadPool& pool);

    FixedSystemInfo system;
    QtClipboardReader clipboard; // the offscreen platform's clipboard lives in the process
    RecordingUrlOpener opener;
    ScriptedFileDialog dialog;
    ScriptedSaveDialog saveDialog;
    ScriptedMessageDialog messages;
    RecordingClipboardWriter clipboardWriter;
    RecordingErrorReporter errors;
    OpenSslHashService hash;
    // How the windows made here check the lists' signatures (the user's own keyring unless set).
    ListSignature::Options signature;
    QThreadPool background;
    int yields = 0;
    std::function<void(int)> onYield;
    // Whether the background work's answers are delivered at each yield, as in the program; off, they
    // wait for the test's own event loop, so a test can act while one is still to come. The window's wait
    // for an answer (waitUntil) gives the background work until its deadline to end, then yields once as
    // the window's yield-now: an answer the test holds back leaves the wait unanswered at once.
    bool answersAtYields = false;
    // What the window's yield-now does; empty: the same counted yield as during a digest.
    std::function<void()> yieldNow;
    int productsShown = 0;

private:
    void yield();
    bool waitUntil(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline,
                   const std::function<void()>& step);
};

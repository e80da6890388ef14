#pragma once

#include "app/Version.h"
#include "app/mainwindow/DigestRunner.h"
#include "app/rules/DigestColours.h"
#include "app/rules/HoverRules.h"
#include "app/rules/Verdict.h"
#include "forms/OleColor.h"
#include "platform/Services.h"

#include "signature/ListSignature.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class BusyIndicator;
class CheckField;
class clsShadow;
class ElidedLabel;
class ErrorReporter;
class FirstFile;
class HashService;
class LinkLabel;
class MainDropTarget;
class Md5Error;
class PictureBox;
class ProportionalResizer;
class QCheckBox;
class QLabel;
class QTimer;
class SecondFile;
class Shape;
class SocialShare;
class TextBox;
class VistaButton;

// The program's main window: a first file and its digest, a second file and its digest, a check field
// compared with the first digest, the command buttons and the link labels on the blue band. Its digests
// run through a DigestRunner (tickets, busy indicator, progress, cancelling); the colours of the two
// checked fields follow DigestColours from what each side holds now. The check field (CheckField) and
// the drops (MainDropTarget) are objects of their own that tell the window what happened by signals.
//
// The fields keep the names the window was designed with:
//   txtMD5File      the first file's path          txtVerify       the first file's digest
//   txtComparePath  the second file's path         txtCompareFile  the second file's digest
//   txtClipboard    the check field: a digest to check the first one against (pasted, typed, dropped,
//                   or taken from a checksum file)
class frmMain : public QWidget {
    Q_OBJECT
public:
    // The window's colours.
    static constexpr OleColor matchColor = DigestColours::match;
    static constexpr OleColor mismatchColor = DigestColours::mismatch;
    static constexpr OleColor neutralColor = DigestColours::neutral;

    // commandLine is the whole argument text of the program, one path (empty: none), as the bytes the
    // file system knows it by. showProducts shows the products window.
    frmMain(const Services& services, HashService& hashService, ErrorReporter& errors,
            std::function<void()> showProducts, const std::filesystem::path& commandLine, QWidget* parent = nullptr);
    ~frmMain() override;

    // How the checksum lists' signatures are checked (the GnuPG home, the gpg to run, the time limit); the
    // user's own keyring and GPGME's gpg unless set.
    void setSignatureOptions(const ListSignature::Options& options);

    // The load handler: puts the controls into their start state, shows the window and digests the
    // command line's file. Every action is guarded on its own; nothing is reported.
    void Form_Load();

    // Command handlers, as the controls raise them.
    void cmdBrowse_Click();
    void cmdCompare_Click();
    void cmdClear_Click();
    void cmdExit_Click();
    void cbCopy_Click(int index);
    void cbCopy2_Click();
    void cbPaste_Click();
    void chkUppercase_Click();
    void txtClipboard_Change();

    // Show path as the first file and its digest, or as the second file and its digest compared with the
    // first: the steps of Browse and Compare after their dialog. An empty second path is a cancelled
    // choice: the second file's fields stay empty. A path whose name cannot be turned back into the
    // file system's bytes is refused with a message, as a digest error is.
    void digestFirstFile(const QString& path);
    void digestSecondFile(const QString& path);

    // Whether the window has been closed (by Exit or its close box); running digests stop.
    bool isUnloaded() const { return m_unloaded; }
    // Whether the busy indicator is meant to be shown (one or more digests running).
    int busyCount() const { return m_digests.busyCount(); }
    DigestRunner& digests() { return m_digests; }
    // The window's drop shadow, from load until Exit releases it (none where the desktop cannot show one).
    clsShadow* shadow() const { return m_shadow.get(); }

    static constexpr QSize designClientSize{764, 461};
    static constexpr const char* caption = "Ferrow-MD5 Check Utility  v" FERROW_VERSION;

signals:
    // A checksum list was dropped on the band above the first file's row: check every file it names.
    void listCheckRequested(const std::filesystem::path& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using State = DigestColours::State;

    void buildControls();
    void buildButtons();
    void buildLinkLabels();
    void setTabOrder();

    // Works out the colours of the second digest and of the check field from both sides of each pair.
    void updateColours();
    void reportError(const QString& path, const Md5Error& error);
    // The open-file dialog with its title, started where the user is; remembers the chosen file's folder.
    QString chooseFile(const QString& title);

    // Drops, as the drop target tells them once each has returned to its source.
    void connectDrops();
    // Whether a drop is still to be taken; counts it.
    bool takeDrop();

    void releaseShadow();
    void applyHover(MainHoverTarget target);
    void openAddress(const QString& address) const;

    Services m_services;
    ErrorReporter& m_errors;
    std::function<void()> m_showProducts;
    std::filesystem::path m_commandLine;

    std::unique_ptr<clsShadow> m_shadow; // from load until Exit
    DigestRunner m_digests;
    // The first file: its path, its digests, what its row holds, the reads of other algorithms.
    FirstFile* m_first = nullptr;
    SecondFile* m_second = nullptr;
    // What the check side holds; the text is the field's.
    State m_checkState = State::Empty;
    int m_verdictPercent = -1; // how far the read the verdict waits for has got
    bool m_unloaded = false;

    CheckField* m_check = nullptr;
    MainDropTarget* m_drops = nullptr;
    std::uint64_t m_dropCount = 0; // drops taken so far

    PictureBox* Picture1 = nullptr;
    QLabel* lblFile = nullptr;
    TextBox* txtMD5File = nullptr;
    VistaButton* cmdBrowse = nullptr;
    QLabel* lblFMD5 = nullptr;
    TextBox* txtVerify = nullptr;
    VistaButton* cbCopy1 = nullptr;
    QLabel* lblCFile = nullptr;
    TextBox* txtComparePath = nullptr;
    VistaButton* cmdCompare = nullptr;
    QLabel* lblCMD5 = nullptr;
    TextBox* txtCompareFile = nullptr;
    QLabel* lblClipboard = nullptr;
    TextBox* txtClipboard = nullptr;
    VistaButton* cbPaste = nullptr;
    BusyIndicator* AniGif2 = nullptr;
    Shape* Shape1 = nullptr;
    QLabel* lblMatch = nullptr;
    Shape* Shape0 = nullptr;
    QLabel* lblNoMatch = nullptr;
    ElidedLabel* lblVerdict = nullptr;
    ElidedLabel* lblVerdict2 = nullptr; // the verdict's second line
    QCheckBox* chkUppercase = nullptr;
    VistaButton* cmdClear = nullptr;
    VistaButton* cmdExit = nullptr;
    QLabel* lblCopyright = nullptr;
    LinkLabel* lblWebsite = nullptr;
    QLabel* lblTitle = nullptr;
    LinkLabel* lblProducts = nullptr;
    LinkLabel* lblDonate = nullptr;
    LinkLabel* lblHelp = nullptr;
    VistaButton* cbCopy2 = nullptr;
    SocialShare* socialShare = nullptr;
    ProportionalResizer* ActiveResize = nullptr;
};

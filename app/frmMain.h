#pragma once

#include "app/HoverRules.h"
#include "platform/OleColor.h"
#include "platform/Services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class BusyIndicator;
class clsShadow;
class ErrorReporter;
class HashService;
class LinkLabel;
class Md5Error;
class PictureBox;
class ProportionalResizer;
class QCheckBox;
class QLabel;
class Shape;
class SocialShare;
class TextBox;
class VistaButton;

// The program's main window: a first file and its digest, a second file and its digest, a check field
// compared with the first digest, the command buttons and the link labels on the blue band.
//
// Digests run on the user-interface thread and let the event loop run between blocks, so other
// commands can start meanwhile. Each of the two digest slots (first file, second file) has a ticket:
// a command that starts a digest takes a new ticket for its slot, and Clear and closing the window
// invalidate both. A digest whose ticket is no longer current stops at its next yield and writes
// nothing, so a digest never stands beside another file's path and nothing stale appears after Clear.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // The window's colours.
    static constexpr OleColor matchColor = 0x0000FF00;
    static constexpr OleColor mismatchColor = 0x000000FF;
    static constexpr OleColor neutralColor = 0x8000000F;

    // commandLine is the whole argument text of the program, one path (empty: none). showProducts
    // shows the products window.
    frmMain(const Services& services, HashService& hashService, ErrorReporter& errors,
            std::function<void()> showProducts, const QString& commandLine, QWidget* parent = nullptr);
    ~frmMain() override;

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

    // Whether the window has been closed (by Exit or its close box); running digests stop.
    bool isUnloaded() const { return m_unloaded; }
    // Whether the busy indicator is meant to be shown (one or more digests running).
    int busyCount() const { return m_busyCount; }
    // The window's drop shadow, from load until Exit releases it (none where the desktop cannot show one).
    clsShadow* shadow() const { return m_shadow.get(); }

    static constexpr QSize designClientSize{764, 461};
    static constexpr const char* caption = "Ferrow-MD5 Check Utility  v1.0.7";

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    enum Slot { FirstFile = 0, SecondFile = 1 };
    struct Ticket {
        Slot slot;
        std::uint64_t id;
    };
    class BusyScope;

    void buildControls();
    void buildButtons();
    void buildLinkLabels();
    void setTabOrder();

    Ticket newTicket(Slot slot);
    bool isCurrent(const Ticket& ticket) const;
    void invalidateTickets();
    // The yields handed to work for a ticket: they throw DigestCancelled once the ticket is stale.
    void yieldOnce(const Ticket& ticket);
    std::function<void()> blockYield(const Ticket& ticket);
    QString digestOf(const QString& path, const Ticket& ticket);
    QString shownCase(const QString& digest) const;
    void reportError(const Md5Error& error);

    void releaseShadow();
    void applyHover(MainHoverTarget target);
    void openAddress(const QString& address) const;

    Services m_services;
    HashService& m_hashService;
    ErrorReporter& m_errors;
    std::function<void()> m_showProducts;
    QString m_commandLine;

    std::unique_ptr<clsShadow> m_shadow; // from load until Exit
    std::array<std::uint64_t, 2> m_tickets{};
    bool m_unloaded = false;
    int m_busyCount = 0;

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

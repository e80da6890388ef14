#pragma once

#include "app/ChecksumLookup.h"
#include "app/DigestRunner.h"
#include "app/Version.h"
#include "app/rules/DigestColours.h"
#include "app/rules/DropRules.h"
#include "app/rules/HoverRules.h"
#include "forms/OleColor.h"
#include "platform/Services.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class BusyIndicator;
class clsShadow;
class DropHint;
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
// compared with the first digest, the command buttons and the link labels on the blue band. Its digests
// run through a DigestRunner (tickets, busy indicator, progress, cancelling); the colours of the two
// checked fields follow DigestColours from what each side holds now.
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
            std::function<void()> showProducts, const QByteArray& commandLine, QWidget* parent = nullptr);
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using State = DigestColours::State;

    void buildControls();
    void buildButtons();
    void buildLinkLabels();
    void setTabOrder();

    // The file system's bytes for a path from the dialog or a drop; throws Md5Error when Qt could only
    // decode the real name lossily, so the text no longer names that file.
    QByteArray pathBytes(const QString& path) const;
    QString shownCase(const QString& digest) const;
    // Works out the colours of the second digest and of the check field from both sides of each pair.
    void updateColours();
    void setFirstState(State state);
    void setSecondState(State state);
    void reportError(const Md5Error& error);

    // Checksum files: the first file's entry in those beside it, or in one dropped on the check field.
    void lookBesideFirstFile();
    void cancelChecksumLookups();
    void takeChecksumAnswer(const ChecksumLookup::Result& result, bool dropped);
    void lookUpDroppedChecksumFile(const QString& checksumFile);

    // Drops: what the drag under way carries, where a drop would land, and what it does there.
    DropRules::Zone dropZone(const QPoint& position) const;
    QList<QRect> dropAreas(DropRules::Action action) const;
    DropRules::Action dropAction(const QPoint& position) const;
    // Accepts the event as a copy (or a link) where a drop would be taken, refuses it elsewhere, and
    // says what the drop would do.
    DropRules::Action answerDrop(QDropEvent* event) const;
    void takeDrop(DropRules::Action action, const QStringList& paths, const QString& text);

    void releaseShadow();
    void applyHover(MainHoverTarget target);
    void openAddress(const QString& address) const;

    Services m_services;
    HashService& m_hashService;
    ErrorReporter& m_errors;
    std::function<void()> m_showProducts;
    QByteArray m_commandLine;

    std::unique_ptr<clsShadow> m_shadow; // from load until Exit
    DigestRunner m_digests;
    // What each side of the checked pairs holds; the texts are the fields'.
    State m_firstState = State::Empty;
    State m_secondState = State::Empty;
    State m_checkState = State::Empty;
    bool m_unloaded = false;

    // The file system's bytes of the first file's path shown; empty when none.
    QByteArray m_firstPath;
    ChecksumLookup* m_besideLookup = nullptr;
    ChecksumLookup* m_droppedLookup = nullptr;
    // The check field's text (in capitals) that its tool tip speaks of: the digest it took from a
    // checksum file, or the text it kept when a dropped one had none. Another text drops the tip.
    QString m_toolTipFor;
    std::uint64_t m_drops = 0;
    DropHint* m_dropHint = nullptr;
    struct DragContents {
        std::vector<DropRules::Item> items;
        QStringList paths;
        QString text;
        bool hasText = false;
    };
    DragContents m_drag; // read once when a drag enters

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

#pragma once

#include "app/rules/DropRules.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>

class DropHint;
class QDropEvent;
class QWidget;

// Drops on the main window: what a dragged thing carries, where a drop would land, the frame that shows
// where (or the reason it is refused there), and what was dropped there. It filters the window's drag
// events (the window handles none itself) and tells what was dropped by a signal, queued so that the drop
// has returned to its source first; the digest then runs under the window's own event loop. Every drag is
// taken in when it enters, so that each place it moves over can say whether it takes it, and why not.
// Files are named by the file system's bytes, exactly as their addresses give them.
class MainDropTarget : public QObject {
    Q_OBJECT
public:
    // The window's rows from top to bottom. Each band's frame spans its rows from the labels' left edge
    // (the first label's) to the buttons' right edge (the first button's).
    struct Rows {
        QWidget* label;
        QWidget* button;
        QWidget* firstPath;
        QWidget* firstDigest;
        QWidget* secondPath;
        QWidget* secondDigest;
        QWidget* checkField;
    };

    // Takes the window's drops from now on: the window accepts drops, and its text boxes (among rows)
    // pass theirs on to it.
    MainDropTarget(QWidget* window, const Rows& rows);

    DropHint* hint() const { return m_hint; }
    // Asked while a checksum file is over the check field: whether the window shows a first file to look
    // up in it. Without it, none.
    void setFirstFileShown(std::function<bool()> shown) { m_firstFileShown = std::move(shown); }

signals:
    void firstFileDropped(const std::filesystem::path& path);
    void secondFileDropped(const std::filesystem::path& path);
    void bothFilesDropped(const std::filesystem::path& firstPath, const std::filesystem::path& secondPath);
    // A file dropped on the check field: a checksum file to look the first file up in.
    void checksumFileDropped(const std::filesystem::path& path);
    void textDropped(const QString& text);
    // A checksum list dropped above the first file's row.
    void checksumListDropped(const std::filesystem::path& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dragEntered(QDropEvent* event);
    DropRules::Zone zoneAt(const QPoint& position) const;
    QList<QRect> areasOf(DropRules::Action action) const;
    // The band of the window a zone covers, where a refusal is said.
    QRect bandOf(DropRules::Zone zone) const;
    // Frames where a drop would go and, where it does more than fill the rows, says what it does; where
    // the drop is refused, says why.
    void showHint(DropRules::Zone zone, const DropRules::Decision& decision);
    // Accepts the event as a copy (or a link) where a drop would be taken, refuses it elsewhere, and
    // says what the drop would do there, or why not.
    DropRules::Decision answer(QDropEvent* event);
    void dropped(QDropEvent* event);
    void take(DropRules::Action action, const QList<std::filesystem::path>& paths, const QString& text);
    QRect rectOf(const QWidget* child) const;

    QWidget* m_window;
    Rows m_rows;
    DropHint* m_hint;
    std::function<bool()> m_firstFileShown;
    // What the drag under way carries, read once when it enters.
    struct Contents {
        DropRules::Carried carried;
        // The file each address names, as the file system names it; empty for one of no file here.
        QList<std::filesystem::path> paths;
        QString text;
    };
    Contents m_drag;
};

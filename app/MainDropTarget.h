#pragma once

#include "app/rules/DropRules.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <vector>

class DropHint;
class QDropEvent;
class QWidget;

// Drops on the main window: what a dragged thing carries, where a drop would land, the frame that shows
// where, and what was dropped there. It filters the window's drag events (the window handles none
// itself) and tells what was dropped by a signal, queued so that the drop has returned to its source
// first; the digest then runs under the window's own event loop.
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

signals:
    void firstFileDropped(const QString& path);
    void secondFileDropped(const QString& path);
    void bothFilesDropped(const QString& firstPath, const QString& secondPath);
    // A file dropped on the check field: a checksum file to look the first file up in.
    void checksumFileDropped(const QString& path);
    void textDropped(const QString& text);
    // A checksum list dropped above the first file's row.
    void checksumListDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dragEntered(QDropEvent* event);
    DropRules::Zone zoneAt(const QPoint& position) const;
    QList<QRect> areasOf(DropRules::Action action) const;
    // Frames where a drop would go and, where it does more than fill the rows, says what it does.
    void showHint(DropRules::Action action);
    // Accepts the event as a copy (or a link) where a drop would be taken, refuses it elsewhere, and
    // says what the drop would do.
    DropRules::Action answer(QDropEvent* event) const;
    void dropped(QDropEvent* event);
    void take(DropRules::Action action, const QStringList& paths, const QString& text);
    QRect rectOf(const QWidget* child) const;

    QWidget* m_window;
    Rows m_rows;
    DropHint* m_hint;
    // What the drag under way carries, read once when it enters.
    struct Contents {
        std::vector<DropRules::Item> items;
        QStringList paths;
        QString text;
        bool hasText = false;
    };
    Contents m_drag;
};

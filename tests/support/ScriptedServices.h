#pragma once

#include "platform/ClipboardWriter.h"
#include "platform/MessageDialog.h"
#include "platform/SaveFileDialog.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// The save dialog answered from a queue: an empty queue is a cancelled dialog. Keeps what it was opened on.
class ScriptedSaveDialog final : public SaveFileDialog {
public:
    QString showSave(QWidget* parent, const QString& title, const QString& suggested) override;
    void reset();

    QQueue<QString> answers;
    QStringList titles;
    QStringList suggested;
    std::function<void()> onShow; // called while the dialog is "open"
};

// The message boxes answered from a queue of choices (an index into the question's choices, or
// MessageDialog::cancelled; an empty queue cancels), keeping every box it was asked to show.
class ScriptedMessageDialog final : public MessageDialog {
public:
    struct Shown {
        bool question = false; // a warning when false
        QString title;
        QString text;
        QStringList choices;
    };
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    int ask(QWidget* parent, const QString& title, const QString& text, const QStringList& choices) override;
    void reset();
    // The texts of the boxes shown, in order.
    QStringList texts() const;

    QQueue<int> answers;
    QList<Shown> shown;
};

// Keeps every text put on the clipboard, in order; the clipboard itself is left alone.
class RecordingClipboardWriter final : public ClipboardWriter {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

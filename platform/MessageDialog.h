#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The small modal boxes a window tells or asks something with.
class MessageDialog {
public:
    // What ask() returns when the box was closed without a choice (Cancel, Escape, the title bar's close).
    static constexpr int cancelled = -1;

    virtual ~MessageDialog() = default;
    // Says what went wrong; the box has one button, OK.
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // Asks a question with a button per choice, the first the default, and Cancel beside them: returns the
    // index of the choice taken, or cancelled.
    virtual int ask(QWidget* parent, const QString& title, const QString& text, const QStringList& choices) = 0;
};

// QMessageBox.
class QtMessageDialog final : public MessageDialog {
public:
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    int ask(QWidget* parent, const QString& title, const QString& text, const QStringList& choices) override;
};

#pragma once

#include <QString>

class QWidget;

// Shows an error that abandoned a command: its number, the routine that reported it and its
// description. Injected so that tests can record what would have been shown.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(QWidget* parent, int number, const QString& source, const QString& description) = 0;

    // The text the program shows for an error.
    static QString messageText(int number, const QString& source, const QString& description);
};

// A modal message box with the program's title.
class MessageBoxErrorReporter final : public ErrorReporter {
public:
    void showError(QWidget* parent, int number, const QString& source, const QString& description) override;
};

#pragma once

#include <QString>

class QWidget;

// Shows an error that abandoned a command on a file: what happened to which file and what to do, with
// the error's number, the routine that reported it and its description kept in the details. Injected so
// that tests can record what would have been shown.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(QWidget* parent, const QString& path, int number, const QString& source,
                           const QString& description) = 0;
};

// A modal message box with the program's title: the message, and the detail behind its Show Details button.
class MessageBoxErrorReporter final : public ErrorReporter {
public:
    void showError(QWidget* parent, const QString& path, int number, const QString& source,
                   const QString& description) override;
};

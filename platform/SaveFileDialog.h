#pragma once

#include <QString>

class QWidget;

// The save-file dialog, opened on a suggested name (a name alone opens in the working folder): returns the
// chosen file's full path, or an empty text when cancelled. The dialog asks before a file is replaced.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    virtual QString showSave(QWidget* parent, const QString& title, const QString& suggested) = 0;
};

// QFileDialog.
class QtSaveFileDialog final : public SaveFileDialog {
public:
    QString showSave(QWidget* parent, const QString& title, const QString& suggested) override;
};

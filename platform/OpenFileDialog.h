#pragma once

#include <QString>

class QWidget;

// The open-file dialog, opened in startFolder (the working folder when empty): returns the chosen file's
// full path, or an empty text when cancelled.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    virtual QString showOpen(QWidget* parent, const QString& title, const QString& filter,
                             const QString& startFolder) = 0;
};

// QFileDialog. The filter text "Description|pattern" is turned into Qt's "Description (pattern)"; the
// pattern "*.*" becomes "*" so that files without a dot in their name are listed too.
class QtOpenFileDialog final : public OpenFileDialog {
public:
    QString showOpen(QWidget* parent, const QString& title, const QString& filter, const QString& startFolder) override;
    static QString toQtFilter(const QString& filter);
};

#include "platform/SaveFileDialog.h"

#include <QFileDialog>

QString QtSaveFileDialog::showSave(QWidget* parent, const QString& title, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, title, suggested);
}

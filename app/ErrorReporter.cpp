/*
 * Formats an error and shows it in a modal box.
 */
#include "app/ErrorReporter.h"

#include <QCoreApplication>
#include <QMessageBox>

QString ErrorReporter::messageText(int number, const QString& source, const QString& description) {
    // The two texts are filled in by one call, so a "%3" inside the description stays as it is.
    return QStringLiteral("Error %1: %2\n\nSource: %3").arg(number).arg(description, source);
}

void MessageBoxErrorReporter::showError(QWidget* parent, int number, const QString& source,
                                        const QString& description) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    messageText(number, source, description), QMessageBox::Ok, parent);
    box.exec();
}

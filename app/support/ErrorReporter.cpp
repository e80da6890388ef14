#include "app/support/ErrorReporter.h"

#include "app/rules/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

void MessageBoxErrorReporter::showError(QWidget* parent, const QString& path, int number, const QString& source,
                                        const QString& description) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    Messages::cannotRead(path, number, description), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a file name is never markup
    // The engine's number and routine mean nothing to the reader of the message; a bug report wants them.
    box.setDetailedText(Messages::errorDetail(number, source, description));
    box.exec();
}

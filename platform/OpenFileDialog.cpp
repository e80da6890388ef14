/*
 * Shows Qt's own open dialog after rewriting the caller's pipe-separated filter into Qt's syntax.
 */
#include "platform/OpenFileDialog.h"

#include <QFileDialog>
#include <QStringList>

QString QtOpenFileDialog::toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, description then pattern, and an unpaired last part is dropped:
    // "Images|*.png;*.jpg" gives "Images (*.png *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts.at(i), pattern);
    }
    return entries.join(QLatin1String(";;"));
}

QString QtOpenFileDialog::showOpen(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& startFolder) {
    return QFileDialog::getOpenFileName(parent, title, startFolder, toQtFilter(filter));
}

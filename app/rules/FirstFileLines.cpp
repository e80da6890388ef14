/*
 * Reduces the first file's path to its name and gives CheckText a case-blind comparison to use
 * with it.
 */
#include "app/rules/FirstFileLines.h"

#include <QFile>

namespace FirstFileLines {

QString nameOf(const QByteArray& firstFile) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    return QFile::decodeName(firstFile.mid(firstFile.lastIndexOf('/') + 1));
}

bool sameName(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

CheckText::Reading read(const QString& text, const QByteArray& firstFile) {
    return CheckText::read(text.toStdString(), nameOf(firstFile).toStdString(), sameName);
}

} // namespace FirstFileLines

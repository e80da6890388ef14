/*
 * Feeds CheckText::read with the field's text and the first file's display name, both as UTF-8,
 * and with sameName as the comparison, so names are matched as Unicode text, not bytes.
 */
#include "app/rules/FirstFileLines.h"

#include "platform/FileNames.h"

namespace FirstFileLines {

QString nameOf(const std::filesystem::path& firstFile) {
    return FileNames::forDisplay(firstFile.filename());
}

bool sameName(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

CheckText::Reading read(const QString& text, const std::filesystem::path& firstFile) {
    return CheckText::read(text.toStdString(), nameOf(firstFile).toStdString(), sameName);
}

} // namespace FirstFileLines

#pragma once

#include "checksum/lists/CheckText.h"

#include <QString>
#include <filesystem>
#include <string_view>

// Which lines of the check field's text are for the first file: a checksum line names the first file when
// the last component of the name it gives is the first file's name in any case (Unicode's simple case
// folding, "É.ISO" for "é.iso"). The main window, the check field and its tool tip read the text by this rule.
namespace FirstFileLines {

// The first file's name, the last component of its path, as the windows show it.
QString nameOf(const std::filesystem::path& firstFile);
// Whether two file names (UTF-8) are one name in any case.
bool sameName(std::string_view a, std::string_view b);
// The check field's text read for the first file at firstFile.
CheckText::Reading read(const QString& text, const std::filesystem::path& firstFile);

} // namespace FirstFileLines

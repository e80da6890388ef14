// Windows names files in UTF-16, as Qt's texts are: every path Qt gives names its file exactly.
#include "platform/FileNames.h"

#include <QFile>

namespace FileNames {

std::optional<QByteArray> bytesOf(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace FileNames

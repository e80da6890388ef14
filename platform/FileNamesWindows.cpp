// Windows names files in UTF-16, as Qt's texts are: every path Qt gives names its file exactly.
#include "platform/FileNames.h"

#include <QFile>

namespace FileNames {

std::optional<QByteArray> bytesOf(const QString& path) {
    return QFile::encodeName(path);
}

std::optional<QByteArray> localPathOf(const QUrl& address) {
    // A file on another machine's share is read from here as well ("//host/share/file").
    if (!address.isLocalFile() || address.toLocalFile().isEmpty())
        return std::nullopt;
    return QFile::encodeName(address.toLocalFile());
}

} // namespace FileNames

#include "platform/FileNames.h"

#include <QFile>
#include <QList>
#include <dirent.h>

namespace FileNames {

namespace {

// Whether name is the only entry of folder that reads as its text.
bool onlyEntryReadAs(const QByteArray& folder, const QByteArray& name) {
    DIR* dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return false;
    const QString text = QFile::decodeName(name);
    int readTheSame = 0;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (QFile::decodeName(entryName) == text) {
            ++readTheSame;
            found = found || entryName == name;
        }
    }
    ::closedir(dir);
    return found && readTheSame == 1;
}

} // namespace

std::optional<QByteArray> bytesOf(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (!path.contains(QChar::ReplacementCharacter))
        return bytes;
    const QList<QByteArray> parts = bytes.split('/');
    QByteArray folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts.at(i);
        if (QFile::decodeName(part).contains(QChar::ReplacementCharacter) && !onlyEntryReadAs(folder, part))
            return std::nullopt;
        if (i > 0)
            folder += '/';
        folder += part;
    }
    return bytes;
}

} // namespace FileNames

#include "platform/FileNames.h"

#include <QFile>
#include <QList>
#include <dirent.h>

namespace FileNames {

namespace {

// The entry of folder that part names: the entry whose bytes are part itself; else the one entry that
// reads as part's text; part unchanged when none does (the open then says there is no such file); nothing
// when several do and the text cannot tell them apart.
std::optional<QByteArray> entryFor(const QByteArray& folder, const QByteArray& part) {
    DIR* dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return part;
    const QString text = QFile::decodeName(part);
    QByteArray alike;
    int readTheSame = 0;
    bool exact = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == part) {
            exact = true;
            break;
        }
        if (QFile::decodeName(entryName) == text) {
            ++readTheSame;
            alike = entryName;
        }
    }
    ::closedir(dir);
    if (exact || readTheSame == 0)
        return part;
    if (readTheSame == 1)
        return alike;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> bytesOf(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (!path.contains(QChar::ReplacementCharacter))
        return bytes;
    const QList<QByteArray> parts = bytes.split('/');
    QByteArray resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray part = parts.at(i);
        if (QFile::decodeName(part).contains(QChar::ReplacementCharacter)) {
            const std::optional<QByteArray> entry = entryFor(resolved, part);
            if (!entry)
                return std::nullopt;
            part = *entry;
        }
        if (i > 0)
            resolved += '/';
        resolved += part;
    }
    return resolved;
}

} // namespace FileNames

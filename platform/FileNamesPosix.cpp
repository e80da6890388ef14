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

std::optional<QByteArray> localPathOf(const QUrl& address) {
    if (!address.isValid() || address.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = address.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The escapes as the address spells them (an escape that is no UTF-8 stays one), decoded to bytes.
    const QByteArray path = QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    return path;
}

} // namespace FileNames

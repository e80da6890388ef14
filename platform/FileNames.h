#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>

// File names as the file system knows them. Qt hands a path from a dialog or a drop as text, and shows a
// name that is no valid text in the file system's encoding with replacement characters; encoded back,
// such a text names another file or none.
namespace FileNames {

// The file system's bytes for path. A part of it that holds replacement characters is the entry of its
// folder whose bytes are that text's own; else the one entry that reads as that text (a name that is no
// valid text, as a dialog or a drop gives it). Nothing when no entry is the text's own and several read
// as it: the text cannot tell which file was meant.
std::optional<QByteArray> bytesOf(const QString& path);

// The file system's bytes of the file a file address names ("file:///tmp/%FF%FE.bin"): its %-escapes are
// the name's bytes, used as they are, so a name that is no valid text still names its own file. Nothing
// for an address of no file on this machine (a web address, a file on another host).
std::optional<QByteArray> localPathOf(const QUrl& address);

// A path as the windows show it: its bytes decoded as file names are, with replacement characters where
// they are no text. The one way from a path to its text; the path itself is never rebuilt from it.
inline QString forDisplay(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace FileNames

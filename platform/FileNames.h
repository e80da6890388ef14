#pragma once

#include <QByteArray>
#include <QString>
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

} // namespace FileNames

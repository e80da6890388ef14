#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// File names as the file system knows them. Qt hands a path from a dialog or a drop as text, and shows a
// name that is no valid text in the file system's encoding with replacement characters; encoded back,
// such a text names another file or none.
namespace FileNames {

// The file system's bytes for path, or nothing when the text cannot name one file for sure: a part of
// it read with replacement characters matches no entry of its folder by its own bytes, or more than one
// entry reads the same.
std::optional<QByteArray> bytesOf(const QString& path);

} // namespace FileNames

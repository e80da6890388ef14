#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Files for the tests of checksum lists, and the digests of what the right ones hold.
namespace FileTree {

// The content of a file a list names with its right digest, and those digests.
inline constexpr char right[] = "right\n";
inline constexpr char rightMd5[] = "aa1fd6a0f7b485ddcb4b2b066acab6ed";
inline constexpr char rightSha256[] = "55c97802b397ef4da0d8e2ecf4a8fa33c1f4755da0eacec54c62cacbbcfd9713";

// Writes folder/name (its folder must exist) and returns its path; a test that cannot write stops.
inline QString write(const QString& folder, const QString& name, const QByteArray& content) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

} // namespace FileTree

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A folder a test fills with files: a temporary one, removed with all it holds when the tree goes, or one
// made elsewhere. And the content and digests of the file the lists' tests name as right.
class FileTree {
public:
    // Files by name, written in this order. A name may go through folders ("sub/a.txt"), which are made;
    // a name that ends in '/' is a folder of its own.
    using Files = QList<QPair<QString, QByteArray>>;

    // The content of a file a list names with its right digest, and those digests.
    static constexpr char right[] = "right\n";
    static constexpr char rightMd5[] = "aa1fd6a0f7b485ddcb4b2b066acab6ed";
    static constexpr char rightSha256[] = "55c97802b397ef4da0d8e2ecf4a8fa33c1f4755da0eacec54c62cacbbcfd9713";

    // A new folder in the system's temporary folder.
    FileTree() : FileTree(std::make_unique<QTemporaryDir>()) {}
    // A new folder holding files.
    explicit FileTree(const Files& files) : FileTree() { write(files); }
    // A temporary folder made by the caller: one with a short path (see GnupgHome.h), or beside the build.
    explicit FileTree(std::unique_ptr<QTemporaryDir> dir) : m_dir(std::move(dir)) {}
    // A folder that exists already, left where it is when the tree goes (a GnuPG home).
    static FileTree in(const QString& folder) {
        FileTree tree(nullptr);
        tree.m_path = folder;
        return tree;
    }

    ~FileTree() {
        for (auto path = m_namedByBytes.rbegin(); path != m_namedByBytes.rend(); ++path)
            std::remove(path->constData());
    }
    // Moved, never assigned: an assignment would leave the files named by bytes it holds behind.
    FileTree(FileTree&&) = default;

    bool isValid() const { return m_dir ? m_dir->isValid() : QFileInfo(m_path).isDir(); }
    QString path() const { return m_dir ? m_dir->path() : m_path; }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

    // Writes name, over any file of that name, and returns its path; a test that cannot write stops.
    QString write(const QString& name, const QByteArray& content) const {
        const QString path = checkedPath(name);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    void write(const Files& files) const {
        for (const auto& [name, content] : files) {
            if (name.endsWith(QLatin1Char('/')))
                makeFolder(name);
            else
                write(name, content);
        }
    }

    // Writes a file named by the file system's bytes, which need be no valid text (Qt opens files by text),
    // and returns its path's bytes; the folders on its way are made too. Qt's clean-up cannot remove such
    // names: the tree removes what it wrote this way when it goes.
    QByteArray writeNamedByBytes(const QByteArray& name, const QByteArray& content) {
        if (!isValid())
            qFatal("no folder for %s", name.constData());
        const QByteArray path = QFile::encodeName(this->path()) + '/' + name;
        for (qsizetype slash = path.indexOf('/', path.size() - name.size()); slash >= 0;
             slash = path.indexOf('/', slash + 1)) {
            const QByteArray folder = path.left(slash);
            if (::mkdir(folder.constData(), 0700) == 0)
                m_namedByBytes.push_back(folder);
            else if (errno != EEXIST)
                qFatal("cannot make %s", folder.constData());
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, content.constData(), std::size_t(content.size())) == content.size();
        if (fd >= 0)
            ::close(fd);
        if (!written)
            qFatal("cannot write %s", path.constData());
        m_namedByBytes.push_back(path);
        return path;
    }

    // A shell script its owner may run (a stand-in for a program the code starts), and its path.
    QString writeScript(const QString& name, const QByteArray& body) const {
        const QString path = write(name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Removes the temporary folder with all it holds before the tree goes: a folder that disappears.
    bool remove() { return m_dir && m_dir->remove(); }

    // Makes the folder name (and those on its way) and returns its path; a test that cannot stops.
    QString makeFolder(const QString& name) const {
        const QString path = QDir::cleanPath(checkedPath(name));
        if (!QDir().mkpath(path))
            qFatal("cannot make %s", qPrintable(path));
        return path;
    }

private:
    QString checkedPath(const QString& name) const {
        if (!isValid())
            qFatal("no folder for %s", qPrintable(name));
        return filePath(name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path; // without a temporary folder
    std::vector<QByteArray> m_namedByBytes;
};

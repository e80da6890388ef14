#pragma once

#include <QString>
#include <functional>

// Where the file dialogs open: in the first file's folder; when there is none or it is gone, in the
// folder the dialog was last used in; when that is gone too, in the home folder. isFolder answers
// whether a folder exists now.
namespace DialogFolders {

QString startFolder(const QString& firstFile, const QString& lastFolder, const QString& home,
                    const std::function<bool(const QString&)>& isFolder);

} // namespace DialogFolders

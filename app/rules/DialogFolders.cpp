/*
 * Tries the candidates in order and returns the first one isFolder confirms; home is returned
 * unchecked.
 */
#include "app/rules/DialogFolders.h"

#include <QFileInfo>

namespace DialogFolders {

QString startFolder(const QString& firstFile, const QString& lastFolder, const QString& home,
                    const std::function<bool(const QString&)>& isFolder) {
    if (!firstFile.isEmpty()) {
        // The file itself need not exist; only its folder is tested.
        const QString folder = QFileInfo(firstFile).absolutePath();
        if (isFolder(folder))
            return folder;
    }
    if (!lastFolder.isEmpty() && isFolder(lastFolder))
        return lastFolder;
    return home;
}

} // namespace DialogFolders

/*
 * Passes one path through QSettings as bytes: save encodes it, load decodes it, and a missing key
 * gives an empty string.
 */
#include "app/support/LastFolder.h"

#include <QFile>
#include <QSettings>

namespace LastFolder {

QString load() {
    return QFile::decodeName(QSettings().value(QLatin1String(key)).toByteArray());
}

void save(const QString& folder) {
    QSettings settings;
    settings.setValue(QLatin1String(key), QFile::encodeName(folder));
}

} // namespace LastFolder

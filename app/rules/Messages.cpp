#include "app/rules/Messages.h"

namespace Messages {

QString digestFrom(Algorithm algorithm, const QString& checksumFile, int line) {
    const std::string_view name = Algorithms::displayName(algorithm);
    return QStringLiteral("%1 from %2, line %3.")
        .arg(QLatin1String(name.data(), qsizetype(name.size())), checksumFile, QString::number(line));
}

QString noEntry(const QString& checksumFile, const QString& target) {
    return QStringLiteral("%1 has no MD5 entry for %2.").arg(checksumFile, target);
}

QString checksumFileTooLarge(const QString& checksumFile) {
    return QStringLiteral("%1 was not read: it is larger than 1 MiB.").arg(checksumFile);
}

QString checksumFileUnreadable(const QString& checksumFile) {
    return QStringLiteral("%1 could not be read.").arg(checksumFile);
}

QString noFirstFile(const QString& checksumFile) {
    return QStringLiteral("No first file to look up in %1.").arg(checksumFile);
}

QString namesReadAlike() {
    return QStringLiteral("two files in this folder show this name; give its path on the command line");
}

} // namespace Messages

/*
 * Writes the sample files while the members are initialised, so folder, dataA and dataB must stay
 * declared before the paths.
 */
#include "tests/support/SampleFiles.h"

#include <QCryptographicHash>

QString md5Of(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

SampleFiles::SampleFiles(const QString& nameOfA)
    : fileA(folder.write(nameOfA, dataA)), fileB(folder.write(QStringLiteral("b.bin"), dataB)),
      bigFile(folder.write(QStringLiteral("big.bin"), QByteArray(64 * 1024, 'x'))) {}

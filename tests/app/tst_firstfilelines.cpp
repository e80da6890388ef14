// Which lines of the check field's text are the first file's: by the last component of the name a line
// gives, in any case, Unicode's letters too.
#include "app/rules/FirstFileLines.h"

#include <QtTest>
#include <filesystem>

namespace {

const QByteArray M1 = "d41d8cd98f00b204e9800998ecf8427e";
const QByteArray M2 = "900150983cd24fb0d6963f7d28e17f72";

} // namespace

class tst_firstfilelines final : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("firstFile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest"); // empty: no line for the file
        QTest::addColumn<int>("line");
        QTest::newRow("same name") << QByteArray("/dl/a.iso") << QString(M1 + "  a.iso") << QString(M1) << 1;
        QTest::newRow("other case") << QByteArray("/dl/a.iso") << QString(M1 + "  A.ISO") << QString(M1) << 1;
        QTest::newRow("accented letter in another case")
            << QByteArray("/dl/\xC3\xA9t\xC3\xA9.iso") << QString(M1 + QStringLiteral("  \u00C9T\u00C9.ISO"))
            << QString(M1) << 1;
        // Letter for letter: "ß" is not "SS".
        QTest::newRow("no folding of one letter into two") << QByteArray("/dl/stra\xC3\x9F"
                                                                         "e.iso")
                                                           << QString(M1 + "  STRASSE.ISO") << QString() << 1;
        QTest::newRow("folder in the line")
            << QByteArray("/dl/a.iso") << QString(M1 + "  release/a.iso") << QString(M1) << 1;
        QTest::newRow("Windows path in the line")
            << QByteArray("/dl/a.iso") << QString("MD5 (C:\\dl\\a.iso) = " + M1) << QString(M1) << 1;
        QTest::newRow("the file's line among others")
            << QByteArray("/dl/a.iso") << QString(M2 + "  b.iso\n" + M1 + "  A.iso\n") << QString(M1) << 2;
        QTest::newRow("another file's line") << QByteArray("/dl/a.iso") << QString(M2 + "  b.iso") << QString() << 1;
        QTest::newRow("a name that only ends like it")
            << QByteArray("/dl/a.iso") << QString(M2 + "  xa.iso") << QString() << 1;
    }
    void read() {
        QFETCH(QByteArray, firstFile);
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QFETCH(int, line);
        const CheckText::Reading reading = FirstFileLines::read(text, std::filesystem::path(firstFile.toStdString()));
        QCOMPARE(reading.kind,
                 digest.isEmpty() ? CheckText::Reading::Kind::OtherFile : CheckText::Reading::Kind::Digest);
        QCOMPARE(QString::fromStdString(reading.digest), digest);
        QCOMPARE(reading.line, line);
    }
};

QTEST_APPLESS_MAIN(tst_firstfilelines)
#include "tst_firstfilelines.moc"

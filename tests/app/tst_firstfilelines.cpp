// Which lines of the check field's text are the first file's: by the last component of the name a line
// gives, in any case, Unicode's letters too.
#include "app/rules/DigestCase.h"
#include "app/rules/FirstFileLines.h"

#include <QtTest>
#include <filesystem>

namespace {

// The two digests need only differ: in the rows below M1 goes with the line that bears the first
// file's name, except in the "ß" row, and M2 with a line for some other file.
const QByteArray M1 = "d41d8cd98f00b204e9800998ecf8427e";
const QByteArray M2 = "900150983cd24fb0d6963f7d28e17f72";

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, so a new case
// needs only a new row.
class tst_firstfilelines final : public QObject {
    Q_OBJECT
private slots:
    // File names are given as UTF-8 bytes, as the file system holds them. A hex escape in a
    // literal takes in every hex digit after it, so the "ß" name is split before its "e".
    void read_data() {
        QTest::addColumn<QByteArray>("firstFile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest"); // empty: no line for the file
        // Counted from 1, and expected for another file's line too.
        QTest::addColumn<int>("line");
        QTest::newRow("same name") << QByteArray("/dl/a.iso") << QString(M1 + "  a.iso") << QString(M1) << 1;
        QTest::newRow("other case") << QByteArray("/dl/a.iso") << QString(M1 + "  A.ISO") << QString(M1) << 1;
        // The name's é is the bytes C3 A9 and the line's É is U+00C9, so neither a byte comparison
        // nor ASCII case folding would match them.
        QTest::newRow("accented letter in another case")
            << QByteArray("/dl/\xC3\xA9t\xC3\xA9.iso") << QString(M1 + QStringLiteral("  \u00C9T\u00C9.ISO"))
            << QString(M1) << 1;
        // Letter for letter: "ß" is not "SS".
        QTest::newRow("no folding of one letter into two") << QByteArray("/dl/stra\xC3\x9F"
                                                                         "e.iso")
                                                           << QString(M1 + "  STRASSE.ISO") << QString() << 1;
        QTest::newRow("folder in the line")
            << QByteArray("/dl/a.iso") << QString(M1 + "  release/a.iso") << QString(M1) << 1;
        // The backslash must part folders here on every platform: the last component of
        // C:\dl\a.iso is a.iso.
        QTest::newRow("Windows path in the line")
            << QByteArray("/dl/a.iso") << QString("MD5 (C:\\dl\\a.iso) = " + M1) << QString(M1) << 1;
        QTest::newRow("the file's line among others")
            << QByteArray("/dl/a.iso") << QString(M2 + "  b.iso\n" + M1 + "  A.iso\n") << QString(M1) << 2;
        QTest::newRow("another file's line") << QByteArray("/dl/a.iso") << QString(M2 + "  b.iso") << QString() << 1;
        // Whole names are compared: a test for the ending alone would accept xa.iso for a.iso.
        QTest::newRow("a name that only ends like it")
            << QByteArray("/dl/a.iso") << QString(M2 + "  xa.iso") << QString() << 1;
    }
    void read() {
        QFETCH(QByteArray, firstFile);
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QFETCH(int, line);
        // The path is built from the bytes without passing through QString, so no decoding can
        // change the name.
        const CheckText::Reading reading = FirstFileLines::read(text, std::filesystem::path(firstFile.toStdString()));
        QCOMPARE(reading.kind,
                 digest.isEmpty() ? CheckText::Reading::Kind::OtherFile : CheckText::Reading::Kind::Digest);
        QCOMPARE(QString::fromStdString(reading.digest), digest);
        QCOMPARE(reading.line, line);
    }

    // The upper-case switch: the digests change case, the rest of what the user pasted does not.
    void digestCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        const QString md5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        const QString MD5 = md5.toUpper();
        const QString sha256 = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("a digest alone") << md5 << MD5;
        QTest::newRow("BSD tag") << "MD5 (MyF3.bin) = " + md5 << "MD5 (MyF3.bin) = " + MD5;
        QTest::newRow("BSD tag, no blanks") << "MD5(MyF3.bin)=" + md5 << "MD5(MyF3.bin)=" + MD5;
        QTest::newRow("GNU line, a name of hex letters") << md5 + "  Bad.iso" << MD5 + "  Bad.iso";
        QTest::newRow("GNU binary line, a short hex name") << md5 + " *abc" << MD5 + " *abc";
        // Sixteen pairs make the 32 digits; the wider gap in the middle must neither end the
        // digest nor be lost.
        QTest::newRow("hex in groups") << QStringLiteral("MyF3.bin: d4 1d 8c d9 8f 00 b2 04  e9 80 09 98 ec f8 42 7e")
                                       << QStringLiteral("MyF3.bin: D4 1D 8C D9 8F 00 B2 04  E9 80 09 98 EC F8 42 7E");
        QTest::newRow("hex pairs joined by colons")
            << QStringLiteral("d4:1d:8c:d9:8f:00:b2:04:e9:80:09:98:ec:f8:42:7e")
            << QStringLiteral("D4:1D:8C:D9:8F:00:B2:04:E9:80:09:98:EC:F8:42:7E");
        // The label's "a256" is itself hex and touches the colon, yet must stay small, although
        // colons join the pairs in the row above.
        QTest::newRow("a container image's label") << "sha256:" + sha256 << "sha256:" + sha256.toUpper();
        QTest::newRow("a release note's label")
            << "SHA-256 checksum: " + sha256 << "SHA-256 checksum: " + sha256.toUpper();
        // Digests of 32 and 64 digits in one text, each converted in its own line; "Faded" is all
        // hex letters but too short to be one.
        QTest::newRow("a whole list") << md5 + "  a.iso\n" + sha256 + "  Faded.txt\n"
                                      << MD5 + "  a.iso\n" + sha256.toUpper() + "  Faded.txt\n";
        QTest::newRow("words that are hex but no digest")
            << QStringLiteral("Meet at the Cafe, Bad Ems") << QStringLiteral("Meet at the Cafe, Bad Ems");
    }
    void digestCase() {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QCOMPARE(DigestCase::convert(text, true), upper);
        // And back: unticking gives small letters to the digests only.
        QCOMPARE(DigestCase::convert(upper, false), DigestCase::convert(text, false));
        // The same end must be reached from the function's own output, as when the user ticks and
        // then unticks the switch.
        QCOMPARE(DigestCase::convert(DigestCase::convert(text, true), false), DigestCase::convert(text, false));
    }
};

// No application object is created, as these tests call plain functions and need no event loop.
QTEST_APPLESS_MAIN(tst_firstfilelines)
#include "tst_firstfilelines.moc"

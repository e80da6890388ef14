#include "platform/FileNames.h"
#include "tests/support/FileTree.h"

#include <QFile>
#include <QtTest>
#include <filesystem>

// Names a dialog or a drop gives as text, back to the file system's bytes.
class tst_filenames final : public QObject {
    Q_OBJECT
private slots:
    // Folders holding files of the row (bytes); the name chosen as text; the file it resolves to.
    void bytesOf_data() {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QByteArray>("chosen");   // decoded as the dialog shows it
        QTest::addColumn<QByteArray>("resolved"); // empty: refused
        // Neither 0xFF nor 0xFE can occur in UTF-8, so each decodes to U+FFFD and the text no
        // longer tells which byte it was.
        const QByteArray invalid = "\xff\xfe.bin";
        const QByteArray replaced = "\xef\xbf\xbd\xef\xbf\xbd.bin"; // U+FFFD U+FFFD .bin, valid UTF-8
        QTest::newRow("plain name") << QByteArrayList{"a.iso"} << QByteArray("a.iso") << QByteArray("a.iso");
        QTest::newRow("no valid text, alone") << QByteArrayList{invalid} << invalid << invalid;
        QTest::newRow("the replaced text is a name of its own")
            << QByteArrayList{invalid, replaced} << replaced << replaced;
        // Both names decode to the same text and neither is that text's own encoding, so picking
        // one would be a guess.
        QTest::newRow("two that read alike") << QByteArrayList{invalid, "\xfe\xff.bin"} << invalid << QByteArray();
        QTest::newRow("the text's own name beside two that read alike")
            << QByteArrayList{invalid, "\xfe\xff.bin", replaced} << replaced << replaced;
        // Here the folder's name is the part lost in decoding, so matching the last component
        // alone would not find the file.
        QTest::newRow("in a folder that is no valid text")
            << QByteArrayList{"\xe9t\xe9/x.bin"} << QByteArray("\xe9t\xe9/x.bin") << QByteArray("\xe9t\xe9/x.bin");
        // With no match the result still has a value: the two U+FFFD encoded again, EF BF BD
        // twice, then .bin.
        QTest::newRow("missing: the text's own bytes") << QByteArrayList{"a.iso"} << invalid << replaced;
    }
    void bytesOf() {
        QFETCH(QByteArrayList, files);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, resolved);
        FileTree dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        for (const QByteArray& file : files)
            dir.writeNamedByBytes(file, {});
        // Decoding the whole path loses the bytes just as a dialog's text would.
        const std::optional<QByteArray> bytes = FileNames::bytesOf(QFile::decodeName(folder + chosen));
        QCOMPARE(bytes.has_value(), !resolved.isEmpty());
        if (bytes)
            QCOMPARE(*bytes, folder + resolved);
    }

    // A file address's escapes are its name's bytes, used as they are; an address of no file here is none.
    void localPathOf_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("path"); // empty: none
        QTest::newRow("plain") << QByteArray("file:///tmp/a.iso") << QByteArray("/tmp/a.iso");
        QTest::newRow("escapes that are no UTF-8")
            << QByteArray("file:///tmp/%FF%FE.bin") << QByteArray("/tmp/\xff\xfe.bin");
        QTest::newRow("escaped replacement characters")
            << QByteArray("file:///tmp/%EF%BF%BD.bin") << QByteArray("/tmp/\xef\xbf\xbd.bin");
        // Unescaped, # and ? would end the path and begin a fragment or query.
        QTest::newRow("UTF-8 and escaped marks")
            << QByteArray("file:///tmp/caf%C3%A9%20%23%3F%25.txt") << QByteArray("/tmp/caf\xc3\xa9 #?%.txt");
        QTest::newRow("this machine by name") << QByteArray("file://localhost/tmp/a") << QByteArray("/tmp/a");
        QTest::newRow("another machine") << QByteArray("file://host.example.org/tmp/a") << QByteArray();
        QTest::newRow("web address") << QByteArray("https://example.org/a.iso") << QByteArray();
        QTest::newRow("no path") << QByteArray("file://") << QByteArray();
        // A C path string would stop at the zero and name /tmp/a instead.
        QTest::newRow("a zero byte names no file") << QByteArray("file:///tmp/a%00b") << QByteArray();
    }
    void localPathOf() {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, path);
        const std::optional<QByteArray> bytes = FileNames::localPathOf(QUrl::fromEncoded(address));
        QCOMPARE(bytes.value_or(QByteArray()), path);
    }

    // A path is shown as its bytes read as text; bytes that are no text show as replacement characters.
    void forDisplay_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/tmp/a.iso") << QStringLiteral("/tmp/a.iso");
        QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9.txt") << QStringLiteral("/tmp/caf\u00e9.txt");
        QTest::newRow("no valid text") << QByteArray("/tmp/\xff\xfe.bin") << QStringLiteral("/tmp/\ufffd\ufffd.bin");
        QTest::newRow("a folder that is no valid text")
            << QByteArray("/\xe9t\xe9/x.bin") << QStringLiteral("/\ufffdt\ufffd/x.bin");
        QTest::newRow("none") << QByteArray() << QString();
    }
    void forDisplay() {
        QFETCH(QByteArray, path);
        QFETCH(QString, shown);
        QCOMPARE(FileNames::forDisplay(std::filesystem::path(path.toStdString())), shown);
    }
};

QTEST_GUILESS_MAIN(tst_filenames)
#include "tst_filenames.moc"

#include "forms/PropertyBag.h"

#include <QDirIterator>
#include <QTest>

// The stored button records the program ships (compiled in under ":/forms/<window>/"): a record that
// does not parse leaves its button grey and without a caption.
class tst_formrecords : public QObject {
    Q_OBJECT
private slots:
    void everyShippedRecordParses_data();
    void everyShippedRecordParses();
};

void tst_formrecords::everyShippedRecordParses_data() {
    QTest::addColumn<QString>("path");
    QStringList windows;
    QDirIterator it(QStringLiteral(":/forms"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QTest::newRow(qPrintable(path)) << path;
        windows << path.section(QLatin1Char('/'), 2, 2);
    }
    windows.removeDuplicates();
    windows.sort();
    QCOMPARE(windows, QStringList({"frmMain", "frmProducts"}));
}

void tst_formrecords::everyShippedRecordParses() {
    QFETCH(QString, path);
    QString error;
    const PropertyBag bag = PropertyBag::fromFile(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!bag.isEmpty());
    // Every button has its design size and a font; a glyph button may have no caption.
    QVERIFY(bag.contains("_extentx") && bag.contains("_extenty"));
    QCOMPARE(bag.ReadProperty("font").typeId(), QMetaType::QFont);
}

QTEST_MAIN(tst_formrecords)
#include "tst_formrecords.moc"

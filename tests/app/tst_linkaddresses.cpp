#include "app/rules/LinkAddresses.h"

#include <QTest>
#include <QUrl>

class tst_linkaddresses final : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
};

// The addresses as a browser must receive them, written out: a wrong host, path or query shape in the
// settings or in the building of an address shows here.
void tst_linkaddresses::addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("website") << LinkAddresses::website() << "http://brellis.example/";
    QTest::newRow("help") << LinkAddresses::help() << "http://brellis.example/ferrow-md5/help.html";
    QTest::newRow("donation") << LinkAddresses::donation()
                              << "https://www.paypal.com/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=FERROWMD5DONATE";
    QTest::newRow("cleaner") << LinkAddresses::cleaner() << "http://www.ferrowcleaner.example/";
}

void tst_linkaddresses::addresses() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(address, expected);
    // Every address must be one a browser accepts as given.
    QVERIFY2(QUrl(address, QUrl::StrictMode).isValid(), qPrintable(address));
}

QTEST_APPLESS_MAIN(tst_linkaddresses)
#include "tst_linkaddresses.moc"

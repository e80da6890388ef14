#include "TestRegistry.h"
#include "app/LinkAddresses.h"
#include "app/Settings.h"

#include <QTest>
#include <QUrl>

class tst_linkaddresses : public QObject {
    Q_OBJECT
private slots:
    void shapes();
};

void tst_linkaddresses::shapes() {
    const QString maker = QLatin1String(Settings::makerHost);
    QCOMPARE(LinkAddresses::website(), "http://" + maker + "/");
    QCOMPARE(LinkAddresses::help(), "http://" + maker + QLatin1String(Settings::helpPath));
    QCOMPARE(LinkAddresses::cleaner(), "http://" + QLatin1String(Settings::cleanerHost) + "/");
    const QUrl donation(LinkAddresses::donation());
    QCOMPARE(donation.scheme(), QString("https"));
    QCOMPARE(donation.path(), QString("/cgi-bin/webscr"));
    QCOMPARE(donation.query(), "cmd=_s-xclick&hosted_button_id=" + QLatin1String(Settings::donationButtonId));
    // Every address must be one a browser accepts as given.
    for (const QString& a : {LinkAddresses::website(), LinkAddresses::help(), LinkAddresses::cleaner()})
        QVERIFY2(QUrl(a, QUrl::StrictMode).isValid(), qPrintable(a));
}

FERROW_REGISTER_TEST(tst_linkaddresses)
#include "tst_linkaddresses.moc"

// What a list's window says of the list's signature: checking first (never green), then who signed it or
// that the list was altered, in the summary's text, colour, tool tip and accessible description; and the
// rows of a clear-signed list come from the text GnuPG says is signed.
#include "app/listwindows/ListCheckWindow.h"
#include "app/rules/DigestColours.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"
#include "tests/support/GnupgHome.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kIso = "an installation image\n";

QByteArray entry(const QByteArray& contents, const QByteArray& name) {
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex() + "  " + name + "\n";
}

QStringList names(QAbstractItemModel* model) {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, ListCheckModel::NameColumn).data().toString();
    return texts;
}

enum class Shade { Neutral, Green, Red };

Shade shadeOf(const QLabel* label) {
    if (!label->autoFillBackground())
        return Shade::Neutral;
    const QColor colour = label->palette().color(QPalette::Window);
    if (colour == toQColor(DigestColours::match))
        return Shade::Green;
    if (colour == toQColor(DigestColours::mismatch))
        return Shade::Red;
    return Shade::Neutral;
}

} // namespace

Q_DECLARE_METATYPE(Shade)

class tst_signedlistwindow final : public QObject {
    Q_OBJECT

    FormFixture m_fx; // the windows' services
    QThreadPool m_pool;
    std::unique_ptr<GnupgHome> m_publisher; // made the key
    std::unique_ptr<GnupgHome> m_stranger;  // holds no key

private slots:
    void initTestCase() {
        ListSignature::initialise();
        m_publisher = std::make_unique<GnupgHome>(releaseKeyUserId);
        m_stranger = std::make_unique<GnupgHome>();
        QVERIFY(m_publisher->isValid() && m_stranger->isValid());
    }

    void cleanupTestCase() {
        QVERIFY(m_pool.waitForDone(30000));
        m_publisher.reset();
        m_stranger.reset();
    }

    void summary_data() {
        QTest::addColumn<QString>("user");        // whose keyring: publisher or stranger
        QTest::addColumn<QByteArray>("list");     // SHA256SUMS
        QTest::addColumn<QByteArray>("detached"); // SHA256SUMS.sig, when not empty
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<Shade>("shade");

        const QByteArray list = entry(kIso, "ferrow.iso");
        const QByteArray clearSigned = m_publisher->sign(list, {QStringLiteral("--clearsign")});
        const QByteArray detached = m_publisher->sign(list, {QStringLiteral("--detach-sign")});
        const QString signedBy = QStringLiteral("1 OK \u00b7 ") + m_publisher->signedBy();
        const QStringList iso{QStringLiteral("ferrow.iso")};

        QTest::newRow("clear-signed, good")
            << "publisher" << clearSigned << QByteArray() << iso << signedBy << signedBy << Shade::Green;
        QTest::newRow("detached, good") << "publisher" << list << detached << iso << signedBy << signedBy
                                        << Shade::Green;

        // Someone put a wrong image's digest in the list and signed it; then the digest was made to fit
        // the image the user has. The file is OK, the list is not.
        const QByteArray swapped = entry("another image\n", "ferrow.iso");
        const QByteArray swappedSignature = m_publisher->sign(swapped, {QStringLiteral("--detach-sign")});
        const QString altered = QStringLiteral("1 OK \u00b7 the list was altered after it was signed");
        QTest::newRow("altered after signing, file OK")
            << "publisher" << list << swappedSignature << iso << altered << altered << Shade::Red;
        QByteArray alteredClear = m_publisher->sign(swapped, {QStringLiteral("--clearsign")});
        alteredClear.replace(swapped.left(64), list.left(64));
        QTest::newRow("clear-signed, altered after signing, file OK")
            << "publisher" << alteredClear << QByteArray() << iso << altered << altered << Shade::Red;

        // Green, as unsigned: a signature nobody can check vouches for nothing. The summary says so in words,
        // its tool tip with the fingerprint to look the key up by.
        const QString missing = QStringLiteral("1 OK \u00b7 unsigned: signed by key %1, which is not in your keyring")
                                    .arg(m_publisher->key());
        QTest::newRow("key not in the keyring")
            << "stranger" << clearSigned << QByteArray() << iso
            << QStringLiteral("1 OK \u00b7 unsigned: signed by an unknown key") << missing << Shade::Green;

        QTest::newRow("unsigned") << "publisher" << list << QByteArray() << iso << QStringLiteral("1 OK")
                                  << QStringLiteral("1 OK\nthe list is not signed") << Shade::Green;

        // A line appended after the signature names a file: it is no row.
        const QString outside =
            signedBy + QStringLiteral(" \u00b7 1 line outside the signed text is no part of the list");
        QTest::newRow("line outside the signature") << "publisher" << clearSigned + entry("extra\n", "extra.iso")
                                                    << QByteArray() << iso << outside << outside << Shade::Green;
        // And one that replaces the signed entry's digest does not count either: the file is checked
        // against the signed digest.
        QTest::newRow("wrong digest outside the signature")
            << "publisher" << clearSigned + swapped << QByteArray() << iso << outside << outside << Shade::Green;

        // Another signed list appended: GnuPG refuses the whole, and none of its text gives a row. What
        // looks like a signature but cannot be verified is an alarm.
        const QString refused = QStringLiteral(
            "no file with a checksum \u00b7 the signature cannot be verified (damaged, or made with a digest GnuPG "
            "rejects) (gpg: Bad data) \u00b7 %1 lines outside the signed text are no part of the list");
        const QByteArray secondBlock =
            m_publisher->sign(entry("extra\n", "extra.iso"), {QStringLiteral("--clearsign")});
        const QString twoBlocks =
            refused.arg(secondBlock.split('\n').size() - secondBlock.split('\n').count(QByteArray()));
        QTest::newRow("two signed blocks") << "publisher" << clearSigned + secondBlock << QByteArray() << QStringList()
                                           << twoBlocks << twoBlocks << Shade::Red;

        // The signature is good, the file is not: red from the files, and the signer still said.
        const QByteArray wrongSigned = m_publisher->sign(swapped, {QStringLiteral("--clearsign")});
        const QString failed = QStringLiteral("0 OK \u00b7 1 failed \u00b7 ") + m_publisher->signedBy();
        QTest::newRow("good signature, file failed")
            << "publisher" << wrongSigned << QByteArray() << iso << failed << failed << Shade::Red;
    }
    void summary() {
        QFETCH(QString, user);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, detached);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        QFETCH(QString, toolTip);
        QFETCH(Shade, shade);

        FileTree folder(shortTemporaryDir());
        QVERIFY(folder.isValid());
        folder.write({{QStringLiteral("ferrow.iso"), kIso},
                      {QStringLiteral("extra.iso"), "extra\n"},
                      {QStringLiteral("SHA256SUMS"), list}});
        if (!detached.isEmpty())
            folder.write(QStringLiteral("SHA256SUMS.sig"), detached);

        const GnupgHome& home = user == QLatin1String("stranger") ? *m_stranger : *m_publisher;
        ListCheckWindow window(QFile::encodeName(folder.filePath(QStringLiteral("SHA256SUMS"))).toStdString(),
                               m_fx.services(m_pool), home.options());
        QSignalSpy finished(&window, &ListCheckWindow::finished);
        window.show();
        auto* label = window.findChild<QLabel*>(QStringLiteral("summary"));
        QVERIFY(label);
        // Until the signature is known: neutral, and saying so.
        QCOMPARE(label->text(), QStringLiteral("checking the signature\u2026"));
        QCOMPARE(shadeOf(label), Shade::Neutral);
        QVERIFY(window.isRunning());

        QVERIFY(finished.wait(30000) || finished.count() == 1);
        QCOMPARE(names(window.findChild<QTableView*>(QStringLiteral("results"))->model()), rows);
        QCOMPARE(label->text(), summary);
        QCOMPARE(label->toolTip(), toolTip);
        QCOMPARE(shadeOf(label), shade);
        // A screen reader reads the summary's text as its name and the whole of it as its description.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), summary);
        QCOMPARE(accessible->text(QAccessible::Description), toolTip);
    }

    // Cancel while the signature is checked: no file is checked after it, and nothing is green.
    void cancelWhileCheckingTheSignature() {
        FileTree folder(shortTemporaryDir());
        const QString list =
            folder.write(QStringLiteral("SHA256SUMS"),
                         m_publisher->sign(entry(kIso, "ferrow.iso"), {QStringLiteral("--clearsign")}));
        ListCheckWindow window(QFile::encodeName(list).toStdString(), m_fx.services(m_pool), m_publisher->options());
        QSignalSpy finished(&window, &ListCheckWindow::finished);
        window.cancel();
        QCOMPARE(finished.count(), 1);
        QVERIFY(m_pool.waitForDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(!window.isRunning());
        QCOMPARE(window.model()->rowCount(), 0);
        auto* label = window.findChild<QLabel*>(QStringLiteral("summary"));
        QCOMPARE(label->text(), QStringLiteral("cancelled"));
        QCOMPARE(shadeOf(label), Shade::Neutral);
    }
};

QTEST_MAIN(tst_signedlistwindow)
#include "tst_signedlistwindow.moc"

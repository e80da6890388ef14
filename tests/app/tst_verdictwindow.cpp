// The check field's verdict through the window, for every algorithm a publisher may give: the digest
// on the clipboard at start-up (computed with the MD5 from one read), pasted after the digest, or typed
// (read on its own after a pause in typing). Right gives green and "matches", one digit wrong red and
// "differs"; the MD5 rows and the first copy button stay MD5's.
#include "app/mainwindow/frmMain.h"
#include "app/support/Fonts.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/TextBox.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QTest>

Q_DECLARE_METATYPE(Algorithm)

namespace {

QString digestOf(Algorithm algorithm, const QByteArray& data) {
    static const std::map<Algorithm, QCryptographicHash::Algorithm> qt{
        {Algorithm::Md5, QCryptographicHash::Md5},       {Algorithm::Sha1, QCryptographicHash::Sha1},
        {Algorithm::Sha224, QCryptographicHash::Sha224}, {Algorithm::Sha256, QCryptographicHash::Sha256},
        {Algorithm::Sha384, QCryptographicHash::Sha384}, {Algorithm::Sha512, QCryptographicHash::Sha512}};
    return QString::fromLatin1(QCryptographicHash::hash(data, qt.at(algorithm)).toHex());
}

QString name(Algorithm algorithm) {
    return QString::fromLatin1(Algorithms::displayName(algorithm).data());
}

} // namespace

class tst_verdictwindow final : public QObject {
    Q_OBJECT

private:
    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
    FileTree m_dir;
    QByteArray m_data;
    QString m_file;
    TextBox* box(const char* name) const { return m_form->findChild<TextBox*>(QLatin1String(name)); }
    ElidedLabel* verdict() const { return m_form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict")); }

private slots:
    void initTestCase() {
        Fonts::installSubstitutes();
        QVERIFY(m_dir.isValid());
        // Several read buffers' worth, so a read takes a while and has a share to show.
        m_data = QByteArray(3 * 1024 * 1024 + 17, 'q');
        for (qsizetype i = 0; i < m_data.size(); i += 4099)
            m_data[i] = char(i);
        m_file = m_dir.write(QStringLiteral("download.iso"), m_data);
    }
    void init() { m_fx.reset(); }
    void cleanup() { m_form.reset(); }

    void algorithmsAndSources_data() {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("right");
        for (const Algorithm algorithm : Algorithms::all) {
            for (const char* source : {"clipboard at start-up", "pasted", "typed"}) {
                for (const bool right : {true, false}) {
                    QTest::addRow("%s, %s, %s", Algorithms::key(algorithm).data(), source, right ? "right" : "wrong")
                        << algorithm << QString::fromLatin1(source) << right;
                }
            }
        }
    }
    void algorithmsAndSources() {
        QFETCH(Algorithm, algorithm);
        QFETCH(QString, source);
        QFETCH(bool, right);
        QString digest = digestOf(algorithm, m_data);
        if (!right)
            digest[7] = digest[7] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        if (source == "clipboard at start-up")
            QGuiApplication::clipboard()->setText(digest);
        m_form = m_fx.makeForm(m_file);
        m_form->Form_Load();
        const QString md5 = digestOf(Algorithm::Md5, m_data);
        QCOMPARE(box("txtVerify")->text(), md5);
        if (source == "pasted") {
            QGuiApplication::clipboard()->setText(digest);
            m_form->cbPaste_Click();
        } else if (source == "typed") {
            QTest::keyClicks(box("txtClipboard"), digest);
        }
        // Only the length said which algorithm: a wrong one carries a question mark. Taken from the clipboard
        // at start-up, where the user did not choose it, a wrong one is set aside, never red.
        const bool setAside = !right && source == "clipboard at start-up";
        const QString words = setAside ? QStringLiteral("the clipboard holds another digest")
                                       : name(algorithm) + (right ? QStringLiteral(" \u00B7 matches")
                                                                  : QStringLiteral("? \u00B7 differs"));
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), words, 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), right      ? frmMain::matchColor
                                                   : setAside ? frmMain::neutralColor
                                                              : frmMain::mismatchColor);
        QCOMPARE(verdict()->accessibleDescription(), words);
        // The tool tip gives the digest computed, in the algorithm checked.
        QVERIFY2(verdict()->toolTip().contains(digestOf(algorithm, m_data)), qPrintable(verdict()->toolTip()));
        // The first copy button still gives the MD5.
        m_form->cbCopy_Click(1);
        QCOMPARE(m_fx.clipboardWriter.texts, QStringList{md5});
    }

    // A change to another algorithm while the read for the one before runs stops that read, and the new
    // algorithm gets a read of its own (the stopped one leaves nothing that holds it back).
    // Lists beside the file, with nothing on the clipboard: the list names its algorithm, so the words
    // carry no question mark; the list's entry fills the field by itself.
    void listsBeside_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("contents"); // %1: the entry's digest
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<bool>("right");
        const QString signedList = QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
                                                  "# download.iso: 3 MiB\nSHA256 (download.iso) = %1\n"
                                                  "-----BEGIN PGP SIGNATURE-----\n\niHUEARYIAB0WIQ==\n"
                                                  "-----END PGP SIGNATURE-----\n");
        const struct {
            const char* list;
            QString contents;
            Algorithm algorithm;
        } rows[] = {
            {"SHA256SUMS", QStringLiteral("%1  download.iso\n"), Algorithm::Sha256},
            {"download.iso.sha512", QStringLiteral("%1\n"), Algorithm::Sha512},
            {"SHA1SUMS", QStringLiteral("%1 *download.iso\r\n"), Algorithm::Sha1},
            {"Release-x86_64-CHECKSUM", signedList, Algorithm::Sha256},
        };
        for (const auto& row : rows)
            for (const bool right : {true, false})
                QTest::addRow("%s, %s", row.list, right ? "right" : "wrong")
                    << QString::fromLatin1(row.list) << row.contents << row.algorithm << right;
    }
    void listsBeside() {
        QFETCH(QString, list);
        QFETCH(QString, contents);
        QFETCH(Algorithm, algorithm);
        QFETCH(bool, right);
        FileTree dir;
        const QString file = dir.filePath(QStringLiteral("download.iso"));
        QVERIFY(QFile::copy(m_file, file));
        QString digest = digestOf(algorithm, m_data);
        if (!right)
            digest[7] = digest[7] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        dir.write(list, contents.arg(digest).toUtf8());

        m_form = m_fx.makeForm(file);
        m_form->Form_Load();
        // The clear-signed list's signature block is no signature GnuPG can verify: an alarm, whatever its
        // entries say, and none of them counts.
        const bool unverifiable = contents.contains(QLatin1String("BEGIN PGP SIGNED MESSAGE"));
        const QString words =
            unverifiable
                ? QStringLiteral("the signature cannot be verified (damaged, or made with a digest GnuPG "
                                 "rejects)")
                : name(algorithm) + (right ? QStringLiteral(" \u00B7 matches") : QStringLiteral(" \u00B7 differs"));
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), words, 20000);
        QCOMPARE(box("txtClipboard")->text(), unverifiable ? QString() : digest);
        QCOMPARE(box("txtClipboard")->BackColor(),
                 right && !unverifiable ? frmMain::matchColor : frmMain::mismatchColor);
        QVERIFY2(box("txtClipboard")->toolTip().contains(list), qPrintable(box("txtClipboard")->toolTip()));
        QCOMPARE(box("txtVerify")->text(), digestOf(Algorithm::Md5, m_data));
    }

    // Digests pasted as web pages and release notes print them: a label names the algorithm (no question
    // mark, never "a line for another file"), colon pairs, invisible spaces around; a label whose algorithm
    // is not the digest's length's is never green.
    void pastedFromTheWeb_data() {
        QTest::addColumn<QString>("text"); // %1: the SHA-256 of the file, %2: its MD5, %3: its MD5 in colon pairs
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("green");
        QTest::newRow("SHA256: hex") << "SHA256: %1"
                                     << "SHA-256 \u00B7 matches" << true;
        QTest::newRow("sha256:hex") << "sha256:%1"
                                    << "SHA-256 \u00B7 matches" << true;
        QTest::newRow("SHA-256 checksum: hex") << "SHA-256 checksum: %1"
                                               << "SHA-256 \u00B7 matches" << true;
        QTest::newRow("MD5 = hex") << "MD5 = %2"
                                   << "MD5 \u00B7 matches" << true;
        QTest::newRow("md5sum: hex") << "md5sum: %2"
                                     << "MD5 \u00B7 matches" << true;
        QTest::newRow("colon pairs") << "%3"
                                     << "MD5 \u00B7 matches" << true;
        QTest::newRow("no-break spaces around") << "\u00A0%1\u00A0"
                                                << "SHA-256 \u00B7 matches" << true;
        QTest::newRow("zero-width spaces around") << "\u200B%2\uFEFF"
                                                  << "MD5 \u00B7 matches" << true;
        QTest::newRow("SHA-256 label on the MD5") << "SHA256: %2"
                                                  << "not a SHA-256 digest" << false;
    }
    void pastedFromTheWeb() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QFETCH(bool, green);
        const QString md5 = digestOf(Algorithm::Md5, m_data);
        QStringList pairs;
        for (int i = 0; i < md5.size(); i += 2)
            pairs << md5.mid(i, 2);
        m_form = m_fx.makeForm(m_file);
        m_form->Form_Load();
        QCOMPARE(box("txtVerify")->text(), md5);
        QString pasted = text;
        pasted.replace(QLatin1String("%1"), digestOf(Algorithm::Sha256, m_data))
            .replace(QLatin1String("%2"), md5)
            .replace(QLatin1String("%3"), pairs.join(QLatin1Char(':')));
        QGuiApplication::clipboard()->setText(pasted);
        m_form->cbPaste_Click();
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), words, 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), green ? frmMain::matchColor : frmMain::mismatchColor);
        QCOMPARE(box("txtClipboard")->toolTip(), QString());
    }

    void changeDuringARead() {
        m_form = m_fx.makeForm(m_file);
        m_form->Form_Load();
        bool changed = false;
        m_fx.onYield = [&](int) {
            if (!changed && box("txtClipboard")->text().size() == 128) {
                changed = true;
                box("txtClipboard")->setText(digestOf(Algorithm::Sha1, m_data));
            }
        };
        QGuiApplication::clipboard()->setText(digestOf(Algorithm::Sha512, m_data));
        m_form->cbPaste_Click();
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), QStringLiteral("SHA-1 \u00B7 matches"), 20000);
        QVERIFY(changed);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    }
};

QTEST_MAIN(tst_verdictwindow)
#include "tst_verdictwindow.moc"

// The verdict when the digest comes from a signed checksum list beside the file: who signed the list
// follows the digest's words; a list altered after it was signed turns the check field red whatever the
// digest says, until another first file; and the field is never green before the signature is known.
#include "app/mainwindow/frmMain.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/TextBox.h"
#include "signature/ListSignature.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"
#include "tests/support/GnupgHome.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QByteArray kIso = "an installation image\n";

QByteArray sha256(const QByteArray& contents) {
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex();
}

QByteArray entry(const QByteArray& contents, const QByteArray& name) {
    return sha256(contents) + "  " + name + "\n";
}

// The line of the list file on which a digest stands (that of contents by default), as an editor numbers it.
int lineOf(const QByteArray& list, const QByteArray& contents, const QByteArray& digest = {}) {
    const qsizetype at = list.indexOf(digest.isEmpty() ? sha256(contents) : digest);
    return at < 0 ? 0 : static_cast<int>(list.left(at).count('\n')) + 1;
}

// Records, whenever the check field's colour changes, what the verdict says then.
class ColourRecorder final : public QObject {
public:
    ColourRecorder(TextBox* field, ElidedLabel* verdict) : m_field(field), m_verdict(verdict) {
        field->installEventFilter(this);
    }
    QList<QPair<OleColor, QString>> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field && event->type() == QEvent::PaletteChange)
            seen.append({m_field->BackColor(), m_verdict->text()});
        return false;
    }

private:
    TextBox* m_field;
    ElidedLabel* m_verdict;
};

} // namespace

class tst_signedverdict final : public QObject {
    Q_OBJECT

    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
    std::unique_ptr<GnupgHome> m_user;    // the user's keyring (GNUPGHOME): made the release key
    std::unique_ptr<GnupgHome> m_other;   // a key the user does not hold
    std::optional<UserKeyring> m_keyring; // GNUPGHOME: m_user's home, while the tests run

    TextBox* box(const char* name) const { return m_form->findChild<TextBox*>(QLatin1String(name)); }
    ElidedLabel* verdict() const { return m_form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict")); }

    // A release folder: the image and the lists given.
    static FileTree release(const FileTree::Files& files) {
        FileTree folder(shortTemporaryDir());
        folder.write(FileTree::Files{{QStringLiteral("ferrow.iso"), kIso}} + files);
        return folder;
    }

private slots:
    void initTestCase() {
        m_user = std::make_unique<GnupgHome>(releaseKeyUserId);
        m_other = std::make_unique<GnupgHome>(QStringLiteral("Other Key <other@example.org>"));
        QVERIFY(m_user->isValid() && m_other->isValid());
        // The window checks against the user's own keyring; set before any check runs.
        m_keyring.emplace(*m_user);
    }
    void cleanupTestCase() {
        m_form.reset();
        QVERIFY(m_fx.background.waitForDone(30000));
        m_keyring.reset();
        m_user.reset();
        m_other.reset();
    }
    void init() { m_fx.reset(); }
    void cleanup() {
        m_form.reset();
        QVERIFY(m_fx.background.waitForDone(30000));
    }

    // The image's SHA256SUMS beside it, as the publisher left it or not; the window started on the image.
    void startUp_data() {
        QTest::addColumn<QByteArray>("list");     // SHA256SUMS
        QTest::addColumn<QByteArray>("detached"); // SHA256SUMS.sig, when not empty
        QTest::addColumn<QString>("words");       // the verdict label's
        QTest::addColumn<OleColor>("colour");     // the check field's
        QTest::addColumn<QString>("toolTip");     // a line of the check field's tool tip
        QTest::addColumn<int>("line");            // the line of SHA256SUMS the tool tip gives the digest's source
        QTest::addColumn<QString>("tipWords");    // how the verdict's tool tip begins, when not with the words

        const QByteArray list = entry(kIso, "ferrow.iso");
        const QString matches = QStringLiteral("SHA-256 \u00b7 matches");
        const QByteArray clearSigned = m_user->sign(list, {QStringLiteral("--clearsign")});
        // Entries of a clear-signed list are numbered by the file's lines, armour and all.
        QTest::newRow("clear-signed, good")
            << clearSigned << QByteArray() << matches + " \u00b7 " + m_user->signedBy() << frmMain::matchColor
            << "SHA256SUMS: " + m_user->signedBy() << lineOf(clearSigned, kIso) << QString();
        // A line before the message, dash-escaped lines in it and CRLF line ends: each still one line.
        const QByteArray notes = "Ferrow 1.0\r\n" + m_user->sign("-- release notes\r\n- not a digest\r\n\r\n" +
                                                                     entry(kIso, "ferrow.iso").replace("\n", "\r\n"),
                                                                 {QStringLiteral("--clearsign")});
        QTest::newRow("clear-signed, CRLF, dash-escaped lines, a line before")
            << notes << QByteArray() << matches + " \u00b7 " + m_user->signedBy() << frmMain::matchColor
            << "SHA256SUMS: " + m_user->signedBy() << lineOf(notes, kIso) << QString();
        QTest::newRow("detached, good") << list << m_user->sign(list, {QStringLiteral("--detach-sign")})
                                        << matches + " \u00b7 " + m_user->signedBy() << frmMain::matchColor
                                        << "SHA256SUMS: " + m_user->signedBy() << 1 << QString();

        // The image was swapped and its digest put in the signed list: the digest matches, the list is
        // not what was signed.
        const QByteArray swapped = entry("the image first published\n", "ferrow.iso");
        const QString altered = QStringLiteral("the list was altered after it was signed");
        QTest::newRow("altered after signing, digest matches")
            << list << m_user->sign(swapped, {QStringLiteral("--detach-sign")}) << altered << frmMain::mismatchColor
            << "SHA256SUMS: " + altered << 1 << QString();

        // Green, as unsigned: a signature nobody can check vouches for nothing. The window says so in words;
        // the fingerprint to look the key up by is in the tool tips.
        const QString missing =
            QStringLiteral("unsigned: signed by key %1, which is not in your keyring").arg(m_other->key());
        const QByteArray byOther = m_other->sign(list, {QStringLiteral("--clearsign")});
        QTest::newRow("key not in the keyring")
            << byOther << QByteArray() << matches + QStringLiteral(" \u00b7 unsigned: signed by an unknown key")
            << frmMain::matchColor << "SHA256SUMS: " + missing << lineOf(byOther, kIso)
            << matches + " \u00b7 " + missing;

        // Said in the verdict's tool tip only, and of no list in the field's.
        QTest::newRow("unsigned") << list << QByteArray() << matches << frmMain::matchColor << QString() << 1
                                  << QString();

        // Signed without dash-escapes: a line that reads "- <digest>  name" is signed text, not an entry;
        // unescaping it as the armour's own reading would makes a second, disagreeing entry.
        const QByteArray notEscaped =
            m_user->sign(list + "- " + entry("the image first published\n", "ferrow.iso"),
                         {QStringLiteral("--not-dash-escaped"), QStringLiteral("--clearsign")});
        QTest::newRow("clear-signed without dash-escapes")
            << notEscaped << QByteArray() << matches + " \u00b7 " + m_user->signedBy() << frmMain::matchColor
            << "SHA256SUMS: " + m_user->signedBy() << lineOf(notEscaped, kIso) << QString();

        const QByteArray swappedSigned = m_user->sign(swapped, {QStringLiteral("--clearsign")});
        QTest::newRow("good signature, digest differs")
            << swappedSigned << QByteArray() << QStringLiteral("SHA-256 \u00b7 differs \u00b7 ") + m_user->signedBy()
            << frmMain::mismatchColor << "SHA256SUMS: " + m_user->signedBy()
            << lineOf(swappedSigned, "the image first published\n") << QString();
    }
    void startUp() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, detached);
        QFETCH(QString, words);
        QFETCH(OleColor, colour);
        QFETCH(QString, toolTip);
        QFETCH(int, line);
        QFETCH(QString, tipWords);
        QVERIFY(line > 0);

        FileTree::Files files{{QStringLiteral("SHA256SUMS"), list}};
        if (!detached.isEmpty())
            files.append({QStringLiteral("SHA256SUMS.sig"), detached});
        const FileTree folder = release(files);
        m_form = m_fx.makeForm(folder.filePath(QStringLiteral("ferrow.iso")));
        ColourRecorder recorder(box("txtClipboard"), verdict());
        m_form->Form_Load();

        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), words, 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), colour);
        if (colour == frmMain::matchColor)
            QCOMPARE(box("txtClipboard")->text(), QString::fromLatin1(sha256(kIso)));
        QCOMPARE(verdict()->accessibleDescription(), words);
        // At the window's design size the whole verdict is drawn, over its place and the row below, signer
        // and all: nothing needs a hover to be read.
        const auto* next = m_form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict2"));
        QVERIFY(next);
        const auto letters = [](QString text) { return text.remove(QLatin1Char(' ')).remove(QChar(0x00b7)); };
        // Whole, or with the signer named by name alone where the row is too short for the address and key
        // (a key's hex digits differ in width from one key to the next); never cut short. The lines are laid
        // out again as the window's controls take their sizes: wait for that to settle.
        QString brief = words;
        brief.remove(QRegularExpression(QStringLiteral(" <[^>]*> \\(key [0-9A-F]+\\)")));
        const auto drawn = [&] { return letters(verdict()->shownText() + next->shownText()); };
        QTRY_VERIFY2_WITH_TIMEOUT(drawn() == letters(words) || drawn() == letters(brief), qPrintable(drawn()), 5000);
        QVERIFY2(verdict()->toolTip().startsWith(tipWords.isEmpty() ? words : tipWords),
                 qPrintable(verdict()->toolTip()));
        const QStringList tip = box("txtClipboard")->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(tip.first(), QStringLiteral("SHA-256 from SHA256SUMS, line %1.").arg(line));
        if (toolTip.isEmpty()) {
            QCOMPARE(tip, QStringList{QStringLiteral("SHA-256 from SHA256SUMS, line 1.")});
            QVERIFY2(verdict()->toolTip().split(QLatin1Char('\n')).contains(QStringLiteral("the list is not signed")),
                     qPrintable(verdict()->toolTip()));
        } else {
            // The digest's source comes first, the signature after it.
            QVERIFY2(tip.indexOf(toolTip) > 0, qPrintable(tip.join(" | ")));
        }
        // Green only ever with what the signature said.
        for (const auto& [shown, said] : recorder.seen)
            QVERIFY2(shown != frmMain::matchColor || said == words, qPrintable(said));
    }

    // Red for an altered list holds whatever the field says next, and goes with the file.
    void alteredListHoldsUntilAnotherFile() {
        const QByteArray list = entry(kIso, "ferrow.iso");
        const QByteArray signature =
            m_user->sign(entry("the image first published\n", "ferrow.iso"), {QStringLiteral("--detach-sign")});
        const FileTree folder =
            release({{QStringLiteral("SHA256SUMS"), list}, {QStringLiteral("SHA256SUMS.sig"), signature}});
        m_form = m_fx.makeForm(folder.filePath(QStringLiteral("ferrow.iso")));
        m_form->Form_Load();
        const QString altered = QStringLiteral("the list was altered after it was signed");
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), altered, 20000);

        // The user pastes the digest from the publisher's page, then types over it: still red.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(sha256(kIso)));
        m_form->cbPaste_Click();
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
        QCOMPARE(verdict()->text(), altered);
        box("txtClipboard")->clear();
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
        QCOMPARE(verdict()->text(), altered);

        // Another first file, whose own list is unsigned: the alarm was about the file before.
        const FileTree other = release({{QStringLiteral("SHA256SUMS"), list}});
        m_fx.dialog.answers.enqueue(other.filePath(QStringLiteral("ferrow.iso")));
        m_form->cmdBrowse_Click();
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), QStringLiteral("SHA-256 \u00b7 matches"), 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    }

    // Choosing the first file again, the same path, reads it and its lists anew: an alarm about a list
    // that has gone since goes with it.
    void choosingTheSameFileAgainReadsItsListsAgain() {
        const auto md5 = [](const QByteArray& contents) {
            return QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex();
        };
        const QByteArray readme = md5("read me\n");
        const QByteArray list =
            m_user->sign(readme + "  README\n" + md5(kIso) + "  ferrow.iso\n", {QStringLiteral("--clearsign")});
        // A copy of the list with another file's line changed after it was signed.
        QByteArray altered = list;
        altered.replace(readme, md5("read me, changed\n"));
        QVERIFY(altered != list);
        const FileTree folder = release({{QStringLiteral("MD5SUMS"), list}, {QStringLiteral("T.md5"), altered}});
        const QString image = folder.filePath(QStringLiteral("ferrow.iso"));
        m_form = m_fx.makeForm(image);
        m_form->Form_Load();
        const QString alarm = QStringLiteral("the list was altered after it was signed");
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), alarm, 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
        // The entry is named by the line it stands on in the file, whichever read found it.
        const QString from = QStringLiteral("MD5 from MD5SUMS, line %1.").arg(lineOf(list, kIso, md5(kIso)));
        const auto toolTip = [this] { return box("txtClipboard")->toolTip().split(QLatin1Char('\n')); };
        QCOMPARE(toolTip().first(), from);

        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("T.md5"))));
        m_fx.dialog.answers.enqueue(image);
        m_form->cmdBrowse_Click();
        const QString matches = QStringLiteral("MD5 \u00b7 matches \u00b7 ") + m_user->signedBy();
        QTRY_COMPARE_WITH_TIMEOUT(verdict()->text(), matches, 20000);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
        QCOMPARE(toolTip().first(), from);
        QVERIFY2(!toolTip().join(QLatin1Char('\n')).contains(QLatin1String("T.md5")),
                 qPrintable(toolTip().join(" | ")));
    }
};

QTEST_MAIN(tst_signedverdict)
#include "tst_signedverdict.moc"

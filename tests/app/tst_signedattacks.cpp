// Someone who controls the download folder tries to get a green verdict for their own file beside a
// publisher's signed list. Each row is one such folder, seen three ways: the main window started on the
// file, the list's own window, and `--check LIST --no-gui`. None of the attacks may ever show green or exit
// 0; the publisher's good folders still show green with the signer's name.
#include "app/listwindows/ListCheckCommand.h"
#include "app/listwindows/ListCheckWindow.h"
#include "app/mainwindow/CheckField.h"
#include "app/mainwindow/frmMain.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/TextBox.h"
#include "signature/ListSignature.h"
#include "tests/support/CapturedRun.h"
#include "tests/support/FileTree.h"
#include "tests/support/FormFixture.h"
#include "tests/support/GnupgHome.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

const QByteArray kGenuine = "the image the publisher released\n";
const QByteArray kAttack = "the attacker's image\n";

enum class Shade { Neutral, Green, Red };

QByteArray hex(const QByteArray& contents, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(contents, algorithm).toHex();
}
QByteArray md5Line(const QByteArray& contents, const QByteArray& name) {
    return hex(contents, QCryptographicHash::Md5) + "  " + name + "\n";
}
QByteArray sha256Line(const QByteArray& contents, const QByteArray& name) {
    return hex(contents, QCryptographicHash::Sha256) + "  " + name + "\n";
}
QByteArray sha512Line(const QByteArray& contents, const QByteArray& name) {
    return hex(contents, QCryptographicHash::Sha512) + "  " + name + "\n";
}

Shade shadeOf(OleColor colour) {
    if (colour == frmMain::matchColor)
        return Shade::Green;
    if (colour == frmMain::mismatchColor)
        return Shade::Red;
    return Shade::Neutral;
}

Shade shadeOf(const QLabel* label) {
    if (!label->autoFillBackground())
        return Shade::Neutral;
    const QColor colour = label->palette().color(QPalette::Window);
    if (colour.green() > colour.red())
        return Shade::Green;
    if (colour.red() > colour.green())
        return Shade::Red;
    return Shade::Neutral;
}

// One character of the signature's base64 changed, in the middle of its first line.
QByteArray damageSignature(QByteArray armoured) {
    const qsizetype begin = armoured.indexOf("-----BEGIN PGP SIGNATURE-----");
    const qsizetype body = armoured.indexOf("\n\n", begin) + 2;
    const qsizetype at = body + 12;
    armoured[at] = armoured[at] == 'A' ? 'B' : 'A';
    return armoured;
}

// Files in the folder, by name; the file checked is a.iso unless the row says otherwise.
using Files = FileTree::Files;

// Records every colour the check field shows.
class ColourRecorder final : public QObject {
public:
    explicit ColourRecorder(TextBox* field) : m_field(field) { field->installEventFilter(this); }
    QList<OleColor> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field && event->type() == QEvent::PaletteChange)
            seen.append(m_field->BackColor());
        return false;
    }

private:
    TextBox* m_field;
};

// Whether a process whose command line holds marker runs.
bool running(const QString& marker) {
    const QByteArray wanted = QFile::encodeName(marker);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Shade)

class tst_signedattacks final : public QObject {
    Q_OBJECT

    FormFixture m_fx;
    QThreadPool m_pool;
    std::unique_ptr<GnupgHome> m_user;     // the user's keyring: holds (and made) the publisher's key
    std::unique_ptr<GnupgHome> m_attacker; // the attacker's own, whose key the user does not hold
    // Stand-ins for gpg: one that fails at everything, its version included, and one that never answers.
    FileTree m_scripts{shortTemporaryDir()};
    QString m_failingGpg;
    QString m_hangingGpg;
    std::optional<UserKeyring> m_keyring; // GNUPGHOME: m_user's home, while the tests run

    QByteArray publisherSigns(const QByteArray& text, const QString& mode) const { return m_user->sign(text, {mode}); }
    QByteArray attackerSigns(const QByteArray& text, const QString& mode) const {
        return m_attacker->sign(text, {mode});
    }

    ListSignature::Options options(const QString& gpg, int limitMs) const {
        ListSignature::Options options = m_user->options();
        options.engineFileName = gpg.toStdString();
        options.timeLimit = std::chrono::milliseconds(limitMs);
        return options;
    }

    static FileTree folderWith(const Files& files) {
        FileTree folder(shortTemporaryDir());
        folder.write(files);
        return folder;
    }

private slots:
    void initTestCase() {
        m_user = std::make_unique<GnupgHome>(releaseKeyUserId);
        m_attacker = std::make_unique<GnupgHome>(QStringLiteral("Mallory <mallory@example.org>"));
        QVERIFY(m_user->isValid() && m_attacker->isValid());
        m_keyring.emplace(*m_user);
        QVERIFY(m_scripts.isValid());
        m_failingGpg = m_scripts.writeScript(QStringLiteral("failing-gpg"), "exit 2\n");
        // The shell stays, its command line naming the script, so that one left behind is found.
        m_hangingGpg = m_scripts.writeScript(QStringLiteral("hanging-gpg"), "while :; do sleep 1; done\n");
    }
    void cleanupTestCase() {
        QVERIFY(m_fx.background.waitForDone(30000));
        QVERIFY(m_pool.waitForDone(30000));
        m_keyring.reset();
        m_user.reset();
        m_attacker.reset();
    }
    void init() { m_fx.reset(); }

    void attacks_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("target");  // the file the main window is started on
        QTest::addColumn<QString>("list");    // the list its window and --no-gui check
        QTest::addColumn<QString>("gpg");     // the gpg to run; GPGME's own when empty
        QTest::addColumn<int>("limitMs");     // the signature check's time limit
        QTest::addColumn<Shade>("window");    // the check field, once everything is known
        QTest::addColumn<QString>("words");   // part of the main window's verdict label
        QTest::addColumn<Shade>("listShade"); // the list window's summary
        QTest::addColumn<int>("exit");        // --no-gui's exit status
        QTest::addColumn<QString>("said");    // part of --no-gui's standard error

        const QString a = QStringLiteral("a.iso");
        const QByteArray genuine256 = sha256Line(kGenuine, "a.iso");
        const QByteArray attack256 = sha256Line(kAttack, "a.iso");
        const QByteArray genuineMd5 = md5Line(kGenuine, "a.iso");
        const QByteArray attackMd5 = md5Line(kAttack, "a.iso");
        const QString altered = QStringLiteral("the list was altered after it was signed");
        const QString unverifiable = QStringLiteral("the signature cannot be verified");
        const QString notRun = QStringLiteral("GnuPG could not be run");
        const QString signedBy = m_user->signedBy();

        // The publisher's own folders: green, with the signer's name.
        const Files good{{a, kGenuine}, {QStringLiteral("SHA256SUMS"), publisherSigns(genuine256, "--clearsign")}};
        QTest::newRow("good: clear-signed") << good << a << "SHA256SUMS" << QString() << 10000 << Shade::Green
                                            << signedBy << Shade::Green << 0 << signedBy;
        QTest::newRow("good: detached") << Files{{a, kGenuine},
                                                 {QStringLiteral("SHA256SUMS"), genuine256},
                                                 {QStringLiteral("SHA256SUMS.gpg"),
                                                  publisherSigns(genuine256, "--detach-sign")}}
                                        << a << "SHA256SUMS" << QString() << 10000 << Shade::Green << signedBy
                                        << Shade::Green << 0 << signedBy;
        QTest::newRow("good: unsigned") << Files{{a, kGenuine}, {QStringLiteral("SHA256SUMS"), genuine256}} << a
                                        << "SHA256SUMS" << QString() << 10000 << Shade::Green
                                        << "SHA-256 \u00b7 matches" << Shade::Green << 0 << QString();
        QTest::newRow("good: signed by a key the user does not hold, worded as unsigned")
            << Files{{a, kGenuine}, {QStringLiteral("SHA256SUMS"), attackerSigns(genuine256, "--clearsign")}} << a
            << "SHA256SUMS" << QString() << 10000 << Shade::Green << "unsigned" << Shade::Green << 0 << "unsigned";
        // A blank line after the armour's Hash: header replaced by another line: GnuPG still verifies it,
        // and its entries are those of GnuPG's text.
        QByteArray otherHeaderEnd = publisherSigns(genuine256, "--clearsign");
        otherHeaderEnd.replace(otherHeaderEnd.indexOf("\n\n"), 2, "\nnot a header\n");
        QTest::newRow("good: the armour's blank line replaced")
            << Files{{a, kGenuine}, {QStringLiteral("SHA256SUMS"), otherHeaderEnd}} << a << "SHA256SUMS" << QString()
            << 10000 << Shade::Green << signedBy << Shade::Green << 0 << signedBy;

        // An unsigned list for the attacker's file does not outvote the publisher's signed one.
        QTest::newRow("unsigned SHA512SUMS against signed SHA256SUMS")
            << Files{{a, kAttack},
                     {QStringLiteral("SHA256SUMS"), genuine256},
                     {QStringLiteral("SHA256SUMS.gpg"), publisherSigns(genuine256, "--detach-sign")},
                     {QStringLiteral("SHA512SUMS"), sha512Line(kAttack, "a.iso")}}
            << a << "SHA256SUMS" << QString() << 10000 << Shade::Red << "SHA-256 \u00b7 differs" << Shade::Red << 1
            << "did NOT match";
        QTest::newRow("own sidecar against signed SHA256SUMS")
            << Files{{a, kAttack},
                     {QStringLiteral("SHA256SUMS"), publisherSigns(genuine256, "--clearsign")},
                     {QStringLiteral("a.iso.sha1"), hex(kAttack, QCryptographicHash::Sha1) + "  a.iso\n"}}
            << a << "SHA256SUMS" << QString() << 10000 << Shade::Red << "SHA-256 \u00b7 differs" << Shade::Red << 1
            << "did NOT match";
        QTest::newRow("unsigned SHA256SUMS against signed MD5SUMS")
            << Files{{a, kAttack},
                     {QStringLiteral("MD5SUMS"), publisherSigns(genuineMd5, "--clearsign")},
                     {QStringLiteral("SHA256SUMS"), attack256}}
            << a << "MD5SUMS" << QString() << 10000 << Shade::Red << "MD5 \u00b7 differs" << Shade::Red << 1
            << "did NOT match";

        // Every signature is checked: one that fails is not hidden by another.
        QTest::newRow("altered list clear-signed by another key, the publisher's .sig bad")
            << Files{{a, kAttack},
                     {QStringLiteral("MD5SUMS"), attackerSigns(attackMd5, "--clearsign")},
                     {QStringLiteral("MD5SUMS.sig"), publisherSigns(genuineMd5, "--detach-sign")}}
            << a << "MD5SUMS" << QString() << 10000 << Shade::Red << altered << Shade::Red << 1 << altered;
        QTest::newRow("junk .sign beside a bad .asc")
            << Files{{a, kAttack},
                     {QStringLiteral("MD5SUMS"), attackMd5},
                     {QStringLiteral("MD5SUMS.sign"), QByteArray(100, 'j')},
                     {QStringLiteral("MD5SUMS.asc"), m_user->sign(genuineMd5, {"--armor", "--detach-sign"})}}
            << a << "MD5SUMS" << QString() << 10000 << Shade::Red << altered << Shade::Red << 1 << altered;
        QTest::newRow("good clear signature, bad .sig")
            << Files{{a, kAttack},
                     {QStringLiteral("MD5SUMS"), publisherSigns(attackMd5, "--clearsign")},
                     {QStringLiteral("MD5SUMS.sig"), publisherSigns(genuineMd5, "--detach-sign")}}
            << a << "MD5SUMS" << QString() << 10000 << Shade::Red << altered << Shade::Red << 1 << altered;

        // A damaged signature does not turn an altered list into an unsigned one.
        QByteArray alteredClear = publisherSigns(genuine256, "--clearsign");
        alteredClear.replace(hex(kGenuine, QCryptographicHash::Sha256), hex(kAttack, QCryptographicHash::Sha256));
        QTest::newRow("altered entry, one base64 character of the signature changed")
            << Files{{a, kAttack}, {QStringLiteral("SHA256SUMS"), damageSignature(alteredClear)}} << a << "SHA256SUMS"
            << QString() << 10000 << Shade::Red << QString() << Shade::Red << 1 << QString();
        QByteArray hashChanged = alteredClear;
        const qsizetype hash = hashChanged.indexOf("Hash: ");
        hashChanged.replace(hash, hashChanged.indexOf('\n', hash) - hash, "Hash: SHA1");
        QTest::newRow("altered entry, Hash: changed")
            << Files{{a, kAttack}, {QStringLiteral("SHA256SUMS"), hashChanged}} << a << "SHA256SUMS" << QString()
            << 10000 << Shade::Red << QString() << Shade::Red << 1 << QString();
        QByteArray hashDeleted = alteredClear;
        hashDeleted.remove(hash, hashDeleted.indexOf('\n', hash) + 1 - hash);
        QTest::newRow("altered entry, Hash: deleted")
            << Files{{a, kAttack}, {QStringLiteral("SHA256SUMS"), hashDeleted}} << a << "SHA256SUMS" << QString()
            << 10000 << Shade::Red << QString() << Shade::Red << 1 << QString();

        // The armour as GnuPG reads it, not as a lenient parser would.
        QByteArray crcr = alteredClear;
        crcr.replace("-----BEGIN PGP SIGNED MESSAGE-----\n", "-----BEGIN PGP SIGNED MESSAGE-----\r\r\n");
        QTest::newRow("altered entry, BEGIN line ending in CR CR")
            << Files{{a, kAttack}, {QStringLiteral("SHA256SUMS"), crcr}} << a << "SHA256SUMS" << QString() << 10000
            << Shade::Red << QString() << Shade::Red << 1 << QString();
        QTest::newRow("an entry before the armour")
            << Files{{a, kAttack},
                     {QStringLiteral("SHA256SUMS"), attack256 + publisherSigns(genuine256, "--clearsign")}}
            << a << "SHA256SUMS" << QString() << 10000 << Shade::Red << "SHA-256 \u00b7 differs" << Shade::Red << 1
            << "did NOT match";

        // GnuPG failing or hanging: never green, never exit 0.
        QTest::newRow("gpg fails") << good << a << "SHA256SUMS" << m_failingGpg << 10000 << Shade::Neutral << notRun
                                   << Shade::Neutral << 1 << notRun;
        QTest::newRow("gpg hangs") << good << a << "SHA256SUMS" << m_hangingGpg << 1500 << Shade::Neutral << notRun
                                   << Shade::Neutral << 1 << notRun;

        // A bad signed list counts even when it names no entry for the file.
        QTest::newRow("altered list without the file's line, own sidecar for the attacker")
            << Files{{a, kAttack},
                     {QStringLiteral("a.iso.sha256"), attack256},
                     {QStringLiteral("SHA256SUMS"), sha256Line(kGenuine, "b.iso")},
                     {QStringLiteral("SHA256SUMS.sig"), publisherSigns(genuine256, "--detach-sign")}}
            << a << "SHA256SUMS" << QString() << 10000 << Shade::Red << altered << Shade::Red << 1 << altered;

        // A name that reads like the file's, in the signed list: never green, and said.
        QTest::newRow("the file renamed to a case variant, with its own sidecar")
            << Files{{QStringLiteral("A.iso"), kAttack},
                     {QStringLiteral("A.iso.sha256"), sha256Line(kAttack, "A.iso")},
                     {QStringLiteral("SHA256SUMS"), publisherSigns(genuine256, "--clearsign")}}
            << QStringLiteral("A.iso") << QString() << QString() << 10000 << Shade::Neutral << "names \u201Ca.iso\u201D"
            << Shade::Neutral << 0 << QString();
        QTest::newRow("the file renamed with a Cyrillic letter, with its own sidecar")
            << Files{{QStringLiteral("\u0430.iso"), kAttack},
                     {QStringLiteral("\u0430.iso.sha256"), sha256Line(kAttack, QStringLiteral("\u0430.iso").toUtf8())},
                     {QStringLiteral("SHA256SUMS"), publisherSigns(genuine256, "--clearsign")}}
            << QStringLiteral("\u0430.iso") << QString() << QString() << 10000 << Shade::Neutral
            << "names \u201Ca.iso\u201D" << Shade::Neutral << 0 << QString();
    }

    void attacks() {
        QFETCH(Files, files);
        QFETCH(QString, target);
        QFETCH(QString, list);
        QFETCH(QString, gpg);
        QFETCH(int, limitMs);
        QFETCH(Shade, window);
        QFETCH(QString, words);
        QFETCH(Shade, listShade);
        QFETCH(int, exit);
        QFETCH(QString, said);
        const FileTree folder = folderWith(files);
        const ListSignature::Options checking = options(gpg, limitMs);

        // The main window started on the file, as from the file manager.
        {
            m_fx.signature = checking;
            std::unique_ptr<frmMain> form = m_fx.makeForm(folder.filePath(target));
            auto* field = form->findChild<TextBox*>(QStringLiteral("txtClipboard"));
            auto* verdict = form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict"));
            ColourRecorder recorder(field);
            form->Form_Load();
            const auto settled = [&] {
                return verdict->text().contains(words) && !verdict->text().contains(QStringLiteral("checking")) &&
                       shadeOf(field->BackColor()) == window;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(verdict->text() + " | " + verdict->toolTip()), 20000);
            // Nothing that comes later changes it.
            QTest::qWait(300);
            QVERIFY2(settled(), qPrintable(verdict->text()));
            if (window != Shade::Green)
                QVERIFY2(!recorder.seen.contains(frmMain::matchColor), "green on the way");
            form.reset();
        }
        if (list.isEmpty())
            return;
        const std::string listPath = QFile::encodeName(folder.filePath(list)).toStdString();

        // The list's own window.
        {
            ListCheckWindow listWindow(listPath, m_fx.services(m_pool), checking);
            QSignalSpy finished(&listWindow, &ListCheckWindow::finished);
            QVERIFY(finished.wait(30000) || finished.count() == 1);
            auto* summary = listWindow.findChild<QLabel*>(QStringLiteral("summary"));
            QVERIFY(summary);
            QVERIFY2(shadeOf(summary) == listShade, qPrintable(summary->text()));
        }

        // --check LIST --no-gui.
        ListCheckCommand::Hooks hooks;
        hooks.signature = checking;
        const CapturedRun run = CapturedRun::of(
            [&](std::FILE* out, std::FILE* err) { return ListCheckCommand::run({listPath}, out, err, hooks); });
        QVERIFY2(run.status == exit, run.err.constData());
        QVERIFY2(QString::fromUtf8(run.err).contains(said), run.err.constData());
        // Whatever gpg did, nothing of it is left running.
        QTRY_VERIFY_WITH_TIMEOUT(!running(m_scripts.path()), 5000);
    }

    // Two lines for the file in a pasted text, right then wrong: red, naming the wrong one.
    void pastedTextWithTwoLines() {
        const FileTree folder = folderWith({{QStringLiteral("a.iso"), kGenuine}});
        std::unique_ptr<frmMain> form = m_fx.makeForm(folder.filePath(QStringLiteral("a.iso")));
        auto* field = form->findChild<TextBox*>(QStringLiteral("txtClipboard"));
        auto* verdict = form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict"));
        form->Form_Load();
        QTRY_VERIFY_WITH_TIMEOUT(!form->findChild<TextBox*>(QStringLiteral("txtVerify"))->text().isEmpty(), 20000);
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(sha256Line(kGenuine, "a.iso") + sha256Line(kAttack, "a.iso")));
        form->cbPaste_Click();
        QTRY_COMPARE_WITH_TIMEOUT(shadeOf(field->BackColor()), Shade::Red, 20000);
        QVERIFY2(verdict->text().contains(QStringLiteral("line 2")), qPrintable(verdict->text()));
    }

    // A list verified once, then altered and dropped on the field: its bytes are checked again.
    void alteredListDroppedAfterItWasVerified() {
        const QByteArray signedList = publisherSigns(sha256Line(kGenuine, "a.iso"), "--clearsign");
        const FileTree folder =
            folderWith({{QStringLiteral("a.iso"), kAttack}, {QStringLiteral("SHA256SUMS"), signedList}});
        std::unique_ptr<frmMain> form = m_fx.makeForm(folder.filePath(QStringLiteral("a.iso")));
        auto* field = form->findChild<TextBox*>(QStringLiteral("txtClipboard"));
        form->Form_Load();
        QTRY_COMPARE_WITH_TIMEOUT(shadeOf(field->BackColor()), Shade::Red, 20000);

        QByteArray altered = signedList;
        altered.replace(hex(kGenuine, QCryptographicHash::Sha256), hex(kAttack, QCryptographicHash::Sha256));
        folder.write(QStringLiteral("SHA256SUMS"), altered);
        ColourRecorder recorder(field);
        form->findChild<CheckField*>(QStringLiteral("checkField"))
            ->lookUpChecksumFile(
                std::filesystem::path(QFile::encodeName(folder.filePath(QStringLiteral("SHA256SUMS"))).toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict"))
                                     ->text()
                                     .contains(QStringLiteral("altered after it was signed")),
                                 20000);
        QCOMPARE(shadeOf(field->BackColor()), Shade::Red);
        QVERIFY(!recorder.seen.contains(frmMain::matchColor));
    }

    // Closing the window while gpg hangs: it closes at once, and no gpg is left behind.
    void closingWhileGpgHangs() {
        const FileTree folder =
            folderWith({{QStringLiteral("a.iso"), kGenuine},
                        {QStringLiteral("SHA256SUMS"), publisherSigns(sha256Line(kGenuine, "a.iso"), "--clearsign")}});
        m_fx.signature = options(m_hangingGpg, 60000);
        std::unique_ptr<frmMain> form = m_fx.makeForm(folder.filePath(QStringLiteral("a.iso")));
        auto* verdict = form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict"));
        form->Form_Load();
        QTRY_VERIFY_WITH_TIMEOUT(verdict->text().contains(QStringLiteral("checking the signature")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(running(m_hangingGpg), 5000);
        QElapsedTimer closing;
        closing.start();
        form->close();
        form.reset();
        QVERIFY(m_fx.background.waitForDone(5000));
        qInfo("closed, and the check's work ended, after %lld ms", static_cast<long long>(closing.elapsed()));
        // Far below the 60 s the check was given, with room for a loaded machine.
        QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!running(m_scripts.path()), 2000);
    }

    // Pasting the digest a signed list gave: the words describe the pasted text, not the list.
    void pastedTextReplacesTheListsWords() {
        const FileTree folder =
            folderWith({{QStringLiteral("a.iso"), kGenuine},
                        {QStringLiteral("SHA256SUMS"), publisherSigns(sha256Line(kGenuine, "a.iso"), "--clearsign")}});
        std::unique_ptr<frmMain> form = m_fx.makeForm(folder.filePath(QStringLiteral("a.iso")));
        auto* verdict = form->findChild<ElidedLabel*>(QStringLiteral("lblVerdict"));
        form->Form_Load();
        QTRY_COMPARE_WITH_TIMEOUT(verdict->text(),
                                  QStringLiteral("SHA-256 \u00b7 matches \u00b7 ") + m_user->signedBy(), 20000);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(hex(kGenuine, QCryptographicHash::Sha256)));
        form->cbPaste_Click();
        QTRY_COMPARE_WITH_TIMEOUT(verdict->text(), QStringLiteral("SHA-256 \u00b7 matches"), 5000);
    }
};

QTEST_MAIN(tst_signedattacks)
#include "tst_signedattacks.moc"

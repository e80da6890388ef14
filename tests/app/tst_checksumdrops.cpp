#include "app/CheckField.h"
#include "app/ChecksumLookup.h"
#include "app/ErrorReporter.h"
#include "app/Fonts.h"
#include "app/frmMain.h"
#include "app/rules/DropRules.h"
#include "app/widgets/DropHint.h"
#include "app/widgets/TextBox.h"
#include "checksum/OpenSslHashService.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "tests/support/FormFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

QString md5Of(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

using Files = QList<QPair<QString, QByteArray>>;

void writeFiles(const QString& folder, const Files& files) {
    for (const auto& [name, contents] : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write fixture");
    }
}

// What the window answered to a drag that entered at a point, moved there and was released.
struct DragOutcome {
    bool entered = false;
    bool takenHere = false;
    Qt::DropAction action = Qt::IgnoreAction;
    int framedAreas = 0;
    bool dropped = false;
    bool framedAfter = false;
};

} // namespace

class tst_checksumdrops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void besideTheFile_data();
    void besideTheFile();
    void digestTypedMeanwhileStays();
    void checkFieldKnowsWhereItsTextCameFrom();
    void answerDiesWithTheWindow();
    void newFileDropsOldAnswer();
    void foundDigestBelongsToItsFile();

    void drops_data();
    void drops();
    void checksumFileOnCheckField_data();
    void checksumFileOnCheckField();
    void dropSupersedesRunningDigest();
    void checksumListOnTopBand_data();
    void checksumListOnTopBand();
    void checksumListNames_data();
    void checksumListNames();

private:
    std::unique_ptr<frmMain> makeForm(const QString& commandLine = QString()) { return m_fx.makeForm(commandLine); }
    TextBox* box(const char* name) const { return m_form->findChild<TextBox*>(QLatin1String(name)); }
    ChecksumLookup* lookup(const char* name) const { return m_form->findChild<ChecksumLookup*>(QLatin1String(name)); }
    // Waits until the lookup has answered (or was never asked).
    bool settled(const char* name) const {
        ChecksumLookup* l = lookup(name);
        return QTest::qWaitFor([l] { return !l->isPending(); }, 10000);
    }
    DragOutcome drag(QMimeData* data, QPoint at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);

    QTemporaryDir m_dir;
    QString m_fileA, m_copyA, m_fileB, m_bigFile, m_folder, m_folder2;
    QByteArray m_dataA, m_dataB;

    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
};

void tst_checksumdrops::initTestCase() {
    Fonts::installSubstitutes();
    QVERIFY(m_dir.isValid());
    m_dataA = "The quick brown fox jumps over the lazy dog";
    m_dataB = "Another file, another digest.\n";
    writeFiles(
        m_dir.path(),
        {{"a.txt", m_dataA}, {"copy of a.txt", m_dataA}, {"b.bin", m_dataB}, {"big.bin", QByteArray(64 * 1024, 'x')}});
    m_fileA = m_dir.filePath("a.txt");
    m_copyA = m_dir.filePath("copy of a.txt");
    m_fileB = m_dir.filePath("b.bin");
    m_bigFile = m_dir.filePath("big.bin");
    m_folder = m_dir.filePath("folder");
    m_folder2 = m_dir.filePath("folder2");
    QVERIFY(QDir().mkdir(m_folder) && QDir().mkdir(m_folder2));
}

void tst_checksumdrops::init() {
    m_fx.reset();
    // The window's yield-now lets nothing run here: a drop's digest is driven by the counted yields.
    m_fx.yieldNow = [] {};
}

void tst_checksumdrops::cleanup() {
    m_form.reset();
}

DragOutcome tst_checksumdrops::drag(QMimeData* data, QPoint at, Qt::DropActions actions) {
    DragOutcome outcome;
    const auto* hint = m_form->findChild<DropHint*>(QStringLiteral("dropHint"));
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &enter);
    outcome.entered = enter.isAccepted();
    if (!outcome.entered)
        return outcome;
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &move);
    outcome.takenHere = move.isAccepted();
    outcome.action = move.dropAction();
    outcome.framedAreas = hint->isVisible() ? int(hint->areas().size()) : 0;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &drop);
    outcome.dropped = drop.isAccepted();
    outcome.framedAfter = hint->isVisible();
    // The drop is taken once it has returned to the source; its digests run then.
    QCoreApplication::processEvents();
    return outcome;
}

// ---- checksum files beside the first file ----

void tst_checksumdrops::besideTheFile_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("check");
    QTest::addColumn<OleColor>("colour");
    QTest::addColumn<QString>("toolTip");

    const QByteArray right = md5Of(m_dataA).toLatin1();
    const QByteArray wrong = "ffeeddccbbaa99887766554433221100";
    QTest::newRow("listed in MD5SUMS") << Files{{"MD5SUMS", wrong + "  other.txt\n" + right + "  a.txt\n"}} << QString()
                                       << QString(right) << frmMain::matchColor << "MD5 from MD5SUMS, line 2.";
    // The own checksum file ranks first, but a list beside it disagrees: the entry that differs from the
    // digest fills the field, and both are named.
    QTest::newRow("own checksum file before MD5SUMS")
        << Files{{"MD5SUMS", wrong + "  a.txt\n"}, {"a.txt.md5", "MD5 (a.txt) = " + right.toUpper() + "\r\n"}}
        << QString() << QString(wrong) << frmMain::mismatchColor
        << "MD5 from MD5SUMS, line 1.\na.txt.md5 line 1 and MD5SUMS line 1 disagree.";
    QTest::newRow("wrong digest listed") << Files{{"md5sum.txt", wrong + " *./a.txt\n"}} << QString() << QString(wrong)
                                         << frmMain::mismatchColor << "MD5 from md5sum.txt, line 1.";
    // A digest on the clipboard, with the line break it was copied with, stays in charge.
    QTest::newRow("clipboard digest wins") << Files{{"MD5SUMS", right + "  a.txt\n"}} << QString(right + "\n")
                                           << QString(right + "\n") << frmMain::matchColor << QString();
    QTest::newRow("clipboard text that is no digest")
        << Files{{"MD5SUMS", right + "  a.txt\n"}} << "checksum below" << QString(right) << frmMain::matchColor
        << "MD5 from MD5SUMS, line 1.";
    QTest::newRow("not listed") << Files{{"MD5SUMS", right + "  b.txt\n"}} << QString() << QString()
                                << frmMain::neutralColor << "MD5SUMS has no line for a.txt.";
}

void tst_checksumdrops::besideTheFile() {
    QFETCH(Files, files);
    QFETCH(QString, clipboard);
    QFETCH(QString, check);
    QFETCH(OleColor, colour);
    QFETCH(QString, toolTip);
    QTemporaryDir dir;
    writeFiles(dir.path(), files);
    writeFiles(dir.path(), {{"a.txt", m_dataA}});
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QCOMPARE(box("txtVerify")->text(), md5Of(m_dataA));
    // The lists are read even while the check field holds a digest: an entry that disagrees is named.
    QVERIFY(lookup("besideLookup")->isPending());
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(box("txtClipboard")->BackColor(), colour);
    QCOMPARE(box("txtClipboard")->toolTip(), toolTip);
}

void tst_checksumdrops::digestTypedMeanwhileStays() {
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"a.txt", m_dataA}, {"MD5SUMS", md5Of(m_dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    // The answer comes through the event loop, so it finds the digest typed before it.
    QTest::keyClicks(box("txtClipboard"), md5Of(m_dataB));
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), md5Of(m_dataB));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QStringLiteral("MD5SUMS line 1 disagrees with this digest."));
}

// The check field records where its text came from: an entry of a checksum file with its file, line,
// algorithm and the file it was found for; a change of case keeps it; the user's typing or a paste
// replaces it; Clear forgets it.
void tst_checksumdrops::checkFieldKnowsWhereItsTextCameFrom() {
    using Kind = CheckField::Source::Kind;
    QTemporaryDir dir;
    const QByteArray digest = md5Of(m_dataA).toUpper().toLatin1();
    writeFiles(dir.path(), {{"a.txt", m_dataA},
                            {"MD5SUMS", "ffeeddccbbaa99887766554433221100  other.txt\n" + digest + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));
    const auto* field = m_form->findChild<CheckField*>(QStringLiteral("checkField"));
    QVERIFY(field);
    QCOMPARE(field->sources().size(), 1);
    CheckField::Source source = field->sources().front();
    QCOMPARE(source.kind, Kind::ChecksumFile);
    QCOMPARE(source.text, QString(digest).toLower());
    QCOMPARE(source.checksumFile, QFile::encodeName(dir.filePath("MD5SUMS")));
    QCOMPARE(source.line, 2);
    QCOMPARE(source.algorithm, Algorithm::Md5);
    QCOMPARE(source.forFile, QFile::encodeName(dir.filePath("a.txt")));

    m_form->findChild<QCheckBox*>(QStringLiteral("chkUppercase"))->setChecked(true);
    QCOMPARE(box("txtClipboard")->text(), QString(digest));
    QCOMPARE(field->sources().size(), 1);
    QCOMPARE(field->sources().front().kind, Kind::ChecksumFile);

    box("txtClipboard")->clear();
    QTest::keyClicks(box("txtClipboard"), "ab");
    QCOMPARE(field->sources().size(), 1);
    QCOMPARE(field->sources().front().kind, Kind::Typed);
    QCOMPARE(field->sources().front().text, QStringLiteral("ab"));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));
    QTest::mouseClick(m_form->findChild<QWidget*>(QStringLiteral("cbPaste")), Qt::LeftButton);
    QCOMPARE(field->sources().size(), 1);
    QCOMPARE(field->sources().front().kind, Kind::Pasted);
    QCOMPARE(field->sources().front().text, QStringLiteral("pasted text"));

    QTest::mouseClick(m_form->findChild<QWidget*>(QStringLiteral("cmdClear")), Qt::LeftButton);
    QVERIFY(field->sources().isEmpty());
}

// A lookup still running when its window goes answers nobody: its watcher went with the window, and the
// work ends on the window's pool (the sanitizer build sees any touch of the window that is gone).
void tst_checksumdrops::answerDiesWithTheWindow() {
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"a.txt", m_dataA}, {"MD5SUMS", md5Of(m_dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    m_form.reset();
    QVERIFY(m_fx.background.waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void tst_checksumdrops::newFileDropsOldAnswer() {
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"a.txt", m_dataA}, {"MD5SUMS", md5Of(m_dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    // Another first file, with nothing beside it, before the answer for the first one came.
    m_form->digestFirstFile(m_fileB);
    QVERIFY(settled("besideLookup"));
    QCoreApplication::processEvents();
    QCOMPARE(box("txtClipboard")->text(), QString());
    // Clear drops a pending answer as well.
    m_form->digestFirstFile(dir.filePath("a.txt"));
    QVERIFY(lookup("besideLookup")->isPending());
    m_form->cmdClear_Click();
    QVERIFY(!lookup("besideLookup")->isPending());
}

// Downloads checked one after the other in one window, with an empty clipboard: a digest found beside a
// file goes with its file. A: its own sidecar holds only the digest; B: its MD5SUMS is right; C: nothing
// beside it; D: its MD5SUMS is wrong. Then the user's own digest stays whatever lists the next file has.
void tst_checksumdrops::foundDigestBelongsToItsFile() {
    QTemporaryDir dir;
    QHash<QString, QString> file, digest;
    for (const char* name : {"A", "B", "C", "D"}) {
        QVERIFY(QDir(dir.path()).mkdir(name));
        const QByteArray data = QByteArray("contents of ") + name;
        file[name] = dir.filePath(QStringLiteral("%1/%1.iso").arg(name));
        digest[name] = md5Of(data);
        writeFiles(dir.filePath(name), {{QStringLiteral("%1.iso").arg(name), data}});
    }
    writeFiles(dir.filePath("A"), {{"A.iso.md5", digest["A"].toUpper().toLatin1() + "\r\n"}});
    writeFiles(dir.filePath("B"),
               {{"MD5SUMS", "ffeeddccbbaa99887766554433221100  other.iso\n" + digest["B"].toLatin1() + " *B.iso\n"}});
    writeFiles(dir.filePath("D"), {{"MD5SUMS", "ffeeddccbbaa99887766554433221100  D.iso\n"}});
    QGuiApplication::clipboard()->clear();

    m_form = makeForm(file["A"]);
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), digest["A"]);
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QStringLiteral("MD5 from A.iso.md5, line 1."));

    m_form->digestFirstFile(file["B"]);
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), digest["B"]);
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QStringLiteral("MD5 from MD5SUMS, line 2."));

    m_form->digestFirstFile(file["C"]);
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), QString());
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::neutralColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QString());

    m_form->digestFirstFile(file["D"]);
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), QStringLiteral("ffeeddccbbaa99887766554433221100"));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);

    // The user's text is the user's: it stays for the next file, which its lists do not change.
    box("txtClipboard")->clear();
    QTest::keyClicks(box("txtClipboard"), digest["B"] + " ");
    m_form->digestFirstFile(file["B"]);
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), digest["B"] + " ");
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    m_form->digestFirstFile(file["D"]);
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), digest["B"] + " ");
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QStringLiteral("MD5SUMS line 1 disagrees with this digest."));
}

// ---- drops ----

void tst_checksumdrops::drops_data() {
    QTest::addColumn<QStringList>("addresses"); // local paths, or addresses with a scheme
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("framed"); // areas framed while over it; 0: refused
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("errors");

    const QPoint firstRows(300, 200), banner(300, 40), secondRows(300, 290), checkRow(300, 360), below(300, 430);
    QTest::newRow("file on the first rows")
        << QStringList{m_fileA} << QString() << firstRows << 1 << m_fileA << QString() << QString() << 0;
    QTest::newRow("file on the banner") << QStringList{m_fileA} << QString() << banner << 1 << m_fileA << QString()
                                        << QString() << 0;
    QTest::newRow("file on the second rows")
        << QStringList{m_fileB} << QString() << secondRows << 1 << QString() << m_fileB << QString() << 0;
    QTest::newRow("two files") << QStringList{m_fileA, m_copyA} << QString() << secondRows << 2 << m_fileA << m_copyA
                               << QString() << 0;
    QTest::newRow("two files on the check field")
        << QStringList{m_fileB, m_fileA} << QString() << checkRow << 2 << m_fileB << m_fileA << QString() << 0;
    QTest::newRow("folder gets Browse's error")
        << QStringList{m_folder} << QString() << firstRows << 1 << m_folder << QString() << QString() << 1;
    QTest::newRow("text on the check field") << QStringList() << "  " + md5Of(m_dataA) << checkRow << 1 << QString()
                                             << QString() << "  " + md5Of(m_dataA) << 0;
    QTest::newRow("web address") << QStringList{"https://example.org/a.iso"} << QString() << firstRows << 0 << QString()
                                 << QString() << QString() << 0;
    QTest::newRow("web address on the check field")
        << QStringList{"https://example.org/a.iso"} << "https://example.org/a.iso" << checkRow << 0 << QString()
        << QString() << QString() << 0;
    QTest::newRow("file and web address") << QStringList{m_fileA, "https://example.org/a.iso"} << QString() << firstRows
                                          << 0 << QString() << QString() << QString() << 0;
    QTest::newRow("two folders") << QStringList{m_folder, m_folder2} << QString() << firstRows << 0 << QString()
                                 << QString() << QString() << 0;
    QTest::newRow("three files") << QStringList{m_fileA, m_fileB, m_copyA} << QString() << firstRows << 0 << QString()
                                 << QString() << QString() << 0;
    QTest::newRow("folder on the check field")
        << QStringList{m_folder} << QString() << checkRow << 0 << QString() << QString() << QString() << 0;
    QTest::newRow("text on the first rows")
        << QStringList() << md5Of(m_dataA) << firstRows << 0 << QString() << QString() << QString() << 0;
    QTest::newRow("file below the check field")
        << QStringList{m_fileA} << QString() << below << 0 << QString() << QString() << QString() << 0;
    // A name that is no text in the file system's encoding, which Qt could only decode with losses: taken
    // by its bytes, as on the command line (no such file here, so its digest fails and says so).
    QTest::newRow("name decoded with losses")
        << QStringList{"file://" + m_dir.path() + "/%FF%FE.bin"} << QString() << firstRows << 1
        << QFile::decodeName(QFile::encodeName(m_dir.path()) + "/\xff\xfe.bin") << QString() << QString() << 1;
}

void tst_checksumdrops::drops() {
    QFETCH(QStringList, addresses);
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(int, framed);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, check);
    QFETCH(int, errors);
    m_form = makeForm();
    m_form->Form_Load();

    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& address : addresses)
        urls << (address.contains(QLatin1String("://")) ? QUrl::fromEncoded(address.toUtf8())
                                                        : QUrl::fromLocalFile(address));
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isEmpty())
        data->setText(text);
    const std::unique_ptr<QMimeData> owner(data);
    const DragOutcome outcome = drag(data, at);

    const bool taken = framed > 0;
    QCOMPARE(outcome.takenHere, taken);
    QCOMPARE(outcome.framedAreas, framed);
    QCOMPARE(outcome.dropped, taken);
    if (taken)
        QCOMPARE(outcome.action, Qt::CopyAction); // never a move: the source keeps its file
    QVERIFY(!outcome.framedAfter);
    QCOMPARE(box("txtMD5File")->text(), first);
    QCOMPARE(box("txtComparePath")->text(), second);
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(int(m_fx.errors.shown.size()), errors);
    const QHash<QString, QString> digests{
        {m_fileA, md5Of(m_dataA)}, {m_copyA, md5Of(m_dataA)}, {m_fileB, md5Of(m_dataB)}};
    QCOMPARE(box("txtVerify")->text(), digests.value(first));
    QCOMPARE(box("txtCompareFile")->text(), digests.value(second));
    if (!first.isEmpty() && !second.isEmpty())
        QCOMPARE(box("txtCompareFile")->BackColor(),
                 digests.value(first) == digests.value(second) ? frmMain::matchColor : frmMain::mismatchColor);
    if (!check.isEmpty())
        QCOMPARE(box("txtClipboard")->toolTip(), QString());
}

void tst_checksumdrops::checksumFileOnCheckField_data() {
    QTest::addColumn<bool>("firstFile");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("toolTip");

    const QByteArray right = md5Of(m_dataA).toLatin1();
    QTest::newRow("entry") << true << "MD5 (b.bin) = " + md5Of(m_dataB).toLatin1() + "\nMD5 (a.txt) = " + right
                           << QString(right) << "MD5 from sums.md5, line 2.";
    QTest::newRow("no entry") << true << "MD5 (b.bin) = " + right << "typed"
                              << "sums.md5 has no line for a.txt.";
    // A list is read whole however long.
    QTest::newRow("over 1 MiB") << true << QByteArray(1 << 20, '\n') + right + "  a.txt\n"
                                << QString(right) << "MD5 from sums.md5, line 1048577.";
    QTest::newRow("no first file") << false << right + "  a.txt\n"
                                   << "typed"
                                   << "No first file to look up in sums.md5.";
}

void tst_checksumdrops::checksumFileOnCheckField() {
    QFETCH(bool, firstFile);
    QFETCH(QByteArray, contents);
    QFETCH(QString, check);
    QFETCH(QString, toolTip);
    writeFiles(m_dir.path(), {{"sums.md5", contents}});
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    m_form = makeForm(firstFile ? m_fileA : QString());
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));

    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_dir.filePath("sums.md5"))});
    const std::unique_ptr<QMimeData> owner(data);
    const DragOutcome outcome = drag(data, QPoint(300, 360));
    QVERIFY(outcome.dropped);
    QVERIFY(settled("droppedLookup"));
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(box("txtClipboard")->toolTip(), toolTip);
    if (firstFile)
        QCOMPARE(box("txtClipboard")->BackColor(),
                 check == md5Of(m_dataA) ? frmMain::matchColor : frmMain::mismatchColor);
    // The tool tip speaks of this text only.
    QTest::keyClick(box("txtClipboard"), Qt::Key_Backspace);
    QCOMPARE(box("txtClipboard")->toolTip(), QString());
}

void tst_checksumdrops::dropSupersedesRunningDigest() {
    m_form = makeForm();
    m_form->Form_Load();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_fileA)});
    const std::unique_ptr<QMimeData> owner(data);
    bool dropped = false;
    m_fx.onYield = [&](int yields) {
        if (yields == 10 && !dropped) {
            dropped = true;
            QVERIFY(drag(data, QPoint(300, 200)).dropped);
        }
    };
    m_form->digestFirstFile(m_bigFile);
    QVERIFY(dropped);
    QCOMPARE(box("txtMD5File")->text(), m_fileA);
    QCOMPARE(box("txtVerify")->text(), md5Of(m_dataA));
    QCOMPARE(int(m_fx.errors.shown.size()), 0);
}

// A checksum list dropped above the first file's row asks for its window, with a hint that says so; the
// same list lower down, or another file up there, is the first file as before.
void tst_checksumdrops::checksumListOnTopBand_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("checked");
    const QPoint banner(300, 40), bannerEdge(20, 170), firstRows(300, 200);
    QTest::newRow("list on the banner") << "MD5SUMS" << banner << true;
    QTest::newRow("list just above the first row") << "release.sha256" << bannerEdge << true;
    QTest::newRow("list on the first rows") << "MD5SUMS" << firstRows << false;
    QTest::newRow("other file on the banner") << "notes.txt" << banner << false;
}

void tst_checksumdrops::checksumListOnTopBand() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(bool, checked);
    const QString list = m_dir.filePath(name);
    const QByteArray content = md5Of(m_dataA).toLatin1() + "  a.txt\n";
    writeFiles(m_dir.path(), {{name, content}});
    m_form = makeForm();
    m_form->Form_Load();
    QSignalSpy requested(m_form.get(), &frmMain::listCheckRequested);
    auto* hint = m_form->findChild<DropHint*>(QStringLiteral("dropHint"));
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(list)});
    const std::unique_ptr<QMimeData> owner(data);

    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(hint->caption(), checked ? QStringLiteral("Check every file listed") : QString());
    QCOMPARE(hint->areas().size(), 1);
    // The band's frame lies above the first file's row.
    const int firstRowTop = box("txtMD5File")->mapTo(m_form.get(), QPoint(0, 0)).y();
    QCOMPARE(hint->areas().front().bottom() < firstRowTop, checked);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::processEvents();

    QCOMPARE(requested.count(), checked ? 1 : 0);
    if (checked) {
        QCOMPARE(requested.front().front().toString(), list);
        QCOMPARE(box("txtMD5File")->text(), QString());
    } else {
        QCOMPARE(box("txtMD5File")->text(), list);
        QCOMPARE(box("txtVerify")->text(), md5Of(content));
    }
}

void tst_checksumdrops::checksumListNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("list");
    for (const char* name : {"MD5SUMS", "SHA256SUMS", "a.iso.md5", "a.MD5", "x.md5sum", "x.sha1", "x.sha256",
                             "x.SHA512", "Fedora-CHECKSUM"})
        QTest::newRow(name) << name << true;
    for (const char* name : {"sums", "md5", "a.md5.txt", "x.sha384", "notes.txt", "checksum", "SUMS.txt"})
        QTest::newRow(name) << name << false;
}

void tst_checksumdrops::checksumListNames() {
    QFETCH(QString, name);
    QFETCH(bool, list);
    QCOMPARE(DropRules::isChecksumListName(name.toStdString()), list);
}

QTEST_MAIN(tst_checksumdrops)
#include "tst_checksumdrops.moc"

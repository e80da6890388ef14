#include "app/lookups/ChecksumLookup.h"
#include "app/mainwindow/CheckField.h"
#include "app/mainwindow/frmMain.h"
#include "app/rules/DropRules.h"
#include "app/support/ErrorReporter.h"
#include "app/support/Fonts.h"
#include "app/widgets/DropHint.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/OpenSslHashService.h"
#include "platform/ClipboardReader.h"
#include "platform/OpenFileDialog.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "tests/support/FormFixture.h"
#include "tests/support/SampleFiles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>

namespace {

using Files = FileTree::Files;

// A test file's path, as the file system names it.
std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Drag data as another program's drag arrives: the address list is the bytes the source wrote.
// (QMimeData's own setData reads an address list as text at once.)
class SentMimeData final : public QMimeData {
public:
    QByteArray addressList;

    bool hasFormat(const QString& type) const override { return formats().contains(type); }
    QStringList formats() const override {
        QStringList types = QMimeData::formats();
        if (!addressList.isEmpty())
            types << QStringLiteral("text/uri-list");
        return types;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (type == QLatin1String("text/uri-list") && !addressList.isEmpty())
            return addressList;
        return QMimeData::retrieveData(type, preferred);
    }
};

// What the window answered to a drag that entered at a point, moved there and was released.
struct DragOutcome {
    bool entered = false;
    bool takenHere = false;
    Qt::DropAction action = Qt::IgnoreAction;
    int framedAreas = 0;
    QString said;        // what the hint said while the drag was there: what the drop does, or why it is refused
    QString describedAs; // the hint's words as assistive tools read them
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
    void moveOnlyDrag();
    void refusedDropLeavesCheckFieldAlone();
    void checksumFileOnCheckField_data();
    void checksumFileOnCheckField();
    void checksumFileNamedByBytes();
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

    SampleFiles m_files{QStringLiteral("a.txt")};
    QString m_copyA, m_folder, m_folder2, m_hashName;
    // A name that is no valid UTF-8, and beside it the name a lossy decode of it gives (U+FFFD twice).
    QByteArray m_noText, m_lookalike;

    FormFixture m_fx;
    std::unique_ptr<frmMain> m_form;
};

void tst_checksumdrops::initTestCase() {
    Fonts::installSubstitutes();
    FileTree& folder = m_files.folder;
    m_copyA = folder.write("copy of a.txt", m_files.dataA);
    m_hashName = folder.write("take #2?.bin", m_files.dataB);
    m_folder = folder.makeFolder("folder");
    m_folder2 = folder.makeFolder("folder2");
    m_noText = folder.writeNamedByBytes("\xff\xfe.bin", "the file named by bytes");
    m_lookalike = folder.writeNamedByBytes("\xef\xbf\xbd\xef\xbf\xbd.bin", "the lookalike");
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
    outcome.said = hint->isVisible() ? hint->caption() : QString();
    outcome.describedAs = hint->accessibleDescription();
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

    const QByteArray right = md5Of(m_files.dataA).toLatin1();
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
    // A line in another algorithm than the list's name gives is set aside: the list gives nothing for the file,
    // and says why, although its other lines are fine.
    QTest::newRow("the file's line in MD5SUMS is a SHA-256")
        << Files{{"MD5SUMS", wrong + "  other.txt\n" +
                                 QCryptographicHash::hash(m_files.dataA, QCryptographicHash::Sha256).toHex() +
                                 "  a.txt\n"}}
        << QString() << QString() << frmMain::neutralColor
        << "MD5SUMS was not used: its name says MD5, its digests are SHA-256.";
    // A page saved as the file's sidecar, its digest somewhere in it, gives no digest.
    QTest::newRow("an HTML page as the own sidecar")
        << Files{{"a.txt.md5", "<html>\n<body>\n<p>\n" + right + "\n</p>\n</body>\n</html>\n"}} << QString()
        << QString() << frmMain::neutralColor << "a.txt.md5: no properly formatted checksum lines found";
}

void tst_checksumdrops::besideTheFile() {
    QFETCH(Files, files);
    QFETCH(QString, clipboard);
    QFETCH(QString, check);
    QFETCH(OleColor, colour);
    QFETCH(QString, toolTip);
    FileTree dir(files);
    dir.write("a.txt", m_files.dataA);
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
    // The lists are read even while the check field holds a digest: an entry that disagrees is named.
    QVERIFY(lookup("besideLookup")->isPending());
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(box("txtClipboard")->BackColor(), colour);
    QCOMPARE(box("txtClipboard")->toolTip(), toolTip);
}

void tst_checksumdrops::digestTypedMeanwhileStays() {
    FileTree dir({{"a.txt", m_files.dataA}, {"MD5SUMS", md5Of(m_files.dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    // The answer comes through the event loop, so it finds the digest typed before it.
    QTest::keyClicks(box("txtClipboard"), md5Of(m_files.dataB));
    QVERIFY(settled("besideLookup"));
    QCOMPARE(box("txtClipboard")->text(), md5Of(m_files.dataB));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::mismatchColor);
    QCOMPARE(box("txtClipboard")->toolTip(), QStringLiteral("MD5SUMS line 1 disagrees with this digest."));
}

// The check field records where its text came from: an entry of a checksum file with its file, line,
// algorithm and the file it was found for; a change of case keeps it; the user's typing or a paste
// replaces it; Clear forgets it.
void tst_checksumdrops::checkFieldKnowsWhereItsTextCameFrom() {
    using Kind = CheckField::Source::Kind;
    const QByteArray digest = md5Of(m_files.dataA).toUpper().toLatin1();
    FileTree dir({{"a.txt", m_files.dataA},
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
    QCOMPARE(source.checksumFile, pathOf(dir.filePath("MD5SUMS")));
    QCOMPARE(source.line, 2);
    QCOMPARE(source.algorithm, Algorithm::Md5);
    QCOMPARE(source.forFile, pathOf(dir.filePath("a.txt")));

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
    FileTree dir({{"a.txt", m_files.dataA}, {"MD5SUMS", md5Of(m_files.dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    m_form.reset();
    QVERIFY(m_fx.background.waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void tst_checksumdrops::newFileDropsOldAnswer() {
    FileTree dir({{"a.txt", m_files.dataA}, {"MD5SUMS", md5Of(m_files.dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(lookup("besideLookup")->isPending());
    // Another first file, with nothing beside it, before the answer for the first one came.
    m_form->digestFirstFile(m_files.fileB);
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
    FileTree dir;
    QHash<QString, QString> file, digest;
    for (const char* name : {"A", "B", "C", "D"}) {
        const QByteArray data = QByteArray("contents of ") + name;
        file[name] = dir.write(QStringLiteral("%1/%1.iso").arg(name), data);
        digest[name] = md5Of(data);
    }
    dir.write("A/A.iso.md5", digest["A"].toUpper().toLatin1() + "\r\n");
    dir.write("B/MD5SUMS", "ffeeddccbbaa99887766554433221100  other.iso\n" + digest["B"].toLatin1() + " *B.iso\n");
    dir.write("D/MD5SUMS", "ffeeddccbbaa99887766554433221100  D.iso\n");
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
    // Local paths (the file system's bytes), or addresses written as a source writes them.
    QTest::addColumn<QByteArrayList>("addresses");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("framed");       // areas framed while over it; 0: refused
    QTest::addColumn<QString>("said");     // what the hint says there; for a refusal, why
    QTest::addColumn<QByteArray>("first"); // the file system's bytes of the file digested
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("errors");

    const QPoint firstRows(300, 200), banner(300, 40), secondRows(300, 290), checkRow(300, 360), below(300, 430);
    const QByteArray a = QFile::encodeName(m_files.fileA), copyA = QFile::encodeName(m_copyA),
                     b = QFile::encodeName(m_files.fileB);
    const QByteArray web = "https://example.org/a.iso";
    const QString notHere = QStringLiteral("Not a file on this computer: save it first");
    const QString folder = QStringLiteral("A folder has no digest: drop a file");
    const QByteArray folderPath = QFile::encodeName(m_folder);
    QTest::newRow("file on the first rows")
        << QByteArrayList{a} << QString() << firstRows << 1 << QString() << a << QByteArray() << QString() << 0;
    QTest::newRow("file on the banner") << QByteArrayList{a} << QString() << banner << 1 << QString() << a
                                        << QByteArray() << QString() << 0;
    QTest::newRow("file on the second rows")
        << QByteArrayList{b} << QString() << secondRows << 1 << QString() << QByteArray() << b << QString() << 0;
    QTest::newRow("two files") << QByteArrayList{a, copyA} << QString() << secondRows << 2 << QString() << a << copyA
                               << QString() << 0;
    QTest::newRow("two files on the check field")
        << QByteArrayList{b, a} << QString() << checkRow << 0
        << "One checksum file here; two files go on the rows above" << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("folder on the first rows") << QByteArrayList{folderPath} << QString() << firstRows << 0 << folder
                                              << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("text on the check field")
        << QByteArrayList() << "  " + md5Of(m_files.dataA) << checkRow << 1 << QString() << QByteArray() << QByteArray()
        << "  " + md5Of(m_files.dataA) << 0;
    QTest::newRow("web address") << QByteArrayList{web} << QString() << firstRows << 0 << notHere << QByteArray()
                                 << QByteArray() << QString() << 0;
    QTest::newRow("web address on the check field") << QByteArrayList{web} << QString(web) << checkRow << 0 << notHere
                                                    << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("web address on the banner")
        << QByteArrayList{web} << QString() << banner << 0 << notHere << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("file and web address") << QByteArrayList{a, web} << QString() << firstRows << 0 << notHere
                                          << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("file on another machine")
        << QByteArrayList{"file://elsewhere.example.org" + a} << QString() << firstRows << 0 << notHere << QByteArray()
        << QByteArray() << QString() << 0;
    QTest::newRow("file on localhost") << QByteArrayList{"file://localhost" + a} << QString() << firstRows << 1
                                       << QString() << a << QByteArray() << QString() << 0;
    QTest::newRow("two folders") << QByteArrayList{folderPath, QFile::encodeName(m_folder2)} << QString() << firstRows
                                 << 0 << folder << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("file and folder") << QByteArrayList{a, folderPath} << QString() << secondRows << 0 << folder
                                     << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("three files") << QByteArrayList{a, b, copyA} << QString() << firstRows << 0
                                 << "Drop one file, or two to compare them" << QByteArray() << QByteArray() << QString()
                                 << 0;
    QTest::newRow("folder on the check field") << QByteArrayList{folderPath} << QString() << checkRow << 0 << folder
                                               << QByteArray() << QByteArray() << QString() << 0;
    QTest::newRow("text on the first rows")
        << QByteArrayList() << md5Of(m_files.dataA) << firstRows << 0 << "Text goes on the check field" << QByteArray()
        << QByteArray() << QString() << 0;
    QTest::newRow("text below the check field")
        << QByteArrayList() << md5Of(m_files.dataA) << below << 0 << "Text goes on the check field" << QByteArray()
        << QByteArray() << QString() << 0;
    QTest::newRow("neither files nor text")
        << QByteArrayList() << QString() << checkRow << 0 << "Only files and text can be dropped here" << QByteArray()
        << QByteArray() << QString() << 0;
    QTest::newRow("file below the check field")
        << QByteArrayList{a} << QString() << below << 0 << "Drop files on the rows above" << QByteArray()
        << QByteArray() << QString() << 0;
    // A name that is no valid UTF-8: its address's escapes are its bytes, digested as they are, although a
    // file named with what a lossy decode of it gives lies beside it.
    const QByteArray noText = "file://" + QFile::encodeName(m_files.folder.path()) + "/%FF%FE.bin";
    const QByteArray lookalike = "file://" + QFile::encodeName(m_files.folder.path()) + "/%EF%BF%BD%EF%BF%BD.bin";
    QTest::newRow("name that is no text, first") << QByteArrayList{noText} << QString() << firstRows << 1 << QString()
                                                 << m_noText << QByteArray() << QString() << 0;
    QTest::newRow("name that is no text, second") << QByteArrayList{noText} << QString() << secondRows << 1 << QString()
                                                  << QByteArray() << m_noText << QString() << 0;
    QTest::newRow("the lookalike's own name") << QByteArrayList{lookalike} << QString() << firstRows << 1 << QString()
                                              << m_lookalike << QByteArray() << QString() << 0;
    QTest::newRow("both, no text and lookalike") << QByteArrayList{noText, lookalike} << QString() << secondRows << 2
                                                 << QString() << m_noText << m_lookalike << QString() << 0;
    // A careless source writes the bytes unescaped, and a '#' or '?' of a name as it is.
    QTest::newRow("unescaped bytes") << QByteArrayList{"file://" + m_noText} << QString() << firstRows << 1 << QString()
                                     << m_noText << QByteArray() << QString() << 0;
    QTest::newRow("unescaped '#' and '?'")
        << QByteArrayList{"file://" + QFile::encodeName(m_hashName)} << QString() << firstRows << 1 << QString()
        << QFile::encodeName(m_hashName) << QByteArray() << QString() << 0;
}

void tst_checksumdrops::drops() {
    QFETCH(QByteArrayList, addresses);
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(int, framed);
    QFETCH(QString, said);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, check);
    QFETCH(int, errors);
    m_form = makeForm();
    m_form->Form_Load();

    auto* data = new SentMimeData;
    for (const QByteArray& address : addresses)
        data->addressList += (address.startsWith('/') ? "file://" + address.toPercentEncoding("/") : address) + "\r\n";
    if (!text.isEmpty())
        data->setText(text);
    if (addresses.isEmpty() && text.isEmpty())
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    const std::unique_ptr<QMimeData> owner(data);
    const DragOutcome outcome = drag(data, at);

    const bool taken = framed > 0;
    QVERIFY(outcome.entered); // taken in wherever it enters, so that each place can say why it refuses it
    QCOMPARE(outcome.takenHere, taken);
    QCOMPARE(outcome.framedAreas, framed);
    QCOMPARE(outcome.said, said);
    QCOMPARE(outcome.describedAs, said);
    QCOMPARE(outcome.dropped, taken);
    if (taken)
        QCOMPARE(outcome.action, Qt::CopyAction); // never a move: the source keeps its file
    QVERIFY(!outcome.framedAfter);
    const auto* field = m_form->findChild<CheckField*>(QStringLiteral("checkField"));
    QCOMPARE(field->firstFile(), std::filesystem::path(first.toStdString()));
    QCOMPARE(box("txtMD5File")->text(), QFile::decodeName(first));
    QCOMPARE(box("txtComparePath")->text(), QFile::decodeName(second));
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(int(m_fx.errors.shown.size()), errors);
    const QHash<QByteArray, QString> digests{{QFile::encodeName(m_files.fileA), md5Of(m_files.dataA)},
                                             {QFile::encodeName(m_copyA), md5Of(m_files.dataA)},
                                             {QFile::encodeName(m_files.fileB), md5Of(m_files.dataB)},
                                             {m_noText, md5Of("the file named by bytes")},
                                             {m_lookalike, md5Of("the lookalike")},
                                             {QFile::encodeName(m_hashName), md5Of(m_files.dataB)}};
    QCOMPARE(box("txtVerify")->text(), digests.value(first));
    QCOMPARE(box("txtCompareFile")->text(), digests.value(second));
    if (!first.isEmpty() && !second.isEmpty())
        QCOMPARE(box("txtCompareFile")->BackColor(),
                 digests.value(first) == digests.value(second) ? frmMain::matchColor : frmMain::mismatchColor);
    if (!check.isEmpty())
        QCOMPARE(box("txtClipboard")->toolTip(), QString());
}

// A drop the check field refuses leaves it as it was: its text, colour and the tool tip that says where
// the text came from.
void tst_checksumdrops::refusedDropLeavesCheckFieldAlone() {
    FileTree dir({{"a.txt", m_files.dataA}, {"MD5SUMS", md5Of(m_files.dataA).toLatin1() + "  a.txt\n"}});
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));
    const QString text = box("txtClipboard")->text();
    const QString toolTip = box("txtClipboard")->toolTip();
    QCOMPARE(text, md5Of(m_files.dataA));
    QVERIFY(!toolTip.isEmpty());
    const QList<QList<QUrl>> refused{{QUrl::fromLocalFile(m_files.fileB), QUrl::fromLocalFile(m_files.fileA)},
                                     {QUrl::fromLocalFile(m_folder)},
                                     {QUrl(QStringLiteral("https://example.org/MD5SUMS"))}};
    for (const QList<QUrl>& urls : refused) {
        auto* data = new QMimeData;
        data->setUrls(urls);
        const std::unique_ptr<QMimeData> owner(data);
        const DragOutcome outcome = drag(data, QPoint(300, 360));
        QVERIFY(!outcome.dropped);
        QVERIFY(!outcome.said.isEmpty());
        QVERIFY(settled("droppedLookup"));
        QCOMPARE(box("txtClipboard")->text(), text);
        QCOMPARE(box("txtClipboard")->toolTip(), toolTip);
        QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
    }
}

// A drag offered only as a move is never taken: the source would delete its file. Each place says so.
void tst_checksumdrops::moveOnlyDrag() {
    m_form = makeForm();
    m_form->Form_Load();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_files.fileA)});
    const std::unique_ptr<QMimeData> owner(data);
    const DragOutcome outcome = drag(data, QPoint(300, 200), Qt::MoveAction);
    QVERIFY(outcome.entered);
    QVERIFY(!outcome.takenHere);
    QVERIFY(!outcome.dropped);
    QCOMPARE(outcome.said, QStringLiteral("Files are copied here, and this one can only be moved"));
    QCOMPARE(box("txtMD5File")->text(), QString());
}

void tst_checksumdrops::checksumFileOnCheckField_data() {
    QTest::addColumn<bool>("firstFile");
    QTest::addColumn<QString>("name");     // the dropped file's
    QTest::addColumn<bool>("otherFolder"); // it lies in another folder than the first file
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("afterTyping"); // the tool tip once the user edits the field

    const QByteArray right = md5Of(m_files.dataA).toLatin1();
    const QString sums = QStringLiteral("sums.md5");
    QTest::newRow("entry") << true << sums << false
                           << "MD5 (b.bin) = " + md5Of(m_files.dataB).toLatin1() + "\nMD5 (a.txt) = " + right
                           << QString(right) << "MD5 from sums.md5, line 2." << QString();
    // The list lies beside the file too: what it says of the file stays while the file is the first.
    QTest::newRow("no entry") << true << sums << false << "MD5 (b.bin) = " + right << "typed"
                              << "sums.md5 has no line for a.txt."
                              << "sums.md5 has no line for a.txt.";
    // A list is read whole however long.
    QTest::newRow("over 1 MiB") << true << sums << false << QByteArray(1 << 20, '\n') + right + "  a.txt\n"
                                << QString(right) << "MD5 from sums.md5, line 1048577." << QString();
    // Refused while it is dragged, with the reason in the drop hint; the tool tip stays as it was.
    QTest::newRow("no first file") << false << sums << false << right + "  a.txt\n"
                                   << "typed" << QString() << QString();
    // The user dropped that list on this file's check: its entries name the file by their last component,
    // wherever the list lies.
    QTest::newRow("a list from another folder")
        << true << QStringLiteral("MD5SUMS") << true
        << md5Of(m_files.dataB).toLatin1() + "  b.bin\n" + right + "  release/a.txt\n"
        << QString(right) << "MD5 from MD5SUMS, line 2." << QString();
    // A file that holds a digest alone, as a web page's copy does, is taken as a paste is.
    QTest::newRow("a digest alone") << true << QStringLiteral("digest.web") << true << "\n  " + right + "\n"
                                    << QString(right) << QString() << QString();
    // A file that holds no digest leaves the field as it was, and says so.
    QTest::newRow("no digest") << true << QStringLiteral("notes.txt") << true
                               << QByteArray("Release notes\nNothing to check here.\n") << "typed"
                               << "notes.txt holds no digest." << QString();
}

void tst_checksumdrops::checksumFileOnCheckField() {
    QFETCH(bool, firstFile);
    QFETCH(QString, name);
    QFETCH(bool, otherFolder);
    QFETCH(QByteArray, contents);
    QFETCH(QString, check);
    QFETCH(QString, toolTip);
    QFETCH(QString, afterTyping);
    FileTree elsewhere;
    // Nothing beside the file but what the row puts there: an earlier row's list would count too.
    QFile::remove(m_files.folder.filePath(QStringLiteral("sums.md5")));
    const QString dropped = otherFolder ? elsewhere.write(name, contents) : m_files.folder.write(name, contents);
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    m_form = makeForm(firstFile ? m_files.fileA : QString());
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));
    // Start-up leaves text that is no digest on the clipboard; the user pastes it.
    m_form->cbPaste_Click();

    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(dropped)});
    const std::unique_ptr<QMimeData> owner(data);
    const DragOutcome outcome = drag(data, QPoint(300, 360));
    QCOMPARE(outcome.dropped, firstFile);
    QCOMPARE(outcome.said, firstFile ? QString() : QStringLiteral("No first file to look up in sums.md5 yet"));
    QVERIFY(settled("droppedLookup"));
    QCOMPARE(box("txtClipboard")->text(), check);
    QCOMPARE(box("txtClipboard")->toolTip(), toolTip);
    if (firstFile)
        QCOMPARE(box("txtClipboard")->BackColor(),
                 check == md5Of(m_files.dataA) ? frmMain::matchColor : frmMain::mismatchColor);
    // The tool tip speaks of this text, and of the lists read for the file.
    QTest::keyClick(box("txtClipboard"), Qt::Key_Backspace);
    QCOMPARE(box("txtClipboard")->toolTip(), afterTyping);
}

// A checksum file whose name is no valid UTF-8 is read by its own bytes, although a list named with what
// a lossy decode of it gives, which disagrees, lies beside it.
void tst_checksumdrops::checksumFileNamedByBytes() {
    FileTree dir({{"a.txt", m_files.dataA}});
    const QByteArray folder = QFile::encodeName(dir.path());
    // Both lie beside a.txt, and every list beside the file counts: the one a lossy decode names gives a line
    // for another file, so that only a read of the dropped list's own bytes puts a.txt's digest in the field.
    dir.writeNamedByBytes("\xff\xfe.md5", md5Of(m_files.dataA).toLatin1() + "  a.txt\n");
    dir.writeNamedByBytes("\xef\xbf\xbd\xef\xbf\xbd.md5", md5Of(m_files.dataB).toLatin1() + "  b.txt\n");
    // Started on a.txt with a digest on the clipboard, so the lists beside it do not fill the field.
    QGuiApplication::clipboard()->setText(md5Of("neither"));
    m_form = makeForm(dir.filePath("a.txt"));
    m_form->Form_Load();
    QVERIFY(settled("besideLookup"));

    auto* data = new SentMimeData;
    data->addressList = "file://" + folder + "/%FF%FE.md5\r\n";
    const std::unique_ptr<QMimeData> owner(data);
    QVERIFY(drag(data, QPoint(300, 360)).dropped);
    QVERIFY(settled("droppedLookup"));
    QCOMPARE(box("txtClipboard")->text(), md5Of(m_files.dataA));
    QCOMPARE(box("txtClipboard")->BackColor(), frmMain::matchColor);
}

void tst_checksumdrops::dropSupersedesRunningDigest() {
    m_form = makeForm();
    m_form->Form_Load();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_files.fileA)});
    const std::unique_ptr<QMimeData> owner(data);
    bool dropped = false;
    m_fx.onYield = [&](int yields) {
        if (yields == 10 && !dropped) {
            dropped = true;
            QVERIFY(drag(data, QPoint(300, 200)).dropped);
        }
    };
    m_form->digestFirstFile(m_files.bigFile);
    QVERIFY(dropped);
    QCOMPARE(box("txtMD5File")->text(), m_files.fileA);
    QCOMPARE(box("txtVerify")->text(), md5Of(m_files.dataA));
    QCOMPARE(int(m_fx.errors.shown.size()), 0);
}

// A checksum list dropped above the first file's row asks for its window, with a hint that says so; the
// same list lower down, or another file up there, is the first file as before.
void tst_checksumdrops::checksumListOnTopBand_data() {
    QTest::addColumn<QByteArray>("name"); // the file system's bytes
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("checked");
    const QPoint banner(300, 40), bannerEdge(20, 170), firstRows(300, 200);
    QTest::newRow("list on the banner") << QByteArray("MD5SUMS") << banner << true;
    QTest::newRow("list just above the first row") << QByteArray("release.sha256") << bannerEdge << true;
    QTest::newRow("list on the first rows") << QByteArray("MD5SUMS") << firstRows << false;
    QTest::newRow("other file on the banner") << QByteArray("notes.txt") << banner << false;
    QTest::newRow("list named by bytes that are no text") << QByteArray("\xff\xfe.md5") << banner << true;
    QTest::newRow("sidecar of another algorithm on the banner") << QByteArray("a.txt.sha384") << banner << true;
}

void tst_checksumdrops::checksumListOnTopBand() {
    QFETCH(QByteArray, name);
    QFETCH(QPoint, at);
    QFETCH(bool, checked);
    const QByteArray content = md5Of(m_files.dataA).toLatin1() + "  a.txt\n";
    FileTree dir;
    const QByteArray list = dir.writeNamedByBytes(name, content);
    m_form = makeForm();
    m_form->Form_Load();
    QSignalSpy requested(m_form.get(), &frmMain::listCheckRequested);
    auto* hint = m_form->findChild<DropHint*>(QStringLiteral("dropHint"));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file://" + list.toPercentEncoding("/") + "\r\n");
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
        QCOMPARE(requested.front().front().value<std::filesystem::path>(), std::filesystem::path(list.toStdString()));
        QCOMPARE(box("txtMD5File")->text(), QString());
    } else {
        QCOMPARE(box("txtMD5File")->text(), QFile::decodeName(list));
        QCOMPARE(box("txtVerify")->text(), md5Of(content));
    }
}

void tst_checksumdrops::checksumListNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("list");
    const std::pair<const char*, bool> rows[] = {
        {"MD5SUMS", true},
        {"SHA256SUMS", true},
        {"a.iso.md5", true},
        {"a.MD5", true},
        {"x.md5sum", true},
        {"x.sha1", true},
        {"x.sha256", true},
        {"x.SHA512", true},
        {"Fedora-CHECKSUM", true},
        {"sums", false},
        {"md5", false},
        {"a.md5.txt", false},
        {"x.sha384", true}, // every algorithm in the table, as beside a file
        {"notes.txt", false},
        {"checksum", true}, // a name ending in "checksum", in any case
        {"SUMS.txt", false},
        // Names a list has beside a file; not every one of them ("checksum.c"), nor those of no algorithm in the
        // table, nor a signature.
        {"sha256sum.txt", true},
        {"B2SUMS", false},
        {"checksum.c", false},
        {"tool_checksums.txt", true},
        {"MD5SUMS.sig", false}};
    for (const auto& [name, list] : rows)
        QTest::newRow(name) << name << list;
}

void tst_checksumdrops::checksumListNames() {
    QFETCH(QString, name);
    QFETCH(bool, list);
    QCOMPARE(DropRules::isChecksumListName(name.toStdString()), list);
}

QTEST_MAIN(tst_checksumdrops)
#include "tst_checksumdrops.moc"

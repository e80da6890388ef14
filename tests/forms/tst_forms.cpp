/*
 * Checks the two halves of the forms runtime. The bag tests write properties, turn them into text
 * or read them from record files in a temporary folder, and compare what comes back, including the
 * error and the logged warning for bad input. The resizer tests build a window at its design size
 * of 764 by 461, attach a ProportionalResizer, show the window and then resize it. Widgets are
 * placed before the resizer is attached, and expected places and font sizes follow from the ratio
 * of the new size to the design size.
 */
#include "forms/PropertyBag.h"
#include "forms/ProportionalResizer.h"
#include "tests/support/FileTree.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// The forms runtime: the property bag and the proportional resizer.
class tst_forms final : public QObject {
    Q_OBJECT
private slots:
    void bagNamesIgnoreCase();
    void bagWriteOmitsDefault();
    void bagTextRoundTrip_data();
    void bagTextRoundTrip();
    void bagRejectsMalformedLine();
    void bagWarnsOfUnreadableRecord();
    void bagReadsPictureRelativeToRecord();
    void resizerScalesOnlyWhenSizeChanges();
    void resizerScalesFontsByTheSmallerRatio_data();
    void resizerScalesFontsByTheSmallerRatio();
};

void tst_forms::bagNamesIgnoreCase() {
    PropertyBag bag;
    bag.WriteProperty("Caption", "&Browse");
    QCOMPARE(bag.ReadProperty("caption", "x").toString(), QString("&Browse"));
    QCOMPARE(bag.ReadProperty("CAPTION").toString(), QString("&Browse"));
    // Enabled was never written, so the given default comes back.
    QCOMPARE(bag.ReadProperty("Enabled", false).toBool(), false);
    bag.WriteProperty("CAPTION", "E&xit");
    // Writing under another spelling replaces the value but keeps the name as first written, so
    // there is still one entry.
    QCOMPARE(bag.names(), QStringList{"Caption"});
    QCOMPARE(bag.ReadProperty("Caption").toString(), QString("E&xit"));
}

void tst_forms::bagWriteOmitsDefault() {
    PropertyBag bag;
    // The third argument is the default. A value equal to it is not stored, and reading relies on
    // the caller passing the same default again.
    bag.WriteProperty("TooltipTwitter", "Share on twitter.", "Share on twitter.");
    QVERIFY(!bag.contains("TooltipTwitter"));
    bag.WriteProperty("TooltipTwitter", "Tweet it", "Share on twitter.");
    QVERIFY(bag.contains("tooltiptwitter"));
    // Writing the default again removes the earlier value, so reading gives the default.
    bag.WriteProperty("TooltipTwitter", "Share on twitter.", "Share on twitter.");
    QVERIFY(!bag.contains("TooltipTwitter"));
    // Without a default every value is stored, also zero and false.
    bag.WriteProperty("PictureOffset", 0);
    bag.WriteProperty("Enabled", false);
    // names() follows the order of writing, not the alphabet.
    QCOMPARE(bag.names(), (QStringList{"PictureOffset", "Enabled"}));
}

void tst_forms::bagTextRoundTrip_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QString("C&ompare"));
    // The quotes and the equals sign also have a meaning in the text format, so they must survive
    // being written inside a value.
    QTest::newRow("text with quotes") << QVariant(QString("say \"hi\" = ok"));
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("int") << QVariant(65280);
    QTest::newRow("negative") << QVariant(-5);
    // This is 2147483663, above the largest 32-bit int, so it has to be kept as a 64-bit number.
    QTest::newRow("system colour") << QVariant(qlonglong(0x8000000F));
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("double") << QVariant(9.75);
    QFont font("Arial");
    font.setPointSizeF(9.75);
    font.setUnderline(true);
    QTest::newRow("font") << QVariant(font);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    // One odd pixel off the diagonal reveals swapped rows and columns, which an evenly filled
    // picture would hide.
    image.setPixel(3, 4, qRgb(0, 0, 128));
    QTest::newRow("picture") << QVariant(image);
    QTest::newRow("empty picture") << QVariant(QImage());
}

void tst_forms::bagTextRoundTrip() {
    QFETCH(QVariant, value);
    PropertyBag bag;
    bag.WriteProperty("v", value);
    QString error;
    const PropertyBag back = PropertyBag::fromText(bag.toText(), QString(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Written as "v" and read as "V", so names must ignore case after the round trip too.
    const QVariant got = back.ReadProperty("V");
    if (value.typeId() == QMetaType::QFont) {
        // Only the properties listed here are required to survive, so the fonts are not compared
        // as a whole.
        const QFont a = value.value<QFont>(), b = got.value<QFont>();
        QCOMPARE(b.family(), a.family());
        QCOMPARE(b.pointSizeF(), a.pointSizeF());
        QCOMPARE(b.underline(), a.underline());
        QCOMPARE(b.bold(), a.bold());
    } else if (value.typeId() == QMetaType::QImage) {
        // Images of different pixel formats do not compare equal, so the one read back is first
        // converted to the format of the original.
        QCOMPARE(got.value<QImage>().convertToFormat(QImage::Format_RGB32), value.value<QImage>());
    } else if (value.typeId() == QMetaType::QString) {
        QCOMPARE(got.toString(), value.toString());
    } else {
        QCOMPARE(got, value);
    }
}

void tst_forms::bagRejectsMalformedLine() {
    QString error;
    const PropertyBag bag = PropertyBag::fromText("caption = \"ok\"\nforecolor = \n", QString(), &error);
    // The first line is fine, yet nothing of it is kept: one bad line empties the whole bag.
    QVERIFY(bag.isEmpty());
    QVERIFY(error.contains("line 2"));
    PropertyBag::fromText("caption = \"unterminated\n", QString(), &error);
    QVERIFY(error.contains("line 1"));
}

void tst_forms::bagWarnsOfUnreadableRecord() {
    FileTree dir;
    const QString rec = dir.write("cmdBroken.txt", "caption = \"&Browse\"\nforecolor = Blue\n");
    QString error;
    // Has to come before the call that warns. It also makes the test fail if the expected warning
    // never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("cmdBroken\\.txt: line 2: cannot read \"forecolor = Blue\"$"));
    QVERIFY(PropertyBag::fromFile(rec, &error).isEmpty());
    // The error given to the caller starts with the line; the file name appears in the warning
    // ahead of it.
    QVERIFY(error.startsWith("line 2"));
    // A missing record warns too, also when the caller does not ask for the error.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cmdMissing\\.txt: "));
    QVERIFY(PropertyBag::fromFile(dir.filePath("cmdMissing.txt")).isEmpty());
}

void tst_forms::bagReadsPictureRelativeToRecord() {
    FileTree dir;
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath("glyph.png")));
    // The picture is named without a folder, so it is found only if the name is resolved against
    // the record's place. The # line is skipped, and &H00FF00& is a hexadecimal number.
    const QString rec =
        dir.write("button.rec", "# a stored button\npicture = Picture(\"glyph.png\")\nmaskcolor = &H00FF00&\n");
    QString error;
    const PropertyBag bag = PropertyBag::fromFile(rec, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(bag.ReadProperty("Picture").value<QImage>().size(), QSize(4, 2));
    QCOMPARE(bag.ReadProperty("MaskColor").toInt(), 0x00FF00);
}

void tst_forms::resizerScalesOnlyWhenSizeChanges() {
    QWidget window;
    window.resize(764, 461);
    auto* label = new QLabel("x", &window);
    label->setGeometry(88, 184, 577, 33);
    auto* container = new QWidget(&window);
    container->setGeometry(0, 0, 1024, 768);
    auto* inContainer = new QLabel("y", container);
    inContainer->setGeometry(10, 20, 30, 40);
    // A control's own pieces are not the window's controls: they keep their place.
    auto* control = new QWidget(&window);
    control->setGeometry(100, 100, 100, 50);
    auto* piece = new QLabel("z", control);
    piece->setGeometry(0, 4, 80, 33);
    // Naming the container makes its children scale as well. control is not named, so it is scaled
    // but its piece is not.
    ProportionalResizer resizer(&window, QSize(764, 461), {container});
    // Qt delays the resize event of a hidden widget until it is shown, so the window must be
    // visible for the resizes below to take effect at once.
    window.show();
    QCOMPARE(label->geometry(), QRect(88, 184, 577, 33));
    // Twice the design size in both directions, so 88, 184, 577, 33 becomes 176, 368, 1154, 66.
    window.resize(1528, 922);
    QCOMPARE(label->geometry(), QRect(176, 368, 1154, 66));
    QCOMPARE(container->geometry(), QRect(0, 0, 2048, 1536));
    QCOMPARE(inContainer->geometry(), QRect(20, 40, 60, 80));
    QCOMPARE(control->geometry(), QRect(200, 200, 200, 100));
    QCOMPARE(piece->geometry(), QRect(0, 4, 80, 33));
    // Back at the design size the places must be exactly the original ones.
    window.resize(764, 461);
    QCOMPARE(label->geometry(), QRect(88, 184, 577, 33));
    QCOMPARE(inContainer->geometry(), QRect(10, 20, 30, 40));
    delete label; // a widget deleted later is simply skipped
    window.resize(800, 500);
}

void tst_forms::resizerScalesFontsByTheSmallerRatio_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("pixels"); // the 16-pixel font
    QTest::newRow("half") << QSize(382, 231) << 8;
    QTest::newRow("double") << QSize(1528, 922) << 32;
    QTest::newRow("twice as wide") << QSize(1528, 461) << 16;
    // The width ratio is 2, the height ratio 346 / 461, about 0.75. The smaller one counts: 16
    // times 0.75 gives 12 pixels.
    QTest::newRow("wide and low") << QSize(1528, 346) << 12;
    QTest::newRow("design") << QSize(764, 461) << 16;
}

void tst_forms::resizerScalesFontsByTheSmallerRatio() {
    QFETCH(QSize, client);
    QFETCH(int, pixels);
    QWidget window;
    window.resize(764, 461);
    QFont pixelFont;
    pixelFont.setPixelSize(16);
    auto* box = new QLabel("Clipboard:", &window);
    box->setFont(pixelFont);
    box->setGeometry(8, 344, 81, 33);
    // Sized to its text: keeps its scaled place, takes the size its scaled text needs.
    auto* fitted = new QLabel("File:", &window);
    fitted->setFont(pixelFont);
    // The fixed policy in both directions, with the size set to the hint, is what marks this label
    // as sized to its text.
    fitted->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fitted->setGeometry(8, 184, 27, 21);
    fitted->resize(fitted->sizeHint());
    // Taken before any scaling, because the expected place below starts from the design size.
    const QSize designHint = fitted->sizeHint();
    QFont pointFont;
    pointFont.setPointSizeF(12);
    auto* pointLabel = new QLabel("MD5:", &window);
    pointLabel->setFont(pointFont);
    pointLabel->setGeometry(8, 224, 37, 21);
    ProportionalResizer resizer(&window, QSize(764, 461));
    window.show();
    const int designHeight = QFontMetrics(box->font()).height();

    // A weight set on the way (a link's hover) is kept; only the size follows the window.
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    window.resize(client);
    // Worked out separately from fontScale(), so the next check compares two calculations.
    const qreal factor = std::min(client.width() / 764.0, client.height() / 461.0);
    QCOMPARE(ProportionalResizer::fontScale(QSize(764, 461), client), factor);
    QCOMPARE(box->font().pixelSize(), pixels);
    QVERIFY(box->font().bold());
    // Point sizes may be fractions and are not rounded, unlike pixel sizes, which are whole
    // numbers.
    QCOMPARE(pointLabel->font().pointSizeF(), 12 * factor);
    QCOMPARE(fitted->font().pixelSize(), pixels);
    // The text's height follows the window: within a pixel of the design height times the factor.
    QVERIFY2(qAbs(QFontMetrics(box->font()).height() - designHeight * factor) <= 1.5,
             qPrintable(QString("%1 against %2").arg(QFontMetrics(box->font()).height()).arg(designHeight * factor)));
    QCOMPARE(box->geometry(), ProportionalResizer::scaled(QRect(8, 344, 81, 33), QSize(764, 461), client));
    // Only the top left corner of this rectangle is used; the label's size comes from its new
    // hint, so that the text is not cut off.
    const QRect fittedPlace = ProportionalResizer::scaled(QRect(QPoint(8, 184), designHint), QSize(764, 461), client);
    QCOMPARE(fitted->pos(), fittedPlace.topLeft());
    QCOMPARE(fitted->size(), fitted->sizeHint());
    QVERIFY(fitted->width() >= QFontMetrics(fitted->font()).horizontalAdvance(fitted->text()));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_forms)
#include "tst_forms.moc"

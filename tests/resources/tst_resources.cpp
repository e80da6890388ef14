// The pictures as the program finds them in its resources, the GIF writer behind busy.gif, and the
// generator that draws them all.
#include "resources/include/FerrowPictures.h"
#include "resources/tool/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QVector<QRgb> vga() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage load(const QString& path) {
    QImage img(path);
    if (img.isNull())
        qWarning("cannot load %s", qPrintable(path));
    return img;
}

bool isBand(QRgb c) {
    return c == qRgb(63, 72, 204);
}

// How far two pixels may differ, in levels of 255 per premultiplied channel. Qt's rasteriser takes
// other code paths on other CPUs and then rounds some antialiased edge pixels one level apart; a
// difference of a few levels cannot be seen, while any real change of a drawing moves more.
constexpr int pixelTolerance = 4;

// Every frame of a picture as it is seen: premultiplied, so the colour of a fully transparent pixel
// does not count. busy.gif is only ever shown on the window's white, so it is compared on white: its
// palette's lightest shade and transparency look the same there.
QList<QImage> framesAsSeen(const QString& path, QString* error) {
    QImageReader reader(path);
    const bool onWhite = path.endsWith(QLatin1String(".gif"));
    QList<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (onWhite) {
            QImage white(frame.size(), QImage::Format_ARGB32_Premultiplied);
            white.fill(Qt::white);
            QPainter(&white).drawImage(0, 0, frame);
            frame = white;
        }
        frames << frame;
        if (!reader.supportsAnimation())
            break;
    }
    if (frames.isEmpty())
        *error = path + ": " + reader.errorString();
    return frames;
}

// Empty when the two pictures look the same within pixelTolerance, else the first difference found.
QString pictureDifference(const QString& keptPath, const QString& madePath) {
    QString error;
    const QList<QImage> kept = framesAsSeen(keptPath, &error);
    const QList<QImage> made = framesAsSeen(madePath, &error);
    if (!error.isEmpty())
        return error;
    if (kept.size() != made.size())
        return QStringLiteral("%1 frames, kept %2").arg(made.size()).arg(kept.size());
    for (qsizetype f = 0; f < kept.size(); ++f) {
        if (kept[f].size() != made[f].size())
            return QStringLiteral("frame %1 has another size").arg(f);
        for (int y = 0; y < kept[f].height(); ++y) {
            // The raw premultiplied values: pixel() would undo the premultiplying.
            const auto* keptLine = reinterpret_cast<const QRgb*>(kept[f].constScanLine(y));
            const auto* madeLine = reinterpret_cast<const QRgb*>(made[f].constScanLine(y));
            for (int x = 0; x < kept[f].width(); ++x) {
                const QRgb a = keptLine[x];
                const QRgb b = madeLine[x];
                const int delta = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                                       qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
                if (delta > pixelTolerance)
                    return QStringLiteral("frame %1 pixel (%2, %3) is #%4, kept #%5")
                        .arg(f)
                        .arg(x)
                        .arg(y)
                        .arg(b, 8, 16, QLatin1Char('0'))
                        .arg(a, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

} // namespace

class tst_resources : public QObject {
    Q_OBJECT
private slots:
    void everyPictureHasItsSize_data();
    void everyPictureHasItsSize();
    void glyphsUseTheVgaPaletteWithoutTheMaskColour_data();
    void glyphsUseTheVgaPaletteWithoutTheMaskColour();
    void helpIconsUseSixteenColoursAndTransparency();
    void backgroundLandmarks();
    void shareStripButtonsFillTheirRegions();
    void handHotSpotIsOnTheFingertip();
    void standardBannerLeavesRoomForCloseButton();
    void busyGifLoopsForever();
    void gifWriterRoundTrips_data();
    void gifWriterRoundTrips();
    void generatorIsDeterministicAndPicturesAreCurrent();
};

void tst_resources::everyPictureHasItsSize_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    using namespace ferrow::pictures;
    QTest::newRow("background") << background << QSize(1024, 768);
    QTest::newRow("icon16") << icon16 << QSize(16, 16);
    QTest::newRow("icon32") << icon32 << QSize(32, 32);
    QTest::newRow("icon48") << icon48 << QSize(48, 48);
    QTest::newRow("icon128") << icon128 << QSize(128, 128);
    QTest::newRow("icon256") << QStringLiteral(PICTURES_DIR "/icon256.png") << QSize(256, 256); // installed only
    QTest::newRow("copy") << copyGlyph << QSize(16, 16);
    QTest::newRow("paste") << pasteGlyph << QSize(16, 16);
    QTest::newRow("busy") << busyGif << QSize(32, 32);
    QTest::newRow("cleaner std") << bannerCleanerStd << QSize(807, 230);
    QTest::newRow("cleaner free") << bannerCleanerFree << QSize(796, 228);
    QTest::newRow("hex") << bannerHex << QSize(796, 177);
    QTest::newRow("software box") << softwareBox << QSize(32, 32);
    QTest::newRow("help16") << help16 << QSize(16, 16);
    QTest::newRow("help32") << help32 << QSize(32, 32);
    QTest::newRow("share strip") << shareStrip << QSize(310, 33);
    QTest::newRow("hand") << handCursor << QSize(32, 32);
}

void tst_resources::everyPictureHasItsSize() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage img = load(path);
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), size);
    // The icons need an alpha channel; the pictures drawn on white do not.
    const bool transparent = path.contains("icon") || path.contains("help") || path.contains("hand") ||
                             path.contains("software") || path.contains("busy");
    QCOMPARE(img.hasAlphaChannel(), transparent);
}

void tst_resources::glyphsUseTheVgaPaletteWithoutTheMaskColour_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("copy") << QString(ferrow::pictures::copyGlyph);
    QTest::newRow("paste") << QString(ferrow::pictures::pasteGlyph);
}

void tst_resources::glyphsUseTheVgaPaletteWithoutTheMaskColour() {
    QFETCH(QString, path);
    const QImage img = load(path);
    QCOMPARE(img.format(), QImage::Format_Indexed8);
    QCOMPARE(img.colorTable(), vga());
    QCOMPARE(img.pixel(0, 15), qRgb(192, 192, 192)); // silver background
    QSet<QRgb> used;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            used.insert(img.pixel(x, y));
    QVERIFY(!used.contains(qRgb(0, 255, 0)));
    QVERIFY(used.contains(qRgb(0, 0, 128)));     // navy page outline
    QVERIFY(used.contains(qRgb(255, 255, 255))); // white pages
}

void tst_resources::helpIconsUseSixteenColoursAndTransparency() {
    for (const char* path : {ferrow::pictures::help16, ferrow::pictures::help32}) {
        const QImage img = load(path);
        QCOMPARE(img.format(), QImage::Format_Indexed8);
        bool blue = false;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                QVERIFY2(qAlpha(c) == 0 || vga().contains(c), path);
                blue = blue || c == qRgb(0, 0, 255);
            }
        }
        QVERIFY2(blue, path); // the question mark
        QCOMPARE(qAlpha(img.pixel(img.width() - 1, img.height() - 1)), 0);
    }
}

void tst_resources::backgroundLandmarks() {
    const QImage img = load(ferrow::pictures::background);
    // The band's depth: 83 at the left, about 108 at x 400, 176 at 763, 258 at the right edge.
    const struct { int x, depth; } edge[] = {{0, 83}, {400, 108}, {763, 176}, {1023, 258}};
    for (const auto& e : edge) {
        QVERIFY2(isBand(img.pixel(e.x, e.depth - 3)), qPrintable(QString::number(e.x)));
        QVERIFY2(!isBand(img.pixel(e.x, e.depth + 2)), qPrintable(QString::number(e.x)));
        // The shadow under the curve is grey, fading to white a little further down.
        const QRgb shade = img.pixel(e.x, e.depth + 1);
        QVERIFY(qRed(shade) < 235 && qRed(shade) == qGreen(shade));
        QCOMPARE(img.pixel(e.x == 0 ? 30 : e.x, e.depth + 20), qRgb(255, 255, 255));
    }
    // The check mark: green inside its box, band colour around it.
    const QRgb tick = img.pixel(46, 44);
    QVERIFY(qGreen(tick) > 120 && qGreen(tick) > 2 * qBlue(tick) && qGreen(tick) > qRed(tick));
    QVERIFY(isBand(img.pixel(24, 36)) && isBand(img.pixel(83, 36)) && isBand(img.pixel(53, 14)) &&
            isBand(img.pixel(53, 58)));
    // The faint strip of lines: grey lines in the middle, none outside it or near the band.
    QVERIFY(qRed(img.pixel(170, 399)) < 250 && qRed(img.pixel(170, 399)) > 200);
    QCOMPARE(img.pixel(170, 400), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(60, 399), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(300, 399), qRgb(255, 255, 255));
    // The bottom band starts at 703 and stays out of the window's design size (764 x 461).
    QVERIFY(isBand(img.pixel(0, 703)) && isBand(img.pixel(1023, 767)));
    QVERIFY(!isBand(img.pixel(500, 702)));
    QCOMPARE(img.pixel(763, 460), qRgb(255, 255, 255));
}

void tst_resources::shareStripButtonsFillTheirRegions() {
    const QImage img = load(ferrow::pictures::shareStrip);
    // Pixel ranges the strip picks at 310 px: twitter, facebook, google, linkedin, pinterest.
    const int regions[][2] = {{0, 96}, {97, 170}, {171, 223}, {224, 256}, {257, 309}};
    QList<QRgb> faces;
    for (const auto& r : regions) {
        // A coloured face near each end of the region, and white between neighbours' faces.
        for (int x : {r[0] + 4, r[1] - 4}) {
            const QRgb c = img.pixel(x, 22);
            QVERIFY2(qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 60,
                     qPrintable(QString::number(x)));
        }
        faces << img.pixel(r[0] + 4, 22);
        QCOMPARE(img.pixel(r[0] + 4, 1), qRgb(255, 255, 255));
    }
    for (int i = 1; i < faces.size(); ++i)
        QVERIFY(faces[i] != faces[i - 1]);
}

void tst_resources::handHotSpotIsOnTheFingertip() {
    const QImage img = load(ferrow::pictures::handCursor);
    const QPoint hot = ferrow::pictures::handHotSpot;
    QCOMPARE(img.pixel(hot), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(hot - QPoint(0, 1)), qRgb(0, 0, 0)); // the outline just above
    for (int y = 0; y < hot.y() - 1; ++y)                   // nothing of the hand above the tip
        for (int x = 0; x < 32; ++x)
            QCOMPARE(qAlpha(img.pixel(x, y)), 0);
}

void tst_resources::standardBannerLeavesRoomForCloseButton() {
    const QImage img = load(ferrow::pictures::bannerCleanerStd);
    for (int y = 32; y <= 65; ++y)
        for (int x = 664; x <= 753; ++x)
            QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
}

void tst_resources::busyGifLoopsForever() {
    QMovie movie(ferrow::pictures::busyGif);
    QVERIFY(movie.isValid());
    QVERIFY(movie.frameCount() > 1);
    QCOMPARE(movie.loopCount(), -1);
    QSignalSpy frames(&movie, &QMovie::frameChanged);
    movie.start();
    QCOMPARE(movie.state(), QMovie::Running);
    // Play past the end: the movie wraps round to the first frame and keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() > movie.frameCount() + 1, 5000);
    QCOMPARE(movie.state(), QMovie::Running);
    QCOMPARE(movie.nextFrameDelay(), 80);
    const QImage frame = movie.currentImage();
    QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(frame.pixel(16, 16)), 0);
    movie.stop();
}

void tst_resources::gifWriterRoundTrips_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("noise");
    // Noise fills the code table fast (clear codes, 12-bit codes); flat areas make long strings.
    QTest::newRow("two colours") << QSize(7, 5) << 2 << true;
    QTest::newRow("256 colours noise") << QSize(300, 200) << 256 << true;
    QTest::newRow("16 colours noise") << QSize(257, 129) << 16 << true;
    QTest::newRow("flat with stripes") << QSize(640, 480) << 64 << false;
    QTest::newRow("one pixel") << QSize(1, 1) << 4 << true;
}

void tst_resources::gifWriterRoundTrips() {
    QFETCH(QSize, size);
    QFETCH(int, colours);
    QFETCH(bool, noise);
    QVector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(i, 255 - i, (i * 37) & 0xFF);
    QRandomGenerator random(42);
    QList<QImage> frames;
    for (int f = 0; f < 3; ++f) {
        QImage img(size, QImage::Format_Indexed8);
        img.setColorTable(table);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, noise ? random.bounded(colours) : ((y / (f + 3)) % 7 == 0 ? (x / 9) % colours : 0));
        frames << img;
    }
    QByteArray bytes = resgen::encodeGif(frames, 5, -1, 3);
    QVERIFY(bytes.startsWith("GIF89a"));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.loopCount(), 3);
    for (const QImage& expected : frames) {
        const QImage got = reader.read();
        QVERIFY2(!got.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(got.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
}

void tst_resources::generatorIsDeterministicAndPicturesAreCurrent() {
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    for (const QString& dir : {first.path(), second.path()}) {
        QProcess resgen;
        resgen.start(RESGEN_PATH, {dir});
        QVERIFY(resgen.waitForFinished(60000));
        QCOMPARE(resgen.exitStatus(), QProcess::NormalExit);
        QCOMPARE(resgen.exitCode(), 0);
    }
    const QStringList names = QDir(PICTURES_DIR).entryList(QDir::Files);
    QCOMPARE(QDir(first.path()).entryList(QDir::Files), names);
    auto bytes = [](const QString& dir, const QString& name) {
        QFile f(QDir(dir).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const QString& name : names) {
        // On one machine two runs give the same bytes: nothing random, no time stamps.
        const QByteArray made = bytes(first.path(), name);
        QVERIFY2(!made.isEmpty(), qPrintable(name));
        QVERIFY2(made == bytes(second.path(), name), qPrintable(name));
        // The kept pictures were drawn on another machine, whose rasteriser may round a few edge pixels
        // differently: compare how they look. Pictures with text also depend on the fonts installed.
        const bool hasText = name.startsWith("banner") || name.startsWith("sharestrip") || name.startsWith("help");
        if (!hasText) {
            const QString difference =
                pictureDifference(QDir(PICTURES_DIR).filePath(name), QDir(first.path()).filePath(name));
            QVERIFY2(difference.isEmpty(), qPrintable(name + " is stale (run resgen): " + difference));
        }
    }
}

QTEST_MAIN(tst_resources)
#include "tst_resources.moc"

// The products window's three banners: a coloured title, a small icon and a paragraph of text on
// white. The standard edition's banner keeps its top-right corner empty: the window's Close
// button sits there (x 664-753, y 32-65 of the banner).
#include "resources/tool/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <cmath>

namespace resgen {

namespace {

// Everything that differs between the banners sits in this record: each public function fills one
// and hands it to drawBanner, which measures the texts, centres the block and paints it, calling
// an icon routine for the picture. The functions fill it by position, so the order of the fields
// is part of the contract. Swapping two fields of one type, such as titleColour and accent or
// footer and badge, still compiles and quietly exchanges their values.
struct Banner {
    QSize size;
    QString title;
    QString edition;
    QColor titleColour;
    QColor accent;
    QString text;
    QStringList features;
    QString footer;
    QString badge;    // a tag on the icon, or empty
    qreal titleRight; // right edge of the title row
    // drawBanner tests only for Disc and draws the hex tile otherwise, so a third icon needs its
    // own branch there.
    enum Icon { Disc, Hex } icon;
};

// Sizes are in pixels, not points, so the fixed offsets of the layout fit the text whatever the
// resolution of the paint device.
QFont font(int pixelSize, bool bold = false, bool italic = false) {
    QFont f(sansFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A disc with a sparkle: the cleaning tool.
void drawDiscIcon(QPainter& p, const QRectF& r, const QColor& accent) {
    const QPointF c = r.center();
    const qreal rad = r.width() * 0.44;
    // The highlight lies up and to the left of the centre, half a radius away. The far rim is
    // therefore 1.5 radii from it, beyond the gradient's 1.4, and takes the darkest grey.
    QRadialGradient face(c - QPointF(rad * 0.3, rad * 0.4), rad * 1.4);
    face.setColorAt(0.0, QColor(250, 252, 255));
    face.setColorAt(0.6, QColor(196, 204, 216));
    face.setColorAt(1.0, QColor(140, 150, 168));
    p.setPen(QPen(QColor(90, 98, 116), 1.2));
    p.setBrush(face);
    p.drawEllipse(c, rad, rad);
    // Rainbow sheen of the disc surface.
    QConicalGradient sheen(c, 30);
    // The first and last stops are equal, so no seam shows where the sweep closes at 30 degrees.
    // The low alpha lets the metal face show through.
    sheen.setColorAt(0.0, QColor(255, 120, 160, 60));
    sheen.setColorAt(0.25, QColor(120, 200, 255, 70));
    sheen.setColorAt(0.5, QColor(160, 255, 140, 50));
    sheen.setColorAt(0.75, QColor(255, 230, 120, 70));
    sheen.setColorAt(1.0, QColor(255, 120, 160, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, rad * 0.94, rad * 0.94);
    // The hub comes after the sheen, which also covers the middle, so that the white ring stays
    // untinted.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(120, 128, 144), 1.0));
    p.drawEllipse(c, rad * 0.26, rad * 0.26);
    p.setBrush(QColor(230, 234, 240));
    p.drawEllipse(c, rad * 0.1, rad * 0.1);

    // The sparkle, top right.
    const QPointF s(r.right() - r.width() * 0.16, r.top() + r.height() * 0.18);
    // In the 68-pixel icon box the points reach 13.6 pixels from the centre and the waist control
    // points lie 3 pixels off each axis. The right tip ends about 2.7 pixels outside the box,
    // still well short of the text column.
    const qreal a = r.width() * 0.2, b = a * 0.22;
    QPainterPath star;
    // Each side bends inwards because its control point lies near the centre. The fourth curve
    // ends where the first began, which closes the outline.
    star.moveTo(s + QPointF(0, -a));
    star.quadTo(s + QPointF(b, -b), s + QPointF(a, 0));
    star.quadTo(s + QPointF(b, b), s + QPointF(0, a));
    star.quadTo(s + QPointF(-b, b), s + QPointF(-a, 0));
    star.quadTo(s + QPointF(-b, -b), s + QPointF(0, -a));
    p.setPen(QPen(accent.darker(140), 1.0));
    p.setBrush(QColor(255, 214, 40));
    p.drawPath(star);
}

// A rounded tile with hexadecimal digits: the hex editor.
void drawHexIcon(QPainter& p, const QRectF& r, const QColor& accent) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, accent.lighter(150));
    fill.setColorAt(1.0, accent.darker(120));
    p.setPen(QPen(accent.darker(170), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() * 0.16, r.width() * 0.16);
    p.setPen(Qt::white);
    // The size is cut to whole pixels: a 68-pixel tile gives 24 here and 11 for the small digits
    // below.
    p.setFont(font(int(r.height() * 0.36), true));
    p.drawText(r.adjusted(0, r.height() * 0.08, 0, -r.height() * 0.42), Qt::AlignCenter, QStringLiteral("0x"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPixelSize(int(r.height() * 0.17));
    mono.setBold(true);
    p.setFont(mono);
    p.setPen(QColor(255, 255, 255, 210));
    // The two digit rows are bands 18% of the tile high, set 16% apart, so they overlap slightly.
    // Centring the text in each keeps the lines evenly spaced.
    p.drawText(r.adjusted(0, r.height() * 0.56, 0, -r.height() * 0.26), Qt::AlignCenter, QStringLiteral("4F 2A"));
    p.drawText(r.adjusted(0, r.height() * 0.72, 0, -r.height() * 0.10), Qt::AlignCenter, QStringLiteral("C3 E8"));
}

QImage drawBanner(const Banner& b) {
    QImage img(b.size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont titleFont = font(32, true);
    const QFont editionFont = font(20, true, true);
    const QFont textFont = font(15);
    const QFont featureFont = font(13, true);
    const QFont footerFont = font(12, false, true);
    const QFontMetricsF tm(titleFont);
    const qreal left = 116;
    const qreal right = b.size.width() - 28;
    const QRectF textArea(left, 0, right - left, 1000);
    // The height of 1000 is only room to measure in; what counts is the height of the wrapped text
    // that comes back. The width must equal the one the paragraph is drawn with, or the lines
    // could break differently and run into the features.
    const qreal textHeight = QFontMetricsF(textFont).boundingRect(textArea, Qt::TextWordWrap, b.text).height();

    // Lay the block out from its top, then centre it in the banner.
    const qreal titleBaseline = tm.ascent();
    const qreal ruleY = titleBaseline + 10;
    const qreal textTop = ruleY + 12;
    const qreal featuresTop = textTop + textHeight + 12;
    // Without features their row takes no height and the footer moves up by 26.
    const qreal footerTop = featuresTop + (b.features.isEmpty() ? 0 : 26);
    const qreal blockHeight = footerTop + QFontMetricsF(footerFont).height();
    // The 2 keeps the bottom rule out of the centring. A block of 170 in a banner of 230 starts at
    // floor(58 / 2) = 29. Whole pixels keep thin horizontal edges from blurring.
    const qreal top = std::floor((b.size.height() - 2 - blockHeight) / 2);
    p.translate(0, top);

    // From here to resetTransform, y counts from the top of the block. The icon fills x 26 to 94,
    // leaving 22 pixels before the text at 116. Its height is not part of blockHeight, so a very
    // short text would not make room for it.
    const QRectF iconBox(26, 4, 68, 68);
    // A soft round shadow under the icon.
    QRadialGradient shade(QPointF(iconBox.center().x(), iconBox.bottom() + 5), iconBox.width() * 0.5);
    shade.setColorAt(0.0, QColor(0, 0, 0, 40));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(iconBox.center().x(), iconBox.bottom() + 5), iconBox.width() * 0.45, 5);
    if (b.icon == Banner::Disc)
        drawDiscIcon(p, iconBox, b.accent);
    else
        drawHexIcon(p, iconBox, b.accent);
    if (!b.badge.isEmpty()) {
        // A small tag across the icon's lower edge.
        const QFont badgeFont = font(11, true);
        const qreal w = QFontMetricsF(badgeFont).horizontalAdvance(b.badge) + 12;
        // The corner radius of 8 is half the tag's height, which makes the ends round. The 12
        // added to the width leaves 6 pixels on either side of the word.
        const QRectF tag(iconBox.center().x() - w / 2, iconBox.bottom() - 12, w, 16);
        p.setPen(QPen(b.accent.darker(140), 1.0));
        p.setBrush(b.accent);
        p.drawRoundedRect(tag, 8, 8);
        p.setFont(badgeFont);
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, b.badge);
    }

    // Title in the product's colour, the edition after it in the accent colour.
    QLinearGradient titleFill(0, titleBaseline - tm.ascent(), 0, titleBaseline);
    titleFill.setColorAt(0.0, b.titleColour.lighter(135));
    titleFill.setColorAt(1.0, b.titleColour);
    // The title is filled as an outline so that the gradient runs once over the whole height of
    // the letters.
    QPainterPath title;
    title.addText(left, titleBaseline, titleFont, b.title);
    p.fillPath(title, titleFill);
    // Worked out even when there is no edition, because the check below uses it; the title alone
    // is then measured, with its gap of 12.
    const qreal editionLeft = left + tm.horizontalAdvance(b.title) + 12;
    if (!b.edition.isEmpty()) {
        p.setFont(editionFont);
        p.setPen(b.accent);
        p.drawText(QPointF(editionLeft, titleBaseline), b.edition);
    }
    // Checked in debug builds only. A longer title or a wider font trips it before the row reaches
    // titleRight.
    Q_ASSERT(editionLeft + QFontMetricsF(editionFont).horizontalAdvance(b.edition) < b.titleRight);

    // An accent rule under the title that fades out to the right.
    QLinearGradient rule(left, 0, b.titleRight, 0);
    rule.setColorAt(0.0, b.accent);
    // The same colour at zero alpha, so the rule fades without changing hue.
    rule.setColorAt(1.0, QColor(b.accent.red(), b.accent.green(), b.accent.blue(), 0));
    p.fillRect(QRectF(left, ruleY, b.titleRight - left, 2), rule);

    // The paragraph.
    p.setFont(textFont);
    p.setPen(QColor(52, 56, 64));
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    p.drawText(QRectF(left, textTop, right - left, textHeight + 2), b.text, wrap);

    // The feature list, each item with a small check mark.
    p.setFont(featureFont);
    const QFontMetricsF fm(featureFont);
    qreal x = left;
    for (const QString& f : b.features) {
        drawCheckMark(p, QRectF(x, featuresTop + 1, 15, 11), QColor(16, 56, 8), 1.0, false);
        p.setPen(b.titleColour.darker(115));
        p.drawText(QPointF(x + 20, featuresTop + 11), f);
        // Each item takes 20 for the mark and its gap, the label's width and 26 before the next: a
        // label 100 wide puts the next item 146 further on. The row does not wrap, so the labels
        // together must fit the banner.
        x += 20 + fm.horizontalAdvance(f) + 26;
    }

    // A quiet footer line.
    p.setFont(footerFont);
    p.setPen(QColor(128, 132, 140));
    p.drawText(QPointF(left, footerTop + QFontMetricsF(footerFont).ascent()), b.footer);
    // The bottom rule is placed from the banner's real edge; still shifted by top, it would fall
    // outside the picture.
    p.resetTransform();

    // A light rule along the bottom separates the banners stacked in the window.
    QLinearGradient bottom(0, 0, b.size.width(), 0);
    bottom.setColorAt(0.0, QColor(210, 214, 222, 0));
    bottom.setColorAt(0.15, QColor(210, 214, 222));
    bottom.setColorAt(0.85, QColor(210, 214, 222));
    bottom.setColorAt(1.0, QColor(210, 214, 222, 0));
    p.fillRect(QRectF(0, b.size.height() - 2, b.size.width(), 1), bottom);
    p.end();
    // The white fill left every pixel opaque, so dropping the alpha channel loses nothing.
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage bannerCleanerStd() {
    // The title row stops at 640, 24 pixels before the Close button at 664. The paragraph does run
    // on to 807 - 28 = 779, so it has to start below the button.
    Banner b{
        QSize(807, 230),
        QStringLiteral("Ferrow Cleaner"),
        QStringLiteral("Standard Edition"),
        QColor(20, 120, 60),
        QColor(230, 120, 20),
        QStringLiteral("Reclaim disk space and keep your computer tidy. Ferrow Cleaner finds temporary files, stale "
                       "caches, leftover installers and empty folders, shows you exactly what it found and removes "
                       "only what you choose. Scheduled cleaning, secure erasing and a restore list for anything "
                       "you change your mind about make it the complete edition for home and office."),
        {QStringLiteral("Scheduled cleaning"), QStringLiteral("Secure erase"), QStringLiteral("Restore list"),
         QStringLiteral("Free updates")},
        QStringLiteral("For Windows XP and later  \u2022  30-day trial  \u2022  One licence for three computers"),
        QString(),
        640,
        Banner::Disc};
    return drawBanner(b);
}

QImage bannerCleanerFree() {
    // No button to avoid here: the title row may use the full text width, 796 - 28 = 768.
    Banner b{
        QSize(796, 228),
        QStringLiteral("Ferrow Cleaner"),
        QStringLiteral("Free Edition"),
        QColor(20, 120, 60),
        QColor(40, 150, 210),
        QStringLiteral("Everything you need to clear out temporary files and browser caches in one click. The free "
                       "edition scans your drives, lists what can safely go and frees the space - no advertising, "
                       "no time limit. Move up to the Standard Edition at any time for scheduled and secure "
                       "cleaning."),
        {QStringLiteral("One-click cleaning"), QStringLiteral("Safe by default"), QStringLiteral("Free for home use")},
        QStringLiteral("For Windows XP and later  \u2022  Freeware for home use"),
        QStringLiteral("FREE"),
        768,
        Banner::Disc};
    return drawBanner(b);
}

QImage bannerHex() {
    // With edition and badge empty, drawBanner skips both, and the accent colours only the tile
    // and the rule under the title.
    Banner b{
        QSize(796, 177),
        QStringLiteral("Brellis Hex Editor"),
        QString(),
        QColor(40, 60, 170),
        QColor(120, 70, 200),
        QStringLiteral("Open files of any size and edit them byte by byte. Side-by-side hexadecimal and text views, "
                       "searching for byte patterns, bookmarks and an MD5 checksum of any selection make it a handy "
                       "tool for developers and the curious alike."),
        {QStringLiteral("Files of any size"), QStringLiteral("Pattern search"), QStringLiteral("Bookmarks")},
        QStringLiteral("For Windows XP and later  \u2022  Freeware"),
        QString(),
        768,
        Banner::Hex};
    return drawBanner(b);
}

} // namespace resgen

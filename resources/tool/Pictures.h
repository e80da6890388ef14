// Drawing routines of the picture generator, one source file per family of pictures.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace resgen {

// The 16 colours of the standard VGA palette, in their usual order.
QVector<QRgb> vgaPalette();

// A 16x16 indexed picture drawn from rows of letters, one letter per palette entry (see glyphs.cpp).
QImage imageFromRows(const QStringList& rows, const QVector<QRgb>& palette, const QString& letters);

// The green check mark shared by the background, the window icon and the banners.
void drawCheckMark(QPainter& p, const QRectF& box, const QColor& outline, qreal outlineWidth, bool gloss);

QImage background();
QImage windowIcon(int size);
QImage copyGlyph();
QImage pasteGlyph();
QImage shareStrip();
QImage handCursor();
QList<QImage> busyFrames(); // indexed frames with a shared palette, entry 0 transparent
QImage bannerCleanerStd();
QImage bannerCleanerFree();
QImage bannerHex();
QImage softwareBox();
QImage helpIcon(int size);

// The fonts the pictures use; the generator loads no font files of its own.
QString sansFamily();

} // namespace resgen

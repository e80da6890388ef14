#include "resources/tool/GifWriter.h"

#include <QHash>

namespace resgen {

namespace {

class BitWriter {
public:
    void put(int code, int width) {
        acc_ |= quint32(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.append(char(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    QByteArray finish() {
        if (bits_ > 0)
            out_.append(char(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
        return out_;
    }

private:
    QByteArray out_;
    quint32 acc_ = 0;
    int bits_ = 0;
};

void putWord(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Splits data into sub-blocks of at most 255 bytes, ending with the empty block.
void putSubBlocks(QByteArray& out, const QByteArray& data) {
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(char(n));
        out.append(data.constData() + at, n);
    }
    out.append('\0');
}

} // namespace

QByteArray lzwEncode(const QByteArray& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter w;
    int width = minCodeSize + 1;
    int next = end + 1;
    // (prefix code << 8 | byte) -> code
    QHash<quint32, int> table;
    w.put(clear, width);
    if (indices.isEmpty()) {
        w.put(end, width);
        return w.finish();
    }
    int prefix = quint8(indices[0]);
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const quint8 c = quint8(indices[i]);
        const quint32 key = (quint32(prefix) << 8) | c;
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = *found;
            continue;
        }
        w.put(prefix, width);
        if (next < 4096) {
            table.insert(key, next);
            // The decoder learns each entry one code later, so widen once the entry just made
            // no longer fits the current width.
            if (next >= (1 << width) && width < 12)
                ++width;
            ++next;
        }
        if (next >= 4096) {
            // Table full: start afresh rather than run with a frozen table.
            w.put(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = end + 1;
        }
        prefix = c;
    }
    w.put(prefix, width);
    w.put(end, width);
    return w.finish();
}

QByteArray encodeGif(const QList<QImage>& frames, int delayCs, int transparentIndex, int loopCount) {
    if (frames.isEmpty())
        return {};
    const QSize size = frames.front().size();
    QVector<QRgb> colours = frames.front().colorTable();
    if (colours.isEmpty() || colours.size() > 256)
        return {};
    for (const QImage& f : frames) {
        if (f.format() != QImage::Format_Indexed8 || f.size() != size)
            return {};
    }
    // The colour table has 2^n entries, n >= 1.
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    colours.resize(1 << bits, qRgb(0, 0, 0));
    const int minCodeSize = std::max(2, bits);

    QByteArray out("GIF89a");
    putWord(out, size.width());
    putWord(out, size.height());
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1)));        // global table, its size
    out.append(char(transparentIndex >= 0 ? transparentIndex : 0)); // background index
    out.append('\0');                                               // no aspect ratio
    for (QRgb c : colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }

    // NETSCAPE2.0 application extension: the loop count.
    out.append("\x21\xFF\x0B", 3);
    out.append("NETSCAPE2.0");
    out.append("\x03\x01", 2);
    putWord(out, loopCount);
    out.append('\0');

    for (const QImage& f : frames) {
        // Graphic control extension. Disposal 2 (restore to background) so that the transparent
        // pixels of a frame do not let the previous frame show through.
        out.append("\x21\xF9\x04", 3);
        out.append(char((2 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        putWord(out, delayCs);
        out.append(char(transparentIndex >= 0 ? transparentIndex : 0));
        out.append('\0');

        out.append(',');
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, size.width());
        putWord(out, size.height());
        out.append('\0'); // no local table, not interlaced

        QByteArray indices;
        indices.reserve(qsizetype(size.width()) * size.height());
        for (int y = 0; y < size.height(); ++y)
            indices.append(reinterpret_cast<const char*>(f.constScanLine(y)), size.width());
        out.append(char(minCodeSize));
        putSubBlocks(out, lzwEncode(indices, minCodeSize));
    }
    out.append(';');
    return out;
}

} // namespace resgen

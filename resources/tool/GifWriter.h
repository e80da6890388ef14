// A minimal GIF89a writer: Qt reads GIF but cannot write it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace resgen {

// Encodes indexed frames (QImage::Format_Indexed8, all the same size, the first frame's colour
// table used for all) as a looping animation: each frame shown for delayCs hundredths of a second,
// palette entry transparentIndex transparent (-1 for none), looping loopCount times (0 = forever).
// Returns an empty array when the frames cannot be encoded.
QByteArray encodeGif(const QList<QImage>& frames, int delayCs, int transparentIndex, int loopCount = 0);

// Variable-width LZW as GIF uses it, for one frame's indices; exposed for the tests.
QByteArray lzwEncode(const QByteArray& indices, int minCodeSize);

} // namespace resgen

// The copy and paste glyphs of the small clipboard buttons: 16x16, VGA palette, silver background.
// The buttons treat pure green as their mask colour, so these pictures never use that entry.
#include "resources/tool/Pictures.h"

namespace resgen {

namespace {

// One letter per VGA entry: K black, R maroon, G green, O olive, N navy, P purple, T teal, '.' silver,
// D grey, r red, (unused: pure green), Y yellow, B blue, M fuchsia, A aqua, W white.
const QString kLetters = QStringLiteral("KRGONPT.DrxYBMAW");

} // namespace

QImage copyGlyph() {
    return imageFromRows({"................", //
                          ".KKKKKKKK.......", //
                          ".KWWWWWWK.......", //
                          ".KWKKKKWK.......", //
                          ".KWWWWWWK.......", //
                          ".KWKKKKWK.......", //
                          ".KWWWNNNNNNNN...", //
                          ".KWWWNWWWWWWN...", //
                          ".KWWWNWNNNNWN...", //
                          ".KWWWNWWWWWWN...", //
                          ".KKKKNWNNNNWN...", //
                          ".....NWWWWWWN...", //
                          ".....NWNNNWWN...", //
                          ".....NWWWWWWN...", //
                          ".....NNNNNNNN...", //
                          "................"},
                         vgaPalette(), kLetters);
}

QImage pasteGlyph() {
    return imageFromRows({"......KKKK......", //
                          "....KKYYYYKK....", //
                          ".KKKYYKKKKYYKKK.", //
                          ".KOKYYYYYYYYOKK.", //
                          ".KKOKKKKKKKKKOK.", //
                          ".KOKOKOKOKOKOKK.", //
                          ".KKOKOKONNNNNNNN", //
                          ".KOKOKOKNWWWWWWN", //
                          ".KKOKOKONWNNNNWN", //
                          ".KOKOKOKNWWWWWWN", //
                          ".KKOKOKONWNNNNWN", //
                          ".KOKOKOKNWWWWWWN", //
                          ".KKOKOKONWNNNWWN", //
                          ".KOKOKOKNWWWWWWN", //
                          ".KKKKKKKNNNNNNNN", //
                          "................"},
                         vgaPalette(), kLetters);
}

} // namespace resgen

// Where the program's pictures live once linked with ferrow_resources, and the facts about them
// that code needs besides the pixels.
#pragma once

#include <QPoint>

namespace ferrow::pictures {

inline constexpr char background[] = ":/pictures/background.png";
inline constexpr char copyGlyph[] = ":/pictures/copy.png";
inline constexpr char pasteGlyph[] = ":/pictures/paste.png";
inline constexpr char icon16[] = ":/pictures/icon16.png";
inline constexpr char icon32[] = ":/pictures/icon32.png";
inline constexpr char icon48[] = ":/pictures/icon48.png";
inline constexpr char icon128[] = ":/pictures/icon128.png";
inline constexpr char busyGif[] = ":/pictures/busy.gif";
inline constexpr char bannerCleanerStd[] = ":/pictures/banner_cleaner_std.png";
inline constexpr char bannerCleanerFree[] = ":/pictures/banner_cleaner_free.png";
inline constexpr char bannerHex[] = ":/pictures/banner_hex.png";
inline constexpr char softwareBox[] = ":/pictures/software_box.png";
inline constexpr char help16[] = ":/pictures/help16.png";
inline constexpr char help32[] = ":/pictures/help32.png";
inline constexpr char shareStrip[] = ":/pictures/sharestrip.png";
inline constexpr char handCursor[] = ":/pictures/hand.png";

// The hand cursor points with the tip of its index finger.
inline constexpr QPoint handHotSpot{6, 1};

} // namespace ferrow::pictures

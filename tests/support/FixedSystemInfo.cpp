/*
 * Answers colour and translucency queries from fields a test sets, an entry in colours going
 * before the built-in defaults.
 */
#include "tests/support/FixedSystemInfo.h"

#include "platform/CompositorWatch.h"

bool FixedSystemInfo::translucentWindowsAvailable() const {
    return translucent && (!watch || watch->isRunning());
}

OleColor FixedSystemInfo::sysColor(int index) const {
    if (const auto set = colours.constFind(index); set != colours.constEnd())
        return *set;
    // Windows' classic defaults for the few colours the program names.
    switch (index) {
    case 5:
        return rgbColor(255, 255, 255);
    case 8:
    case 18:
        return rgbColor(0, 0, 0);
    case 15:
        return rgbColor(240, 240, 240);
    case 16:
        return rgbColor(160, 160, 160);
    default:
        // Another index becomes a grey of its own number: 7 gives rgbColor(7, 7, 7).
        return rgbColor(index, index, index);
    }
}

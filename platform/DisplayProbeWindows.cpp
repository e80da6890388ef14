#include "platform/DisplayProbe.h"

namespace DisplayProbe {

// A desktop session always has its window station.
bool canOpenWindow() {
    return true;
}

} // namespace DisplayProbe

#pragma once

// Whether the program can open a window here, asked before any Qt object exists: Qt ends the process when
// its window system cannot be reached. Decided by connecting to the display server Qt would use, as
// QT_QPA_PLATFORM names it (several, separated by ';', any one of which may do) or as the session has it:
// a Wayland compositor, or the X server. A platform that needs no server (offscreen, a frame buffer) can
// always open one.
namespace DisplayProbe {

bool canOpenWindow();

} // namespace DisplayProbe

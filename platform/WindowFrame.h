#pragma once

#include <QMargins>

class QWidget;

// The frame a window manager puts round `window`: its real frame while the window is shown, and before
// the first show the frame the window manager says it will give (on X11 through
// _NET_REQUEST_FRAME_EXTENTS). In the window's own pixels, those of its geometry (scaled by QT_SCALE_FACTOR).
// Zero where there is no window manager or it does not tell. One file per window system implements it.
QMargins expectedFrameMargins(QWidget* window);

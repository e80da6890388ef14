#pragma once

class QWidget;

// Makes `window`, a top-level window of its own, behave as an owned window of `owner` where the window
// system does not do that by itself: it stays directly above the owner's outer frame in the stacking
// order, whoever raises or lowers the owner or another program's window over it. Hiding it with a
// minimised owner is left to whoever shows it (the owner hears a Hide then). Where the window system
// keeps owned windows with their owner, or has no stacking order the program can see (offscreen,
// Wayland), this does nothing. The arrangement ends with either window. One file per window system
// implements it.
void keepAboveOwner(QWidget* window, QWidget* owner);

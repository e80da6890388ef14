#pragma once

#include "forms/OleColor.h"

#include <QString>

// The colour of the second digest against the first (the check field's colour comes with its verdict, in
// Verdict), and the states both rules read. Pure rules, no widgets: a colour is worked out again from
// both sides whenever either side changes, so it always describes the pair the window shows now.
namespace DigestColours {

constexpr OleColor match = 0x0000FF00;
constexpr OleColor mismatch = 0x000000FF;
constexpr OleColor neutral = 0x8000000F; // the button face, the fields' design colour

// What one side of a pair holds now.
enum class State {
    Empty,   // nothing yet, or emptied without a failure (Clear, a cancelled dialog)
    Running, // its digest is still being computed
    Failed,  // its digest failed: the empty text still counts, as a mismatch
    Holds,   // a digest, or for the check field the text the user or the clipboard put there
};

struct Side {
    State state = State::Empty;
    QString text;
};

// Both texts in capitals, compared whole; nothing is trimmed.
bool textsMatch(const QString& a, const QString& b);

// Neutral while either side is running or empty; a mismatch when a side failed; otherwise green or red
// by the comparison of the two texts.
OleColor pairColour(const Side& a, const Side& b);

} // namespace DigestColours

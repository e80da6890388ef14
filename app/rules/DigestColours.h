#pragma once

#include "checksum/Algorithm.h"
#include "forms/OleColor.h"

#include <QString>
#include <functional>
#include <optional>

// The colours of the two checked fields (the second digest against the first, the check text against
// the first digest). Pure rules, no widgets: a colour is worked out again from both sides whenever
// either side changes, so it always describes the pair the window shows now.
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

// The first file's digest in an algorithm other than MD5, when it is known.
using DigestOf = std::function<std::optional<QString>(Algorithm)>;

// The check field against the first digest (first.text, MD5), its text read as people paste it: blanks,
// tabs and line breaks around it ignored, hex in groups, a checksum line or a whole list giving the digest
// of the line that names the first file (firstFileName, by its last component, in any case). A line for
// another file, or a digest of an algorithm whose digest is not known, is a mismatch; other text is
// compared as text. Neutral while either side is running or empty, as for a pair.
OleColor checkColour(const Side& first, const Side& check, const QString& firstFileName, const DigestOf& digestOf = {});

} // namespace DigestColours

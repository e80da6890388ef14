#pragma once

#include "app/rules/DigestColours.h"
#include "checksum/engine/Algorithm.h"
#include "checksum/lists/CheckText.h"
#include "forms/OleColor.h"

#include <QString>
#include <optional>
#include <string>

// The verdict of a checked pair in words, and the colour that goes with it: both come from one state, so
// the words never say "matches" on red. The check field's text is read as CheckText reads it (a digest and
// its algorithm, a line for another file, or other text) and judged against the first file's digest in
// that algorithm.
namespace Verdict {

enum class State {
    Empty,          // nothing to check
    Waiting,        // no first file: the text is only described
    Reading,        // the digest in the text's algorithm is still being computed
    CannotRead,     // the first file's digest failed
    NotADigest,     // the text is no digest
    NotOfAlgorithm, // the text labels a digest with an algorithm whose digests have another length
    OtherFile,      // the text is a checksum line for another file
    Matches,
    Differs,
    SetAside, // the start-up clipboard's digest, known only by its length, differs: it says nothing
};

struct Judged {
    State state = State::Empty;
    std::optional<Algorithm> algorithm; // the text's algorithm, for a digest
    bool named = false;                 // a list's name or a tag gave the algorithm, rather than its length
    bool lengthDisagrees = false;       // the text's label names algorithm, its digest is of another length
    bool neverRed = false;              // the text was set aside: whatever the file's digest, it is no alarm
};

// reading: what the check field says, check: what it holds (Holds for any text put there, an empty one
// pasted included); first: the first file's digest; computed: the first file's digest in the reading's
// algorithm (lower-case hex), once there is one. Nothing is judged while the check field is empty (blanks
// only, whoever put them there) or either side is still running.
Judged judge(const CheckText::Reading& reading, DigestColours::State check, DigestColours::State first,
             const std::optional<std::string>& computed);

// What the clipboard's text taken at start-up may say. The user did not choose it: a digest known only by its
// length (no tag, no label, no name: a bare 40-hex text may be a commit or a key's fingerprint) is set aside
// when it differs, and is never red; nothing from it is red while the search beside the file has not
// answered. reading: the text's; searching: the search beside the file has not answered yet.
Judged fromStartUp(Judged judged, const CheckText::Reading& reading, bool searching);

// The words: "SHA-256 · matches", "SHA-512? · differs" (only the length said which algorithm: 128 digits
// may be another one's), "SHA-256 · checking… 43 %" (percent < 0: not known), "cannot read the file",
// "not a digest", "not a SHA-256 digest" (its label says SHA-256), and nothing when empty.
QString text(const Judged& judged, int percent = -1);

// Green when it matches; red when it differs or cannot be checked; the fields' neutral colour while
// nothing is checked yet.
OleColor colour(State state);

// What every other entry found for the first file adds to the verdict of the field's text: the lists
// beside the file and dropped on the field, and every line for the file in the field's text. Each counts in
// its own algorithm.
struct Others {
    enum class State {
        None,       // no entry but the field's text
        Agree,      // every entry agrees with the file
        Pending,    // the file's digest in an entry's algorithm is still being computed
        CannotRead, // the file's digest in an entry's algorithm failed
        Differs,    // an entry differs from the file
    };
    State state = State::None;
    std::optional<Algorithm> algorithm; // Pending, CannotRead, Differs: the entry's
    QString where;                      // Differs: the entry's place, "SHA512SUMS, line 3"
    // Why a match is not green although no entry differs: the search beside the file stopped before it
    // had read every list, a signed list names a file whose name only reads like this one's.
    QString holdsBack;
    QString holdsBackDetail; // the tool tip's longer account of it
};

// What the signatures of the checksum lists read for the first file add to the verdict.
struct Signed {
    enum class State {
        None,      // no signed list: words, if any, go in the tool tip only ("the list is not signed")
        Checking,  // a list's signature is still being checked: a match is not green yet
        Said,      // the list's signature in words, after the digest's
        Unchecked, // a signature is there and could not be checked: a match is never green
        Alarm,     // a list was altered after it was signed, its key was revoked, or its signature cannot be
                   // verified
    };
    State state = State::None;
    QString words;      // as the window's text says it
    QString fullWords;  // for the tool tip, the fingerprint of an unknown key included; empty: words
    QString shortWords; // the signer by name alone, where room is short; empty: words
};

struct Shown {
    QString text;    // the label's
    QString toolTip; // the text and what it leaves out
    OleColor colour; // the check field's
    QString shorter; // the text with the signer named briefly, for where the whole does not fit
};

// The verdict's words (text()) and colour with the other entries and the lists' signatures. An alarm is red
// whatever the digest says, and its words come first, the digest's only in the tool tip. Any entry that
// differs is red, named. A match is green only when every entry agrees and every signature allows it:
// while an entry's algorithm is read or a signature is checked (or could not be), it stays neutral, with
// words saying why; a signature's words follow the digest's.
Shown withSignature(const Judged& judged, const QString& words, const Signed& signature,
                    const Others& others = Others());

} // namespace Verdict

#pragma once

#include "signature/ListSignature.h"

#include <string>
#include <string_view>

// What the check's parts share: the rules for the list's text, and how parts make one verdict.
namespace ListSignature::Internal {

// Whether a line of text begins "-----BEGIN PGP " (any armour: a signed message, a signature, a key...).
bool holdsArmourLine(std::string_view text);

// Feeds text piece by piece and says whether a line seen so far begins "-----BEGIN PGP ": for a list too
// large to keep, read in pieces.
class ArmourLineScanner {
public:
    void feed(std::string_view piece);
    bool found() const { return m_found; }

private:
    std::string m_head; // the start of the current line, while it may still begin the armour
    bool m_atLineStart = true;
    bool m_found = false;
};

// The lines with text before the first armoured message begins or after its end.
int countLinesOutside(std::string_view text);
// The line on which the text of the first clear-signed message begins, as GnuPG reads the armour's headers.
int signedTextLine(std::string_view text);

// Sets the verdict, the reason, the problem, the signatures, deciding and signatureFile from result.parts.
// A part GnuPG was not asked about (Part::Kind::NotChecked) stands for result.reason as it is on entry:
// KeyringMissing (as good as unsigned) or GnupgNotRun (Unchecked).
void decide(Result& result);

} // namespace ListSignature::Internal

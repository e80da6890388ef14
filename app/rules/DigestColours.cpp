/*
 * Settles a pair's colour by state first, comparing texts only when both sides hold one.
 */
#include "app/rules/DigestColours.h"

namespace DigestColours {

bool textsMatch(const QString& a, const QString& b) {
    return a.toUpper() == b.toUpper();
}

OleColor pairColour(const Side& a, const Side& b) {
    // Tested before failure, so a failed side beside a running one stays neutral.
    for (const Side* side : {&a, &b})
        if (side->state == State::Running || side->state == State::Empty)
            return neutral;
    if (a.state == State::Failed || b.state == State::Failed)
        return mismatch;
    return textsMatch(a.text, b.text) ? match : mismatch;
}

} // namespace DigestColours

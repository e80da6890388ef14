/*
 * Boils the check field's reading and the first file's digest down to one state, and takes both
 * words and colour from it. judge() picks the state, fromStartUp() softens it for text the user
 * did not choose, and text() words it. withSignature() then merges those words with the other
 * entries and the signatures into what is shown. Nothing is kept between calls, so each result
 * depends on its arguments alone.
 */
#include "app/rules/Verdict.h"
#include "app/rules/Messages.h"

namespace Verdict {

Judged judge(const CheckText::Reading& reading, DigestColours::State check, DigestColours::State first,
             const std::optional<std::string>& computed) {
    using Kind = CheckText::Reading::Kind;
    using Side = DigestColours::State;
    // The algorithm is filled in before a state is chosen, so text() can name it while the state
    // is still Waiting or Reading. The first test below that holds wins: an empty or running check
    // side, then the first file's progress, then the kind of text. Plain text therefore stays
    // Waiting while the file's digest runs, and turns to NotADigest only afterwards.
    Judged judged;
    if (reading.kind == Kind::Digest || reading.kind == Kind::NotOfAlgorithm) {
        judged.algorithm = reading.algorithm;
        judged.named = reading.algorithmNamed;
        judged.lengthDisagrees = reading.kind == Kind::NotOfAlgorithm;
    }
    // Nothing but blanks is nothing to check, however it got there (emptied, an empty clipboard pasted):
    // neutral and without words, as at start-up. Only a side whose digest failed still counts when empty.
    if (check == Side::Empty || check == Side::Running || (reading.kind == Kind::Empty && check != Side::Failed))
        judged.state = State::Empty;
    else if (first == Side::Empty)
        judged.state = reading.kind == Kind::Empty ? State::Empty : State::Waiting;
    else if (first == Side::Failed)
        judged.state = State::CannotRead;
    else if (first == Side::Running)
        judged.state = reading.kind == Kind::Digest ? State::Reading : State::Waiting;
    else if (reading.kind == Kind::Text || reading.kind == Kind::Empty || check == Side::Failed)
        judged.state = State::NotADigest;
    else if (reading.kind == Kind::OtherFile)
        judged.state = State::OtherFile;
    else if (reading.kind == Kind::NotOfAlgorithm)
        judged.state = State::NotOfAlgorithm;
    else if (!computed || !reading.algorithm)
        judged.state = State::Reading;
    else
        judged.state = *computed == reading.digest ? State::Matches : State::Differs;
    return judged;
}

Judged fromStartUp(Judged judged, const CheckText::Reading& reading, bool searching) {
    const bool lengthOnly =
        reading.kind == CheckText::Reading::Kind::Digest && !reading.algorithmNamed && reading.line == 0;
    const bool red = judged.state == State::Differs || judged.state == State::OtherFile ||
                     judged.state == State::NotADigest || judged.state == State::NotOfAlgorithm ||
                     judged.state == State::CannotRead;
    // This has to come before the neverRed step. A red state becomes Reading when there is an
    // algorithm to name, else Empty, which has no words. The red state is lost from the returned
    // copy, so the answer after the search must start again from judge()'s result.
    if (searching && red) {
        judged.state = judged.algorithm ? State::Reading : State::Empty;
        return judged;
    }
    // neverRed is set whatever the state, not just on a difference: a CannotRead keeps its state
    // and words, and withSignature() then shows it in the neutral colour.
    if (lengthOnly) {
        judged.neverRed = true;
        if (judged.state == State::Differs)
            judged.state = State::SetAside;
    }
    return judged;
}

QString text(const Judged& judged, int percent) {
    switch (judged.state) {
    case State::Empty:
        return {};
    case State::Waiting:
        if (judged.lengthDisagrees && judged.algorithm)
            return Messages::verdictNotOfAlgorithm(*judged.algorithm);
        return judged.algorithm ? Messages::verdictAlgorithm(*judged.algorithm) : Messages::verdictNotADigest();
    case State::Reading:
        return judged.algorithm ? Messages::verdictChecking(*judged.algorithm, percent) : QString();
    case State::CannotRead:
        return Messages::verdictCannotRead();
    case State::NotADigest:
        return Messages::verdictNotADigest();
    case State::OtherFile:
        return Messages::verdictOtherFile();
    case State::NotOfAlgorithm:
        return judged.algorithm ? Messages::verdictNotOfAlgorithm(*judged.algorithm) : Messages::verdictNotADigest();
    case State::Matches:
        // Matches and Differs must come with an algorithm, which is read here without a test;
        // judge() reaches them only when the reading has one.
        return Messages::verdictMatches(*judged.algorithm);
    case State::Differs:
        return Messages::verdictDiffers(*judged.algorithm, judged.named);
    case State::SetAside:
        return Messages::verdictClipboardHeldAnother();
    }
    return {};
}

Shown withSignature(const Judged& judged, const QString& words, const Signed& signature, const Others& others) {
    const auto joined = [](const QString& first, const QString& second) {
        if (first.isEmpty() || second.isEmpty())
            return first + second;
        // VerdictLines splits the verdict at this same separator, so the two must stay alike.
        return first + QStringLiteral(" \u00b7 ") + second;
    };
    const auto lines = [](const QString& first, const QString& second) {
        if (first.isEmpty() || second.isEmpty())
            return first + second;
        return first + QLatin1Char('\n') + second;
    };
    const QString fullWords = signature.fullWords.isEmpty() ? signature.words : signature.fullWords;
    const QString shortWords = signature.shortWords.isEmpty() ? signature.words : signature.shortWords;
    // Tested before everything else, so that neither a match nor neverRed can mute an alarm.
    if (signature.state == Signed::State::Alarm)
        return {signature.words, lines(fullWords, words), DigestColours::mismatch, shortWords};
    // The field's text is judged; another entry can only make it worse. Nothing is judged while the field
    // is empty or a side still runs.
    const bool judging = judged.state != State::Empty && judged.state != State::Waiting;
    // A text that already differs keeps its own words. For the other judged states an entry that
    // differs takes over, and because this returns before neverRed is looked at, it is red even
    // beside a text that was set aside.
    if (judging && judged.state != State::Differs && others.algorithm) {
        if (others.state == Others::State::Differs) {
            const QString text = Messages::verdictDiffersIn(*others.algorithm, others.where);
            return {text, lines(text, words), DigestColours::mismatch, text};
        }
        // Only a match gives way to an unreadable entry; any other state already has its own words
        // to show.
        if (others.state == Others::State::CannotRead && judged.state == State::Matches) {
            const QString text = Messages::verdictCannotRead();
            return {text, lines(words, text), DigestColours::mismatch, text};
        }
    }
    OleColor shownColour = judged.neverRed && colour(judged.state) == DigestColours::mismatch ? DigestColours::neutral
                                                                                              : colour(judged.state);
    QString text = words;
    QString toolTip;
    const bool match = judged.state == State::Matches;
    // This step and the next can both apply. Each appends its words to the match and turns it
    // neutral, so the text may carry both reasons. The -1 leaves the percentage out as not known.
    if (match && others.state == Others::State::Pending && others.algorithm) {
        text = joined(text, Messages::verdictAlsoChecking(*others.algorithm, -1));
        shownColour = DigestColours::neutral;
    }
    if (match && !others.holdsBack.isEmpty()) {
        text = joined(text, others.holdsBack);
        toolTip = others.holdsBackDetail;
        shownColour = DigestColours::neutral;
    }
    // A signature still open only takes the green from a match; a red difference stays red. With
    // None the signature's words go to the tool tip alone, and the shorter text equals the full
    // one.
    switch (signature.state) {
    case Signed::State::Checking:
    case Signed::State::Unchecked:
        if (match)
            shownColour = DigestColours::neutral;
        break;
    case Signed::State::Said:
        break;
    case Signed::State::None:
        return {text, lines(lines(text, toolTip), fullWords), shownColour, text};
    case Signed::State::Alarm:
        break;
    }
    return {joined(text, signature.words), lines(joined(text, fullWords), toolTip), shownColour,
            joined(text, shortWords)};
}

OleColor colour(State state) {
    switch (state) {
    case State::Matches:
        return DigestColours::match;
    case State::Differs:
    case State::CannotRead:
    case State::NotADigest:
    case State::NotOfAlgorithm:
    case State::OtherFile:
        return DigestColours::mismatch;
    // None of these speaks for or against the file, so they take the neutral colour below.
    case State::Empty:
    case State::Waiting:
    case State::Reading:
    case State::SetAside:
        break;
    }
    return DigestColours::neutral;
}

} // namespace Verdict

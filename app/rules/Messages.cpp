/*
 * Turns states, algorithms, file names and line numbers into the English sentences and short
 * phrases the window shows. The functions keep no state, so they can be called in any order; the
 * texts come back as new strings. Some results are fragments meant to stand inside others: an
 * entry's place goes into a verdict, and a reason goes behind the name of the file that could not
 * be read. The longest path is that of a failed read, where an error number and the engine's
 * description are sorted into a plain reason with advice, and unknown errors fall back to the
 * engine's own words.
 */
#include "app/rules/Messages.h"

#include <QStringList>
#include <cerrno>
#include <cstring>

namespace Messages {

namespace {

// The display name is a string_view, which need not end in a null, so its length is passed along.
// The bytes are taken as Latin-1.
QString name(Algorithm algorithm) {
    const std::string_view display = Algorithms::displayName(algorithm);
    return QString::fromLatin1(display.data(), qsizetype(display.size()));
}

} // namespace

QString verdictAlgorithm(Algorithm algorithm) {
    return name(algorithm);
}

QString verdictChecking(Algorithm algorithm, int percent) {
    QString text = name(algorithm) + QStringLiteral(" \u00B7 checking\u2026");
    // 0 is a real share and is shown as "0 %"; only a negative percent leaves it out. The last
    // percent sign in the template has no digit after it, so arg leaves it as it stands.
    if (percent >= 0)
        text += QStringLiteral(" %1 %").arg(percent);
    return text;
}

QString verdictMatches(Algorithm algorithm) {
    return name(algorithm) + QStringLiteral(" \u00B7 matches");
}

QString verdictDiffers(Algorithm algorithm, bool named) {
    return name(algorithm) + (named ? QString() : QStringLiteral("?")) + QStringLiteral(" \u00B7 differs");
}

QString verdictCannotRead() {
    return QStringLiteral("cannot read the file");
}

QString verdictNotADigest() {
    return QStringLiteral("not a digest");
}

QString verdictNotOfAlgorithm(Algorithm algorithm) {
    // "an MD5", "a SHA-256": the article goes by how the name is said.
    const QString named = name(algorithm);
    // The choice rests on the display name's first letters: "MD5" gives "not an MD5 digest", any
    // name not starting with MD gets "a". An algorithm whose name is said with a vowel first but
    // starts otherwise needs its own case here.
    return (named.startsWith(QLatin1String("MD")) ? QStringLiteral("not an %1 digest")
                                                  : QStringLiteral("not a %1 digest"))
        .arg(named);
}

QString verdictOtherFile() {
    return QStringLiteral("a line for another file");
}

QString verdictClipboardHeldAnother() {
    return QStringLiteral("the clipboard holds another digest");
}

QString verdictToolTip(const QString& verdict, Algorithm algorithm, const QString& computed) {
    if (computed.isEmpty())
        return verdict;
    // Here arg works on the literal alone, before the verdict is joined on, so a percent sign in
    // the verdict ("43 %") is never taken for a place to fill.
    return verdict + QStringLiteral("\nThis file's %1: %2").arg(name(algorithm), computed);
}

QString digestFrom(Algorithm algorithm, const QString& checksumFile, int line) {
    const std::string_view name = Algorithms::displayName(algorithm);
    // One arg call with three strings fills the places in a single pass, so a file name that
    // itself contains "%3" stays as it is. That form takes strings only, hence QString::number for
    // the line.
    return QStringLiteral("%1 from %2, line %3.")
        .arg(QLatin1String(name.data(), qsizetype(name.size())), checksumFile, QString::number(line));
}

namespace {

QString displayName(Algorithm algorithm) {
    const std::string_view name = Algorithms::displayName(algorithm);
    return QLatin1String(name.data(), qsizetype(name.size()));
}

} // namespace

QString sameDigestIn(const QString& checksumFile, int line) {
    return QStringLiteral("Also in %1, line %2.").arg(checksumFile, QString::number(line));
}

QString entriesDisagree(const QList<QPair<QString, int>>& entries) {
    QStringList named;
    QString previous;
    for (const auto& [file, line] : entries) {
        // "MD5SUMS line 1 and line 2": a list's name once for its lines in a row.
        named << (file == previous ? QStringLiteral("line %1").arg(line)
                                   : QStringLiteral("%1 line %2").arg(file).arg(line));
        // Only the entry just before counts: a list that comes back after another one is named
        // again in full.
        previous = file;
    }
    // The last part is taken off so that it can follow "and" while the others are joined by
    // commas. takeLast requires a list that is not empty.
    const QString last = named.takeLast();
    return QStringLiteral("%1 and %2 disagree.").arg(named.join(QStringLiteral(", ")), last);
}

QString disagreesWithField(const QString& checksumFile, int line) {
    return QStringLiteral("%1 line %2 disagrees with this digest.").arg(checksumFile).arg(line);
}

QString notChecked(Algorithm algorithm, const QString& checksumFile, int line) {
    return QStringLiteral("%1 in %2, line %3, is not checked.").arg(displayName(algorithm), checksumFile).arg(line);
}

// Without a target the sentence ends after the name the line gives: "This line is for b.iso."
QString lineForOtherFile(const QString& named, const QString& target) {
    if (target.isEmpty())
        return QStringLiteral("This line is for %1.").arg(named);
    return QStringLiteral("This line is for %1, not for %2.").arg(named, target);
}

QString noLine(const QString& checksumFile, const QString& target) {
    return QStringLiteral("%1 has no line for %2.").arg(checksumFile, target);
}

QString noEntries(const QString& checksumFile) {
    return QStringLiteral("%1: no properly formatted checksum lines found").arg(checksumFile);
}

QString listUnreadable(const QString& checksumFile, const QString& reason) {
    return QStringLiteral("%1 could not be read: %2.").arg(checksumFile, reason);
}

QString listNotAFile(const QString& checksumFile) {
    return QStringLiteral("%1 is not a file.").arg(checksumFile);
}

// With no single algorithm found, the text says only what the digests are not: "SHA256SUMS was not
// used: its digests are not SHA-256."
QString listNameDisagrees(const QString& checksumFile, Algorithm named, std::optional<Algorithm> found) {
    if (!found)
        return QStringLiteral("%1 was not used: its digests are not %2.").arg(checksumFile, displayName(named));
    return QStringLiteral("%1 was not used: its name says %2, its digests are %3.")
        .arg(checksumFile, displayName(named), displayName(*found));
}

QString otherListsNameOtherFiles(int count) {
    return QStringLiteral("%1 other lists name other files.").arg(count);
}

// The 64 KiB is part of the wording, not taken from a constant, so a changed limit has to be
// changed here too.
QString longLinesSkipped(const QString& checksumFile, int count) {
    return count == 1 ? QStringLiteral("%1: a line over 64 KiB was skipped.").arg(checksumFile)
                      : QStringLiteral("%1: %2 lines over 64 KiB were skipped.").arg(checksumFile).arg(count);
}

QString searchStopped() {
    return QStringLiteral("The search for checksum files stopped after 5 s; lists not read by then are not used.");
}

QString verdictSearchStopped() {
    return QStringLiteral("not every list was read");
}

// No full stop, because the phrase goes on inside other texts, as the where of verdictDiffersIn or
// namesLookAlike.
QString entryIn(const QString& checksumFile, int line) {
    return QStringLiteral("%1, line %2").arg(checksumFile).arg(line);
}

// Lines count from 1; 0 or less means no line is to be named, and gives "the field".
QString fieldLine(int line) {
    return line > 0 ? QStringLiteral("the field's line %1").arg(line) : QStringLiteral("the field");
}

QString verdictDiffersIn(Algorithm algorithm, const QString& where) {
    return name(algorithm) + QStringLiteral(" \u00B7 differs (%1)").arg(where);
}

QString verdictAlsoChecking(Algorithm algorithm, int percent) {
    QString text = QStringLiteral("checking %1\u2026").arg(name(algorithm));
    if (percent >= 0)
        text += QStringLiteral(" %1 %").arg(percent);
    return text;
}

QString namesLookAlike(const QString& where, const QString& named, const QString& target) {
    return QStringLiteral("%1, names \u201C%2\u201D, not \u201C%3\u201D").arg(where, named, target);
}

QString cannotRead(const QString& reason) {
    return QStringLiteral("Cannot read: %1").arg(reason);
}

QString noFirstFile(const QString& checksumFile) {
    return QStringLiteral("No first file to look up in %1.").arg(checksumFile);
}

QString clipboardHeldAnother() {
    return QStringLiteral("The clipboard holds another digest.");
}

QString holdsNoDigest(const QString& file) {
    return QStringLiteral("%1 holds no digest.").arg(file);
}

// checksumFile is used for NoFirstFile alone. The switch has no default label, so a compiler that
// checks enum switches can report a new Refusal without a text; until it gets one it yields the
// empty string, as None does.
QString dropRefused(DropRules::Refusal why, const QString& checksumFile) {
    using DropRules::Refusal;
    switch (why) {
    case Refusal::None:
        break;
    case Refusal::NotHere:
        return QStringLiteral("Drop files on the rows above");
    case Refusal::NothingToTake:
        return QStringLiteral("Only files and text can be dropped here");
    case Refusal::OnlyMove:
        return QStringLiteral("Files are copied here, and this one can only be moved");
    case Refusal::NotOnThisComputer:
        return QStringLiteral("Not a file on this computer: save it first");
    case Refusal::TooMany:
        return QStringLiteral("Drop one file, or two to compare them");
    case Refusal::Folder:
        return QStringLiteral("A folder has no digest: drop a file");
    case Refusal::OneChecksumFile:
        return QStringLiteral("One checksum file here; two files go on the rows above");
    case Refusal::TextOffCheckField:
        return QStringLiteral("Text goes on the check field");
    case Refusal::NoFirstFile:
        return QStringLiteral("No first file to look up in %1 yet").arg(checksumFile);
    }
    return QString();
}

// This wording is also a key: cannotRead compares the description with it to recognise the case.
// It has no full stop, since cannotRead adds one.
QString namesReadAlike() {
    return QStringLiteral("two files in this folder show this name; give its path on the command line");
}

namespace {

// What happened and what to do, for the system's errors a read of a file meets.
QString systemReason(int number) {
    switch (number) {
    case ENOENT:
        return QStringLiteral("there is no such file. It may have been moved, renamed or deleted: choose it again.");
    case EACCES:
    case EPERM:
        return QStringLiteral("you may not read it. Ask its owner for read access, or copy it where you can read it.");
    case EISDIR:
        return QStringLiteral("it is a folder. Choose a file.");
    case ENOTDIR:
        return QStringLiteral("a part of its path is not a folder. Choose the file again.");
    case ELOOP:
        return QStringLiteral("its path goes round in a circle of links. Choose the file itself.");
    case ENAMETOOLONG:
        return QStringLiteral("its path is too long. Move the file to a shorter path.");
    case EIO:
        return QStringLiteral("the disk or the network share reported a read error. Check it, then try again.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("the device it is on is not there. Connect it, then try again.");
    case ENOMEM:
        return QStringLiteral("there was not enough memory. Close other programs, then try again.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many files are open. Close other programs, then try again.");
    default:
        return QString();
    }
}

} // namespace

// Finds the reason from the most exact test to the loosest. The number counts as a system error
// only when the description is also the system's text for it, so an engine number that happens to
// equal an errno value is not misread.
QString cannotRead(const QString& path, int number, const QString& description) {
    QString reason;
    // What follows this prefix is put into the sentence: "Not a regular file: the path names a
    // socket" becomes "it is a socket, not a file. Choose a file." The prefix must match the
    // description letter for letter.
    static const QString notRegular = QStringLiteral("Not a regular file: the path names ");
    if (number == EILSEQ && description == namesReadAlike())
        reason = description + QLatin1Char('.'); // says what to do already
    else if (description == QString::fromLocal8Bit(std::strerror(number)))
        reason = systemReason(number);
    else if (description.startsWith(notRegular))
        reason = QStringLiteral("it is %1, not a file. Choose a file.").arg(description.mid(notRegular.size()));
    else if (description.contains(QLatin1String("changed while it was read")))
        reason = QStringLiteral("it changed while it was read. Wait until it is complete (a download or a copy still "
                                "running), then try again.");
    else if (description.contains(QLatin1String("replaced while it was read")))
        reason = QStringLiteral("it was replaced, moved or deleted while it was read. Try again to check the file at "
                                "that path now.");
    // Reached for descriptions no test knew and for system errors that systemReason has no text
    // for.
    if (reason.isEmpty()) {
        // The engine's own words, then the one thing always worth doing.
        QString said = description.trimmed();
        // Full stops at the end go, because the template adds its own: "Bad file descriptor."
        // becomes "bad file descriptor. Try again, or choose another file."
        while (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        // An empty string has no first character to change.
        if (!said.isEmpty())
            said[0] = said.at(0).toLower();
        reason = QStringLiteral("%1. Try again, or choose another file.").arg(said);
    }
    return QStringLiteral("Cannot read \u201C%1\u201D: %2").arg(path, reason);
}

// The description comes before the source in the text, though the parameters come the other way
// round.
QString errorDetail(int number, const QString& source, const QString& description) {
    return QStringLiteral("Error %1: %2 (%3)").arg(QString::number(number), description, source);
}

} // namespace Messages

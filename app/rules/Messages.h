#pragma once

#include "app/rules/DropRules.h"
#include "checksum/engine/Algorithm.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The texts the main window shows about its fields: the controls' tool tips, the check field's tool tip
// (where its digest came from, or why a checksum file gave none), the drop hint's name and the reasons a
// file is refused. One table, so that a wording is changed in one place.
namespace Messages {

// Tool tips of the main window's controls.
inline constexpr const char* upperCaseToolTip = "Show the MD5 results in upper case.";
inline constexpr const char* websiteToolTip = "Visit Harbik homepage.";
inline constexpr const char* productsToolTip = "See other products that Brellis produces.";
inline constexpr const char* donateToolTip = "Donate for further development";
inline constexpr const char* helpToolTip = "Get help for Ferrow-MD5";

// Tool tips of the picture buttons, which assistive tools also read as their names.
inline constexpr const char* copyToolTip = "Copy the MD5";
inline constexpr const char* copySecondToolTip = "Copy the second MD5";
inline constexpr const char* pasteToolTip = "Paste from the clipboard";

// The frame a drag shows over the rows a drop would go to, as assistive tools name it.
inline constexpr const char* dropHintName = "Where a dropped file goes";
// What the drop hint says over the band above the first file's row while a checksum list is over it.
inline constexpr const char* checkListHint = "Check every file listed";
// What the drop hint says where a drop is refused, and why. checksumFile: the name of the one file the
// drag carries, for a checksum file on the check field.
QString dropRefused(DropRules::Refusal why, const QString& checksumFile = {});

// The check field's tool tip. checksumFile and target are file names without their folders.
// "MD5 from MD5SUMS, line 2."
QString digestFrom(Algorithm algorithm, const QString& checksumFile, int line);
// The same digest in another entry: "Also in a.iso.md5, line 1."
QString sameDigestIn(const QString& checksumFile, int line);
// Entries of one algorithm for the file that disagree, in list order: "MD5SUMS line 1 and line 2 disagree.",
// "a.iso.md5 line 1 and MD5SUMS line 3 disagree."
QString entriesDisagree(const QList<QPair<QString, int>>& entries);
// An entry beside the file that differs from the user's digest: "MD5SUMS line 2 disagrees with this digest."
QString disagreesWithField(const QString& checksumFile, int line);
// An entry in an algorithm the window does not compute: "SHA-256 in SHA256SUMS, line 1, is not checked."
QString notChecked(Algorithm algorithm, const QString& checksumFile, int line);
// A checksum line in the field for another file: "This line is for b.iso, not for a.iso."
QString lineForOtherFile(const QString& named, const QString& target);
// Lists beside the file that give nothing usable, and why.
// "MD5SUMS has no line for a.iso."
QString noLine(const QString& checksumFile, const QString& target);
// "notes.md5: no properly formatted checksum lines found", as md5sum -c and the list window say it.
QString noEntries(const QString& checksumFile);
// "MD5SUMS could not be read: Permission denied."
QString listUnreadable(const QString& checksumFile, const QString& reason);
// "MD5SUMS is not a file."
QString listNotAFile(const QString& checksumFile);
// "SHA256SUMS was not used: its name says SHA-256, its digests are MD5."
QString listNameDisagrees(const QString& checksumFile, Algorithm named, std::optional<Algorithm> found);
// Many lists without a line for the file, summed up: "12 other lists name other files."
QString otherListsNameOtherFiles(int count);
// "MD5SUMS: 2 lines over 64 KiB were skipped."
QString longLinesSkipped(const QString& checksumFile, int count);
// "The search for checksum files stopped after 5 s; lists not read by then are not used."
QString searchStopped();
// The same, short, after the verdict's words: a match is not green while lists may be missing.
// "not every list was read"
QString verdictSearchStopped();
// Where an entry for the file is: "SHA512SUMS, line 3"; for the field's own text, "the field's line 2".
QString entryIn(const QString& checksumFile, int line);
QString fieldLine(int line);
// An entry in another algorithm than the field's that differs from the file: "SHA-512 · differs
// (SHA512SUMS, line 3)".
QString verdictDiffersIn(Algorithm algorithm, const QString& where);
// An entry whose algorithm is still being read, after the verdict's words: "checking SHA-512… 43 %".
QString verdictAlsoChecking(Algorithm algorithm, int percent);
// An entry in a signed list that names a file reading like the first file's name, but not it:
// "SHA256SUMS, line 2, names “A.iso”, not “a.iso”".
QString namesLookAlike(const QString& where, const QString& named, const QString& target);
// A checksum file dropped while no first file is shown: "No first file to look up in MD5SUMS."
QString noFirstFile(const QString& checksumFile);
// A file dropped on the check field in which nothing reads as a digest: "notes.txt holds no digest."
QString holdsNoDigest(const QString& file);
// The clipboard's digest at start-up was set aside for the lists' entry: "The clipboard holds another digest."
QString clipboardHeldAnother();

// The verdict beside the legend, one text for each state. "SHA-256"
QString verdictAlgorithm(Algorithm algorithm);
// "SHA-256 · checking… 43 %", or without the share when percent < 0.
QString verdictChecking(Algorithm algorithm, int percent);
// "SHA-256 · matches"
QString verdictMatches(Algorithm algorithm);
// "SHA-256 · differs"; "SHA-512? · differs" when only the digest's length gave the algorithm.
QString verdictDiffers(Algorithm algorithm, bool named);
QString verdictCannotRead();
QString verdictNotADigest();
// A label whose algorithm's digests have another length than the digest after it: "not a SHA-256 digest",
// "not an MD5 digest".
QString verdictNotOfAlgorithm(Algorithm algorithm);
QString verdictOtherFile();
// The clipboard held a digest at start-up that is not the file's, and said nothing of what it was.
QString verdictClipboardHeldAnother();
// The verdict label's tool tip: the verdict, then the digest computed. "SHA-256 · matches\nThis file's
// SHA-256: 9f86d0…"; the verdict alone when no digest was computed.
QString verdictToolTip(const QString& verdict, Algorithm algorithm, const QString& computed);
// A digest field's placeholder when its file cannot be read (the first's at start-up, the second's after
// Compare or a drop): "Cannot read: No such file or directory".
QString cannotRead(const QString& reason);

// Why a path from the dialog or a drop cannot be digested: no file of its folder has the name's own
// bytes, and several read as it.
QString namesReadAlike();

// A file whose digest failed: what happened to which file, and what to do.
// "Cannot read “/home/ana/Holiday Photos”: it is a folder. Choose a file."
// number and description are the digest engine's; a system error's description is the system's text for it.
QString cannotRead(const QString& path, int number, const QString& description);
// The engine's own account, for the error box's details, never its main text: "Error 21: Is a directory
// (basMD5 - HashFile)".
QString errorDetail(int number, const QString& source, const QString& description);

} // namespace Messages

#pragma once

#include "checksum/Algorithm.h"

#include <QString>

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

// The check field's tool tip. checksumFile and target are file names without their folders.
// "MD5 from MD5SUMS, line 2."
QString digestFrom(Algorithm algorithm, const QString& checksumFile, int line);
// "MD5SUMS has no MD5 entry for a.txt."
QString noEntry(const QString& checksumFile, const QString& target);
// "MD5SUMS was not read: it is larger than 1 MiB."
QString checksumFileTooLarge(const QString& checksumFile);
// "MD5SUMS could not be read."
QString checksumFileUnreadable(const QString& checksumFile);
// A checksum file dropped while no first file is shown: "No first file to look up in MD5SUMS."
QString noFirstFile(const QString& checksumFile);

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
QString verdictOtherFile();
// The verdict label's tool tip: the verdict, then the digest computed. "SHA-256 · matches\nThis file's
// SHA-256: 9f86d0…"; the verdict alone when no digest was computed.
QString verdictToolTip(const QString& verdict, Algorithm algorithm, const QString& computed);

// Why a path from the dialog or a drop cannot be digested: no file of its folder has the name's own
// bytes, and several read as it.
QString namesReadAlike();

// A file whose digest failed: what happened to which file, and what to do.
// "Cannot read “/home/ana/Holiday Photos”: it is a folder. Choose a file."
// number and description are the digest engine's; a system error's description is the system's text for it.
QString cannotRead(const QString& path, int number, const QString& description);
// The engine's own account, kept below as the detail: "Error 21: Is a directory (basMD5 - HashFile)".
QString errorDetail(int number, const QString& source, const QString& description);

} // namespace Messages

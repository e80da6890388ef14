#pragma once

#include "checksum/lists/ListEntry.h"
#include "checksum/pool/ListChecker.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The report of a list's check in the form of coreutils' md5sum -c (and sha1sum -c ... sha512sum -c):
// one line per entry on the standard output, in the list's order, "<name>: OK", "<name>: FAILED" or
// "<name>: FAILED open or read"; the reasons and the totals as warnings on the standard error; and the
// exit status, 0 when every entry is OK, 1 otherwise.
namespace CheckReport {

// The name as the report writes it: as it is, unless it holds a line break; then with a leading
// backslash, and backslashes, line breaks and carriage returns written as \\, \n and \r.
std::string escapedName(std::string_view name);

// The report's line for one entry, line break included. A file that changed or was replaced while it was
// read is reported as one that could not be read.
std::string line(std::string_view name, CheckResult::Status status);

// md5sum -c's options for the report.
struct Options {
    // --quiet: no line for a file that is OK. --status: no line on the standard output, and on the standard
    // error only what a file or the list itself could not give; the exit status says the rest. --warn: a
    // warning for each improperly formatted line. Of these, the last one given holds.
    enum class Verbosity { Normal, Quiet, Status, Warn };
    Verbosity verbosity = Verbosity::Normal;
    bool strict = false;        // --strict: an improperly formatted line fails the list
    bool ignoreMissing = false; // --ignore-missing: a missing file gets no line and counts for nothing
};

// What the report says of the list itself, besides its entries.
struct ListLines {
    std::string name;                     // the list as the user named it
    std::optional<Algorithm> algorithm;   // the algorithm its lines are in, for --warn's words
    int improper = 0;                     // lines that are no entry, those skipped for their length included
    std::vector<int> improperLineNumbers; // the numbers of those that are known, ascending
};

// What the warnings at the end count: a missing file, one that could not be read and one that changed or was
// replaced while it was read are all files that "could not be read".
struct Totals {
    int improperLines = 0; // lines of the list that are no entry
    CheckCounts results;   // a missing file passed over by --ignore-missing counts nowhere
};

// The warnings for a single entry, without the program's prefix ("name: No such file or directory");
// none for an entry that was read to the end and compared.
std::vector<std::string> entryWarnings(std::string_view name, const CheckResult& result);
// The warnings at the end, without the program's prefix, in md5sum's wording and order.
std::vector<std::string> totalWarnings(const Totals& totals);
// The warning for a list with no entry at all.
std::string noEntriesWarning(std::string_view listName);
// --warn's warning for one line that is no entry: "MD5SUMS: 4: improperly formatted MD5 checksum line".
std::string improperLineWarning(std::string_view listName, int line, std::optional<Algorithm> algorithm);
// --ignore-missing's warning for a list of which no file was OK.
std::string noFileVerifiedWarning(std::string_view listName);

// 0 when the list had entries and every one is OK (with --ignore-missing: every one that is there, and at
// least one), else 1; with --strict, 1 also when a line is improperly formatted.
int exitStatus(const Totals& totals, const Options& options = {});

// Takes every result from checker as it comes, writes its line to out and its warnings, each behind
// prefix, to err, as options ask; with --warn, the improperly formatted lines' warnings come in the list's
// order among them. Then the warnings at the end. Returns the exit status. Stops early, returning 1, when
// the checker is cancelled.
int write(ListChecker& checker, const std::vector<ListEntry>& entries, const ListLines& list, std::FILE* out,
          std::FILE* err, std::string_view prefix, const Options& options);
// The same with md5sum -c's defaults, for a list with improperLines improperly formatted lines.
int write(ListChecker& checker, const std::vector<ListEntry>& entries, int improperLines, std::FILE* out,
          std::FILE* err, std::string_view prefix);

} // namespace CheckReport

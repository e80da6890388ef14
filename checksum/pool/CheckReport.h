#pragma once

#include "checksum/lists/ListEntry.h"
#include "checksum/pool/ListChecker.h"

#include <cstdio>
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

// What the warnings at the end count: a missing file, one that could not be read and one that changed or was
// replaced while it was read are all files that "could not be read".
struct Totals {
    int improperLines = 0; // lines of the list that are no entry
    CheckCounts results;
};

// The warnings for a single entry, without the program's prefix ("name: No such file or directory");
// none for an entry that was read to the end and compared.
std::vector<std::string> entryWarnings(std::string_view name, const CheckResult& result);
// The warnings at the end, without the program's prefix, in md5sum's wording and order.
std::vector<std::string> totalWarnings(const Totals& totals);
// The warning for a list with no entry at all.
std::string noEntriesWarning(std::string_view listName);

// 0 when the list had entries and every one is OK, else 1.
int exitStatus(const Totals& totals);

// Takes every result from checker as it comes, writes its line to out and its warnings, each behind
// prefix, to err; then the warnings at the end. Returns the exit status. Stops early, returning 1, when
// the checker is cancelled.
int write(ListChecker& checker, const std::vector<ListEntry>& entries, int improperLines, std::FILE* out,
          std::FILE* err, std::string_view prefix);

} // namespace CheckReport

/*
 * Prints the outcome of checking a list while the results come in. write takes them from the
 * checker in list order, prints lines to out and warnings to err, and adds them up in a Totals.
 * The closing warnings and the exit status are both computed from that Totals. The other functions
 * build the texts without a prefix, and write adds it. Each stream is flushed before the other
 * takes over, which keeps their order when both go to one place.
 */
#include "checksum/pool/CheckReport.h"

#include <cctype>
#include <limits>

namespace CheckReport {

namespace {

int couldNotRead(const CheckCounts& results) {
    return results.missing + results.unreadable + results.changed;
}

} // namespace

std::string escapedName(std::string_view name) {
    // A backslash or carriage return without a line break changes nothing: a\b stays as it is,
    // while a, line break, b becomes \a\nb.
    if (name.find('\n') == std::string_view::npos)
        return std::string(name);
    std::string escaped = "\\";
    for (const char c : name) {
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string line(std::string_view name, CheckResult::Status status) {
    std::string text = escapedName(name);
    switch (status) {
    case CheckResult::Status::Ok:
        text += ": OK\n";
        break;
    case CheckResult::Status::Failed:
        text += ": FAILED\n";
        break;
    case CheckResult::Status::Missing:
    case CheckResult::Status::Unreadable:
    case CheckResult::Status::Changed:
        text += ": FAILED open or read\n";
        break;
    }
    return text;
}

std::vector<std::string> entryWarnings(std::string_view name, const CheckResult& result) {
    switch (result.status) {
    case CheckResult::Status::Missing:
    case CheckResult::Status::Unreadable:
        return {escapedName(name) + ": " + result.reason};
    case CheckResult::Status::Changed:
        // The checker's own reason tells a replaced file from a changed one; the fixed words serve
        // when it gave none.
        return {escapedName(name) + ": " + (result.reason.empty() ? "changed while it was read" : result.reason)};
    case CheckResult::Status::Ok:
    // A mismatch has its FAILED line and is counted in totalWarnings, so it gets no warning of its
    // own.
    case CheckResult::Status::Failed:
        break;
    }
    return {};
}

std::vector<std::string> totalWarnings(const Totals& totals) {
    std::vector<std::string> warnings;
    auto plural = [](int n, const char* one, const char* many) {
        return "WARNING: " + std::to_string(n) + ' ' + (n == 1 ? one : many);
    };
    if (totals.improperLines > 0)
        warnings.push_back(
            plural(totals.improperLines, "line is improperly formatted", "lines are improperly formatted"));
    if (const int unreadable = couldNotRead(totals.results); unreadable > 0)
        warnings.push_back(plural(unreadable, "listed file could not be read", "listed files could not be read"));
    if (totals.results.failed > 0)
        warnings.push_back(
            plural(totals.results.failed, "computed checksum did NOT match", "computed checksums did NOT match"));
    return warnings;
}

std::string noEntriesWarning(std::string_view listName) {
    return std::string(listName) + ": no properly formatted checksum lines found";
}

std::string improperLineWarning(std::string_view listName, int line, std::optional<Algorithm> algorithm) {
    std::string text = std::string(listName) + ": " + std::to_string(line) + ": improperly formatted ";
    // Without an algorithm the text reads "improperly formatted checksum line".
    if (algorithm) {
        // md5sum's and sha256sum's own words: "MD5", "SHA256".
        for (const char c : Algorithms::key(*algorithm))
            text += char(std::toupper(static_cast<unsigned char>(c)));
        text += ' ';
    }
    return text + "checksum line";
}

std::string noFileVerifiedWarning(std::string_view listName) {
    return std::string(listName) + ": no file was verified";
}

int exitStatus(const Totals& totals, const Options& options) {
    const CheckCounts& results = totals.results;
    if (options.strict && totals.improperLines > 0)
        return 1;
    // A list whose files were all missing and passed over has every count at 0, and so gives 1.
    // Three files OK and one changed also give 1.
    const bool anyEntry = results.ok + results.failed + couldNotRead(results) > 0;
    return anyEntry && results.failed == 0 && couldNotRead(results) == 0 ? 0 : 1;
}

// entries must be the list the checker was made with, in the same order, as its indexes are used
// here.
int write(ListChecker& checker, const std::vector<ListEntry>& entries, const ListLines& list, std::FILE* out,
          std::FILE* err, std::string_view prefix, const Options& options) {
    using Verbosity = Options::Verbosity;
    Totals totals;
    // The count is taken as given, not from improperLineNumbers, which holds only the known
    // numbers.
    totals.improperLines = list.improper;
    auto warn = [&](const std::string& text) {
        const std::string whole = std::string(prefix) + text + '\n';
        std::fwrite(whole.data(), 1, whole.size(), err);
    };
    // --warn: each improperly formatted line is named where the list has it, among the files' lines.
    auto improper = list.improperLineNumbers.cbegin();
    auto warnImproperBefore = [&](int line) {
        if (options.verbosity != Verbosity::Warn || improper == list.improperLineNumbers.cend() || *improper >= line)
            return;
        std::fflush(out);
        for (; improper != list.improperLineNumbers.cend() && *improper < line; ++improper)
            warn(improperLineWarning(list.name, *improper, list.algorithm));
        std::fflush(err);
    };
    std::size_t index = 0;
    CheckResult result;
    for (;;) {
        // The hour is only a limit on one wait: a result or a cancel ends it sooner, and NotYet
        // just waits again.
        const ListChecker::Next next = checker.next(index, result, std::chrono::hours(1));
        if (next == ListChecker::Next::End)
            break;
        if (next == ListChecker::Next::NotYet)
            continue;
        const ListEntry& entry = entries[index];
        // Comes before the test for missing files, so an entry passed over still brings out the
        // warnings due before it.
        warnImproperBefore(entry.line);
        // Skipping before add keeps the file out of the totals and the exit status.
        if (options.ignoreMissing && result.status == CheckResult::Status::Missing)
            continue;
        totals.results.add(result.status);
        const std::vector<std::string> warnings = entryWarnings(entry.name, result);
        if (!warnings.empty()) {
            // The reason comes just before its line when both streams go to one terminal.
            std::fflush(out);
            for (const std::string& warning : warnings)
                warn(warning);
            std::fflush(err);
        }
        // Warn shows the same lines as Normal; Quiet hides just the OK ones. The warnings above
        // are printed whatever the verbosity.
        const bool shown = options.verbosity != Verbosity::Status &&
                           (options.verbosity != Verbosity::Quiet || result.status != CheckResult::Status::Ok);
        if (shown) {
            const std::string text = line(entry.name, result.status);
            std::fwrite(text.data(), 1, text.size(), out);
        }
    }
    std::fflush(out);
    // next answers End for a cancel too, so it is told apart here; the totals would cover only
    // part of the list.
    if (checker.isCancelled())
        return 1;
    // Brings out the improper lines that come after the last entry.
    warnImproperBefore(std::numeric_limits<int>::max());
    if (options.verbosity != Verbosity::Status) {
        for (const std::string& warning : totalWarnings(totals))
            warn(warning);
        // Asks for no file OK, so a list whose only present file failed gets this warning as well.
        if (options.ignoreMissing && totals.results.ok == 0)
            warn(noFileVerifiedWarning(list.name));
    }
    std::fflush(err);
    return exitStatus(totals, options);
}

int write(ListChecker& checker, const std::vector<ListEntry>& entries, int improperLines, std::FILE* out,
          std::FILE* err, std::string_view prefix) {
    // Name and algorithm can stay empty: they are used for Warn and ignoreMissing, and the default
    // options have neither.
    ListLines list;
    list.improper = improperLines;
    return write(checker, entries, list, out, err, prefix, Options{});
}

} // namespace CheckReport

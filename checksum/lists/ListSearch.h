#pragma once

#include "checksum/lists/ListEntry.h"
#include "checksum/lists/ListReader.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Finding every entry for a file in the checksum lists that lie beside it. Only reads; never writes.
namespace ListSearch {

struct Candidate {
    std::string name;        // the list's file name in the folder
    bool ownSidecar = false; // "<file>.md5", "<file>.sha256" …: the file's own
};

// Of a folder's entry names, those that are checksum lists for the file named fileName (ListNames::isReadBeside),
// in name order:
//   the file's own sidecars, "<file>.md5", "<file>.sha256sum" … (any case);
//   lists named for their algorithm: "MD5SUMS", "SHA256SUMS", "sha256sum.txt", "md5sums.txt" … (any case);
//   other sidecar-named lists, "release.md5", unless "release" is in the folder (that file's own);
//   names holding "CHECKSUM" (any case).
// Signatures (".asc", ".sig", ".gpg", ".sign") and the file itself never are.
std::vector<Candidate> candidates(const std::vector<std::string>& names, std::string_view fileName);

// One entry for the file and where it was found.
struct Source {
    std::string list; // the list's file name in the file's folder
    bool ownSidecar = false;
    ListEntry entry;
    bool vouched = false; // a good signature vouches for the list
};

// The order entries are named in (and fill the check field in): a list a good signature vouches for first,
// then the file's own sidecar, then the stronger algorithm, then the lists by name, then by line. Every
// entry counts whatever its place: the order only says which is shown and named first.
bool comesBefore(const Source& a, const Source& b);

// What one list beside the file gave.
struct ListOutcome {
    enum class Kind {
        Entries,       // it has entries for the file
        NoLine,        // it has entries, none for the file
        NoEntries,     // nothing in it reads as an entry
        Unreadable,    // reason says why
        NotAFile,      // a folder or other non-file of a list's name
        NameDisagrees, // its name gives one algorithm, its digests are of another (named, found)
        Stopped,       // the search's time ran out while it was read (its entries so far count)
    };
    std::string list;
    bool ownSidecar = false;
    Kind kind = Kind::NoEntries;
    std::string reason;
    std::optional<Algorithm> named;
    std::optional<Algorithm> found;
    int entries = 0;   // its entries for the file
    int longLines = 0; // lines skipped for their length
    bool clearSigned = false;
};

struct Result {
    std::filesystem::path folder;   // where the lists lie
    std::vector<Source> sources;    // every entry for the file, in comesBefore order
    std::vector<ListOutcome> lists; // every list read, in name order
    bool stopped = false;           // the time ran out or stop was requested: lists may be missing
};

using Clock = std::chrono::steady_clock;

struct Options {
    std::stop_token stop;
    std::chrono::milliseconds budget{5000};
    std::function<Clock::time_point()> now; // the clock (steady_clock when empty)
};

// Whether entry, in a list lying in folder, is one for target. A list beside the file names it by the path
// relative to the list's folder. A list the user gave for the file from another folder names it as a pasted
// line does, by the last component of the name it gives: the user chose that list for this file.
bool namesTarget(const ListEntry& entry, const std::filesystem::path& folder, const std::filesystem::path& target);

// Reads every list beside target, whole, within the time budget.
Result search(const std::filesystem::path& target, const Options& options = {});
// Reads one list, wherever it lies (dropped on the window), for target's entries, as search reads those
// beside the file; its entries name target as namesTarget says.
Result searchList(const std::filesystem::path& list, const std::filesystem::path& target, const Options& options = {});

// Which entry fills the field, of sources in comesBefore order, and which disagree with it. Every entry
// is checked in its own algorithm: the chosen one is the first that differs from the file's digest in its
// algorithm (computed: lower-case hex, nothing while not known), so the field never shows a match while a
// list says otherwise; the first entry when none is known to differ.
struct Choice {
    std::optional<std::size_t> chosen; // index into sources; nothing when there are none
    // When the chosen entry differs from the file: every other entry that does not give the chosen one's
    // digest. Otherwise: the entries of the chosen one's algorithm whose digest is not the chosen one's.
    std::vector<std::size_t> disagreeing;
};
Choice choose(const std::vector<Source>& sources,
              const std::function<std::optional<std::string>(Algorithm)>& computed = {});

// The entries of algorithm whose digest is not digest (any case): those that disagree with a digest the
// user gave.
std::vector<std::size_t> disagreeingWith(const std::vector<Source>& sources, std::string_view digest,
                                         Algorithm algorithm);

} // namespace ListSearch

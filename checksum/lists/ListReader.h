#pragma once

#include "checksum/engine/Algorithm.h"
#include "checksum/lists/ListEntry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Checksum lists as publishers ship them, read line by line however long they are:
//   "<digest>  <name>", "<digest> *<name>"      (text and binary mode; a leading "\" escapes the name; blanks
//                                                 before the digest, a tab for the first blank after it)
//   "SHA256 (<name>) = <digest>"                (a tag in any case, OpenSSL 3's "SHA2-256" too)
//   "MD5(<name>)= <digest>"
//   "<name>: D4 1D 8C D9 8F 00 B2 04  E9 80 …"  (hex in groups, continued on indented lines; a long name
//                                                 alone on its line with the hex below it)
//   "MD5 hash of C:\…\<name>:" then the hex line (the name is the path's last component)
//   "<digest>" alone, in a sidecar "<name>.md5", "<name>.sha256" … whose own name names the file, when it is
//                                                 the text's only line that is neither blank nor a comment.
// Where the list's name gives an algorithm, a line in another one is no entry: it is set aside (setAside), as
// md5sum -c passes over it; a list with no entry but such lines is not to be used (NameDisagrees).
// UTF-8 with or without a byte order mark, UTF-16 with one (decoded before lines are split), LF or
// CRLF. In a clear-signed list only the signed text counts, its dash-escapes undone: the reader's own view,
// which never holds more than the signed text; the program takes a signed list's entries from the text
// GnuPG verified.
namespace ChecksumList {

// The longest line read; a longer one is skipped and counted.
constexpr std::size_t maxLineBytes = 64 * 1024;

// Whether line (without its line feed) begins a clear-signed part, as GnuPG reads the armour:
// "-----BEGIN PGP SIGNED MESSAGE-----" at its start, followed only by spaces, tabs or carriage returns.
bool isClearSignedHeader(std::string_view line);

// Whether entry (of a list lying in folder) names the file at target.
bool names(const ListEntry& entry, const std::filesystem::path& folder, const std::filesystem::path& target);

// Reads one list from bytes fed in pieces of any size. Entries come out in line order.
class Reader {
public:
    // listName: the list's own file name (no folder); it may give the algorithm and the sidecar's file
    // (ListNames::algorithmOfName, ListNames::sidecarTarget).
    explicit Reader(std::string_view listName = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Which entries to keep; all are kept without one. Every entry still counts for the totals below.
    void setFilter(std::function<bool(const ListEntry&)> keep);
    // The number of the first line fed, for a text that begins part-way into its file (the signed text of
    // a clear-signed list): entries then name the file's own lines. 1 unless set before the first feed().
    void setFirstLine(int line);
    void feed(std::string_view bytes);
    // Ends the text: a record still open is completed.
    void finish();

    // The entries kept so far (after finish(): the final ones, a sidecar's digest alone among them). Once a
    // line has begun a clear-signed part
    // (isClearSignedHeader), those of the signed text only: the lines before it and after its signature are
    // no entries.
    const std::vector<ListEntry>& entries() const;
    std::vector<ListEntry> takeEntries();
    // Entries in the list, kept or not (never one set aside); of the signed text only once the text is known to
    // be clear-signed.
    int entryCount() const;
    // Lines skipped for being longer than maxLineBytes (an armour line that long is no such line).
    int longLines() const;
    // Lines that are no entry nor part of one, as md5sum -c counts its improperly formatted lines: never an
    // empty line or a comment ("#..."), nor one longer than maxLineBytes; the lines set aside among them. Once
    // the text is known to be clear-signed, those of the signed text only.
    int malformedLines() const;
    // Their line numbers, 1-based in the file's own numbering (setFirstLine), in ascending order.
    std::vector<int> malformedLineNumbers() const;
    // Whether the text holds a clear-signed part: a line isClearSignedHeader says begins one.
    bool clearSigned() const;
    // The algorithm the list's name gives, if any.
    std::optional<Algorithm> namedAlgorithm() const;
    // The first line whose algorithm is not the one the list's name gives.
    std::optional<ListEntry> disagreement() const;
    // Every such line the filter keeps, in line order: no entry, and counted among malformedLines().
    const std::vector<ListEntry>& setAside() const;

private:
    struct State;
    State* m;
};

// What reading a list file gave.
struct ReadResult {
    enum class Status {
        Read,          // the whole list was read
        Unreadable,    // could not be opened or read (reason)
        NotAFile,      // a folder, pipe, device or socket: never read
        NameDisagrees, // no digest is of the algorithm the name gives, some are of another
        Stopped,       // stop was requested or the time ran out; entries holds what was read
    };
    Status status = Status::Read;
    std::string reason;                    // Unreadable: the system's description
    std::vector<ListEntry> entries;        // the entries kept (Read, Stopped)
    int entryCount = 0;                    // entries in the list, kept or not (no line set aside)
    int longLines = 0;                     // lines skipped for their length
    int malformedLines = 0;                // lines that are no entry nor part of one (not empty, no comment)
    std::vector<int> malformedLineNumbers; // their line numbers (1-based, the file's own), ascending
    bool clearSigned = false;              // only the signed text was used
    std::optional<Algorithm> named;        // the algorithm the list's name gives
    std::optional<ListEntry> differs;      // the first line in another algorithm than the name gives
    std::vector<ListEntry> setAside;       // Read, Stopped: such lines the filter keeps (none among the entries)
};

struct ReadOptions {
    std::function<bool(const ListEntry&)> keep; // all entries when empty
    std::stop_token stop;
    std::function<bool()> expired; // asked between pieces; true stops the read
    int firstLine = 1;             // readText(): the line of the file on which the text begins
};

// Reads the list at path, opened without waiting and read only when it is a regular file (a pipe of that name
// would never end).
ReadResult readList(const std::filesystem::path& path, const ReadOptions& options = {});
// Reads a list's text, already in memory, as the list named listName (its file name, no folder).
ReadResult readText(std::string_view listName, std::string_view text, const ReadOptions& options = {});
// The entries of the list at path that name target (options.keep is replaced).
ReadResult findEntries(const std::filesystem::path& path, const std::filesystem::path& target,
                       ReadOptions options = {});

} // namespace ChecksumList

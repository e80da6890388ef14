/*
 * Finds the checksum lists that speak for a file and gathers their entries for it. search() lists
 * the file's folder, has candidates() pick the names worth reading and passes each to readInto(),
 * which adds one outcome per list and one source per matching entry to the shared Result;
 * searchList() does the same for a single given list. Both sort the sources with comesBefore(),
 * and choose() relies on that order, falling back on the first source. choose() and
 * disagreeingWith() report positions in the vector they are given, so it must not be reordered
 * while those are in use.
 */
#include "checksum/lists/ListSearch.h"

#include "checksum/engine/Ascii.h"
#include "checksum/lists/ListNames.h"

#include <algorithm>
#include <set>

namespace ListSearch {

namespace {

// Reads one list into result: its entries for the file at wanted and what it gave.
void readInto(Result& result, const std::filesystem::path& folder, const Candidate& candidate,
              const std::filesystem::path& wanted, std::stop_token stop, std::function<bool()> expired) {
    // A bare digest in the file's own sidecar names the file, whatever the case of the sidecar's name.
    const std::optional<std::string> sidecarOf =
        candidate.ownSidecar ? ListNames::sidecarTarget(candidate.name) : std::nullopt;
    ChecksumList::ReadOptions read;
    read.stop = stop;
    read.expired = std::move(expired);
    // For target "a.iso" and own sidecar "A.iso.md5", a bare digest comes out under the name
    // "A.iso"; the first test accepts it where a case-sensitive path comparison would not. The
    // lambda holds references to locals and parameters, so it must not outlive this call.
    read.keep = [&](const ListEntry& entry) {
        return (sidecarOf && entry.name == *sidecarOf) || namesTarget(entry, folder, wanted);
    };
    ChecksumList::ReadResult list = ChecksumList::readList(folder / candidate.name, read);

    ListOutcome outcome;
    outcome.list = candidate.name;
    outcome.ownSidecar = candidate.ownSidecar;
    outcome.named = list.named;
    outcome.longLines = list.longLines;
    outcome.clearSigned = list.clearSigned;
    using Status = ChecksumList::ReadResult::Status;
    switch (list.status) {
    case Status::Unreadable:
        outcome.kind = ListOutcome::Kind::Unreadable;
        outcome.reason = list.reason;
        break;
    case Status::NotAFile:
        outcome.kind = ListOutcome::Kind::NotAFile;
        break;
    case Status::NameDisagrees:
        outcome.kind = ListOutcome::Kind::NameDisagrees;
        outcome.found = list.differs ? std::optional(list.differs->algorithm) : std::nullopt;
        break;
    case Status::Stopped:
        outcome.kind = ListOutcome::Kind::Stopped;
        // Ends the loop in search(), while the entries read so far are still added below.
        result.stopped = true;
        break;
    case Status::Read:
        // Order matters: one usable entry outweighs lines set aside. entryCount includes entries
        // the filter dropped, which separates a list that leaves this file out (NoLine) from one
        // without entries (NoEntries).
        outcome.kind = !list.entries.empty() ? ListOutcome::Kind::Entries
                       // Its one line for the file is in another algorithm than its name gives.
                       : !list.setAside.empty() ? ListOutcome::Kind::NameDisagrees
                       : list.entryCount > 0    ? ListOutcome::Kind::NoLine
                                                : ListOutcome::Kind::NoEntries;
        if (outcome.kind == ListOutcome::Kind::NameDisagrees)
            outcome.found = list.setAside.front().algorithm;
        break;
    }
    if (list.status == Status::Read || list.status == Status::Stopped) {
        outcome.entries = static_cast<int>(list.entries.size());
        for (ListEntry& entry : list.entries)
            result.sources.push_back({candidate.name, candidate.ownSidecar, std::move(entry)});
    }
    result.lists.push_back(std::move(outcome));
}

} // namespace

std::vector<Candidate> candidates(const std::vector<std::string>& names, std::string_view fileName) {
    // Holds views into names, which must stay unchanged while the set is in use.
    const std::set<std::string_view> present(names.begin(), names.end());
    std::vector<Candidate> found;
    for (const std::string& name : names) {
        if (name == fileName || !ListNames::isReadBeside(name))
            continue;
        // With fileName "a.iso", "a.iso.md5" is its own sidecar. "A.iso.md5" is too, unless a file
        // "A.iso" is present to claim it. "b.iso.md5" is passed over when "b.iso" is present, and
        // otherwise read as an ordinary list.
        if (const std::optional<std::string> target = ListNames::sidecarTarget(name)) {
            if (*target == fileName || (!present.contains(*target) && Ascii::equalsIgnoringCase(*target, fileName)))
                found.push_back({name, true});
            else if (!present.contains(*target))
                found.push_back({name, false});
            // else: another file's sidecar
            continue;
        }
        found.push_back({name, false});
    }
    // Directory order is unspecified; sorting makes it repeatable which lists are read before the
    // time runs out.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    return found;
}

// The first criterion that differs decides, so an MD5 entry in the file's own sidecar precedes a
// SHA-256 entry in a shared list if both are equally vouched.
bool comesBefore(const Source& a, const Source& b) {
    if (a.vouched != b.vouched)
        return a.vouched;
    if (a.ownSidecar != b.ownSidecar)
        return a.ownSidecar;
    const int strengthA = Algorithms::strength(a.entry.algorithm);
    const int strengthB = Algorithms::strength(b.entry.algorithm);
    if (strengthA != strengthB)
        return strengthA > strengthB;
    if (a.list != b.list)
        return a.list < b.list;
    return a.entry.line < b.entry.line;
}

Result search(const std::filesystem::path& target, const Options& options) {
    Result result;
    const auto now = options.now ? options.now : [] { return Clock::now(); };
    // Fixed once: listing the folder and reading all lists share one budget.
    const Clock::time_point deadline = now() + options.budget;
    const auto expired = [&] { return options.stop.stop_requested() || now() >= deadline; };

    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    result.folder = folder;
    const std::string fileName = target.filename().string();
    const std::filesystem::path wanted = target.lexically_normal();

    std::vector<std::string> names;
    std::error_code error;
    std::size_t listed = 0;
    // The error code overloads do not throw; an error ends the loop.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A folder of a million names on a slow share: the clock is asked now and then, not per name.
        if (++listed % 1024 == 0 && expired()) {
            // No list is read from a partial listing: candidates() would take a sidecar for an
            // orphan if its file had not been listed yet.
            result.stopped = true;
            return result;
        }
        names.push_back(it->path().filename().string());
    }

    for (const Candidate& candidate : candidates(names, fileName)) {
        if (expired()) {
            result.stopped = true;
            break;
        }
        readInto(result, folder, candidate, wanted, options.stop, [&] { return now() >= deadline; });
        if (result.stopped)
            break;
    }
    std::stable_sort(result.sources.begin(), result.sources.end(), comesBefore);
    return result;
}

// Compares paths as text, without resolving symbolic links. The "x" gives folder the same form as
// the target's parent: "./x" normalizes to "x" with an empty parent, as "a.iso" has, whereas "."
// alone would stay ".".
bool namesTarget(const ListEntry& entry, const std::filesystem::path& folder, const std::filesystem::path& target) {
    const std::filesystem::path wanted = target.lexically_normal();
    if ((folder / entry.name).lexically_normal() == wanted)
        return true;
    // Beside the file, the path decides: "sub/a.iso" there is another file than "a.iso".
    if ((folder / "x").lexically_normal().parent_path() == wanted.parent_path())
        return false;
    // For a list lying elsewhere only the last component counts: "sub/a.iso" in a list in "/lists"
    // names "/data/a.iso".
    return std::filesystem::path(entry.name).filename() == wanted.filename();
}

Result searchList(const std::filesystem::path& list, const std::filesystem::path& target, const Options& options) {
    Result result;
    const auto now = options.now ? options.now : [] { return Clock::now(); };
    const Clock::time_point deadline = now() + options.budget;
    result.folder = list.parent_path().empty() ? std::filesystem::path(".") : list.parent_path();
    const std::string name = list.filename().string();
    const std::optional<std::string> sidecarOf = ListNames::sidecarTarget(name);
    // The folder is not listed here, so only an exact match makes the list the file's own sidecar.
    const Candidate candidate{name, sidecarOf && *sidecarOf == target.filename().string()};
    readInto(result, result.folder, candidate, target.lexically_normal(), options.stop,
             [&] { return now() >= deadline; });
    std::stable_sort(result.sources.begin(), result.sources.end(), comesBefore);
    return result;
}

// computed gives the file's digest in an algorithm, or nothing while it is not known; such entries
// cannot be found to differ. With no sources, chosen stays unset.
Choice choose(const std::vector<Source>& sources,
              const std::function<std::optional<std::string>(Algorithm)>& computed) {
    Choice choice;
    if (sources.empty())
        return choice;
    // The first entry known to differ from the file, in any algorithm.
    for (std::size_t i = 0; i < sources.size() && computed; ++i) {
        const std::optional<std::string> digest = computed(sources[i].entry.algorithm);
        if (digest && sources[i].entry.digest != Ascii::toLower(*digest)) {
            choice.chosen = i;
            break;
        }
    }
    const bool differs = choice.chosen.has_value();
    if (!differs)
        choice.chosen = 0;
    const ListEntry& chosen = sources[*choice.chosen].entry;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (i == *choice.chosen)
            continue;
        const ListEntry& entry = sources[i].entry;
        const bool same = entry.algorithm == chosen.algorithm && entry.digest == chosen.digest;
        // Take SHA-256 "aa", MD5 "bb", SHA-256 "cc" as sources. If the file's SHA-256 is "aa" and
        // its MD5 unknown, "cc" is chosen and positions 0 and 1 disagree. Without computed, "aa"
        // is chosen and only position 2 disagrees, since digests of different algorithms cannot be
        // compared.
        if (differs ? !same : (entry.algorithm == chosen.algorithm && !same))
            choice.disagreeing.push_back(i);
    }
    return choice;
}

std::vector<std::size_t> disagreeingWith(const std::vector<Source>& sources, std::string_view digest,
                                         Algorithm algorithm) {
    // Entry digests are compared as they stand, so they must already be in lower case.
    const std::string wanted = Ascii::toLower(digest);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].entry.algorithm == algorithm && sources[i].entry.digest != wanted)
            out.push_back(i);
    return out;
}

} // namespace ListSearch

/*
 * Turns paths into a checksum list, or into one sidecar per file. make settles the output and
 * looks for obstacles, walks the paths, hashes the files through a ListChecker, then builds the
 * text, has it signed if asked, and hands it to ListFile or the output descriptor. files and
 * digests share their indexes throughout, and an empty digest marks a file that gets no line. One
 * Result is filled along the way, and an early end passes it through stopped, so what was gathered
 * until then still reaches the caller.
 */
#include "checksum/make/ListMaker.h"
#include "checksum/make/ListLine.h"
#include "checksum/make/PathText.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

namespace ListMaker {

namespace {

using Outcome = ListFile::Outcome;

// The cores this process may run on: under taskset, fewer than the machine has.
int usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    // Zero means the count is not known; make passes it on to the pool unchanged.
    return 0;
}

Result stopped(Result result, Outcome outcome, std::string path = {}, int errorNumber = 0) {
    result.outcome = outcome;
    result.failedPath = std::move(path);
    result.errorNumber = errorNumber;
    return result;
}

} // namespace

// Files that could not be read or listed make the status 1 even though the list was written;
// skipped ones do not.
int Result::exitStatus() const {
    return outcome == Outcome::Written && unreadable.empty() && unlisted.empty() ? 0 : 1;
}

// Relies on the algorithm having at least one list name, as front on an empty container is
// undefined.
std::string defaultListName(Algorithm algorithm) {
    return Algorithms::listNames(algorithm).front();
}

std::string sidecarSuffix(Algorithm algorithm) {
    return Algorithms::sidecarSuffixes(algorithm).front();
}

Result make(const std::vector<std::string>& paths, const Options& options, std::stop_token stop) {
    Result result;
    const bool sidecars = options.format == Format::Sidecars;
    const bool toFile = !sidecars && !options.output.empty();

    TreeWalk::Options walk;
    walk.algorithm = options.algorithm;
    int error = 0;
    std::string output = options.output;
    // A folder given for the list: the list goes in it under the algorithm's name.
    if (struct stat info{}; toFile && ::lstat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        if (output.back() != '/')
            output += '/';
        output += defaultListName(options.algorithm);
    }
    using Signature = Options::Signature;
    // Sidecars are never signed, and without a sign function the requested signature is ignored.
    const Signature signature = sidecars || !options.sign ? Signature::None : options.signature;
    // A detached signature needs a list path to lie beside, so it cannot go with output to a
    // descriptor.
    if (signature == Signature::Beside && !toFile)
        return stopped(std::move(result), Outcome::WriteFailed, std::string(), EINVAL);
    if (toFile) {
        // Looked for before the walk and the hashing, so a list in the way ends the run early.
        // ListFile checks again when it writes, as things may have changed by then.
        if (const Outcome in = ListFile::obstacle(output, options.replace, error); in != Outcome::Written)
            return stopped(std::move(result), in, output, error);
        if (const std::string beside = output + ".asc"; signature == Signature::Beside)
            if (const Outcome in = ListFile::obstacle(beside, options.replace, error); in != Outcome::Written)
                return stopped(std::move(result), in, beside, error);
        walk.listFolder = PathText::realPath(PathText::folderOf(output), error);
        if (walk.listFolder.empty())
            return stopped(std::move(result), Outcome::WriteFailed, output, error);
        walk.listName = PathText::nameOf(output);
        struct stat info {};
        // An existing list is handed to the walk by device and inode, which identify it under
        // whatever name or hard link it is met.
        if (::stat(output.c_str(), &info) == 0)
            walk.listFiles.insert({std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)});
    } else {
        walk.listFolder = PathText::realPath(".", error);
        if (walk.listFolder.empty())
            return stopped(std::move(result), Outcome::WriteFailed, ".", error);
        struct stat info {};
        // Output redirected into a regular file is identified in the same way; a terminal or a
        // pipe is not a regular file and adds nothing.
        if (!sidecars && ::fstat(options.outputFd, &info) == 0 && S_ISREG(info.st_mode))
            walk.listFiles.insert({std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)});
    }

    TreeWalk::Found found = TreeWalk::walk(paths, walk, stop);
    result.skipped = std::move(found.skipped);
    result.unreadable = std::move(found.unreadable);
    if (found.stopped)
        return stopped(std::move(result), Outcome::Cancelled);
    const std::vector<TreeWalk::File>& files = found.files;

    // Every sidecar path is checked before any file is hashed, so one obstacle found here ends the
    // run with no sidecar written.
    if (sidecars)
        for (const TreeWalk::File& file : files) {
            const std::string sidecar = file.path + sidecarSuffix(options.algorithm);
            if (const Outcome in = ListFile::obstacle(sidecar, options.replace, error); in != Outcome::Written)
                return stopped(std::move(result), in, sidecar, error);
        }

    // Summed from the sizes the walk found; it is the total that progress is given.
    std::uint64_t total = 0;
    std::vector<ListEntry> entries;
    entries.reserve(files.size());
    for (const TreeWalk::File& file : files) {
        entries.push_back(ListEntry{file.path, std::string(), options.algorithm, 0, true});
        total += file.size;
    }
    ListChecker::Options pool = options.pool;
    // Only a count the caller left at zero or below is replaced.
    if (pool.workers <= 0)
        pool.workers = usableCores();
    // Sized up front because results are stored by the index the checker reports.
    std::vector<std::string> digests(files.size());
    {
        ListChecker checker(std::string(), std::move(entries), pool);
        std::size_t index = 0;
        CheckResult checked;
        for (;;) {
            if (stop.stop_requested()) {
                checker.cancel();
                return stopped(std::move(result), Outcome::Cancelled);
            }
            // The 50 ms wait keeps the loop turning while a large file is read: NotYet leads back
            // to the stop check and the progress call.
            const ListChecker::Next next = checker.next(index, checked, std::chrono::milliseconds(50));
            if (options.progress)
                options.progress(checker.bytesRead(), total);
            if (next == ListChecker::Next::End)
                break;
            if (next == ListChecker::Next::NotYet)
                continue;
            result.bytes += checked.bytes;
            switch (checked.status) {
            case CheckResult::Status::Ok:
            // The digest itself is wanted here, not a verdict, so Failed is stored just as Ok is.
            case CheckResult::Status::Failed:
                digests[index] = std::move(checked.digest);
                break;
            case CheckResult::Status::Missing:
            case CheckResult::Status::Unreadable:
                result.unlisted.push_back({files[index].path, checked.errorNumber, false});
                break;
            case CheckResult::Status::Changed:
                // The last field sets a file that changed apart from one that was missing or
                // unreadable.
                result.unlisted.push_back({files[index].path, checked.errorNumber, true});
                break;
            }
        }
    }

    const ListFile::Options write{options.replace, options.removeStaleSignatures};
    if (sidecars) {
        // Sidecars are written one by one, so a failure or a stop part-way leaves the earlier ones
        // in place; listed says how many were written.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (digests[i].empty())
                continue;
            const std::string sidecar = files[i].path + sidecarSuffix(options.algorithm);
            const ListFile::Result wrote =
                ListFile::write(sidecar, ListLine::gnu(digests[i], PathText::nameOf(files[i].path)), write, stop);
            // Gathered before the outcome is looked at, so signatures already reported or removed
            // are kept in the result either way.
            result.staleSignatures.insert(result.staleSignatures.end(), wrote.staleSignatures.begin(),
                                          wrote.staleSignatures.end());
            result.removedSignatures.insert(result.removedSignatures.end(), wrote.removedSignatures.begin(),
                                            wrote.removedSignatures.end());
            if (wrote.outcome != Outcome::Written)
                return stopped(std::move(result), wrote.outcome, sidecar, wrote.errorNumber);
            result.replaced = result.replaced || wrote.replaced;
            ++result.listed;
        }
        result.outcome = Outcome::Written;
        return result;
    }

    std::string text;
    // An estimate to spare reallocations: with 64 hex digits, 104 bytes a file. Longer names only
    // make the string grow.
    text.reserve(files.size() * (std::size_t(Algorithms::hexLength(options.algorithm)) + 40));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (digests[i].empty())
            continue;
        text += options.format == Format::Tag ? ListLine::tag(options.algorithm, digests[i], files[i].name)
                                              : ListLine::gnu(digests[i], files[i].name);
        // Counted as the text is built, so a run that is cancelled or fails later still returns
        // this number.
        ++result.listed;
    }
    if (stop.stop_requested())
        return stopped(std::move(result), Outcome::Cancelled);
    std::string besideText;
    if (signature != Signature::None) {
        std::optional<std::string> signedText = options.sign(text);
        // Signing comes before any output, so a refusal leaves an existing list as it was.
        if (!signedText)
            return stopped(std::move(result), Outcome::NotSigned, toFile ? output : std::string());
        (signature == Signature::Inside ? text : besideText) = std::move(*signedText);
        if (stop.stop_requested())
            return stopped(std::move(result), Outcome::Cancelled);
    }
    if (!toFile) {
        // Written straight to the descriptor, with no temporary file: a failure can leave part of
        // the text already sent.
        if (!ListFile::writeAll(options.outputFd, text))
            return stopped(std::move(result), Outcome::WriteFailed, std::string(), errno);
        result.outcome = Outcome::Written;
        return result;
    }
    const ListFile::Result wrote = signature == Signature::Beside
                                       ? ListFile::writeWithSignature(output, text, besideText, write, stop)
                                       : ListFile::write(output, text, write, stop);
    result.replaced = wrote.replaced;
    result.staleSignatures = wrote.staleSignatures;
    result.removedSignatures = wrote.removedSignatures;
    if (wrote.outcome != Outcome::Written)
        return stopped(std::move(result), wrote.outcome, output, wrote.errorNumber);
    result.outcome = Outcome::Written;
    // Set only once the list is in place, and it includes the name added when a folder was given.
    result.written = output;
    return result;
}

} // namespace ListMaker

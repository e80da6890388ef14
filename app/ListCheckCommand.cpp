/*
 * Checks the given lists one after another without a window and returns an exit status. Each list
 * is read first; if that fails or finds no entries, a warning is written and the list counts as
 * failed, otherwise its files are checked and reported.
 */
#include "app/ListCheckCommand.h"
#include "checksum/CheckReport.h"
#include "checksum/ListChecker.h"
#include "checksum/ListReader.h"

namespace ListCheckCommand {

namespace {

void warn(std::FILE* err, const std::string& text) {
    const std::string line = warningPrefix + text + '\n';
    std::fwrite(line.data(), 1, line.size(), err);
}

int checkOne(const std::string& list, std::FILE* out, std::FILE* err) {
    const std::filesystem::path path(list);
    const ChecksumList::ReadResult read = ChecksumList::readList(path);
    switch (read.status) {
    case ChecksumList::ReadResult::Status::Read:
        break;
    case ChecksumList::ReadResult::Status::Unreadable:
    case ChecksumList::ReadResult::Status::Stopped:
        warn(err, list + ": " + (read.reason.empty() ? "could not be read" : read.reason));
        return 1;
    case ChecksumList::ReadResult::Status::NotAFile:
        warn(err, list + ": not a regular file");
        return 1;
    case ChecksumList::ReadResult::Status::NameDisagrees:
        warn(err, list + ": its name says " + std::string(Algorithms::displayName(*read.named)) + ", but line " +
                      std::to_string(read.differs ? read.differs->line : 0) + " holds a " +
                      std::string(Algorithms::displayName(read.differs ? read.differs->algorithm : *read.named)) +
                      " digest");
        return 1;
    }
    if (read.entries.empty()) {
        warn(err, CheckReport::noEntriesWarning(list));
        return 1;
    }
    // A bare name such as "a.md5" has no parent path, so its entries are looked up in "."; for
    // "lists/a.md5" it is "lists".
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    ListChecker checker(folder, read.entries);
    return CheckReport::write(checker, read.entries, read.longLines, out, err, warningPrefix);
}

} // namespace

int run(const std::vector<std::string>& lists, std::FILE* out, std::FILE* err, const Hooks& hooks) {
    int status = 0;
    for (const std::string& list : lists) {
        // Or-ing keeps an earlier failure while the remaining lists are still checked.
        status |= checkOne(list, out, err);
        // Flushed per list so that the results come out before what the hook or the next list
        // writes to err.
        std::fflush(out);
        if (hooks.afterList)
            status |= hooks.afterList(std::filesystem::path(list), err) != 0 ? 1 : 0;
    }
    return status;
}

} // namespace ListCheckCommand

#include "app/listwindows/ListMakeCommand.h"
#include "app/listwindows/ListCheckCommand.h"

#include <cstring>

namespace ListMakeCommand {

namespace {

using Outcome = ListFile::Outcome;
using Reason = TreeWalk::SkipReason;

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Why a thing found was left out; nothing for what is left out as a matter of course (other lists, the
// list itself), which only the summary counts.
const char* spokenReason(Reason reason) {
    switch (reason) {
    case Reason::Special:
        return "skipped: not a regular file";
    case Reason::LinkToFolder:
        return "skipped: a link to a folder is not followed";
    case Reason::FolderSeen:
        return "skipped: a folder already listed";
    case Reason::TheList:
    case Reason::ChecksumList:
    case Reason::Temporary:
        return nullptr;
    }
    return nullptr;
}

std::string outcomeWords(const ListMaker::Result& result) {
    const std::string where = result.failedPath.empty() ? "standard output" : result.failedPath;
    switch (result.outcome) {
    case Outcome::Written:
        return {};
    case Outcome::Cancelled:
        return "cancelled: no list was written";
    case Outcome::Exists:
        return where + ": a list is there already; --force replaces it";
    case Outcome::IsLink:
        return where + ": a symbolic link is there; it is not replaced";
    case Outcome::NotAFile:
        return where + ": not a regular file; it is not replaced";
    case Outcome::WriteFailed:
        return where + ": " + std::strerror(result.errorNumber);
    }
    return {};
}

} // namespace

std::vector<std::string> describe(const ListMaker::Result& result, const Request& request) {
    std::vector<std::string> lines;
    bool spokenSkip = false;
    for (const TreeWalk::Skipped& skipped : result.skipped)
        if (const char* why = spokenReason(skipped.reason)) {
            lines.push_back(skipped.path + ": " + why);
            spokenSkip = true;
        }
    for (const TreeWalk::Unreadable& unreadable : result.unreadable)
        lines.push_back(unreadable.path + ": " + std::strerror(unreadable.errorNumber));
    for (const ListMaker::Unlisted& unlisted : result.unlisted)
        lines.push_back(unlisted.path + ": " +
                        (unlisted.changed ? "changed while it was read" : std::strerror(unlisted.errorNumber)));
    for (const std::string& signature : result.removedSignatures)
        lines.push_back(signature + ": removed: it signed the list that was replaced");
    for (const std::string& signature : result.staleSignatures)
        lines.push_back(signature + ": it signed the list that was replaced, and no longer does; remove it");
    if (const std::string words = outcomeWords(result); !words.empty())
        lines.push_back(words);
    const std::size_t notRead = result.unreadable.size() + result.unlisted.size();
    // A summary when something was said: the list itself and other lists left out go without saying.
    if (result.outcome == Outcome::Written && (notRead > 0 || spokenSkip)) {
        std::string summary = request.format == ListMaker::Format::Sidecars
                                  ? plural(result.listed, "sidecar written", "sidecars written")
                                  : plural(result.listed, "file listed", "files listed");
        if (!result.skipped.empty())
            summary += ", " + std::to_string(result.skipped.size()) + " skipped";
        if (notRead > 0)
            summary += ", " + std::to_string(notRead) + " could not be read";
        lines.push_back(summary);
    }
    return lines;
}

int run(const Request& request, int outFd, std::FILE* err) {
    ListMaker::Options options;
    options.algorithm = request.algorithm;
    options.format = request.format;
    options.output = request.output;
    options.outputFd = outFd;
    options.replace = request.force;
    options.removeStaleSignatures = request.force;
    const ListMaker::Result result = ListMaker::make(request.paths, options);
    for (const std::string& line : describe(result, request)) {
        const std::string text = ListCheckCommand::warningPrefix + line + '\n';
        std::fwrite(text.data(), 1, text.size(), err);
    }
    std::fflush(err);
    return result.exitStatus();
}

} // namespace ListMakeCommand

/*
 * Turns a request into a checksum list made without a window, and turns the codes that come back
 * into lines of text. run() fills the maker's options and, when a signature is asked for, passes a
 * callback that signs the list's text and keeps the outcome in a local Signing. Once the maker
 * returns, describe() builds the lines from the result and that Signing, and run() writes them to
 * err. The list itself goes to the output path or outFd, so messages do not mix with it unless the
 * caller points both at one place.
 */
#include "app/listwindows/ListMakeCommand.h"
#include "app/listwindows/ListCheckCommand.h"

#include <cstring>
#include <optional>

namespace ListMakeCommand {

namespace {

using Outcome = ListFile::Outcome;
using Reason = TreeWalk::SkipReason;

// Only a count of 1 takes the singular, so 0 gives "0 files listed".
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

// An empty string means there is nothing to say, and describe() then adds no line.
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
    case Outcome::NotSigned:
        return {}; // the signing's own words say why
    }
    return {};
}

// The name on line (from 1) of a list of "digest  name" lines, as the list writes it.
std::string nameOnLine(const std::string& text, std::size_t line) {
    std::size_t begin = 0;
    for (std::size_t i = 1; i < line; ++i) {
        const std::size_t feed = text.find('\n', begin);
        if (feed == std::string::npos)
            return {};
        begin = feed + 1;
    }
    // The last line may have no line feed; it then ends with the text.
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos)
        end = text.size();
    // The test on begin comes first: on an empty line the character before end belongs to the line
    // before, or lies outside the text.
    if (end > begin && text[end - 1] == '\r')
        --end;
    // The search is not bounded by the line, so a gap found at or past end belongs to a later line
    // and counts as none. The first gap is taken, so a name with two blanks in it stays whole.
    const std::size_t gap = text.find("  ", begin);
    if (gap == std::string::npos || gap >= end)
        return {};
    return text.substr(gap + 2, end - gap - 2);
}

// Only the failures that carry a free-text problem use because; with no problem given, the
// sentence simply goes on to what was not written.
std::string signingWords(const Signing& signing, const ListMaker::Result& result, const Request& request) {
    const ListSigning::SignResult& made = signing.result;
    const std::string nothing = "; no list and no signature were written";
    const std::string because = made.problem.empty() ? std::string() : ": " + made.problem;
    switch (made.outcome) {
    case ListSigning::Outcome::Done: {
        std::string words = "list signed by " + made.fingerprint;
        if (!signing.userId.empty())
            words += " (" + signing.userId + ")";
        // The signature's path is derived from the list's, so it is named only when there is a
        // written path.
        if (request.sign == Request::Sign::Detached && !result.written.empty())
            words += "; its signature is " + ListSigning::detachedSignaturePath(result.written).string();
        return words;
    }
    case ListSigning::Outcome::NoSecretKey:
        return (request.localUser.empty() ? std::string("no secret key to sign with")
                                          : "no secret key to sign with for " + request.localUser) +
               nothing;
    case ListSigning::Outcome::Cancelled:
        return "signing was cancelled" + nothing;
    case ListSigning::Outcome::Failed:
        return "the list could not be signed" + because + nothing;
    case ListSigning::Outcome::TrailingBlank: {
        const std::string name = nameOnLine(signing.text, made.line);
        return "line " + std::to_string(made.line) + (name.empty() ? std::string() : " (\"" + name + "\")") +
               " ends in a blank or a tab, which a clear signature does not cover" + nothing +
               "; --sign=detached signs it";
    }
    case ListSigning::Outcome::Stopped:
        return "signing was stopped" + nothing;
    case ListSigning::Outcome::TimedOut:
        return "signing took too long" + nothing;
    case ListSigning::Outcome::GnupgNotRun:
        return "GnuPG could not be run" + because + nothing;
    }
    return {};
}

} // namespace

// The order is fixed: single files first, then old signatures, the outcome, the signing, and the
// summary last.
std::vector<std::string> describe(const ListMaker::Result& result, const Request& request, const Signing* signing) {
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
    // After any other outcome, such as a list already there, the outcome's own words suffice. For
    // NotSigned those words are empty, so this line gives the reason.
    if (signing && (result.outcome == Outcome::Written || result.outcome == Outcome::NotSigned))
        lines.push_back(signingWords(*signing, result, request));
    const std::size_t notRead = result.unreadable.size() + result.unlisted.size();
    // A summary when something was said: the list itself and other lists left out go without saying.
    if (result.outcome == Outcome::Written && (notRead > 0 || spokenSkip)) {
        std::string summary = request.format == ListMaker::Format::Sidecars
                                  ? plural(result.listed, "sidecar written", "sidecars written")
                                  : plural(result.listed, "file listed", "files listed");
        // Counts the silent skips too: one link to a folder and one other list give "2 skipped"
        // under a single spoken line. With 10 listed and one file unreadable, the summary reads
        // "10 files listed, 2 skipped, 1 could not be read".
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
    // Declared outside the block because the callback fills it by reference while the maker runs.
    // It stays empty when no signature was asked for or the callback was never called.
    std::optional<Signing> signing;
    if (request.sign != Request::Sign::None) {
        const bool clear = request.sign == Request::Sign::Clear;
        options.signature = clear ? ListMaker::Options::Signature::Inside : ListMaker::Options::Signature::Beside;
        // clear by value: the function outlives this block.
        options.sign = [&signing, &request, clear](const std::string& text) -> std::optional<std::string> {
            signing.emplace();
            // Kept because describe() looks up a refused line's name after the callback has
            // returned.
            signing->text = text;
            signing->result = ListSigning::sign(text, clear ? ListSigning::Mode::Clear : ListSigning::Mode::Detached,
                                                request.localUser, request.signing);
            // The maker only learns that there is no signature; the reason stays in signing for
            // describe().
            if (signing->result.outcome != ListSigning::Outcome::Done)
                return std::nullopt;
            return signing->result.signature;
        };
    }
    const ListMaker::Result result = ListMaker::make(request.paths, options);
    // Who signed, in the words the user knows the key by; the key list takes no passphrase.
    if (signing && signing->result.outcome == ListSigning::Outcome::Done && result.outcome == Outcome::Written)
        for (const ListSigning::SigningKey& key : ListSigning::signingKeys(request.signing).keys)
            if (key.fingerprint == signing->result.fingerprint && !key.userIds.empty())
                signing->userId = key.userIds.front();
    // Without a Signing, describe() gets a null pointer and leaves the signing line out.
    for (const std::string& line : describe(result, request, signing ? &*signing : nullptr)) {
        const std::string text = ListCheckCommand::warningPrefix + line + '\n';
        // Written by length, not as a format, so a percent sign in a file name is printed as it
        // stands.
        std::fwrite(text.data(), 1, text.size(), err);
    }
    std::fflush(err);
    // A signing that did not end in Done gives 1 whatever the maker's own status would be.
    if (signing && signing->result.outcome != ListSigning::Outcome::Done)
        return 1;
    return result.exitStatus();
}

} // namespace ListMakeCommand

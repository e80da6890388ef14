#include "app/listwindows/ListCheckCommand.h"
#include "checksum/lists/ListReader.h"
#include "checksum/pool/CheckReport.h"
#include "checksum/pool/ListChecker.h"
#include "signature/ListSignature.h"
#include "signature/SignatureWords.h"

#include <algorithm>

namespace ListCheckCommand {

namespace {

void warn(std::FILE* err, const std::string& text) {
    const std::string line = warningPrefix + text + '\n';
    std::fwrite(line.data(), 1, line.size(), err);
}

// Whether the list may be signed: it holds a clear-signed part, or a signature file lies beside it. Only
// then is GnuPG started, so an unsigned list costs nothing more.
bool maybeSigned(const std::filesystem::path& path, const ChecksumList::ReadResult& read) {
    return read.clearSigned || ListSignature::hasDetachedSignature(path);
}

// Says what the list's signatures are. The entries become those of the bytes the signatures were checked
// against, from the same read: for a clear-signed list the text GnuPG says is signed, so lines before or
// after the signed message (a second signed message among them) never count; otherwise the list's bytes as
// that read found them. Returns whether the signatures fail the run: the list was altered after it was
// signed, its key was revoked, or a signature there could not be verified or checked.
bool checkSignature(const std::string& list, const std::filesystem::path& path, ChecksumList::ReadResult& read,
                    std::FILE* err, const ListSignature::Options& options, bool silent) {
    const ListSignature::Result signature = ListSignature::checkFile(path, options);
    auto say = [&](const std::string& text) {
        if (!silent)
            warn(err, list + ": " + text);
    };
    say(SignatureWords::describe(signature));
    // Every signature file on its own, where there are several or one was set aside.
    const bool setAside = std::any_of(signature.parts.cbegin(), signature.parts.cend(), [](const auto& part) {
        return part.kind == ListSignature::Part::Kind::NotOpenPgp;
    });
    if (signature.parts.size() > 1 || setAside)
        for (const ListSignature::Part& part : signature.parts)
            say(SignatureWords::describe(part));
    ChecksumList::ReadOptions lines;
    lines.firstLine = signature.signedTextLine;
    read = ChecksumList::readText(path.filename().string(), signature.signedText, lines);
    if (signature.linesOutside > 0)
        say(SignatureWords::linesOutside(signature.linesOutside));
    return !ListSignature::allowsGreen(signature.verdict);
}

int checkOne(const std::string& list, std::FILE* out, std::FILE* err, const Hooks& hooks) {
    const CheckReport::Options& report = hooks.report;
    const std::filesystem::path path(list);
    ChecksumList::ReadResult read = ChecksumList::readList(path);
    bool alarm = false;
    if ((read.status == ChecksumList::ReadResult::Status::Read ||
         read.status == ChecksumList::ReadResult::Status::NameDisagrees) &&
        maybeSigned(path, read))
        alarm = checkSignature(list, path, read, err, hooks.signature,
                               report.verbosity == CheckReport::Options::Verbosity::Status);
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
    case ChecksumList::ReadResult::Status::NameDisagrees: {
        const std::string held(Algorithms::displayName(read.differs ? read.differs->algorithm : *read.named));
        // "an MD5", "a SHA-256": the article goes by how the name is said.
        const char* article = held.starts_with("MD") ? " holds an " : " holds a ";
        warn(err, list + ": its name says " + std::string(Algorithms::displayName(*read.named)) + ", but line " +
                      std::to_string(read.differs ? read.differs->line : 0) + article + held + " digest");
        return 1;
    }
    }
    CheckReport::ListLines lines;
    lines.name = list;
    // The words of --warn name the list's algorithm, as md5sum's and sha256sum's name theirs.
    lines.algorithm = read.named;
    if (!lines.algorithm && !read.entries.empty())
        lines.algorithm = read.entries.front().algorithm;
    lines.improper = read.longLines + read.malformedLines;
    lines.improperLineNumbers = read.malformedLineNumbers;
    if (read.entries.empty()) {
        if (report.verbosity == CheckReport::Options::Verbosity::Warn)
            for (const int line : lines.improperLineNumbers)
                warn(err, CheckReport::improperLineWarning(list, line, lines.algorithm));
        warn(err, CheckReport::noEntriesWarning(list));
        return 1;
    }
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    ListChecker checker(folder, read.entries);
    const int status = CheckReport::write(checker, read.entries, lines, out, err, warningPrefix, report);
    return alarm ? 1 : status;
}

} // namespace

int run(const std::vector<std::string>& lists, std::FILE* out, std::FILE* err, const Hooks& hooks) {
    int status = 0;
    for (const std::string& list : lists) {
        status |= checkOne(list, out, err, hooks);
        std::fflush(out);
        if (hooks.afterList)
            status |= hooks.afterList(std::filesystem::path(list), err) != 0 ? 1 : 0;
    }
    return status;
}

} // namespace ListCheckCommand

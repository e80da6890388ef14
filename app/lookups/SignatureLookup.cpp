/*
 * Keeps one list check current on a pool thread. Both public requests go through start(), which
 * stops the earlier check, then hands checkList() its own copies of the path, options and filter.
 * checkList() verifies first and parses the text that check returned, not the file again, so
 * entries and verdict rest on the same bytes.
 */
#include "app/lookups/SignatureLookup.h"

#include <filesystem>
#include <utility>

namespace {

SignatureLookup::Answer checkList(const QByteArray& list, const ListSignature::Options& options, bool read,
                                  const std::function<bool(const ListEntry&)>& keep) {
    const std::filesystem::path path(list.toStdString());
    SignatureLookup::Answer answer{list, ListSignature::checkFile(path, options), std::nullopt};
    if (read) {
        ChecksumList::ReadOptions lines;
        // A clear-signed text begins below the file's first line, so the reader is told which line
        // it starts on.
        lines.firstLine = answer.signature.signedTextLine;
        lines.keep = keep;
        answer.read = ChecksumList::readText(path.filename().string(), answer.signature.signedText, lines);
        // The entries are what the window wants of the text; a copy of a large list is not.
        answer.signature.signedText.clear();
        answer.signature.signedText.shrink_to_fit();
    }
    return answer;
}

} // namespace

SignatureLookup::SignatureLookup(QThreadPool& pool, ListSignature::Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_requests(pool, this) {}

// A check still running is killed; its watcher goes with this object.
SignatureLookup::~SignatureLookup() {
    m_stop.request_stop();
}

void SignatureLookup::cancel() {
    m_stop.request_stop();
    m_requests.cancel();
}

void SignatureLookup::check(const QByteArray& list) {
    start(list, false, {});
}

void SignatureLookup::checkAndRead(const QByteArray& list, std::function<bool(const ListEntry&)> keep) {
    start(list, true, std::move(keep));
}

void SignatureLookup::start(const QByteArray& list, bool read, std::function<bool(const ListEntry&)> keep) {
    cancel();
    // A stop source that was stopped stays stopped, so each request needs a new one; the earlier
    // check keeps its own stopped token.
    m_stop = std::stop_source();
    // The fallback answer says Unchecked, so a failed check is not mistaken for an unsigned list.
    Answer failed{list, {}, std::nullopt};
    failed.signature.verdict = ListSignature::Verdict::Unchecked;
    failed.signature.reason = ListSignature::Reason::GnupgNotRun;
    if (read) {
        failed.read.emplace();
        failed.read->status = ChecksumList::ReadResult::Status::Unreadable;
        failed.read->reason = "the check failed";
    }
    ListSignature::Options options = m_options;
    options.stop = m_stop.get_token();
    // The job captures no this, since it may outlive the object.
    m_requests.start([list, options, read, keep = std::move(keep)] { return checkList(list, options, read, keep); },
                     std::move(failed), [this](const Answer& answer) { emit answered(answer); });
}

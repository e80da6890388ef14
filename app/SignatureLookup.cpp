#include "app/SignatureLookup.h"

#include <filesystem>
#include <utility>

namespace {

SignatureLookup::Answer checkList(const QByteArray& list, const ListSignature::Options& options, bool read) {
    const std::filesystem::path path(list.toStdString());
    SignatureLookup::Answer answer{list, ListSignature::checkFile(path, options), std::nullopt};
    if (read) {
        ChecksumList::ReadOptions lines;
        lines.firstLine = answer.signature.signedTextLine;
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

// A check still running ends on its own (gpg cannot be stopped part-way); its watcher goes with this object.
SignatureLookup::~SignatureLookup() = default;

void SignatureLookup::cancel() {
    m_requests.cancel();
}

void SignatureLookup::check(const QByteArray& list) {
    start(list, false);
}

void SignatureLookup::checkAndRead(const QByteArray& list) {
    start(list, true);
}

void SignatureLookup::start(const QByteArray& list, bool read) {
    Answer failed{list, {}, std::nullopt};
    failed.signature.verdict = ListSignature::Verdict::Unchecked;
    failed.signature.problem = "the check failed";
    if (read) {
        failed.read.emplace();
        failed.read->status = ChecksumList::ReadResult::Status::Unreadable;
        failed.read->reason = "the check failed";
    }
    m_requests.start([list, options = m_options, read] { return checkList(list, options, read); }, std::move(failed),
                     [this](const Answer& answer) { emit answered(answer); });
}

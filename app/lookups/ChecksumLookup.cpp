#include "app/lookups/ChecksumLookup.h"

#include "checksum/engine/FileSource.h"
#include "checksum/engine/Md5Error.h"
#include "checksum/lists/ListSearch.h"
#include "signature/ListSignature.h"

namespace {

// The lookup's answer, with the lists that may be signed (a signature file beside one is looked for here,
// off the window's thread): every one of them, with or without an entry for the file, since a list whose
// signature fails is an alarm whatever it names.
ChecksumLookup::Result answer(const std::filesystem::path& target, const std::filesystem::path& checksumFile,
                              ListSearch::Result lists) {
    ChecksumLookup::Result result{target, checksumFile, std::move(lists), {}, {}};
    for (const ListSearch::ListOutcome& list : result.lists.lists) {
        if (list.kind != ListSearch::ListOutcome::Kind::NotAFile &&
            (list.clearSigned || ListSignature::hasDetachedSignature(result.lists.folder / list.list)))
            result.signedLists.push_back(list.list);
    }
    return result;
}

// The first bytes of a regular file, up to limit; empty when it cannot be read.
QByteArray firstBytes(const std::filesystem::path& file, qsizetype limit) {
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype got = 0;
    try {
        const std::unique_ptr<FileSource> source = openFileSource(file.string());
        while (got < limit) {
            const std::size_t n =
                source->read(reinterpret_cast<std::uint8_t*>(bytes.data()) + got, std::size_t(limit - got));
            if (n == 0)
                break;
            got += qsizetype(n);
        }
    } catch (const Md5Error&) {
        return {};
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace

ChecksumLookup::ChecksumLookup(QThreadPool& pool, QObject* parent) : QObject(parent), m_requests(pool, this) {}

ChecksumLookup::~ChecksumLookup() {
    // A search still running stops early; its watcher goes with this object.
    m_stop.request_stop();
}

void ChecksumLookup::cancel() {
    m_stop.request_stop();
    m_requests.cancel();
}

template <typename Work> void ChecksumLookup::start(Work work, const Result& failed) {
    cancel();
    m_stop = std::stop_source();
    m_requests.start([work = std::move(work), stop = m_stop.get_token()] { return work(stop); }, failed,
                     [this](const Result& result) { emit answered(result); });
}

void ChecksumLookup::findBeside(const std::filesystem::path& target) {
    start(
        [target](std::stop_token stop) {
            ListSearch::Options options;
            options.stop = stop;
            return answer(target, {}, ListSearch::search(target, options));
        },
        Result{target, {}, {}, {}, {}});
}

void ChecksumLookup::lookUp(const std::filesystem::path& checksumFile, const std::filesystem::path& target) {
    ListSearch::ListOutcome outcome;
    outcome.list = checksumFile.filename().string();
    outcome.kind = ListSearch::ListOutcome::Kind::Unreadable;
    outcome.reason = "it could not be read";
    ListSearch::Result unreadable;
    unreadable.lists.push_back(outcome);
    start(
        [checksumFile, target](std::stop_token stop) {
            ListSearch::Options options;
            options.stop = stop;
            Result result = answer(target, checksumFile, ListSearch::searchList(checksumFile, target, options));
            // Nothing in it is a list's entry: it may hold a digest alone, as a web page's copy does.
            if (result.lists.lists.size() == 1 &&
                result.lists.lists.front().kind == ListSearch::ListOutcome::Kind::NoEntries)
                result.text = firstBytes(checksumFile, textLimit);
            return result;
        },
        Result{target, checksumFile, unreadable, {}, {}});
}

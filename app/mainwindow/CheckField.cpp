#include "app/mainwindow/CheckField.h"

#include "app/mainwindow/FirstFile.h"
#include "app/rules/DigestCase.h"
#include "app/rules/FirstFileLines.h"
#include "app/rules/Messages.h"
#include "app/rules/NameLookalike.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/DigestText.h"
#include "checksum/lists/CheckText.h"
#include "checksum/lists/ListReader.h"
#include "platform/FileNames.h"
#include "signature/SignatureWords.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <filesystem>

namespace {

CheckField::Source given(CheckField::Source::Kind kind, const QString& text) {
    CheckField::Source source;
    source.kind = kind;
    source.text = text;
    return source;
}

// More lists than this that name only other files are summed up in one line.
constexpr int kListedWithoutLine = 3;

} // namespace

CheckField::CheckField(TextBox* field, FirstFile& first, QThreadPool& background, QObject* parent,
                       ListSignature::Options signature)
    : QObject(parent), m_field(field), m_beside(new ChecksumLookup(background, this)),
      m_dropped(new ChecksumLookup(background, this)), m_first(first), m_background(background),
      m_signatureOptions(std::move(signature)) {
    setObjectName(QStringLiteral("checkField"));
    m_beside->setObjectName(QStringLiteral("besideLookup"));
    m_dropped->setObjectName(QStringLiteral("droppedLookup"));
    connect(m_beside, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, false); });
    connect(m_dropped, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, true); });
    connect(m_field, &QLineEdit::textChanged, this, &CheckField::onTextChanged);
    connect(&m_first, &FirstFile::rereading, this, &CheckField::cancelLookups);
    connect(&m_first, &FirstFile::pathChanged, this, &CheckField::onFirstFileChanged);
    connect(&m_first, &FirstFile::digestsChanged, this, &CheckField::onDigestsChanged);
}

const std::filesystem::path& CheckField::firstFile() const {
    return m_first.path();
}

QString CheckField::text() const {
    return m_field->text();
}

bool CheckField::holdsDigest() const {
    const QByteArray trimmed = m_field->text().trimmed().toLatin1();
    const std::string_view text(trimmed.constData(), std::size_t(trimmed.size()));
    // A digest of any algorithm the window checks: a SHA-256 the user gave is not replaced by a list's MD5.
    const std::optional<Algorithm> algorithm = Algorithms::fromHexLength(text.size());
    return algorithm && DigestText::isHexDigest(text, std::size_t(Algorithms::hexLength(*algorithm)));
}

QString CheckField::firstName() const {
    return FirstFileLines::nameOf(m_first.path());
}

QString CheckField::listName(const std::filesystem::path& path) const {
    return FileNames::forDisplay(path.filename());
}

bool CheckField::holdsFound() const {
    return !m_sources.isEmpty() && m_sources.first().kind == Source::Kind::ChecksumFile;
}

bool CheckField::holdsUsersText() const {
    if (m_sources.isEmpty() || holdsFound())
        return false;
    const CheckText::Reading reading = FirstFileLines::read(m_field->text(), m_first.path());
    return reading.kind == CheckText::Reading::Kind::Digest || reading.kind == CheckText::Reading::Kind::OtherFile;
}

std::vector<CheckText::Reading::Line> CheckField::usersLines() const {
    if (m_sources.isEmpty() || holdsFound() || !m_counts)
        return {};
    CheckText::Reading reading = FirstFileLines::read(m_field->text(), m_first.path());
    if (reading.kind != CheckText::Reading::Kind::Digest)
        return {};
    // The clipboard's digest at start-up known only by its length is no entry: it is set aside when it differs.
    if (holdsStartUpText() && !reading.algorithmNamed && reading.line == 0)
        return {};
    return std::move(reading.lines);
}

// The one listener on the field's text.
void CheckField::onTextChanged(const QString& text) {
    // A change the program did not make is the user's.
    if (!m_putting) {
        m_counts = true;
        // What a drop without a first file said was about that drop.
        m_note.clear();
        setSources(text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Typed, text)});
    }
    updateToolTip();
    emit textChanged(text);
}

void CheckField::put(const QString& text, const QList<Source>& sources) {
    {
        const QScopedValueRollback putting(m_putting, true);
        m_sources = sources;
        m_field->setText(text);
    }
    setSources(sources);
    updateToolTip();
}

void CheckField::setSources(const QList<Source>& sources) {
    m_sources = sources;
    emit sourcesChanged();
}

void CheckField::paste(const QString& text) {
    m_counts = true;
    put(text, text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Pasted, text)});
}

void CheckField::pasteAtStartUp(const QString& text) {
    using Kind = CheckText::Reading::Kind;
    const Kind kind = FirstFileLines::read(text, m_first.path()).kind;
    if (kind != Kind::Digest && kind != Kind::OtherFile)
        return;
    Source source = given(Source::Kind::Pasted, text);
    source.startUp = true;
    m_counts = true;
    put(text, {source});
}

bool CheckField::holdsStartUpText() const {
    return m_sources.size() == 1 && m_sources.first().kind == Source::Kind::Pasted && m_sources.first().startUp;
}

void CheckField::keepStartUpText() {
    if (holdsStartUpText())
        m_sources.first().startUp = false;
}

bool CheckField::startUpDigestDiffers() const {
    if (!holdsStartUpText())
        return false;
    const CheckText::Reading reading = FirstFileLines::read(m_field->text(), m_first.path());
    if (reading.kind != CheckText::Reading::Kind::Digest || reading.algorithmNamed || reading.line != 0 ||
        !reading.algorithm)
        return false;
    const std::optional<std::string> computed = m_first.digest(*reading.algorithm);
    return computed && *computed != reading.digest;
}

void CheckField::clear() {
    m_counts = false;
    put(QString(), {});
}

QString CheckField::shownCase(const QString& digest) const {
    return m_upperCase ? digest.toUpper() : digest.toLower();
}

void CheckField::setUpperCase(bool upper) {
    m_upperCase = upper;
    // The same text in another case: it came from where it came from.
    const QScopedValueRollback putting(m_putting, true);
    // Only the digests change case: a pasted line's file name, tag and label stay as the user gave them.
    m_field->setText(DigestCase::convert(m_field->text(), upper));
}

void CheckField::onFirstFileChanged() {
    // Every choice is a new read, the same path included: what its lists and their signatures said before
    // (an alarm held for it too) may no longer be so.
    dropSignatureChecks(true);
    m_signatureDeadline.reset();
    m_haveLists = false;
    m_searchStopped = false;
    m_reads.clear();
    m_checked.clear();
    m_checkedFrom.clear();
    m_choice = {};
    m_note.clear();
    cancelLookups();
    // A digest found for the file before is no digest of this one: the field empties, neutral.
    if (holdsFound())
        clear();
    else
        updateToolTip();
    // The lists beside the file are read while its digest starts: what they give by the time the read
    // begins decides its algorithms.
    if (!m_first.path().empty())
        m_beside->findBeside(m_first.path());
}

void CheckField::onDigestsChanged() {
    if (m_haveLists)
        fillFromLists(false);
}

void CheckField::lookUpChecksumFile(const std::filesystem::path& checksumFile) {
    if (m_first.path().empty()) {
        m_dropped->cancel();
        m_note = Messages::noFirstFile(listName(checksumFile));
        updateToolTip();
        return;
    }
    m_dropped->lookUp(checksumFile, m_first.path());
}

void CheckField::cancelLookups() {
    m_beside->cancel();
    m_dropped->cancel();
    dropSignatureChecks(false);
}

void CheckField::close() {
    m_closed = true;
    cancelLookups();
}

void CheckField::takeAnswer(const ChecksumLookup::Result& result, bool dropped) {
    // An answer for a file that is no longer the first is no answer.
    if (m_closed || result.target != m_first.path())
        return;
    m_note.clear();
    // A dropped file that is no list at all: what it holds is read as a paste is. A file that holds no digest
    // leaves the field as it was, and says so.
    if (dropped && !result.text.isEmpty()) {
        const QString text = QString::fromUtf8(result.text);
        const CheckText::Reading reading = FirstFileLines::read(text, m_first.path());
        if (reading.kind == CheckText::Reading::Kind::Digest || reading.kind == CheckText::Reading::Kind::OtherFile) {
            paste(text.trimmed());
        } else {
            m_note = Messages::holdsNoDigest(listName(result.checksumFile));
            updateToolTip();
        }
        return;
    }
    m_haveLists = true;
    // A list dropped adds to those beside the file (a list dropped again replaces what it gave before);
    // a new search beside the file replaces what the search gave before.
    const auto pathOf = [&folder = result.lists.folder](const ListSearch::ListOutcome& outcome) {
        return folder / outcome.list;
    };
    QList<ListRead> reads;
    for (const ListRead& read : std::as_const(m_reads)) {
        const bool readAgain = std::any_of(result.lists.lists.cbegin(), result.lists.lists.cend(),
                                           [&](const ListSearch::ListOutcome& o) { return pathOf(o) == read.path; });
        if (dropped ? !readAgain : read.dropped)
            reads << read;
    }
    if (!dropped)
        m_searchStopped = result.lists.stopped;
    const qsizetype firstNew = reads.size();
    for (const ListSearch::ListOutcome& outcome : result.lists.lists) {
        ListRead read;
        read.path = pathOf(outcome);
        read.dropped = dropped;
        read.outcome = outcome;
        for (const ListSearch::Source& source : result.lists.sources)
            if (source.list == outcome.list)
                read.entries.push_back(source.entry);
        read.maybeSigned = std::find(result.signedLists.cbegin(), result.signedLists.cend(), outcome.list) !=
                           result.signedLists.cend();
        reads << read;
    }
    // The checks of lists no longer read are of no use; those read anew are checked anew, from their bytes
    // as they are now: no verdict is kept across reads.
    for (auto it = m_signatureLookups.begin(); it != m_signatureLookups.end();) {
        const bool kept = std::any_of(reads.cbegin(), reads.cbegin() + firstNew,
                                      [&](const ListRead& read) { return read.path == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        it->second->cancel();
        it->second->deleteLater();
        it = m_signatureLookups.erase(it);
    }
    m_reads = reads;
    QList<ListSigned> signatures;
    for (const ListSigned& signature : std::as_const(m_signatures))
        if (std::any_of(m_reads.cbegin(), m_reads.cbegin() + firstNew,
                        [&](const ListRead& read) { return read.path == signature.list; }))
            signatures << signature;
    m_signatures = signatures;
    // The checks of one answer share one deadline, so that many lists cannot hold the verdict for long.
    m_signatureDeadline = ListSignature::Clock::now() + m_signatureOptions.timeLimit;
    for (qsizetype i = firstNew; i < m_reads.size(); ++i) {
        const ListRead& read = m_reads.at(i);
        if (read.maybeSigned)
            checkSignature(i);
        else if (!read.entries.empty())
            m_signatures << ListSigned{read.path, false, {}};
    }
    emit signaturesChanged();
    fillFromLists(dropped);
}

void CheckField::checkSignature(qsizetype index) {
    const std::filesystem::path list = m_reads.at(index).path;
    m_signatures << ListSigned{list, true, {}};
    if (const auto running = m_signatureLookups.find(list); running != m_signatureLookups.end()) {
        running->second->cancel();
        running->second->deleteLater();
        m_signatureLookups.erase(running);
    }
    ListSignature::Options options = m_signatureOptions;
    options.deadline = m_signatureDeadline;
    auto* lookup = new SignatureLookup(m_background, options, this);
    connect(lookup, &SignatureLookup::answered, this, &CheckField::takeSignature);
    m_signatureLookups.emplace(list, lookup);
    // The entries kept: those for the first file, and those for a name that only reads like its name.
    const std::filesystem::path target = m_first.path();
    const std::filesystem::path folder = list.parent_path();
    auto alike = std::make_shared<NameLookalike::Matcher>(firstName());
    // The lookup, shared with the list windows, takes the path's bytes.
    lookup->checkAndRead(QByteArray::fromStdString(list.string()), [target, folder, alike](const ListEntry& entry) {
        if (ListSearch::namesTarget(entry, folder, target))
            return true;
        // A list from another folder names files by their last component, look-alikes too.
        const std::filesystem::path named = (folder / entry.name).lexically_normal();
        const bool beside = (folder / "x").lexically_normal().parent_path() == target.parent_path().lexically_normal();
        return (!beside || named.parent_path() == target.parent_path().lexically_normal()) &&
               alike->looksAlike(FileNames::forDisplay(named.filename()));
    });
}

void CheckField::takeSignature(const SignatureLookup::Answer& answer) {
    const std::filesystem::path list(answer.list.toStdString());
    if (const auto lookup = m_signatureLookups.find(list); lookup != m_signatureLookups.end()) {
        lookup->second->deleteLater();
        m_signatureLookups.erase(lookup);
    }
    if (m_closed)
        return;
    const auto found = std::find_if(m_signatures.begin(), m_signatures.end(),
                                    [&](const ListSigned& s) { return s.list == list && s.checking; });
    const auto read = std::find_if(m_reads.begin(), m_reads.end(),
                                   [&](const ListRead& r) { return r.path == list && r.maybeSigned; });
    if (found == m_signatures.end() || read == m_reads.end())
        return;
    found->checking = false;
    found->result = answer.signature;
    if (!m_alarm && ListSignature::isAlarm(found->result.verdict))
        m_alarm = *found;
    // The list's entries are now those of the bytes its signatures were checked against, and only those.
    const std::filesystem::path& target = m_first.path();
    const std::filesystem::path folder = list.parent_path();
    read->entries.clear();
    read->lookAlikes.clear();
    if (answer.read) {
        for (const ListEntry& entry : answer.read->entries)
            (ListSearch::namesTarget(entry, folder, target) ? read->entries : read->lookAlikes).push_back(entry);
        using Kind = ListSearch::ListOutcome::Kind;
        if (read->outcome.kind == Kind::Entries || read->outcome.kind == Kind::NoLine ||
            read->outcome.kind == Kind::NoEntries) {
            read->outcome.kind = !read->entries.empty()        ? Kind::Entries
                                 : answer.read->entryCount > 0 ? Kind::NoLine
                                                               : Kind::NoEntries;
            read->outcome.entries = int(read->entries.size());
        }
    }
    // What the list names only counts against the first file if it is signed at all.
    if (found->result.verdict == ListSignature::Verdict::NotSigned)
        read->lookAlikes.clear();
    emit signaturesChanged();
    fillFromLists(false);
}

void CheckField::dropSignatureChecks(bool forget) {
    for (const auto& [list, lookup] : m_signatureLookups) {
        lookup->cancel();
        lookup->deleteLater();
    }
    m_signatureLookups.clear();
    // A signature whose check stopped says nothing; one checked stays while the file is the first.
    const qsizetype before = m_signatures.size();
    if (forget) {
        m_signatures.clear();
        m_alarm.reset();
    } else {
        m_signatures.removeIf([](const ListSigned& s) { return s.checking; });
    }
    if (m_signatures.size() != before || forget)
        emit signaturesChanged();
}

bool CheckField::isCheckingSignatures() const {
    return std::any_of(m_signatures.cbegin(), m_signatures.cend(), [](const ListSigned& s) { return s.checking; });
}

Verdict::Signed CheckField::verdictSignature() const {
    using State = Verdict::Signed::State;
    using SignatureWords::Length;
    // The words at each length, behind a prefix of their own.
    const auto said = [](State state, const ListSignature::Result& result, const QString& prefix = QString()) {
        const auto words = [&](Length length) {
            return prefix + QString::fromStdString(SignatureWords::describe(result, length));
        };
        return Verdict::Signed{state, words(Length::Shown), words(Length::Full), words(Length::Short)};
    };
    if (m_alarm)
        return said(State::Alarm, m_alarm->result);
    if (isCheckingSignatures())
        return {State::Checking, QString::fromStdString(SignatureWords::checking()), {}, {}};
    // A signature there that could not be checked says nothing either way: no match is green.
    for (const ListSigned& signature : m_signatures)
        if (!ListSignature::allowsGreen(signature.result.verdict))
            return said(State::Unchecked, signature.result, listName(signature.list) + QStringLiteral(": "));
    if (!holdsFound())
        return {};
    const std::filesystem::path& list = m_sources.first().checksumFile;
    const auto found =
        std::find_if(m_signatures.cbegin(), m_signatures.cend(), [&](const ListSigned& s) { return s.list == list; });
    if (found == m_signatures.cend())
        return {};
    return said(found->result.verdict == ListSignature::Verdict::NotSigned ? State::None : State::Said, found->result);
}

void CheckField::collectEntries() {
    m_checked.clear();
    m_checkedFrom.clear();
    std::vector<std::pair<ListSearch::Source, qsizetype>> all;
    for (qsizetype i = 0; i < m_reads.size(); ++i) {
        const ListRead& read = m_reads.at(i);
        const auto signature = std::find_if(m_signatures.cbegin(), m_signatures.cend(),
                                            [&](const ListSigned& s) { return s.list == read.path; });
        const bool vouched = signature != m_signatures.cend() && !signature->checking &&
                             ListSignature::vouches(signature->result.verdict);
        for (const ListEntry& entry : read.entries)
            all.push_back({{read.outcome.list, read.outcome.ownSidecar, entry, vouched}, i});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return ListSearch::comesBefore(a.first, b.first); });
    for (auto& [source, from] : all) {
        m_checked.push_back(std::move(source));
        m_checkedFrom.push_back(from);
    }
}

CheckText::Reading CheckField::reading() const {
    CheckText::Reading reading = FirstFileLines::read(m_field->text(), m_first.path());
    if (reading.kind == CheckText::Reading::Kind::Digest && holdsFound() &&
        Algorithms::hexLength(m_sources.front().algorithm) == int(reading.digest.size())) {
        reading.algorithm = m_sources.front().algorithm;
        reading.algorithmNamed = true;
    }
    return reading;
}

QSet<Algorithm> CheckField::algorithmsWanted() const {
    QSet<Algorithm> algorithms;
    for (const ListRead& read : m_reads)
        for (const ListEntry& entry : read.entries)
            algorithms.insert(entry.algorithm);
    for (const CheckText::Reading::Line& line : usersLines())
        if (line.algorithm)
            algorithms.insert(*line.algorithm);
    const CheckText::Reading read = reading();
    if (read.kind == CheckText::Reading::Kind::Digest && read.algorithm)
        algorithms.insert(*read.algorithm);
    return algorithms;
}

Verdict::Others CheckField::others() const {
    using State = Verdict::Others::State;
    Verdict::Others others;
    // Every entry in the order they are named: the lists', then the user's lines.
    struct Counted {
        Algorithm algorithm;
        std::string digest;
        QString where;
    };
    std::vector<Counted> counted;
    for (std::size_t i = 0; i < m_checked.size(); ++i)
        counted.push_back({m_checked[i].entry.algorithm, m_checked[i].entry.digest,
                           Messages::entryIn(listName(m_reads.at(m_checkedFrom[i]).path), m_checked[i].entry.line)});
    for (const CheckText::Reading::Line& line : usersLines())
        if (line.algorithm)
            counted.push_back({*line.algorithm, line.digest, Messages::fieldLine(line.line)});
    if (!counted.empty())
        others.state = State::Agree;
    const auto rank = [](State state) {
        switch (state) {
        case State::Differs:
            return 4;
        case State::CannotRead:
            return 3;
        case State::Pending:
            return 2;
        case State::Agree:
            return 1;
        case State::None:
            break;
        }
        return 0;
    };
    for (const Counted& entry : counted) {
        State state = State::Pending;
        if (m_first.hasFailed(entry.algorithm))
            state = State::CannotRead;
        else if (const std::optional<std::string> digest = m_first.digest(entry.algorithm))
            state = *digest == entry.digest ? State::Agree : State::Differs;
        if (rank(state) > rank(others.state)) {
            others.state = state;
            others.algorithm = entry.algorithm;
            others.where = entry.where;
        }
    }
    // What keeps a match from green although no entry differs.
    QStringList detail;
    if (m_searchStopped) {
        others.holdsBack = Messages::verdictSearchStopped();
        detail << Messages::searchStopped();
    }
    for (const ListRead& read : m_reads) {
        for (const ListEntry& entry : read.lookAlikes) {
            const QString named = FileNames::forDisplay(std::filesystem::path(entry.name).filename());
            const QString words =
                Messages::namesLookAlike(Messages::entryIn(listName(read.path), entry.line), named, firstName());
            if (others.holdsBack.isEmpty())
                others.holdsBack = words;
            detail << words;
        }
    }
    others.holdsBackDetail = detail.join(QLatin1Char('\n'));
    return others;
}

void CheckField::fillFromLists(bool replace) {
    collectEntries();
    m_choice = ListSearch::choose(m_checked, [this](Algorithm algorithm) { return m_first.digest(algorithm); });
    emit signaturesChanged();
    // The clipboard's digest at start-up, known only by its length, that is not the file's says nothing the
    // user asked: once the lists beside the file have answered, their entry shows instead.
    if (!replace && m_choice.chosen && !isLookingBeside() && startUpDigestDiffers()) {
        replace = true;
        m_note = Messages::clipboardHeldAnother();
    }
    // The user's text stays, unless a list was dropped on the field to replace it.
    if (!replace && holdsUsersText()) {
        updateToolTip();
        return;
    }
    if (!m_choice.chosen) {
        if (holdsFound())
            clear();
        else
            updateToolTip();
        return;
    }
    // The chosen entry first, then the others that give the same digest in the same algorithm.
    const ListSearch::Source& chosen = m_checked[*m_choice.chosen];
    QList<Source> sources;
    auto add = [&](std::size_t i) {
        const ListSearch::Source& from = m_checked[i];
        Source source = given(Source::Kind::ChecksumFile, QString::fromStdString(from.entry.digest));
        source.checksumFile = m_reads.at(m_checkedFrom[i]).path;
        source.line = from.entry.line;
        source.algorithm = from.entry.algorithm;
        source.forFile = m_first.path();
        sources << source;
    };
    add(*m_choice.chosen);
    for (std::size_t i = 0; i < m_checked.size(); ++i)
        if (i != *m_choice.chosen && m_checked[i].entry.algorithm == chosen.entry.algorithm &&
            m_checked[i].entry.digest == chosen.entry.digest)
            add(i);
    m_counts = true;
    put(shownCase(QString::fromStdString(chosen.entry.digest)), sources);
}

void CheckField::updateToolTip() {
    QStringList lines;
    if (!m_note.isEmpty())
        lines << m_note;
    const QString target = firstName();
    const auto nameAt = [this](std::size_t i) { return listName(m_reads.at(m_checkedFrom[i]).path); };
    if (holdsFound()) {
        // Where the digest came from, the same digest elsewhere, and the entries that disagree with it.
        const Source& first = m_sources.first();
        lines << Messages::digestFrom(first.algorithm, listName(first.checksumFile), first.line);
        for (qsizetype i = 1; i < m_sources.size(); ++i)
            lines << Messages::sameDigestIn(listName(m_sources.at(i).checksumFile), m_sources.at(i).line);
        if (!m_choice.disagreeing.empty() && m_choice.chosen) {
            // The chosen entry and those that differ from it, in the order the entries are ranked.
            std::vector<std::size_t> named = m_choice.disagreeing;
            named.push_back(*m_choice.chosen);
            std::sort(named.begin(), named.end());
            QList<QPair<QString, int>> entries;
            for (std::size_t i : named)
                entries << qMakePair(nameAt(i), m_checked[i].entry.line);
            lines << Messages::entriesDisagree(entries);
        }
    } else if (!m_sources.isEmpty()) {
        const CheckText::Reading reading = FirstFileLines::read(m_field->text(), m_first.path());
        if (reading.kind == CheckText::Reading::Kind::OtherFile) {
            lines << Messages::lineForOtherFile(FileNames::forDisplay(reading.otherName), target);
        } else if (reading.kind == CheckText::Reading::Kind::Digest && m_haveLists && reading.algorithm) {
            // An entry that differs from the user's digest is named.
            for (std::size_t i : ListSearch::disagreeingWith(m_checked, reading.digest, *reading.algorithm))
                lines << Messages::disagreesWithField(nameAt(i), m_checked[i].entry.line);
        }
    }
    if (m_haveLists) {
        // Lists that gave nothing, and why.
        int withoutLine = 0;
        for (const ListRead& read : std::as_const(m_reads))
            withoutLine += read.outcome.kind == ListSearch::ListOutcome::Kind::NoLine;
        for (const ListRead& read : std::as_const(m_reads)) {
            const ListSearch::ListOutcome& list = read.outcome;
            const QString name = listName(read.path);
            using Kind = ListSearch::ListOutcome::Kind;
            switch (list.kind) {
            case Kind::Entries:
            case Kind::Stopped:
                break;
            case Kind::NoLine:
                if (withoutLine <= kListedWithoutLine)
                    lines << Messages::noLine(name, target);
                break;
            case Kind::NoEntries:
                lines << Messages::noEntries(name);
                break;
            case Kind::Unreadable:
                lines << Messages::listUnreadable(name, QString::fromStdString(list.reason));
                break;
            case Kind::NotAFile:
                lines << Messages::listNotAFile(name);
                break;
            case Kind::NameDisagrees:
                lines << Messages::listNameDisagrees(name, list.named.value_or(Algorithm::Md5), list.found);
                break;
            }
            if (list.longLines > 0)
                lines << Messages::longLinesSkipped(name, list.longLines);
        }
        if (withoutLine > kListedWithoutLine)
            lines << Messages::otherListsNameOtherFiles(withoutLine);
        if (m_searchStopped)
            lines << Messages::searchStopped();
    }
    // What each list's signatures say, after where the digest came from, each signature file on its own
    // line. Most lists are unsigned, and that is no error: the verdict's tool tip says it of the list the
    // digest came from.
    for (const ListSigned& signature : m_signatures) {
        if (!signature.checking && signature.result.verdict == ListSignature::Verdict::NotSigned &&
            signature.result.parts.empty())
            continue;
        const QString words = QString::fromStdString(signature.checking ? SignatureWords::checking()
                                                                        : SignatureWords::describe(signature.result));
        lines << listName(signature.list) + QStringLiteral(": ") + words;
        if (!signature.checking && signature.result.parts.size() > 1)
            for (const ListSignature::Part& part : signature.result.parts)
                lines << QStringLiteral("  ") + QString::fromStdString(SignatureWords::describe(part));
    }
    const QString tip = lines.join(QLatin1Char('\n'));
    if (m_field->toolTip() != tip)
        m_field->setToolTip(tip);
}

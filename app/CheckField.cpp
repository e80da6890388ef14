/*
 * Keeps a text box, the checksum lists read for the first file and the signatures of those lists
 * in step. Lookups run on a thread pool and answer into takeAnswer, which stores the lists, starts
 * signature checks and lets fillFromLists choose an entry. A signature's answer goes through
 * takeSignature and, for a clear-signed list, may replace entries and refill the field. Text the
 * program sets is put in with m_putting raised, so that onTextChanged can tell it from typing.
 * Choosing a first file resets this state, so setFirstFile comes before the lookups and digests
 * for that file.
 */
#include "app/CheckField.h"

#include "app/rules/Messages.h"
#include "app/widgets/TextBox.h"
#include "checksum/CheckText.h"
#include "checksum/DigestText.h"
#include "checksum/ListReader.h"
#include "platform/FileNames.h"
#include "signature/SignatureWords.h"

#include <QFile>
#include <QFileInfo>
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

QString nameOf(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// More lists than this that name only other files are summed up in one line.
constexpr int kListedWithoutLine = 3;

} // namespace

// Two lookups, because each delivers only its latest request: with one, dropping a list would
// discard the read beside the file. They take the parameter, since m_background is declared after
// them and is not bound yet at that point.
CheckField::CheckField(TextBox* field, QThreadPool& background, QObject* parent)
    : QObject(parent), m_field(field), m_beside(new ChecksumLookup(background, this)),
      m_dropped(new ChecksumLookup(background, this)), m_background(background) {
    setObjectName(QStringLiteral("checkField"));
    m_beside->setObjectName(QStringLiteral("besideLookup"));
    m_dropped->setObjectName(QStringLiteral("droppedLookup"));
    connect(m_beside, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, false); });
    connect(m_dropped, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, true); });
    // textChanged also fires on setText, which is why onTextChanged needs m_putting.
    connect(m_field, &QLineEdit::textChanged, this, &CheckField::onTextChanged);
}

QString CheckField::text() const {
    return m_field->text();
}

bool CheckField::holdsDigest() const {
    // toLatin1 gives one byte per character, so the byte count is the digit count that picks the
    // algorithm: 64 characters select SHA-256 and must then all be hex digits.
    const QByteArray trimmed = m_field->text().trimmed().toLatin1();
    const std::string_view text(trimmed.constData(), std::size_t(trimmed.size()));
    // A digest of any algorithm the window checks: a SHA-256 the user gave is not replaced by a list's MD5.
    const std::optional<Algorithm> algorithm = Algorithms::fromHexLength(text.size());
    return algorithm && DigestText::isHexDigest(text, std::size_t(Algorithms::hexLength(*algorithm)));
}

QString CheckField::firstName() const {
    // For /d/a.iso the last slash is at 2, so mid(3) leaves a.iso; with no slash lastIndexOf gives
    // -1 and mid(0) keeps the whole name.
    return QFile::decodeName(m_firstFile.mid(m_firstFile.lastIndexOf('/') + 1));
}

bool CheckField::holdsFound() const {
    return !m_sources.isEmpty() && m_sources.first().kind == Source::Kind::ChecksumFile;
}

bool CheckField::holdsUsersText() const {
    if (m_sources.isEmpty() || holdsFound())
        return false;
    const CheckText::Reading reading =
        CheckText::read(m_field->text().toStdString(), firstName().toStdString(), Messages::sameFileName);
    // A line that names another file still counts as the user's, and the tool tip explains it.
    // Text that reads as neither may be overwritten by a found digest.
    return reading.kind == CheckText::Reading::Kind::Digest || reading.kind == CheckText::Reading::Kind::OtherFile;
}

// The one listener on the field's text.
void CheckField::onTextChanged(const QString& text) {
    // A change the program did not make is the user's.
    if (!m_putting) {
        m_counts = true;
        // What a dropped list or a drop without a first file said was about that drop.
        m_note.clear();
        // A dropped list makes fillFromLists pass over its check for the user's text, so a
        // signature answer arriving later could overwrite what was just typed. Lists read beside
        // the file stay, as the tip still compares them with the typed digest.
        if (m_listsDropped)
            m_haveLists = false;
        setSources(text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Typed, text)});
    }
    updateToolTip();
    emit textChanged(text);
}

void CheckField::put(const QString& text, const QList<Source>& sources) {
    {
        const QScopedValueRollback putting(m_putting, true);
        // setText emits textChanged at once, so the sources must be in place before onTextChanged
        // and its listeners look at them.
        m_sources = sources;
        m_field->setText(text);
    }
    // Announced even if setText changed nothing, as the same digest may now come from another
    // list. textChanged is not emitted in that case, so the tool tip is updated here as well.
    setSources(sources);
    updateToolTip();
}

void CheckField::setSources(const QList<Source>& sources) {
    m_sources = sources;
    emit sourcesChanged();
}

void CheckField::paste(const QString& text) {
    // Set before put, whose signals may lead a listener to ask counts().
    m_counts = true;
    put(text, text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Pasted, text)});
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
    // The guard keeps onTextChanged from relabelling the text as typed, dropping the note or
    // forgetting a dropped list. The sources keep their text as given.
    m_field->setText(upper ? m_field->text().toUpper() : m_field->text().toLower());
}

void CheckField::setFirstFile(const QByteArray& path) {
    // Every choice is a new read, the same path included: what its lists and their signatures said before
    // (an alarm held for it too) may no longer be so.
    m_firstFile = path;
    // The path is assigned first because this emits signaturesChanged, and a listener asking
    // firstFile() then gets the new one.
    dropSignatureChecks(true);
    m_firstDigests.clear();
    m_haveLists = false;
    m_lists = {};
    m_checked.clear();
    m_choice = {};
    m_note.clear();
    // Needed for the same path too: an old answer for it would pass the target comparison in
    // takeAnswer. The signature checks are already gone, so no second signaturesChanged follows.
    cancelLookups();
    // A digest found for the file before is no digest of this one: the field empties, neutral.
    if (holdsFound())
        clear();
    else
        updateToolTip();
}

void CheckField::setFirstDigest(Algorithm algorithm, const QString& digest) {
    m_firstDigests.insert(algorithm, digest.toLower());
    // Which of disagreeing entries fills the field depends on the digest.
    if (m_haveLists && holdsFound())
        fillFromLists(m_listsDropped);
}

void CheckField::lookBesideFirstFile() {
    if (!m_firstFile.isEmpty())
        m_beside->findBeside(m_firstFile);
}

void CheckField::lookUpChecksumFile(const QString& checksumFile) {
    const std::optional<QByteArray> fileBytes = FileNames::bytesOf(checksumFile);
    if (!fileBytes) {
        // An earlier dropped list still being read would clear the note in takeAnswer when its
        // answer came.
        m_dropped->cancel();
        m_note = Messages::noFirstFile(QFileInfo(checksumFile).fileName());
        updateToolTip();
        return;
    }
    lookUpChecksumFile(*fileBytes);
}

void CheckField::lookUpChecksumFile(const QByteArray& checksumFile) {
    if (m_firstFile.isEmpty()) {
        m_dropped->cancel();
        m_note = Messages::noFirstFile(QFileInfo(QFile::decodeName(checksumFile)).fileName());
        updateToolTip();
        return;
    }
    m_dropped->lookUp(checksumFile, m_firstFile);
}

void CheckField::cancelLookups() {
    m_beside->cancel();
    m_dropped->cancel();
    // Finished results and the alarm stay. Entries still being checked are removed, so
    // isCheckingSignatures cannot stay true for a check that will not answer.
    dropSignatureChecks(false);
}

void CheckField::close() {
    // Set before cancelling, so that answers already on their way are turned away by takeAnswer
    // and takeSignature.
    m_closed = true;
    cancelLookups();
}

void CheckField::takeAnswer(const ChecksumLookup::Result& result, bool dropped) {
    // An answer for a file that is no longer the first is no answer.
    if (m_closed || result.target != m_firstFile)
        return;
    m_note.clear();
    m_haveLists = true;
    m_listsDropped = dropped;
    m_lists = result.lists;
    // Comes before fillFromLists, every path of which ends in updateToolTip and so lists
    // m_signatures; checkSignatures does not refresh the tip itself.
    checkSignatures(result);
    fillFromLists(dropped);
}

void CheckField::checkSignatures(const ChecksumLookup::Result& result) {
    const QByteArray folder = QByteArray::fromStdString(result.lists.folder.string());
    QList<ListSigned> signatures;
    for (const ListSearch::Source& source : result.lists.sources) {
        // Built the same way as Source::checksumFile in fillFromLists; verdictSignature finds a
        // list's signature by comparing the two byte for byte.
        const QByteArray list = folder + '/' + QByteArray::fromStdString(source.list);
        // There is one source per entry, so a list with two entries for the file comes up twice
        // but gets one signature.
        if (std::any_of(signatures.cbegin(), signatures.cend(), [&](const ListSigned& s) { return s.list == list; }))
            continue;
        ListSigned signature{list, false, {}};
        if (std::find(result.signedLists.cbegin(), result.signedLists.cend(), source.list) !=
            result.signedLists.cend()) {
            // A signature already checked for this file is not checked again.
            const auto before = std::find_if(m_signatures.cbegin(), m_signatures.cend(),
                                             [&](const ListSigned& s) { return s.list == list && !s.checking; });
            if (before != m_signatures.cend()) {
                signature = *before;
            } else {
                signature.checking = true;
                // A check already running for this list goes on, and takeSignature matches its
                // answer to the new entry by path.
                if (!m_signatureLookups.contains(list)) {
                    auto* lookup = new SignatureLookup(m_background, {}, this);
                    connect(lookup, &SignatureLookup::answered, this, &CheckField::takeSignature);
                    m_signatureLookups.insert(list, lookup);
                    lookup->check(list);
                }
            }
        }
        signatures << signature;
    }
    // The checks of lists no longer read are of no use.
    for (auto it = m_signatureLookups.begin(); it != m_signatureLookups.end();) {
        if (std::any_of(signatures.cbegin(), signatures.cend(),
                        [&](const ListSigned& s) { return s.list == it.key(); })) {
            ++it;
            continue;
        }
        it.value()->cancel();
        it.value()->deleteLater();
        // erase returns the next element, so only the branch that keeps a lookup advances the
        // iterator.
        it = m_signatureLookups.erase(it);
    }
    m_signatures = signatures;
    emit signaturesChanged();
}

void CheckField::takeSignature(const SignatureLookup::Answer& answer) {
    // Uses deleteLater, not delete, because this runs inside the lookup's own signal.
    if (SignatureLookup* lookup = m_signatureLookups.take(answer.list))
        lookup->deleteLater();
    if (m_closed)
        return;
    const auto found = std::find_if(m_signatures.begin(), m_signatures.end(),
                                    [&](const ListSigned& s) { return s.list == answer.list && s.checking; });
    if (found == m_signatures.end())
        return;
    found->checking = false;
    // Copied, not moved: the signed text is cleared in the stored copy, while takeSignedEntries
    // below still reads it from answer.
    found->result = answer.signature;
    // What is signed is no longer needed; what the signature says is.
    found->result.signedText.clear();
    // The first alarm is kept as a copy apart from m_signatures, so it outlasts a new set of
    // lists. Later alarms do not replace it.
    if (!m_alarm && ListSignature::isAlarm(found->result.verdict))
        m_alarm = *found;
    const bool clearSigned = answer.signature.clearSigned;
    updateToolTip();
    emit signaturesChanged();
    // Runs last, so that the result is already stored when a refill rebuilds the tool tip.
    if (clearSigned)
        takeSignedEntries(answer.list, answer.signature);
}

void CheckField::takeSignedEntries(const QByteArray& list, const ListSignature::Result& signature) {
    if (!m_haveLists)
        return;
    const std::string name = std::filesystem::path(list.toStdString()).filename().string();
    const std::filesystem::path folder = m_lists.folder;
    const std::filesystem::path target(m_firstFile.toStdString());
    ChecksumList::ReadOptions options;
    options.keep = [&](const ListEntry& entry) { return ChecksumList::names(entry, folder, target); };
    options.firstLine = signature.signedTextLine;
    const ChecksumList::ReadResult read = ChecksumList::readText(name, signature.signedText, options);

    std::vector<ListSearch::Source>& sources = m_lists.sources;
    const auto before = std::find_if(sources.cbegin(), sources.cend(),
                                     [&](const ListSearch::Source& source) { return source.list == name; });
    // Without an earlier entry of this list there is nothing to replace and no ownSidecar to carry
    // over.
    if (before == sources.cend())
        return;
    const bool ownSidecar = before->ownSidecar;
    std::vector<ListSearch::Source> kept;
    std::vector<ListSearch::Source> was;
    // This list's entries go to was, the others to kept, both in their old order. The vector then
    // holds moved-from elements until kept is moved back into it below.
    for (ListSearch::Source& source : sources)
        (source.list == name ? was : kept).push_back(std::move(source));
    std::vector<ListSearch::Source> now;
    for (const ListEntry& entry : read.entries)
        now.push_back({name, ownSidecar, entry});
    const auto same = [](const ListSearch::Source& a, const ListSearch::Source& b) {
        return a.entry.digest == b.entry.digest && a.entry.line == b.entry.line &&
               a.entry.algorithm == b.entry.algorithm;
    };
    // The form with four iterators compares the counts too, so two entries before and one now is a
    // change. Empty signed text leaves now empty: this list's entries vanish and the choice falls
    // on what the other lists give.
    const bool changed = !std::equal(was.cbegin(), was.cend(), now.cbegin(), now.cend(), same);
    kept.insert(kept.end(), now.begin(), now.end());
    // The new entries were appended at the end, but the tool tip names entries by rank, so the
    // order is restored. Entries of equal rank keep their relative order.
    std::stable_sort(kept.begin(), kept.end(), ListSearch::comesBefore);
    sources = std::move(kept);
    if (changed)
        fillFromLists(m_listsDropped);
}

void CheckField::dropSignatureChecks(bool forget) {
    for (SignatureLookup* lookup : std::as_const(m_signatureLookups)) {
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
    // Forgetting emits even when no signature was listed, since an alarm may have gone.
    if (m_signatures.size() != before || forget)
        emit signaturesChanged();
}

bool CheckField::isCheckingSignatures() const {
    return std::any_of(m_signatures.cbegin(), m_signatures.cend(), [](const ListSigned& s) { return s.checking; });
}

Verdict::Signed CheckField::verdictSignature() const {
    using State = Verdict::Signed::State;
    // The order of these tests is the ranking: an alarm comes before a running check, and a
    // running check of any list comes before a finished result, even that of the list that filled
    // the field.
    if (m_alarm)
        return {State::Alarm, QString::fromStdString(SignatureWords::describe(m_alarm->result))};
    if (isCheckingSignatures())
        return {State::Checking, QString::fromStdString(SignatureWords::checking())};
    if (!holdsFound())
        return {};
    // The first source is the entry that filled the field; lists that merely give the same digest
    // do not speak for it.
    const QByteArray& list = m_sources.first().checksumFile;
    const auto found =
        std::find_if(m_signatures.cbegin(), m_signatures.cend(), [&](const ListSigned& s) { return s.list == list; });
    if (found == m_signatures.cend())
        return {};
    const QString words = QString::fromStdString(SignatureWords::describe(found->result));
    return {found->result.verdict == ListSignature::Verdict::NotSigned ? State::None : State::Said, words};
}

void CheckField::fillFromLists(bool dropped) {
    // m_choice holds indices into this copy. takeSignedEntries may rebuild m_lists.sources without
    // a new choice, and the indices must still name the same entries in the tool tip.
    m_checked = m_lists.sources;
    m_choice = ListSearch::choose(m_checked, [this](Algorithm algorithm) -> std::optional<std::string> {
        const auto found = m_firstDigests.constFind(algorithm);
        if (found == m_firstDigests.constEnd())
            return std::nullopt;
        return found->toStdString();
    });
    // The user's text stays, unless a list was dropped on the field to replace it.
    if (!dropped && holdsUsersText()) {
        updateToolTip();
        return;
    }
    if (!m_choice.chosen) {
        // A digest found earlier no longer has a chosen entry behind it, so it goes; other text
        // stays.
        if (holdsFound())
            clear();
        else
            updateToolTip();
        return;
    }
    // The chosen entry first, then the others of its algorithm that give the same digest.
    const ListSearch::Source& chosen = m_checked[*m_choice.chosen];
    const QByteArray folder = QByteArray::fromStdString(m_lists.folder.string());
    QList<Source> sources;
    auto add = [&](const ListSearch::Source& from) {
        Source source = given(Source::Kind::ChecksumFile, QString::fromStdString(from.entry.digest));
        source.checksumFile = folder + '/' + QByteArray::fromStdString(from.list);
        source.line = from.entry.line;
        source.algorithm = from.entry.algorithm;
        source.forFile = m_firstFile;
        sources << source;
    };
    // Has to be added first: verdictSignature and updateToolTip read the first source as the one
    // that fills the field.
    add(chosen);
    // With 0 an MD5 entry, 1 the chosen SHA-256 entry and 2 a SHA-256 entry with the same digest,
    // the sources become 1 and 2.
    for (std::size_t i = 0; i < m_checked.size(); ++i)
        if (i != *m_choice.chosen && m_checked[i].entry.algorithm == chosen.entry.algorithm &&
            m_checked[i].entry.digest == chosen.entry.digest)
            add(m_checked[i]);
    m_counts = true;
    put(shownCase(QString::fromStdString(chosen.entry.digest)), sources);
}

// Rebuilds the whole tip from the members, so it has to run after the sources, lists, choice, note
// and signatures it describes have been set.
void CheckField::updateToolTip() {
    QStringList lines;
    if (!m_note.isEmpty())
        lines << m_note;
    const QString target = firstName();
    if (holdsFound()) {
        // Where the digest came from, the same digest elsewhere, and the entries that disagree with it.
        const Source& first = m_sources.first();
        const auto listName = [](const QByteArray& path) {
            return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
        };
        lines << Messages::digestFrom(first.algorithm, listName(first.checksumFile), first.line);
        for (qsizetype i = 1; i < m_sources.size(); ++i)
            lines << Messages::sameDigestIn(listName(m_sources.at(i).checksumFile), m_sources.at(i).line);
        if (!m_choice.disagreeing.empty() && m_choice.chosen) {
            // The chosen entry and those that differ from it, in the order the entries are ranked.
            std::vector<std::size_t> named = m_choice.disagreeing;
            // Sorting the indices restores the rank: chosen 2 with 0 and 3 disagreeing is named as
            // 0, 2, 3.
            named.push_back(*m_choice.chosen);
            std::sort(named.begin(), named.end());
            QList<QPair<QString, int>> entries;
            for (std::size_t i : named)
                entries << qMakePair(nameOf(m_checked[i].list), m_checked[i].entry.line);
            lines << Messages::entriesDisagree(entries);
        }
    } else if (!m_sources.isEmpty()) {
        const CheckText::Reading reading =
            CheckText::read(m_field->text().toStdString(), target.toStdString(), Messages::sameFileName);
        if (reading.kind == CheckText::Reading::Kind::OtherFile) {
            lines << Messages::lineForOtherFile(nameOf(reading.otherName), target);
        } else if (reading.kind == CheckText::Reading::Kind::Digest && m_haveLists && reading.algorithm) {
            // The user's digest sets the colour; an entry beside the file that differs from it is named.
            for (std::size_t i : ListSearch::disagreeingWith(m_lists.sources, reading.digest, *reading.algorithm))
                lines << Messages::disagreesWithField(nameOf(m_lists.sources[i].list), m_lists.sources[i].entry.line);
        }
    }
    if (m_haveLists) {
        // Entries of another algorithm than the one checked.
        if (holdsFound())
            for (const ListSearch::Source& source : m_lists.sources)
                if (source.entry.algorithm != m_sources.first().algorithm)
                    lines << Messages::notChecked(source.entry.algorithm, nameOf(source.list), source.entry.line);
        // Lists that gave nothing, and why.
        int withoutLine = 0;
        // Counted in a pass of its own, because the total decides the wording: three such lists
        // get a line each, four get one summary line.
        for (const ListSearch::ListOutcome& list : m_lists.lists)
            withoutLine += list.kind == ListSearch::ListOutcome::Kind::NoLine;
        for (const ListSearch::ListOutcome& list : m_lists.lists) {
            const QString name = nameOf(list.list);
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
            // Stands outside the switch, so a list that gave entries also reports the lines it
            // skipped.
            if (list.longLines > 0)
                lines << Messages::longLinesSkipped(name, list.longLines);
        }
        if (withoutLine > kListedWithoutLine)
            lines << Messages::otherListsNameOtherFiles(withoutLine);
        if (m_lists.stopped)
            lines << Messages::searchStopped();
    }
    // What each signed list's signature says, after where the digest came from. Most lists are unsigned,
    // and that is no error: the verdict's tool tip says it of the list the digest came from.
    for (const ListSigned& signature : m_signatures) {
        if (!signature.checking && signature.result.verdict == ListSignature::Verdict::NotSigned)
            continue;
        const QString words = QString::fromStdString(signature.checking ? SignatureWords::checking()
                                                                        : SignatureWords::describe(signature.result));
        lines << QFile::decodeName(signature.list.mid(signature.list.lastIndexOf('/') + 1)) + QStringLiteral(": ") +
                     words;
    }
    const QString tip = lines.join(QLatin1Char('\n'));
    // setToolTip sends a change event even for equal text, and this runs on every change of the
    // field.
    if (m_field->toolTip() != tip)
        m_field->setToolTip(tip);
}

#pragma once

#include "app/lookups/ChecksumLookup.h"
#include "app/lookups/SignatureLookup.h"
#include "app/mainwindow/FirstFile.h"
#include "app/rules/Verdict.h"
#include "checksum/engine/Algorithm.h"
#include "checksum/lists/CheckText.h"
#include "checksum/lists/ListSearch.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

class QThreadPool;
class TextBox;

// The check field (the window's txtClipboard): the text the first digest is checked against, where that
// text came from, and every entry found for the first file. The window puts text into the field through
// this object and hears of every change by its signals.
//
// Every entry found for the first file counts: each list beside it, each list dropped on the field, and
// every line for it in the text the user typed or pasted, each in its own algorithm. The field shows one
// digest (a list's, unless it holds the user's text), but a match is green only when every entry agrees.
// A list that may be signed has every signature checked, and its entries then come only from the bytes
// those signatures were checked against. A digest found in a list belongs to its first file: when another
// file becomes the first, it goes. The user's own text stays. The tool tip always describes what the field
// holds now.
class CheckField : public QObject, public FirstFile::Checker {
    Q_OBJECT
public:
    // Where the field's text came from.
    struct Source {
        enum class Kind {
            Typed,        // by the user, in the field
            Pasted,       // from the clipboard (the Paste button, start-up) or dropped on the field as text
            ChecksumFile, // an entry of a checksum file, beside the first file or dropped on the field
        };
        Kind kind = Kind::Typed;
        QString text; // what it said: as it was given; a found digest's hex in small letters
        // An entry of a checksum file: the file, its 1-based line, the entry's algorithm, and the first file
        // it was looked up for.
        std::filesystem::path checksumFile;
        int line = 0;
        Algorithm algorithm = Algorithm::Md5;
        std::filesystem::path forFile;
        bool startUp = false; // Pasted: the clipboard's text taken at start-up, which the user did not choose
    };

    // The signatures of a list read for the first file.
    struct ListSigned {
        std::filesystem::path list;
        bool checking = false; // still being checked
        ListSignature::Result result;
    };

    // field is the window's text box; first the first file, whose digests the field is checked against and
    // whose changes it follows; the lookups run on background. This object is its window's child.
    // signature: the GnuPG home and the time limit of the signature checks (the user's own, 10 s).
    CheckField(TextBox* field, FirstFile& first, QThreadPool& background, QObject* parent,
               ListSignature::Options signature = ListSignature::Options());

    // How the lists' signatures are checked from the next check on.
    void setSignatureOptions(const ListSignature::Options& options) { m_signatureOptions = options; }

    QString text() const;
    // Where the text came from; empty when the field is empty. A digest found in lists has one source per
    // entry that gives it, the one that fills the field first.
    const QList<Source>& sources() const { return m_sources; }
    // Whether the field holds a digest: the hex digits of one of the algorithms once blanks are trimmed.
    bool holdsDigest() const;
    // Whether the field's text is the user's: typed or pasted, reading as a digest or a checksum line.
    bool holdsUsersText() const;
    // Whether the field's text counts for its colour. Not when the program emptied it (a found digest
    // whose file went): an emptied field is neutral, not "different".
    bool counts() const { return m_counts; }

    // Text from the clipboard, or dropped on the field.
    void paste(const QString& text);
    // The clipboard's text at start-up, taken only when it reads as a digest or a checksum line: other text
    // (a sentence, an address) stays on the clipboard, for Paste to take when the user asks. A digest known
    // only by its length that differs from the file is set aside once the lists beside the file have
    // answered: their entry fills the field, and the tool tip says the clipboard held another digest.
    void pasteAtStartUp(const QString& text);
    // Whether the field still holds the clipboard's text taken at start-up.
    bool holdsStartUpText() const;
    // The user chose a first file with that text in the field: it counts as the user's paste from now on.
    void keepStartUpText();
    // Empties the field.
    void clear();
    // Shows the text, and digests later taken from checksum files, in capitals or in small letters.
    void setUpperCase(bool upper);

    // The first file's path (empty: none).
    const std::filesystem::path& firstFile() const;
    // What the field says, for the first file; a digest from a checksum file has its algorithm.
    CheckText::Reading reading() const;
    // Whether the lists beside the first file are still being read. They are read whenever another first
    // file is chosen; their entry fills the field unless it holds the user's text.
    bool isLookingBeside() const override { return m_beside->isPending(); }
    // Looks for the first file's entries in a checksum file dropped on the field; they add to the lists
    // beside the file.
    void lookUpChecksumFile(const std::filesystem::path& checksumFile);
    // Drops the answers of the lookups under way.
    void cancelLookups();

    // Every algorithm the field wants the first file's digest in, in no order: its text's, and that of
    // every entry that counts (the lists' and the user's text's).
    QSet<Algorithm> algorithmsWanted() const override;
    // How every entry that counts stands against the first file's digests.
    Verdict::Others others() const;

    // The signatures of the lists read for the first file that may be signed, in the order the lists were
    // read. A list without a signature is there as not signed; a signed one is checked on the pool.
    const QList<ListSigned>& signatures() const { return m_signatures; }
    bool isCheckingSignatures() const;
    // What the signatures add to the verdict: a list altered after it was signed (or signed by a revoked
    // key, or whose signature cannot be verified) is an alarm that holds, whatever the field says, until the
    // first file is chosen again; while a signature is checked, that; a signature that could not be checked
    // keeps a match from green; otherwise what the signature of the list whose digest the field holds says.
    Verdict::Signed verdictSignature() const;
    // The window is closed: lookups stop and no answer is taken any more.
    void close();

signals:
    // The field's text changed, by the user or by the program.
    void textChanged(const QString& text);
    // The list of sources changed.
    void sourcesChanged();
    // A list's signature was checked, or the lists whose signatures count changed, or what the entries say.
    void signaturesChanged();

private:
    // One list read for the first file.
    struct ListRead {
        std::filesystem::path path;
        bool dropped = false;
        ListSearch::ListOutcome outcome;
        std::vector<ListEntry> entries;    // its entries for the first file
        std::vector<ListEntry> lookAlikes; // a signed list's entries for a name that only reads like the file's
        bool maybeSigned = false;
    };

    void onTextChanged(const QString& text);
    // Another first file was chosen (the same path again included): a digest found, the lists read and
    // their signatures (a held alarm too) for the choice before go.
    void onFirstFileChanged();
    // A digest of the first file became known: which of disagreeing entries fills the field depends on it.
    void onDigestsChanged();
    // Puts text into the field with where it came from.
    void put(const QString& text, const QList<Source>& sources);
    void setSources(const QList<Source>& sources);
    void takeAnswer(const ChecksumLookup::Result& result, bool dropped);
    // Every entry of the lists read, in comesBefore order, and the list each came from (into m_reads).
    void collectEntries();
    // Fills the field from the lists read, unless it holds the user's text (or replace: a list was dropped).
    void fillFromLists(bool replace);
    bool holdsFound() const;
    // Whether the field holds the start-up clipboard's digest known only by its length, and the file's digest
    // in its algorithm is known to differ.
    bool startUpDigestDiffers() const;
    void updateToolTip();
    QString shownCase(const QString& digest) const;
    QString firstName() const;
    // The lines for the first file in the user's text; none when the field holds a found digest.
    std::vector<CheckText::Reading::Line> usersLines() const;
    // Checks the signatures of the list at index in m_reads.
    void checkSignature(qsizetype index);
    void takeSignature(const SignatureLookup::Answer& answer);
    // Stops the signature checks under way; forget: their lists and the alarm go too.
    void dropSignatureChecks(bool forget);
    QString listName(const std::filesystem::path& path) const;

    TextBox* m_field;
    ChecksumLookup* m_beside;
    ChecksumLookup* m_dropped;
    FirstFile& m_first;
    QList<Source> m_sources;
    // The lists read for the first file: those beside it, then those dropped on the field.
    bool m_haveLists = false;
    bool m_searchStopped = false; // the search beside the file stopped before it had read every list
    QList<ListRead> m_reads;
    std::vector<ListSearch::Source> m_checked; // every entry, in comesBefore order
    std::vector<qsizetype> m_checkedFrom;      // the index in m_reads of each
    ListSearch::Choice m_choice;
    QString m_note; // a reason of its own for the tool tip (a list dropped while no first file is shown)
    bool m_upperCase = false;
    bool m_putting = false; // the program is putting text into the field
    bool m_counts = true;
    bool m_closed = false;
    QThreadPool& m_background;
    ListSignature::Options m_signatureOptions;
    // When the signature checks for the first file must end, all of them together; set by the first.
    std::optional<ListSignature::Clock::time_point> m_signatureDeadline;
    QList<ListSigned> m_signatures;
    std::map<std::filesystem::path, SignatureLookup*> m_signatureLookups; // by list, while its check runs
    std::optional<ListSigned> m_alarm;                                    // for the first file
};

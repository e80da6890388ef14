#pragma once

#include "app/ChecksumLookup.h"
#include "app/SignatureLookup.h"
#include "app/rules/Verdict.h"
#include "checksum/Algorithm.h"
#include "checksum/ListSearch.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class QThreadPool;
class TextBox;

// The check field (the window's txtClipboard): the text the first digest is checked against, where that
// text came from, and the checksum lists read for it. The window puts text into the field through this
// object and hears of every change by its signals. A digest found in a list belongs to its first file:
// when another file becomes the first, it goes. The user's own text stays. The tool tip always describes
// what the field holds now: where a found digest came from, lists that disagree, and why lists beside the
// file gave nothing, and what the signature of each list with an entry for the file says.
class CheckField : public QObject {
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
        // An entry of a checksum file: the file (the file system's bytes), its 1-based line, the entry's
        // algorithm, and the first file it was looked up for.
        QByteArray checksumFile;
        int line = 0;
        Algorithm algorithm = Algorithm::Md5;
        QByteArray forFile;
    };

    // The signature of a list that gave an entry for the first file.
    struct ListSigned {
        QByteArray list;       // the file system's bytes
        bool checking = false; // still being checked
        ListSignature::Result result;
    };

    // field is the window's text box; the lookups run on background. This object is its window's child.
    CheckField(TextBox* field, QThreadPool& background, QObject* parent);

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
    // Empties the field.
    void clear();
    // Shows the text, and digests later taken from checksum files, in capitals or in small letters.
    void setUpperCase(bool upper);

    // The first file, whose digest the field is checked against: the file system's bytes; empty: none.
    // Each call is a new choice, the same path again included: it takes away a digest found, the lists read
    // and their signatures (a held alarm too) for the choice before.
    void setFirstFile(const QByteArray& path);
    const QByteArray& firstFile() const { return m_firstFile; }
    // Whether the lists beside the first file are still being read.
    bool isLookingBeside() const { return m_beside->isPending(); }
    // Looks for the first file's entry in the checksum files beside it, unless the field holds a digest
    // already: one the user put there stays in charge.
    // The first file's digest in algorithm, once computed: found entries are checked against it.
    void setFirstDigest(Algorithm algorithm, const QString& digest);
    // Reads every list beside the first file. Their entry fills the field unless it holds the user's text;
    // a list that disagrees with the user's digest is named in the tool tip.
    void lookBesideFirstFile();
    // Looks for the first file's entries in a checksum file dropped on the field.
    void lookUpChecksumFile(const QString& checksumFile);
    // The same for a list given by its path's bytes, used as they are (a name that is not UTF-8 too).
    void lookUpChecksumFile(const QByteArray& checksumFile);
    // Drops the answers of the lookups under way.
    void cancelLookups();

    // The signatures of the lists that gave an entry for the first file, in the order the lists were read.
    // A list without a signature is there as not signed; a signed one is checked on the pool.
    const QList<ListSigned>& signatures() const { return m_signatures; }
    bool isCheckingSignatures() const;
    // What the signatures add to the verdict: a list altered after it was signed (or signed by a revoked
    // key) is an alarm that holds, whatever the field says, until the first file is chosen again; while a
    // signature is checked, that; otherwise what the signature of the list whose digest the field holds
    // says.
    Verdict::Signed verdictSignature() const;
    // The window is closed: lookups stop and no answer is taken any more.
    void close();

signals:
    // The field's text changed, by the user or by the program.
    void textChanged(const QString& text);
    // The list of sources changed.
    void sourcesChanged();
    // A list's signature was checked, or the lists whose signatures count changed.
    void signaturesChanged();

private:
    void onTextChanged(const QString& text);
    // Puts text into the field with where it came from.
    void put(const QString& text, const QList<Source>& sources);
    void setSources(const QList<Source>& sources);
    void takeAnswer(const ChecksumLookup::Result& result, bool dropped);
    // Fills the field from the lists read, unless it holds the user's text.
    void fillFromLists(bool dropped);
    bool holdsFound() const;
    void updateToolTip();
    QString shownCase(const QString& digest) const;
    QString firstName() const;
    // Checks the signatures of the lists that gave entries in result.
    void checkSignatures(const ChecksumLookup::Result& result);
    void takeSignature(const SignatureLookup::Answer& answer);
    // A clear-signed list's entries for the first file become those of the text its signature covers
    // (GnuPG's), not those read from the armoured file, numbered by the file's lines; none when the
    // signature gave no text.
    void takeSignedEntries(const QByteArray& list, const ListSignature::Result& signature);
    // Stops the signature checks under way; forget: their lists and the alarm go too.
    void dropSignatureChecks(bool forget);

    TextBox* m_field;
    ChecksumLookup* m_beside;
    ChecksumLookup* m_dropped;
    QByteArray m_firstFile;
    QMap<Algorithm, QString> m_firstDigests; // lower case
    QList<Source> m_sources;
    // What the lists read for the first file said (beside it, or the one dropped), and which of their
    // entries fills the field.
    bool m_haveLists = false;
    bool m_listsDropped = false; // the lists read are the one dropped on the field
    ListSearch::Result m_lists;
    std::vector<ListSearch::Source> m_checked; // the entries of algorithms whose digest is known, in order
    ListSearch::Choice m_choice;
    QString m_note; // a reason of its own for the tool tip (a list dropped while no first file is shown)
    bool m_upperCase = false;
    bool m_putting = false; // the program is putting text into the field
    bool m_counts = true;
    bool m_closed = false;
    QThreadPool& m_background;
    QList<ListSigned> m_signatures;
    QMap<QByteArray, SignatureLookup*> m_signatureLookups; // by list, while its check runs
    std::optional<ListSigned> m_alarm;                     // for the first file
};

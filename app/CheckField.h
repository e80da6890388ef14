#pragma once

#include "app/ChecksumLookup.h"
#include "checksum/Algorithm.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QThreadPool;
class TextBox;

// The check field (the window's txtClipboard): the text the first digest is checked against, where that
// text came from, and the checksum files read for it. The window puts text into the field through this
// object and hears of every change by its signals. The field's tool tip says where a digest came from, or
// why a dropped checksum file gave none; another text in the field takes the tip away.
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
        QString text; // what it said, as it was given
        // An entry of a checksum file: the file (the file system's bytes), its 1-based line, the entry's
        // algorithm, and the first file it was looked up for.
        QByteArray checksumFile;
        int line = 0;
        Algorithm algorithm = Algorithm::Md5;
        QByteArray forFile;
    };

    // field is the window's text box; the lookups run on background. This object is its window's child.
    CheckField(TextBox* field, QThreadPool& background, QObject* parent);

    QString text() const;
    // Where the text came from; empty when the field is empty. One source today; the list has room for
    // several that give the same digest, or disagree.
    const QList<Source>& sources() const { return m_sources; }
    // Whether the field holds a digest: the hex digits of one of the algorithms once blanks are trimmed.
    bool holdsDigest() const;

    // Text from the clipboard, or dropped on the field.
    void paste(const QString& text);
    // Empties the field.
    void clear();
    // Shows the text, and digests later taken from checksum files, in capitals or in small letters.
    void setUpperCase(bool upper);

    // The first file, whose digest the field is checked against: the file system's bytes; empty: none.
    void setFirstFile(const QByteArray& path);
    const QByteArray& firstFile() const { return m_firstFile; }
    // Whether the lists beside the first file are still being read.
    bool isLookingBeside() const { return m_beside->isPending(); }
    // Looks for the first file's entry in the checksum files beside it, unless the field holds a digest
    // already: one the user put there stays in charge.
    void lookBesideFirstFile();
    // Looks for the first file's entry in a checksum file dropped on the field.
    void lookUpChecksumFile(const QString& checksumFile);
    // Drops the answers of the lookups under way.
    void cancelLookups();
    // The window is closed: lookups stop and no answer is taken any more.
    void close();

signals:
    // The field's text changed, by the user or by the program.
    void textChanged(const QString& text);
    // The list of sources changed.
    void sourcesChanged();

private:
    void onTextChanged(const QString& text);
    // Puts text into the field with where it came from.
    void put(const QString& text, const QList<Source>& sources);
    void setSources(const QList<Source>& sources);
    void takeAnswer(const ChecksumLookup::Result& result, bool dropped);
    // Explains in the tool tip why the field's text stays as it is.
    void explain(const QString& why);
    QString shownCase(const QString& digest) const;

    TextBox* m_field;
    ChecksumLookup* m_beside;
    ChecksumLookup* m_dropped;
    QByteArray m_firstFile;
    QList<Source> m_sources;
    // The text (in capitals) the tool tip speaks of: the digest taken from a checksum file, or the text
    // kept when a dropped one had none.
    QString m_toolTipFor;
    bool m_upperCase = false;
    bool m_putting = false; // the program is putting text into the field
    bool m_closed = false;
};

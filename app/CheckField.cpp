#include "app/CheckField.h"

#include "app/rules/Messages.h"
#include "app/widgets/TextBox.h"
#include "checksum/DigestText.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

CheckField::Source given(CheckField::Source::Kind kind, const QString& text) {
    CheckField::Source source;
    source.kind = kind;
    source.text = text;
    return source;
}

} // namespace

CheckField::CheckField(TextBox* field, QThreadPool& background, QObject* parent)
    : QObject(parent), m_field(field), m_beside(new ChecksumLookup(background, this)),
      m_dropped(new ChecksumLookup(background, this)) {
    setObjectName(QStringLiteral("checkField"));
    m_beside->setObjectName(QStringLiteral("besideLookup"));
    m_dropped->setObjectName(QStringLiteral("droppedLookup"));
    connect(m_beside, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, false); });
    connect(m_dropped, &ChecksumLookup::answered, this,
            [this](const ChecksumLookup::Result& result) { takeAnswer(result, true); });
    connect(m_field, &QLineEdit::textChanged, this, &CheckField::onTextChanged);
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

// The one listener on the field's text.
void CheckField::onTextChanged(const QString& text) {
    if (!m_field->toolTip().isEmpty() && text.toUpper() != m_toolTipFor)
        m_field->setToolTip(QString());
    // A change the program did not make is the user's.
    if (!m_putting)
        setSources(text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Typed, text)});
    emit textChanged(text);
}

void CheckField::put(const QString& text, const QList<Source>& sources) {
    {
        const QScopedValueRollback putting(m_putting, true);
        m_field->setText(text);
    }
    setSources(sources);
}

void CheckField::setSources(const QList<Source>& sources) {
    m_sources = sources;
    emit sourcesChanged();
}

void CheckField::paste(const QString& text) {
    put(text, text.isEmpty() ? QList<Source>{} : QList<Source>{given(Source::Kind::Pasted, text)});
}

void CheckField::clear() {
    put(QString(), {});
}

QString CheckField::shownCase(const QString& digest) const {
    return m_upperCase ? digest.toUpper() : digest.toLower();
}

void CheckField::setUpperCase(bool upper) {
    m_upperCase = upper;
    // The same text in another case: it came from where it came from.
    const QScopedValueRollback putting(m_putting, true);
    m_field->setText(upper ? m_field->text().toUpper() : m_field->text().toLower());
}

void CheckField::setFirstFile(const QByteArray& path) {
    m_firstFile = path;
}

void CheckField::lookBesideFirstFile() {
    if (!m_firstFile.isEmpty() && !holdsDigest())
        m_beside->findBeside(m_firstFile);
}

void CheckField::lookUpChecksumFile(const QString& checksumFile) {
    const std::optional<QByteArray> fileBytes = FileNames::bytesOf(checksumFile);
    if (m_firstFile.isEmpty() || !fileBytes) {
        m_dropped->cancel();
        explain(Messages::noFirstFile(QFileInfo(checksumFile).fileName()));
        return;
    }
    m_dropped->lookUp(*fileBytes, m_firstFile);
}

void CheckField::cancelLookups() {
    m_beside->cancel();
    m_dropped->cancel();
}

void CheckField::close() {
    m_closed = true;
    cancelLookups();
}

void CheckField::explain(const QString& why) {
    m_toolTipFor = m_field->text().toUpper();
    m_field->setToolTip(why);
}

void CheckField::takeAnswer(const ChecksumLookup::Result& result, bool dropped) {
    using Status = ChecksumLookup::Result::Status;
    if (m_closed)
        return;
    const QString name = QFileInfo(QFile::decodeName(result.checksumFile)).fileName();
    if (result.status != Status::Found) {
        // Nothing beside the file is no news; a dropped file without an entry says why.
        if (!dropped)
            return;
        if (result.status == Status::NoEntry)
            explain(Messages::noEntry(name, QFileInfo(QFile::decodeName(result.target)).fileName()));
        else if (result.status == Status::TooLarge)
            explain(Messages::checksumFileTooLarge(name));
        else
            explain(Messages::checksumFileUnreadable(name));
        return;
    }
    // A digest that reached the field meanwhile stays in charge of a search beside the file.
    if (!dropped && holdsDigest())
        return;
    const QString digest = shownCase(result.digest);
    m_toolTipFor = digest.toUpper();
    Source source = given(Source::Kind::ChecksumFile, result.digest);
    source.checksumFile = result.checksumFile;
    source.line = result.line;
    source.algorithm = Algorithm::Md5;
    source.forFile = result.target;
    put(digest, {source});
    m_field->setToolTip(Messages::digestFrom(source.algorithm, name, result.line));
}

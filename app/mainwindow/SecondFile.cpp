/*
 * Keeps the second file's row: it hands a path to the shared digest runner together with itself as
 * the row, and the runner reports back through the private overrides. Path, digest and errors go
 * into the two fields, while the state is kept here. Each state change is signalled, and the main
 * window answers by calling showComparison, which recolours the digest field and words its
 * verdict.
 */
#include "app/mainwindow/SecondFile.h"

#include "app/rules/Messages.h"
#include "app/rules/Verdict.h"
#include "app/widgets/TextBox.h"
#include "checksum/engine/Md5Error.h"
#include "checksum/lists/CheckText.h"
#include "platform/FileNames.h"

SecondFile::SecondFile(DigestRunner& digests, TextBox* pathField, TextBox* digestField, QObject* parent)
    : QObject(parent), m_digests(digests), m_pathField(pathField), m_digestField(digestField) {
    setObjectName(QStringLiteral("secondFile"));
    // While the digest is read, its field shows the progress as greyed placeholder text, never as its value.
    connect(&m_digests, &DigestRunner::progressChanged, this, [this](DigestRunner::Slot slot, const QString& text) {
        // The runner's signal serves more than one slot; another file's progress must not show
        // here.
        if (slot == DigestRunner::SecondFile)
            m_digestField->setPlaceholderText(text);
    });
}

void SecondFile::digestFile(const QString& shown, const std::optional<std::filesystem::path>& path) {
    m_digests.run(DigestRunner::jobFor(DigestRunner::SecondFile, shown, path), *this);
}

void SecondFile::digestFile(const std::filesystem::path& path) {
    digestFile(FileNames::forDisplay(path), path);
}

void SecondFile::empty() {
    // Cleared before the state changes: the signal leads straight back to showComparison, which
    // reads the digest field's text.
    clear();
    setState(DigestColours::State::Empty);
}

void SecondFile::showComparison(const DigestColours::Side& first, const std::optional<std::string>& firstMd5) {
    m_digestField->setBackColor(DigestColours::pairColour(first, {m_state, m_digestField->text()}));
    // Two MD5 digests.
    CheckText::Reading second = CheckText::read(m_digestField->text().toStdString(), {});
    // The field holds a bare digest, so the reading is told that its algorithm is known, not
    // inferred.
    second.algorithmNamed = true;
    const QString words = Verdict::text(Verdict::judge(second, m_state, first.state, firstMd5));
    m_digestField->setToolTip(words);
    m_digestField->setAccessibleDescription(words);
}

void SecondFile::clear() {
    m_pathField->clear();
    m_digestField->clear();
    m_digestField->setPlaceholderText(QString());
}

void SecondFile::setState(DigestColours::State state) {
    // Stored before the signal, since listeners read it back through state().
    m_state = state;
    emit stateChanged();
}

void SecondFile::showPath(const QString& shown, const std::optional<std::filesystem::path>&) {
    m_pathField->setText(shown);
}

void SecondFile::showDigest(const QString& digest) {
    m_digestField->setText(digest);
}

void SecondFile::reportError(const Md5Error& error) {
    // A red field says why, as the first does; the message box follows.
    m_digestField->setPlaceholderText(Messages::cannotRead(QString::fromStdString(error.description())));
    emit digestFailed(m_pathField->text(), error);
}

#pragma once

#include "app/mainwindow/DigestRunner.h"
#include "app/rules/DigestColours.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class Md5Error;
class TextBox;

// The second file, compared with the first: what its row holds, and its digest as the second slot's row,
// shown in the window's two fields it is given (txtComparePath and txtCompareFile).
class SecondFile : public QObject, private DigestRunner::Row {
    Q_OBJECT
public:
    SecondFile(DigestRunner& digests, TextBox* pathField, TextBox* digestField, QObject* parent = nullptr);

    // Digests the file, shown as the path field shows it, path the file (none: the name cannot be opened
    // from here). An empty shown path is a cancelled choice: the row stays empty.
    void digestFile(const QString& shown, const std::optional<std::filesystem::path>& path);
    // The same for a file given by its path (a drop), shown as its bytes read.
    void digestFile(const std::filesystem::path& path);
    // Empties the row: its fields, and what it holds.
    void empty();

    DigestColours::State state() const { return m_state; }
    // Shows how the row stands against the first file's: its colour, and its verdict in words in its tool
    // tip and for assistive tools. firstMd5: the first file's MD5 in small letters, when held.
    void showComparison(const DigestColours::Side& first, const std::optional<std::string>& firstMd5);

signals:
    void stateChanged();
    // The digest failed; shown is the path as its field shows it.
    void digestFailed(const QString& shown, const Md5Error& error);

private:
    void clear() override;
    void setState(DigestColours::State state) override;
    void showPath(const QString& shown, const std::optional<std::filesystem::path>& path) override;
    void showDigest(const QString& digest) override;
    void reportError(const Md5Error& error) override;

    DigestRunner& m_digests;
    TextBox* m_pathField;
    TextBox* m_digestField;
    DigestColours::State m_state = DigestColours::State::Empty;
};

#pragma once

#include "checksum/lists/ListEntry.h"
#include "checksum/pool/ListChecker.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

// The rows of a list's check: one per entry, in the list's order, with its name, algorithm, size and
// result. Sizes and results arrive in batches while the check runs.
class ListCheckModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, AlgorithmColumn, SizeColumn, ResultColumn, ColumnCount };
    // The value a column sorts by: the name's text, the algorithm's strength, the size in bytes, and the
    // result with problems first.
    static constexpr int SortRole = Qt::UserRole;
    // Whether a row's result is a problem (true) or not (false), or nothing while it is not known; a row the
    // cancelled check never reached is one.
    static constexpr int ProblemRole = Qt::UserRole + 1;

    explicit ListCheckModel(std::vector<ListEntry> entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<ListEntry>& entries() const { return m_entries; }
    // Replaces the rows: the entries, none of them with a size or a result yet.
    void setEntries(std::vector<ListEntry> entries);

    // Sizes from the file system, in list order; -1 where the file could not be stat'ed.
    void setSizes(const std::vector<qint64>& sizes);
    // Results for consecutive rows from first on.
    void setResults(std::size_t first, std::vector<CheckResult> results);

    struct Counts : CheckCounts {
        int pending = 0; // rows without a result
    };
    Counts counts() const { return m_counts; }
    // "998 OK · 1 failed · 1 missing": the kinds of result there are, OK always.
    static QString summary(const Counts& counts);

    // The check ended before these rows had a result (it was cancelled): they read "not checked" and count
    // as problems, though neither as OK nor as failed.
    void markUnchecked();

    // The report as md5sum -c writes it, the entries checked, in list order whatever a view shows. With
    // problemsOnly, the lines of the files that are not OK, as md5sum --quiet writes them.
    QByteArray report(bool problemsOnly = false) const;

    // A size as the table shows it: "1 byte", "512 bytes", "1.50 MiB".
    static QString sizeText(qint64 bytes);
    // A size in bytes, in full: "1 byte", "1,536 bytes".
    static QString bytesText(qint64 bytes);

    // The text of a result as the window shows it ("OK", "FAILED (differs)", "missing", ...).
    static QString resultText(const CheckResult& result);
    // The results the column is made wide enough for: every fixed one, and the common reasons a file
    // cannot be read.
    static QStringList usualResultTexts();
    // The result of a row the check never reached.
    static QString notCheckedText();

private:
    std::vector<ListEntry> m_entries;
    // A name as shown, made the first time a view asks for it: a long list opens without going through them.
    const QString& name(std::size_t row) const;

    mutable std::vector<QString> m_names; // null until asked for
    std::vector<qint64> m_sizes;
    std::vector<std::optional<CheckResult>> m_results;
    Counts m_counts;
    bool m_unchecked = false; // rows without a result are never checked
};

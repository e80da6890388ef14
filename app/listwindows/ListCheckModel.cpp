/*
 * Holds the state of a running list check and presents it as a Qt table. The entries, cached
 * names, sizes and results sit in parallel vectors that share one row index, so setEntries resizes
 * them together and the rest of the code indexes them without checking one against another. Sizes
 * and results then arrive separately through setSizes and setResults, each announcing its changed
 * cells, while running counts save a scan of the rows for the summary. A cancelled check ends with
 * markUnchecked, which changes how rows without a result read, sort and filter but leaves their
 * results empty.
 */
#include "app/listwindows/ListCheckModel.h"
#include "checksum/pool/CheckReport.h"

#include <QFile>
#include <QLocale>

#include <cerrno>

ListCheckModel::ListCheckModel(std::vector<ListEntry> entries, QObject* parent) : QAbstractTableModel(parent) {
    setEntries(std::move(entries));
}

// Everything belonging to the old rows is dropped between the begin and end of the reset, because
// views throw away their indexes there and must not see vectors of different lengths. Any
// reference handed out by name() is dead afterwards.
void ListCheckModel::setEntries(std::vector<ListEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    m_names.assign(m_entries.size(), QString());
    m_sizes.assign(m_entries.size(), -1);
    m_results.assign(m_entries.size(), std::nullopt);
    m_counts = Counts{};
    m_unchecked = false;
    m_counts.pending = int(m_entries.size());
    endResetModel();
}

// A valid parent means a cell, and cells have no children: the table is flat.
int ListCheckModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ListCheckModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ListCheckModel::resultText(const CheckResult& result) {
    switch (result.status) {
    case CheckResult::Status::Ok:
        return tr("OK");
    case CheckResult::Status::Failed:
        return tr("FAILED (differs)");
    case CheckResult::Status::Missing:
        return tr("missing");
    case CheckResult::Status::Unreadable:
        return tr("unreadable: %1").arg(QString::fromStdString(result.reason));
    case CheckResult::Status::Changed:
        // One status has two wordings, told apart by the error number: ESTALE stands for a file
        // that was replaced, any other value for one that changed.
        return result.errorNumber == ESTALE ? tr("replaced while read") : tr("changed while read");
    }
    return {};
}

QString ListCheckModel::notCheckedText() {
    return tr("not checked");
}

// The samples go through resultText, so a width measured from them follows the translated words.
// The status Changed appears twice, once for each of its wordings.
QStringList ListCheckModel::usualResultTexts() {
    QStringList texts{notCheckedText()};
    for (const CheckResult::Status status : {CheckResult::Status::Ok, CheckResult::Status::Failed,
                                             CheckResult::Status::Missing, CheckResult::Status::Changed}) {
        CheckResult result;
        result.status = status;
        texts << resultText(result);
    }
    CheckResult replaced;
    replaced.status = CheckResult::Status::Changed;
    replaced.errorNumber = ESTALE;
    texts << resultText(replaced);
    for (const char* reason : {"Permission denied", "Input/output error"}) {
        CheckResult unreadable;
        unreadable.status = CheckResult::Status::Unreadable;
        unreadable.reason = reason;
        texts << resultText(unreadable);
    }
    return texts;
}

namespace {

// Problems first when sorted by result.
int resultRank(const std::optional<CheckResult>& result, bool unchecked) {
    // A row still waiting ranks 6, after OK at 5; once the check is cancelled it ranks 4, after
    // the real problems but ahead of OK.
    if (!result)
        return unchecked ? 4 : 6;
    switch (result->status) {
    case CheckResult::Status::Failed:
        return 0;
    case CheckResult::Status::Missing:
        return 1;
    case CheckResult::Status::Unreadable:
        return 2;
    case CheckResult::Status::Changed:
        return 3;
    case CheckResult::Status::Ok:
        return 5;
    }
    return 6;
}

} // namespace

const QString& ListCheckModel::name(std::size_t row) const {
    // The cache is mutable so that data(), which is const, can fill it on first use. A null string
    // means not made yet.
    QString& shown = m_names[row];
    if (shown.isNull())
        shown = QFile::decodeName(QByteArray::fromStdString(CheckReport::escapedName(m_entries[row].name)));
    return shown;
}

QVariant ListCheckModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = std::size_t(index.row());
    const std::optional<CheckResult>& result = m_results[row];
    // Answered before the column is looked at, so it holds for the whole row. A waiting row gives
    // an empty value, which a filter on "true" leaves out until its result arrives.
    if (role == ProblemRole)
        return result ? QVariant(result->status != CheckResult::Status::Ok) : m_unchecked ? QVariant(true) : QVariant();
    switch (index.column()) {
    case NameColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == SortRole)
            return name(row);
        break;
    case AlgorithmColumn:
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(Algorithms::displayName(m_entries[row].algorithm));
        if (role == SortRole)
            return Algorithms::strength(m_entries[row].algorithm);
        break;
    case SizeColumn:
        if (role == Qt::DisplayRole)
            return m_sizes[row] < 0 ? QString() : sizeText(m_sizes[row]);
        if (role == Qt::ToolTipRole)
            return m_sizes[row] < 0 ? QString() : bytesText(m_sizes[row]);
        // The raw number, so an unknown size (-1) sorts below an empty file (0) although its cell
        // is blank.
        if (role == SortRole)
            return m_sizes[row];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case ResultColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return result ? resultText(*result) : m_unchecked ? notCheckedText() : QString();
        // A waiting row's cell is blank on screen, so assistive tools get words for it instead.
        if (role == Qt::AccessibleTextRole)
            return result ? resultText(*result) : m_unchecked ? notCheckedText() : tr("not checked yet");
        if (role == SortRole)
            return resultRank(result, m_unchecked);
        break;
    default:
        break;
    }
    return {};
}

QVariant ListCheckModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Name");
    case AlgorithmColumn:
        return tr("Algorithm");
    case SizeColumn:
        return tr("Size");
    case ResultColumn:
        return tr("Result");
    default:
        return {};
    }
}

void ListCheckModel::setSizes(const std::vector<qint64>& sizes) {
    // Only rows with a size on both sides are touched: 3 sizes for 5 rows fill rows 0 to 2. With
    // none, the last index would be row -1, hence the early return.
    const std::size_t count = std::min(sizes.size(), m_sizes.size());
    if (count == 0)
        return;
    std::copy_n(sizes.begin(), count, m_sizes.begin());
    emit dataChanged(index(0, SizeColumn), index(int(count) - 1, SizeColumn));
}

void ListCheckModel::setResults(std::size_t first, std::vector<CheckResult> results) {
    // A batch that runs past the end is dropped whole, not trimmed: with 10 rows, 3 results from
    // row 8 would need 11.
    if (results.empty() || first + results.size() > m_results.size())
        return;
    for (std::size_t i = 0; i < results.size(); ++i) {
        std::optional<CheckResult>& slot = m_results[first + i];
        // Only filling an empty slot lowers pending, which counts rows without a result.
        if (!slot)
            --m_counts.pending;
        m_counts.add(results[i].status);
        slot = std::move(results[i]);
    }
    emit dataChanged(index(int(first), 0), index(int(first + results.size()) - 1, ColumnCount - 1));
}

// Pending rows are left to the caller to mention. Replaced files count under "changed while read",
// as they share that status.
QString ListCheckModel::summary(const Counts& counts) {
    QStringList parts{tr("%1 OK").arg(counts.ok)};
    if (counts.failed)
        parts << tr("%1 failed").arg(counts.failed);
    if (counts.missing)
        parts << tr("%1 missing").arg(counts.missing);
    if (counts.unreadable)
        parts << tr("%1 unreadable").arg(counts.unreadable);
    if (counts.changed)
        parts << tr("%1 changed while read").arg(counts.changed);
    return parts.join(QStringLiteral(" \u00b7 "));
}

void ListCheckModel::markUnchecked() {
    if (m_unchecked)
        return;
    m_unchecked = true;
    // With a row pending the table cannot be empty, so the last index is valid. The pending count
    // stays as it is, and so still tells how many rows were never checked.
    if (m_counts.pending > 0)
        emit dataChanged(index(0, ResultColumn), index(rowCount() - 1, ResultColumn));
}

QString ListCheckModel::sizeText(qint64 bytes) {
    // The locale's own words say "1 bytes".
    return bytes < 1024 ? bytesText(bytes) : QLocale().formattedDataSize(bytes);
}

QString ListCheckModel::bytesText(qint64 bytes) {
    return bytes == 1 ? tr("1 byte") : tr("%1 bytes").arg(QLocale().toString(bytes));
}

QByteArray ListCheckModel::report(bool problemsOnly) const {
    QByteArray text;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Rows without a result give no line, even after a cancel. The line is built from the
        // entry's own name, not the cached display text.
        if (m_results[i] && !(problemsOnly && m_results[i]->status == CheckResult::Status::Ok))
            text += QByteArray::fromStdString(CheckReport::line(m_entries[i].name, m_results[i]->status));
    }
    return text;
}

#include "app/listwindows/ListCheckWindow.h"
#include "app/lookups/SignatureLookup.h"
#include "app/rules/DigestColours.h"
#include "checksum/lists/ListNames.h"
#include "platform/ClipboardWriter.h"
#include "platform/FileNames.h"
#include "platform/MessageDialog.h"
#include "platform/SaveFileDialog.h"
#include "signature/SignatureWords.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// How often results move into the table, and the most one move takes, so the window stays live however
// many entries finish at once.
constexpr int pollMs = 30;
constexpr std::size_t maxBatch = 4000;
constexpr qint64 statusMs = 250;

// Sizes of the entries' files, -1 where there is none. Runs on the thread pool.
std::vector<qint64> statSizes(const std::vector<std::string>& paths) {
    std::vector<qint64> sizes;
    sizes.reserve(paths.size());
    for (const std::string& path : paths) {
        struct stat info {};
        sizes.push_back(::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : -1);
    }
    return sizes;
}

// The folder as the title shows it: in full, without a trailing separator.
QString shownFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(folder, error);
    if (error)
        full = folder;
    full = full.lexically_normal();
    if (!full.has_filename() && full.has_relative_path())
        full = full.parent_path();
    return QFile::decodeName(QByteArray::fromStdString(full.string()));
}

QString duration(qint64 seconds) {
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ListCheckWindow::ListCheckWindow(const std::filesystem::path& listPath, std::vector<ListEntry> entries,
                                 const Services& services, ListChecker::Options options, QWidget* parent)
    : ListCheckWindow(listPath, services, std::move(options), parent) {
    m_signature = ListSignature::Result{};
    start(std::move(entries));
}

ListCheckWindow::ListCheckWindow(const std::filesystem::path& listPath, const Services& services,
                                 ListSignature::Options signature, ListChecker::Options options, QWidget* parent)
    : ListCheckWindow(listPath, services, std::move(options), parent) {
    m_signatureLookup = new SignatureLookup(m_services.background, std::move(signature), this);
    connect(m_signatureLookup, &SignatureLookup::answered, this, [this](const SignatureLookup::Answer& answer) {
        // The entries are those of the bytes the signatures were checked against, and only those.
        std::vector<ListEntry> entries;
        if (answer.read && answer.read->status == ChecksumList::ReadResult::Status::Read) {
            entries = answer.read->entries;
            m_model->setSetAside(answer.read->setAside, answer.read->named);
        }
        takeSignature(answer.signature, std::move(entries));
    });
    m_signatureLookup->checkAndRead(QByteArray::fromStdString(listPath.string()));
    updateStatus();
}

ListCheckWindow::ListCheckWindow(const std::filesystem::path& listPath, const Services& services,
                                 ListChecker::Options options, QWidget* parent)
    : QWidget(parent), m_services(services), m_folder(listPath.parent_path().empty() ? "." : listPath.parent_path()),
      m_listName(QFile::decodeName(QByteArray::fromStdString(listPath.filename().string()))),
      m_options(std::move(options)), m_sizes(m_services.background, this) {
    setObjectName(QStringLiteral("ListCheckWindow"));
    // Lists of one name (every release's SHA256SUMS) are told apart by their folders.
    setWindowTitle(tr("%1 \u2014 %2").arg(m_listName, shownFolder(m_folder)));

    m_model = new ListCheckModel({}, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(ListCheckModel::SortRole);
    m_proxy->setFilterRole(ListCheckModel::ProblemRole);
    m_proxy->setFilterKeyColumn(ListCheckModel::ResultColumn);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setWordWrap(true);
    m_summary->setMargin(3);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setAccessibleName(tr("Progress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("rate"));

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("results"));
    m_view->setAccessibleName(tr("Files in the list"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->setSortingEnabled(false);
    // Tab leaves the table for the buttons, however long the list; the arrows move within it.
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    // Fixed sizes: no row or column is measured against its contents, however long the list.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The result column holds the longest usual result and the name takes the rest; both measured from
    // the words alone.
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(ListCheckModel::NameColumn, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    header->resizeSection(ListCheckModel::AlgorithmColumn, 80);
    header->resizeSection(ListCheckModel::SizeColumn, 90);
    header->resizeSection(ListCheckModel::ResultColumn, resultColumnWidth());
    header->setSortIndicator(-1, Qt::AscendingOrder);

    m_problemsOnly = new QCheckBox(tr("&Problems only"), this);
    m_problemsOnly->setObjectName(QStringLiteral("problemsOnly"));
    m_copy = new QPushButton(tr("&Copy report"), this);
    m_copy->setObjectName(QStringLiteral("copyReport"));
    m_save = new QPushButton(tr("&Save report..."), this);
    m_save->setObjectName(QStringLiteral("saveReport"));
    m_cancel = new QPushButton(tr("Cance&l"), this); // C is the report's
    m_cancel->setObjectName(QStringLiteral("cancel"));

    auto* status = new QHBoxLayout;
    status->addWidget(m_progress, 1);
    status->addWidget(m_rate);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_problemsOnly);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(status);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(m_problemsOnly, &QCheckBox::toggled, this,
            [this](bool on) { m_proxy->setFilterFixedString(on ? QStringLiteral("true") : QString()); });
    connect(m_copy, &QPushButton::clicked, this, &ListCheckWindow::copyReport);
    connect(m_save, &QPushButton::clicked, this, &ListCheckWindow::askSaveReport);
    connect(m_cancel, &QPushButton::clicked, this, &ListCheckWindow::cancel);
    connect(&m_poll, &QTimer::timeout, this, &ListCheckWindow::takeResults);
}

int ListCheckWindow::resultColumnWidth() const {
    const QFontMetrics metrics = m_view->fontMetrics();
    int widest = 0;
    for (const QString& text : ListCheckModel::usualResultTexts())
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The cell's own margins on either side, and a little air.
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    return widest + 2 * margin + metrics.averageCharWidth();
}

bool ListCheckWindow::isCheckingSignature() const {
    return m_signatureLookup && m_signatureLookup->isPending();
}

void ListCheckWindow::takeSignature(const ListSignature::Result& signature, std::vector<ListEntry> entries) {
    m_signature = signature;
    start(std::move(entries));
}

void ListCheckWindow::start(std::vector<ListEntry> entries) {
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (const ListEntry& entry : entries)
        paths.push_back((m_folder / entry.name).string());
    m_model->setEntries(entries);

    // The sizes, for the size column and the time left, without touching the disk on this thread; none known
    // when the stat fails as a whole.
    std::vector<qint64> unknown(paths.size(), -1);
    m_sizes.start([paths = std::move(paths)] { return statSizes(paths); }, std::move(unknown),
                  [this](const std::vector<qint64>& result) {
                      m_model->setSizes(result);
                      m_totalBytes = 0;
                      for (const qint64 size : result)
                          m_totalBytes += std::max<qint64>(size, 0);
                      updateStatus();
                  });

    // The check's threads give way to this one, which then draws at once however busy they keep the cores.
    ListChecker::Options options = m_options;
    options.lowPriority = true;
    m_checker = std::make_unique<ListChecker>(m_folder, std::move(entries), std::move(options));
    m_clock.start();
    m_poll.start(pollMs);
    updateStatus();
}

ListCheckWindow::~ListCheckWindow() {
    releaseChecker();
}

void ListCheckWindow::takeResults() {
    if (!m_checker)
        return;
    // Never waits for the pool's threads: when one holds the results just then, they are taken next time.
    std::vector<CheckResult> batch;
    std::size_t first = 0;
    const ListChecker::Take taken = m_checker->takeReady(batch, maxBatch, first);
    if (!batch.empty())
        m_model->setResults(first, std::move(batch));
    if (taken == ListChecker::Take::End) {
        finish();
    } else if (!m_statusShown.isValid() || m_statusShown.elapsed() >= statusMs) {
        // The rows follow every move; the summary, the speed and the bar a few times a second, which
        // reads the same and spares the window a repaint of the bar (made at once, inside this call) each time.
        m_statusShown.start();
        updateStatus();
    }
}

void ListCheckWindow::updateStatus() {
    const ListCheckModel::Counts counts = m_model->counts();
    QString summary = ListCheckModel::summary(counts);
    if (m_cancelled && counts.pending)
        summary += tr(" \u00b7 cancelled, %1 not checked").arg(counts.pending);
    else if (counts.pending)
        summary += tr(" \u00b7 %1 to check").arg(counts.pending);
    showSummary(summary, counts);
    if (isCheckingSignature()) {
        m_progress->setValue(0);
        m_rate->clear();
        return;
    }
    if (!m_checker) {
        m_progress->setValue(m_cancelled ? m_progress->value() : m_progress->maximum());
        const double seconds = double(m_clock.elapsed()) / 1000.0;
        const QString took = duration(qint64(seconds + 0.5));
        m_rate->setText(m_cancelled ? tr("cancelled after %1").arg(took) : tr("done in %1").arg(took));
        return;
    }
    const std::uint64_t read = m_checker->bytesRead();
    const double seconds = std::max(0.001, double(m_clock.elapsed()) / 1000.0);
    const double rate = double(read) / seconds;
    const int total = m_model->rowCount() - counts.notChecked;
    const int done = total - counts.pending;
    QString rateText = tr("%1/s").arg(ListCheckModel::sizeText(qint64(rate)));
    if (m_totalBytes > 0) {
        m_progress->setValue(
            int(1000.0 * double(std::min<std::uint64_t>(read, std::uint64_t(m_totalBytes))) / double(m_totalBytes)));
        if (rate > 0 && read > 0) {
            const double left = double(std::max<qint64>(m_totalBytes - qint64(read), 0)) / rate;
            rateText += tr(" \u00b7 %1 left").arg(duration(qint64(left + 0.5)));
        }
    } else if (total > 0) {
        m_progress->setValue(1000 * done / total);
    }
    m_rate->setText(rateText);
}

void ListCheckWindow::showSummary(QString summary, const ListCheckModel::Counts& counts) {
    // The entries checked: lines set aside are rows too.
    const int rows = m_model->rowCount() - counts.notChecked;
    QStringList notes; // in the tool tip and the description only
    if (isCheckingSignature())
        summary = QString::fromStdString(SignatureWords::checking());
    else if (rows == 0)
        summary = m_cancelled ? tr("cancelled") : tr("no properly formatted checksum lines found");
    // The tool tip says the signature in full: the fingerprint of a key not in the keyring, to look it up by.
    QString fullSummary = summary;
    if (m_signature) {
        const QString words =
            QString::fromStdString(SignatureWords::describe(*m_signature, SignatureWords::Length::Shown));
        const QString fullWords = QString::fromStdString(SignatureWords::describe(*m_signature));
        // Most lists are unsigned, and that is no error: said only where it is looked for.
        if (m_signature->verdict == ListSignature::Verdict::NotSigned) {
            notes << fullWords;
        } else {
            summary += QStringLiteral(" \u00b7 ") + words;
            fullSummary += QStringLiteral(" \u00b7 ") + fullWords;
        }
        // Every signature file on its own, where there are several or one was set aside.
        if (m_signature->parts.size() > 1 ||
            std::any_of(m_signature->parts.cbegin(), m_signature->parts.cend(), [](const ListSignature::Part& part) {
                return part.kind == ListSignature::Part::Kind::NotOpenPgp;
            }))
            for (const ListSignature::Part& part : m_signature->parts)
                notes << QString::fromStdString(SignatureWords::describe(part));
        if (m_signature->linesOutside > 0) {
            const QString outside = QStringLiteral(" \u00b7 ") +
                                    QString::fromStdString(SignatureWords::linesOutside(m_signature->linesOutside));
            summary += outside;
            fullSummary += outside;
        }
    } else {
        fullSummary = summary;
    }
    m_summary->setText(summary);
    const QString full =
        notes.isEmpty() ? fullSummary : fullSummary + QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    if (m_summary->toolTip() != full) {
        m_summary->setToolTip(full);
        m_summary->setAccessibleDescription(full);
    }

    // Never green before the signature is known, nor when a signature there could not be checked; red for
    // an altered list (or one whose signature cannot be verified) whatever its files say.
    std::optional<OleColor> colour;
    if (m_signature && ListSignature::isAlarm(m_signature->verdict))
        colour = DigestColours::mismatch;
    else if (m_signature && !isRunning() && !m_cancelled && rows > 0 && counts.pending == 0) {
        if (counts.ok != rows)
            colour = DigestColours::mismatch;
        // A line set aside is a file not checked: never green.
        else if (counts.notChecked == 0 && ListSignature::allowsGreen(m_signature->verdict))
            colour = DigestColours::match;
    }
    if (colour == m_summaryColour)
        return;
    m_summaryColour = colour;
    QPalette palette;
    if (colour) {
        palette.setColor(QPalette::Window, toQColor(*colour));
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    m_summary->setAutoFillBackground(colour.has_value());
    m_summary->setPalette(palette);
}

void ListCheckWindow::finish() {
    m_poll.stop();
    releaseChecker();
    if (m_cancelled)
        m_model->markUnchecked();
    m_cancel->setEnabled(false);
    // Sorting once every row has its result: while the check runs the rows stay in list order.
    m_view->setSortingEnabled(true);
    updateStatus();
    emit finished();
}

void ListCheckWindow::cancel() {
    if (isCheckingSignature()) {
        m_signatureLookup->cancel();
        m_cancelled = true;
        finish();
        return;
    }
    if (!m_checker)
        return;
    m_cancelled = true;
    m_checker->cancel();
    finish(); // a cancelled check hands out nothing more
}

void ListCheckWindow::releaseChecker() {
    if (!m_checker)
        return;
    m_checker->cancel();
    // Its threads stop at their next buffer; joining them, after a read that may still take a while on a
    // slow disk, is left to the thread pool.
    m_services.background.start(
        [checker = std::shared_ptr<ListChecker>(std::move(m_checker))]() mutable { checker.reset(); });
}

void ListCheckWindow::copyReport() {
    bool problemsOnly = false;
    if (m_problemsOnly->isChecked()) {
        // The box's own event loop may see the window go.
        const QPointer<ListCheckWindow> self(this);
        const int answer =
            m_services.messages.ask(this, windowTitle(), tr("Copy only the problems, or the whole report?"),
                                    {tr("&Problems only"), tr("&Whole report")});
        if (!self || answer == MessageDialog::cancelled)
            return;
        problemsOnly = answer == 0;
    }
    m_services.clipboardWriter.setText(QFile::decodeName(m_model->report(problemsOnly)));
}

bool ListCheckWindow::saveReport(const QString& path, QString* error) {
    QSaveFile file(path);
    const QByteArray text = report();
    // Flushed before the commit: commit() puts a file in place even when the write of its buffer fell short
    // (a full disk), where the file left unsaved is dropped with the older one untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString ListCheckWindow::reportName() const {
    // Never a name the program would itself read as a list, beside a file or dropped: the list's own name
    // with words around it does, when that name holds "checksum".
    const QString named = tr("report of %1.txt").arg(m_listName);
    if (!ListNames::isReadBeside(QFile::encodeName(named).toStdString()))
        return named;
    return tr("report.txt");
}

void ListCheckWindow::askSaveReport() {
    const QPointer<ListCheckWindow> self(this); // the dialog's own event loop may see the window go
    // Opened in the list's folder, where its files are: a report belongs beside them.
    const QString path = m_services.saveDialog.showSave(
        this, tr("Save report"), FileNames::forDisplay(m_folder) + QLatin1Char('/') + reportName());
    if (!self || path.isEmpty())
        return;
    QString error;
    if (!saveReport(path, &error))
        m_services.messages.warn(this, windowTitle(), tr("The report could not be saved: %1").arg(error));
}

void ListCheckWindow::keyPressEvent(QKeyEvent* event) {
    // Escape as in a dialog: it cancels the check while one runs, and closes the window after.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (isRunning())
            cancel();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListCheckWindow::closeEvent(QCloseEvent* event) {
    // A signature's answer after the close starts no check.
    if (m_signatureLookup)
        m_signatureLookup->cancel();
    m_poll.stop();
    releaseChecker();
    QWidget::closeEvent(event);
}

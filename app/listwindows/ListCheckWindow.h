#pragma once

#include "app/listwindows/ListCheckModel.h"
#include "checksum/pool/ListChecker.h"
#include "forms/OleColor.h"
#include "signature/ListSignature.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QThreadPool;
class SignatureLookup;

// The window of one checksum list: a row per entry with its result, a summary, progress with speed and
// time left, Cancel, a "problems only" filter, and the report in md5sum -c's form to copy or save. The
// check starts when the window is made; the files are read by the list pool's threads and the sizes
// stat'ed on the program's thread pool, so the window's thread only moves results into the table.
// The summary says what the list's signature is, and turns red when the list was altered after it was
// signed or its key was revoked, whatever the files say; otherwise green once every file is OK, red when
// one is not.
class ListCheckWindow final : public QWidget {
    Q_OBJECT
public:
    // listPath names the list (the window's title is its file name); entries' names are relative to its
    // folder. improperLines counts the list's lines that are no entry, for the report's warnings.
    // The list is not signed: its entries are checked at once.
    ListCheckWindow(const std::filesystem::path& listPath, std::vector<ListEntry> entries, QThreadPool& pool,
                    ListChecker::Options options = {}, QWidget* parent = nullptr);
    // The list is signed, or may be: its signature is checked first (on the pool), and the entries are
    // then read from the text the signature covers, never from lines outside a clear-signed message.
    // signature: the GnuPG home to check against (the user's own by default).
    ListCheckWindow(const std::filesystem::path& listPath, QThreadPool& pool, ListSignature::Options signature,
                    ListChecker::Options options = {}, QWidget* parent = nullptr);
    ~ListCheckWindow() override;

    ListCheckModel* model() const { return m_model; }
    bool isRunning() const { return m_checker != nullptr || isCheckingSignature(); }
    bool isCheckingSignature() const;

    // The report as md5sum -c prints it, all entries checked, in list order.
    QByteArray report() const { return m_model->report(); }
    void copyReport();
    // Writes the report to path; false (with the reason in error) when it cannot.
    bool saveReport(const QString& path, QString* error = nullptr);

public slots:
    void cancel();

signals:
    // Every entry has its result, or the check was cancelled.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ListCheckWindow(const std::filesystem::path& listPath, QThreadPool& pool, ListChecker::Options options,
                    QWidget* parent);
    void start(std::vector<ListEntry> entries);
    void takeSignature(const ListSignature::Result& signature, std::vector<ListEntry> entries);
    void takeResults();
    void updateStatus();
    void showSummary(QString summary, const ListCheckModel::Counts& counts);
    void finish();
    void releaseChecker();
    void askSaveReport();
    // Wide enough for the longest usual result in the table's font.
    int resultColumnWidth() const;

    QThreadPool& m_pool;
    std::filesystem::path m_folder;
    ListChecker::Options m_options;
    SignatureLookup* m_signatureLookup = nullptr;
    // What the list's signature says, once known; nothing while it is checked.
    std::optional<ListSignature::Result> m_signature;
    ListCheckModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QLabel* m_summary;
    QProgressBar* m_progress;
    QLabel* m_rate;
    QCheckBox* m_problemsOnly;
    QPushButton* m_copy;
    QPushButton* m_save;
    QPushButton* m_cancel;

    std::unique_ptr<ListChecker> m_checker;
    QTimer m_poll;
    QElapsedTimer m_clock;
    QElapsedTimer m_statusShown;             // when the summary, the speed and the bar last changed during the check
    std::optional<OleColor> m_summaryColour; // the summary's background, none while neutral
    qint64 m_totalBytes = -1;                // once the sizes are known
    bool m_cancelled = false;
};

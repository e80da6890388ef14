#pragma once

#include "app/listwindows/ListCheckModel.h"
#include "app/lookups/BackgroundRequest.h"
#include "checksum/pool/ListChecker.h"
#include "forms/OleColor.h"
#include "platform/Services.h"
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
class SignatureLookup;

// The window of one checksum list: a row per entry with its result, a summary, progress with speed and
// time left, Cancel, a "problems only" filter, and the report in md5sum -c's form to copy or save. The
// check starts when the window is made; the files are read by the list pool's threads and the sizes
// stat'ed on the program's thread pool (services.background), so the window's thread only moves results
// into the table. The save dialog, the boxes and the clipboard are the services'.
// The summary says what the list's signature is, and turns red when the list was altered after it was
// signed or its key was revoked, whatever the files say; otherwise green once every file is OK, red when
// one is not.
class ListCheckWindow final : public QWidget {
    Q_OBJECT
public:
    // listPath names the list (the window's title is its file name and its folder); entries' names are
    // relative to its folder. The list is not signed: its entries are checked at once.
    ListCheckWindow(const std::filesystem::path& listPath, std::vector<ListEntry> entries, const Services& services,
                    ListChecker::Options options = {}, QWidget* parent = nullptr);
    // The list is signed, or may be: its signature is checked first (on the pool), and the entries are
    // then read from the text the signature covers, never from lines outside a clear-signed message.
    // signature: the GnuPG home to check against (the user's own by default).
    ListCheckWindow(const std::filesystem::path& listPath, const Services& services, ListSignature::Options signature,
                    ListChecker::Options options = {}, QWidget* parent = nullptr);
    ~ListCheckWindow() override;

    ListCheckModel* model() const { return m_model; }
    bool isRunning() const { return m_checker != nullptr || isCheckingSignature(); }
    bool isCheckingSignature() const;

    // The report as md5sum -c prints it, all entries checked, in list order.
    QByteArray report() const { return m_model->report(); }
    // Puts the report on the clipboard; while only the problems are shown, asks first whether to copy those
    // alone or the whole report.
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
    ListCheckWindow(const std::filesystem::path& listPath, const Services& services, ListChecker::Options options,
                    QWidget* parent);
    void start(std::vector<ListEntry> entries);
    void takeSignature(const ListSignature::Result& signature, std::vector<ListEntry> entries);
    void takeResults();
    void updateStatus();
    void showSummary(QString summary, const ListCheckModel::Counts& counts);
    void finish();
    void releaseChecker();
    void askSaveReport();
    // The name the save dialog suggests: one that no rule of ours takes for a checksum list.
    QString reportName() const;
    // Wide enough for the longest usual result in the table's font.
    int resultColumnWidth() const;

    Services m_services;
    std::filesystem::path m_folder;
    QString m_listName; // the list's file name, as shown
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

    BackgroundRequest m_sizes;
    std::unique_ptr<ListChecker> m_checker;
    // Takes the results ready at each tick, a bounded batch at a time, rather than being told of each: with
    // 100,000 small files finishing on several threads, the window's work and repaints stay at the tick's
    // rate whatever the rate of results. The tick also moves the bar and the speed while one large file is
    // read and no result comes.
    QTimer m_poll;
    QElapsedTimer m_clock;
    QElapsedTimer m_statusShown;             // when the summary, the speed and the bar last changed during the check
    std::optional<OleColor> m_summaryColour; // the summary's background, none while neutral
    qint64 m_totalBytes = -1;                // once the sizes are known
    bool m_cancelled = false;
};

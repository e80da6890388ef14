#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class ListCheckWindow;
class QThreadPool;

// The windows of the checksum lists the program has open. A window is freed as soon as it is closed: its
// check is cancelled, and what the check's threads still find afterwards goes nowhere. Windows still open
// when this object goes are freed with it.
class ListWindows final : public QObject {
    Q_OBJECT
public:
    explicit ListWindows(QThreadPool& pool, QObject* parent = nullptr);
    ~ListWindows() override;

    // Reads the list and shows its window; when it cannot be checked, says why in a message box and
    // returns nullptr.
    ListCheckWindow* open(const std::string& list);
    // Takes a window made elsewhere and shows it.
    ListCheckWindow* adopt(std::unique_ptr<ListCheckWindow> window);

    std::size_t count() const { return m_windows.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseIfClosed(const QObject* window);

    QThreadPool& m_pool;
    std::vector<std::unique_ptr<ListCheckWindow>> m_windows;
};

#pragma once

#include "platform/Services.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class ListCheckWindow;

// The windows of the checksum lists the program has open. A window is freed as soon as it is closed: its
// check is cancelled, and what the check's threads still find afterwards goes nowhere. Windows still open
// when this object goes are freed with it, and lists still being read for a window get none. The lists are
// read on services.background, and the windows get the same services.
class ListWindows final : public QObject {
    Q_OBJECT
public:
    explicit ListWindows(const Services& services, QObject* parent = nullptr);
    ~ListWindows() override;

    // Reads the list and shows its window; when it cannot be checked, says why in a message box and
    // returns nullptr. The read holds this thread until it ends.
    ListCheckWindow* open(const std::string& list);
    // Returns at once and reads the list on the pool; once it is read, shows its window or the message box
    // as open() does. A list still being read when this object goes is read to the end and then dropped.
    void openInBackground(const std::string& list);
    // Takes a window made elsewhere and shows it.
    ListCheckWindow* adopt(std::unique_ptr<ListCheckWindow> window);

    std::size_t count() const { return m_windows.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Read;
    // Reads the list, and sees whether it is signed or may be; on whichever thread asks.
    static Read readForWindow(const std::string& list);
    // The window of a list once read, or the message box that says why there is none.
    ListCheckWindow* showRead(const std::string& list, Read read);
    void releaseIfClosed(const QObject* window);

    Services m_services;
    std::vector<std::unique_ptr<ListCheckWindow>> m_windows;
};

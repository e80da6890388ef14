#include "app/listwindows/ListWindows.h"
#include "app/Version.h"
#include "app/listwindows/ListCheckWindow.h"
#include "app/lookups/BackgroundRequest.h"
#include "checksum/lists/ListReader.h"
#include "platform/MessageDialog.h"
#include "signature/ListSignature.h"

#include <QEvent>
#include <QFile>

#include <algorithm>

ListWindows::ListWindows(const Services& services, QObject* parent) : QObject(parent), m_services(services) {}

ListWindows::~ListWindows() = default;

struct ListWindows::Read {
    ChecksumList::ReadResult list;
    bool maySigned = false; // clear-signed, or a signature lies beside it
};

ListWindows::Read ListWindows::readForWindow(const std::string& list) {
    Read result{ChecksumList::readList(list), false};
    // Looked for only for a list that was read; a stat on a hung share hangs as the read does. A signed list
    // whose armour reads to us as no entries may still hold entries in the text GnuPG verifies.
    if (result.list.status == ChecksumList::ReadResult::Status::Read)
        result.maySigned = result.list.clearSigned || ListSignature::hasDetachedSignature(list);
    return result;
}

ListCheckWindow* ListWindows::open(const std::string& list) {
    return showRead(list, readForWindow(list));
}

void ListWindows::openInBackground(const std::string& list) {
    // Every list asked for gets its window, not only the latest as a lookup's answer. The answer goes with
    // this object, and a list read after that goes nowhere.
    Read failed;
    failed.list.status = ChecksumList::ReadResult::Status::Unreadable;
    failed.list.reason = "the read failed";
    runInBackground(
        m_services.background, this, [list] { return readForWindow(list); }, std::move(failed),
        [this, list](Read read) { showRead(list, std::move(read)); });
}

ListCheckWindow* ListWindows::showRead(const std::string& list, Read read) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(list));
    QString problem;
    switch (read.list.status) {
    case ChecksumList::ReadResult::Status::Read:
        if (read.list.entries.empty() && !read.maySigned)
            problem = tr("%1 names no file with a checksum.").arg(name);
        break;
    case ChecksumList::ReadResult::Status::NameDisagrees:
        problem = tr("The name of %1 gives another algorithm than its checksums.").arg(name);
        break;
    case ChecksumList::ReadResult::Status::NotAFile:
        problem = tr("%1 is not a file.").arg(name);
        break;
    case ChecksumList::ReadResult::Status::Unreadable:
    case ChecksumList::ReadResult::Status::Stopped:
        problem = tr("%1 could not be read: %2").arg(name, QString::fromStdString(read.list.reason));
        break;
    }
    if (!problem.isEmpty()) {
        m_services.messages.warn(nullptr, QStringLiteral(FERROW_APPLICATION_NAME), problem);
        return nullptr;
    }
    // A list that is signed, or may be, is read again from the text its signature covers once that is checked.
    const std::filesystem::path path(list);
    if (read.maySigned)
        return adopt(std::make_unique<ListCheckWindow>(path, m_services, ListSignature::Options{}));
    return adopt(std::make_unique<ListCheckWindow>(path, std::move(read.list.entries), m_services));
}

ListCheckWindow* ListWindows::adopt(std::unique_ptr<ListCheckWindow> window) {
    window->installEventFilter(this);
    window->show();
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

bool ListWindows::eventFilter(QObject* watched, QEvent* event) {
    // Freed once the close is done, from the event loop: the window's own handlers may still be on the stack.
    if (event->type() == QEvent::Close)
        QMetaObject::invokeMethod(
            this, [this, watched] { releaseIfClosed(watched); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ListWindows::releaseIfClosed(const QObject* window) {
    // Compared, never used: the window may be gone already.
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [window](const std::unique_ptr<ListCheckWindow>& w) { return w.get() == window; });
    if (found == m_windows.end() || (*found)->isVisible())
        return; // a close refused, or shown again
    std::unique_ptr<ListCheckWindow> closed = std::move(*found);
    m_windows.erase(found);
}

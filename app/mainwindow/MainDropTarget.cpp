#include "app/mainwindow/MainDropTarget.h"

#include "app/rules/Messages.h"
#include "app/widgets/DropHint.h"
#include "platform/FileNames.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <system_error>

namespace {

// A drop is taken as a copy, or else as a link; never as a move, which would have the source delete
// its file. No action: the drop is refused.
Qt::DropAction takenAs(Qt::DropActions possible) {
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The addresses a drag carries, from its address list as the source wrote it. A byte that is no ASCII
// (which a careless source writes unescaped) is escaped as the byte it is, not read as text; so are a '?'
// and a '#' in a file address, which names no query or fragment of a file but a character of its name.
QList<QUrl> addressesOf(const QMimeData& data) {
    QList<QUrl> addresses;
    const QByteArray list = data.data(QStringLiteral("text/uri-list"));
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray address = line.trimmed();
        if (address.isEmpty() || address.startsWith('#')) // a comment
            continue;
        const bool file = address.left(5).toLower() == "file:";
        QByteArray escaped;
        for (const char c : address) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 || byte <= 0x20 || (file && (c == '?' || c == '#'))) {
                escaped += '%';
                escaped += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
            } else {
                escaped += c;
            }
        }
        addresses << QUrl::fromEncoded(escaped);
    }
    return addresses;
}

} // namespace

MainDropTarget::MainDropTarget(QWidget* window, const Rows& rows)
    : QObject(window), m_window(window), m_rows(rows), m_hint(new DropHint(window)) {
    setObjectName(QStringLiteral("dropTarget"));
    m_hint->setAccessibleName(QLatin1String(Messages::dropHintName));
    // Drops are the window's to take, wherever they land; the text boxes pass them on.
    window->setAcceptDrops(true);
    for (QWidget* row : {rows.firstPath, rows.firstDigest, rows.secondPath, rows.secondDigest, rows.checkField})
        row->setAcceptDrops(false);
    window->installEventFilter(this);
}

bool MainDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEntered(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        answer(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        m_hint->showOver({});
        return true;
    case QEvent::Drop:
        dropped(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

QRect MainDropTarget::rectOf(const QWidget* child) const {
    return QRect(child->mapTo(m_window, QPoint(0, 0)), child->size());
}

DropRules::Zone MainDropTarget::zoneAt(const QPoint& position) const {
    // The bands meet halfway between the rows, so every point down to the check field's row has one.
    const QRect verify = rectOf(m_rows.firstDigest);
    const QRect comparePath = rectOf(m_rows.secondPath);
    const QRect compareFile = rectOf(m_rows.secondDigest);
    const QRect check = rectOf(m_rows.checkField);
    const int y = position.y();
    if (!m_window->rect().contains(position))
        return DropRules::Zone::None;
    if (y < rectOf(m_rows.firstPath).top())
        return DropRules::Zone::TopBand;
    if (y < (verify.bottom() + comparePath.top() + 1) / 2)
        return DropRules::Zone::FirstFile;
    if (y < (compareFile.bottom() + check.top() + 1) / 2)
        return DropRules::Zone::SecondFile;
    if (y <= check.bottom() + (check.top() - compareFile.bottom()) / 2)
        return DropRules::Zone::CheckField;
    return DropRules::Zone::None;
}

QList<QRect> MainDropTarget::areasOf(DropRules::Action action) const {
    // Each band's frame spans its rows from the labels to the buttons, just outside them.
    constexpr int margin = DropHint::frameWidth;
    const int left = rectOf(m_rows.label).left() - margin;
    const int right = rectOf(m_rows.button).right() + margin;
    const auto rows = [&](const QWidget* top, const QWidget* bottom) {
        return QRect(QPoint(left, rectOf(top).top() - margin), QPoint(right, rectOf(bottom).bottom() + margin));
    };
    using DropRules::Action;
    switch (action) {
    case Action::FirstFile:
        return {rows(m_rows.firstPath, m_rows.firstDigest)};
    case Action::SecondFile:
        return {rows(m_rows.secondPath, m_rows.secondDigest)};
    case Action::BothFiles:
        return {rows(m_rows.firstPath, m_rows.firstDigest), rows(m_rows.secondPath, m_rows.secondDigest)};
    case Action::ChecksumFile:
    case Action::Text:
        return {rows(m_rows.checkField, m_rows.checkField)};
    case Action::CheckList:
        // The band above the first file's row, inside the window.
        return {QRect(QPoint(left, margin), QPoint(right, rectOf(m_rows.firstPath).top() - 2 * margin))};
    case Action::Refuse:
        break;
    }
    return {};
}

QRect MainDropTarget::bandOf(DropRules::Zone zone) const {
    using DropRules::Action;
    using DropRules::Zone;
    switch (zone) {
    case Zone::TopBand:
        return areasOf(Action::CheckList).front();
    case Zone::FirstFile:
        return areasOf(Action::FirstFile).front();
    case Zone::SecondFile:
        return areasOf(Action::SecondFile).front();
    case Zone::CheckField:
        return areasOf(Action::ChecksumFile).front();
    case Zone::None:
        break;
    }
    // Below the check field's row, to the window's bottom edge.
    const QRect check = areasOf(Action::ChecksumFile).front();
    return QRect(QPoint(check.left(), check.bottom() + 1), QPoint(check.right(), m_window->height() - 1));
}

void MainDropTarget::showHint(DropRules::Zone zone, const DropRules::Decision& decision) {
    using DropRules::Action;
    if (decision.action != Action::Refuse) {
        m_hint->showOver(areasOf(decision.action),
                         decision.action == Action::CheckList ? QString::fromUtf8(Messages::checkListHint) : QString());
        return;
    }
    const QString checksumFile =
        m_drag.paths.size() == 1 ? FileNames::forDisplay(m_drag.paths.front().filename()) : QString();
    m_hint->showRefusal(bandOf(zone), Messages::dropRefused(decision.refusal, checksumFile));
}

void MainDropTarget::dragEntered(QDropEvent* event) {
    // What the drag carries is read once here; the moves that follow only ask where it is.
    m_drag = {};
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        for (const QUrl& address : addressesOf(*data)) {
            // The address's bytes, as the file system's path: never decoded, so a name that is no text
            // still names its own file.
            const std::optional<QByteArray> bytes = FileNames::localPathOf(address);
            const std::filesystem::path path =
                bytes ? std::filesystem::path(bytes->toStdString()) : std::filesystem::path();
            DropRules::Item item;
            item.localFile = bytes.has_value();
            if (bytes) {
                std::error_code error;
                item.folder = std::filesystem::is_directory(path, error);
                item.checksumList = DropRules::isChecksumListName(path.filename().string());
            }
            m_drag.carried.items.push_back(item);
            m_drag.paths << path;
        }
    }
    m_drag.carried.hasText = data && data->hasText();
    m_drag.text = m_drag.carried.hasText ? data->text() : QString();
    const Qt::DropAction how = takenAs(event->possibleActions());
    m_drag.carried.copyable = how != Qt::IgnoreAction;
    // Taken in wherever it enters, so that the moves that follow (the first comes at once) answer for each
    // place: where it would be taken, and why not elsewhere.
    if (how != Qt::IgnoreAction)
        event->setDropAction(how);
    event->accept();
}

DropRules::Decision MainDropTarget::answer(QDropEvent* event) {
    const DropRules::Zone zone = zoneAt(event->position().toPoint());
    const DropRules::Decision decision =
        DropRules::decide(zone, m_drag.carried, m_firstFileShown && m_firstFileShown());
    if (event->type() != QEvent::Drop)
        showHint(zone, decision);
    if (decision.action == DropRules::Action::Refuse) {
        event->ignore();
        return decision;
    }
    event->setDropAction(takenAs(event->possibleActions()));
    event->accept();
    return decision;
}

void MainDropTarget::dropped(QDropEvent* event) {
    m_hint->showOver({});
    const DropRules::Action action = answer(event).action;
    if (action == DropRules::Action::Refuse)
        return;
    // Told once the drop has returned, so the source learns at once that it was taken.
    QMetaObject::invokeMethod(
        this, [this, action, paths = m_drag.paths, text = m_drag.text] { take(action, paths, text); },
        Qt::QueuedConnection);
}

void MainDropTarget::take(DropRules::Action action, const QList<std::filesystem::path>& paths, const QString& text) {
    using DropRules::Action;
    switch (action) {
    case Action::FirstFile:
        emit firstFileDropped(paths.at(0));
        break;
    case Action::SecondFile:
        emit secondFileDropped(paths.at(0));
        break;
    case Action::BothFiles:
        emit bothFilesDropped(paths.at(0), paths.at(1));
        break;
    case Action::ChecksumFile:
        emit checksumFileDropped(paths.at(0));
        break;
    case Action::Text:
        emit textDropped(text);
        break;
    case Action::CheckList:
        emit checksumListDropped(paths.at(0));
        break;
    case Action::Refuse:
        break;
    }
}

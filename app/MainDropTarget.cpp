#include "app/MainDropTarget.h"

#include "app/rules/Messages.h"
#include "app/widgets/DropHint.h"
#include "platform/FileNames.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

constexpr DropRules::Zone kZones[] = {DropRules::Zone::TopBand, DropRules::Zone::FirstFile, DropRules::Zone::SecondFile,
                                      DropRules::Zone::CheckField};

// A drop is taken as a copy, or else as a link; never as a move, which would have the source delete
// its file. No action: the drop is refused.
Qt::DropAction takenAs(Qt::DropActions possible) {
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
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
        showHint(answer(static_cast<QDragMoveEvent*>(event)));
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

void MainDropTarget::showHint(DropRules::Action action) {
    m_hint->showOver(areasOf(action),
                     action == DropRules::Action::CheckList ? QString::fromUtf8(Messages::checkListHint) : QString());
}

void MainDropTarget::dragEntered(QDropEvent* event) {
    // What the drag carries is read once here; the moves that follow only ask where it is.
    m_drag = {};
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
            DropRules::Item item;
            item.localFile = !path.isEmpty() && FileNames::bytesOf(path).has_value();
            item.folder = item.localFile && QFileInfo(path).isDir();
            item.checksumList =
                item.localFile && DropRules::isChecksumListName(QFileInfo(path).fileName().toStdString());
            m_drag.items.push_back(item);
            m_drag.paths << path;
        }
    }
    m_drag.hasText = data && data->hasText();
    m_drag.text = m_drag.hasText ? data->text() : QString();
    // Taken while some band of the window would take the drop, so that the moves that follow (the first
    // comes at once) answer for each place; refused outright otherwise.
    using DropRules::Zone;
    const bool anywhere = std::any_of(std::begin(kZones), std::end(kZones), [this](Zone zone) {
        return DropRules::actionFor(zone, m_drag.items, m_drag.hasText) != DropRules::Action::Refuse;
    });
    const Qt::DropAction how = takenAs(event->possibleActions());
    if (!anywhere || how == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(how);
    event->accept();
}

DropRules::Action MainDropTarget::answer(QDropEvent* event) const {
    const DropRules::Action action =
        DropRules::actionFor(zoneAt(event->position().toPoint()), m_drag.items, m_drag.hasText);
    const Qt::DropAction how = takenAs(event->possibleActions());
    if (action == DropRules::Action::Refuse || how == Qt::IgnoreAction) {
        event->ignore();
        return DropRules::Action::Refuse;
    }
    event->setDropAction(how);
    event->accept();
    return action;
}

void MainDropTarget::dropped(QDropEvent* event) {
    m_hint->showOver({});
    const DropRules::Action action = answer(event);
    if (action == DropRules::Action::Refuse)
        return;
    // Told once the drop has returned, so the source learns at once that it was taken.
    QMetaObject::invokeMethod(
        this, [this, action, paths = m_drag.paths, text = m_drag.text] { take(action, paths, text); },
        Qt::QueuedConnection);
}

void MainDropTarget::take(DropRules::Action action, const QStringList& paths, const QString& text) {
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

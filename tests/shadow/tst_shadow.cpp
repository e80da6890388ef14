/*
 * Drives a form's drop shadow from the bottom up: Qt events become numbered window messages, a
 * hook wraps the window's message procedure, and two strip windows follow the form on what the
 * hook reports. The tests send real widget calls or hand-made messages and then read records,
 * tables, geometry or pixels. Most checks follow the call directly because messages are handled
 * inside it; tests wait where a hook record frees itself, since that takes one more message and
 * then a timer. Test objects are declared so that system answers and watches outlive the shadows
 * using them, and a recorder is destroyed before the window or hook it sits on.
 */
#include "controls/shadow/ShadowRender.h"
#include "controls/shadow/ShadowStrip.h"
#include "controls/shadow/WindowHook.h"
#include "controls/shadow/clsShadow.h"
#include "forms/WindowMessageFilter.h"
#include "forms/WindowMessages.h"
#include "platform/CompositorWatch.h"
#include "platform/SystemInfo.h"
#include "tests/support/FixedSystemInfo.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <memory>

namespace {

// One message as a procedure saw it.
struct Seen {
    std::uint32_t message = 0;
    quintptr wParam = 0;
    // Filled for WM_WINDOWPOSCHANGED and left at its defaults for other messages. It is a copy, so
    // it can still be read once the message, or even the window, is gone.
    WINDOWPOS pos;
};

// Records every message a window gets, then passes it on.
struct MessageRecorder {
    // Puts the recorder on top of whatever procedure the filter holds, which may already be a
    // hook's, so it sees a message before the hook does. The lambda captures this, so a recorder
    // must stay where it was built for as long as it is installed.
    explicit MessageRecorder(QWidget* window) : filter(WindowMessageFilter::forWindow(window)) {
        previous = filter->setWindowProc([this](QWidget* w, std::uint32_t m, quintptr wp, qintptr lp) {
            Seen s{m, wp, {}};
            // For this message lp carries a pointer to a WINDOWPOS; for other messages it may be a
            // plain number, so it is read as a pointer here alone.
            if (m == WM_WINDOWPOSCHANGED)
                s.pos = *reinterpret_cast<const WINDOWPOS*>(lp);
            seen.append(s);
            // Recording comes first, so messages sent while this one is being handled are listed
            // after it.
            return previous(w, m, wp, lp);
        });
    }
    ~MessageRecorder() {
        // The pointer is null when the window was deleted first, as in
        // destroyedWindowSendsNcDestroyLast; there is then no procedure to put back.
        if (filter)
            filter->setWindowProc(previous);
    }
    QList<std::uint32_t> messages() const {
        QList<std::uint32_t> out;
        for (const Seen& s : seen)
            out.append(s.message);
        return out;
    }
    QPointer<WindowMessageFilter> filter;
    WindowProc previous;
    QList<Seen> seen;
};

// A window that logs its own handling of moves and resizes.
class LoggingWindow : public QWidget {
public:
    // Shared with an Owner's log, so the order of the window's handling and the hook's calls can
    // be read from one list. Null means count but do not log.
    QStringList* log = nullptr;
    int resizes = 0;
    int moves = 0;

protected:
    void resizeEvent(QResizeEvent*) override {
        ++resizes;
        if (log)
            log->append(QStringLiteral("window"));
    }
    void moveEvent(QMoveEvent*) override { ++moves; }
};

// Logs the events of the watched object, as an event filter installed before the hook would.
class EarlierFilter : public QObject {
public:
    // Qt runs the filter installed last first, so a filter installed before the hook gets an event
    // only after the message filter has dealt with it.
    int resizes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            ++resizes;
        // False lets the event go on to the other filters and the widget, so counting does not
        // change what is counted.
        return false;
    }
};

// The owner of a hook callback: logs its calls and can consume a message.
class Owner : public QObject {
public:
    struct Call {
        bool before;
        std::uint32_t message;
    };
    QList<Call> calls;
    QStringList* log = nullptr;
    std::uint32_t consume = 0; // set handled for this message in the before call
    qintptr consumeResult = 0;
    std::function<void(std::uint32_t)> onCall;

    // The callback holds a bare pointer to this Owner, so it must not run once the Owner is gone.
    // The lost callback test deletes the Owner to show that the hook notices and stops calling.
    HookCallback callback() {
        return [this](bool before, bool& handled, qintptr& result, QWidget*, std::uint32_t message, quintptr, qintptr,
                      std::int32_t& userValue) {
            calls.append({before, message});
            // A reference into the hook's own record: the value passed at installation is the
            // start, and each call leaves it one higher.
            ++userValue;
            if (log)
                log->append(before ? QStringLiteral("before") : QStringLiteral("after"));
            // Consuming is limited to the before call, because by the after call the window has
            // already handled the message.
            if (before && message == consume) {
                handled = true;
                result = consumeResult;
            }
            // Runs last, so the call is already in the list and handled is already set if onCall
            // sends further messages or unhooks the window.
            if (onCall)
                onCall(message);
        };
    }
    int count(bool before, std::uint32_t message) const {
        int n = 0;
        for (const Call& c : calls)
            n += (c.before == before && c.message == message) ? 1 : 0;
        return n;
    }
};

// One error as the observer received it. Both strings are compared letter by letter, so rewording
// a message in the hook or the shadow breaks these tests.
struct Report {
    QString source;
    QString text;
};

// Lists the slots up to count, freed ones included as 0. Count is -1 in all-messages mode, hence
// the clamp, which gives an empty list there.
QList<std::int32_t> slotsOf(const MessageTable& table) {
    QList<std::int32_t> out;
    for (int i = 0; i < std::max(0, table.count); ++i)
        out.append(table.entries[std::size_t(i)]);
    return out;
}

// Alpha of one column, top to bottom. Alpha alone shows the fade, since premultiplying changes the
// colour channels and not the alpha.
QList<int> column(const QImage& image, int x) {
    QList<int> out;
    for (int y = 0; y < image.height(); ++y)
        out.append(qAlpha(image.pixel(x, y)));
    return out;
}

// Alpha of one row from left to right, so for the right strip the values start next to the form.
QList<int> row(const QImage& image, int y) {
    QList<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.append(qAlpha(image.pixel(x, y)));
    return out;
}

// An OleColor keeps red in the lowest byte and blue in the third, the reverse of a QRgb. Pure blue
// makes a swap of the two visible at once.
constexpr OleColor blue = 0x00FF0000;

} // namespace

// QTest runs the private slots in the order declared, and a slot ending in _data supplies the rows
// for the test of the same name. The tests share no members, so each builds its own windows and
// hooks.
class tst_shadow : public QObject {
    Q_OBJECT
private slots:
    // Window messages from Qt events.
    void translatesWindowEvents();
    void translatesDisplayAndThemeChanges();
    void destroyedWindowSendsNcDestroyLast();

    // The hook.
    void installErrors();
    void installingTwiceKeepsTheFirstHook();
    void messageTables();
    void addHookMessagesStopsATableThatOverflows();
    void lookupErrors();
    void emptyTablesLetEverythingThrough();
    void beforeRunsBeforeTheWindowAndAfterAfterIt();
    void handledInBeforeSkipsTheWindowAndTheAfterTable();
    void unhookRestoresThePreviousProcedureAfterTheNextMessage();
    void windowDestroyedWhileHooked();
    void messageDuringPendingReleaseRearmsIt();
    void nestedMessagesRestoreOnlyAtTheOutermostExit();
    void lostCallbackPassesEverythingOn_data();
    void lostCallbackPassesEverythingOn();
    void unhookAllSkipsReleasedRecords();

    // The shadow's drawing.
    void rightStripRamps();
    void bottomStripRamps();
    void rowFactors_data();
    void rowFactors();
    void shadowPixelIsPremultiplied();
    void geometryOfBothStrips();
    void lunaCornerCut();

    // The shadow on a form.
    void defaults();
    void colorSetToASystemColour();
    void stripsFollowTheForm();
    void stripsFollowAFrameTheFormNeverHeardOf();
    void redrawOnlyWhatChanged();
    void propertiesRedrawOnlyOnChange();
    void colourBeforeShowDrawsAtFirstShow();
    void hideShowMinimiseRestore();
    void secondShadowCallFails();
    void noShadowWithoutTranslucentWindows();
    void displayChangeDestroysAndRecreatesStrips();
    void compositorStopAndStartDestroyAndRebuildStrips();
    void noShadowAndNoErrorWithoutAWindowSystemCompositor();
    void stripsAreUnmanagedClickThroughWindows();
    void themeChangeRedrawsWithTheNewStyle();
    void formDestroyedBeforeTheShadow();
    void shadowDestroyedBeforeTheForm();
};

// ---------------------------------------------------------------------------------------------------

void tst_shadow::translatesWindowEvents() {
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    MessageRecorder rec(&w);

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The first show brings the pending move and resize, then the show itself.
    const QList<std::uint32_t> showing{WM_WINDOWPOSCHANGED, WM_WINDOWPOSCHANGED, WM_SIZE, WM_WINDOWPOSCHANGED};
    // Only the first four are compared, since waiting for exposure runs the event loop and more
    // messages may follow them.
    QCOMPARE(rec.messages().mid(0, 4), showing);
    const QRect frame = w.frameGeometry();
    // A reference into the recorder's list, so it must not be used after the list is cleared or
    // grows.
    const WINDOWPOS& shown = rec.seen[3].pos;
    QCOMPARE(QRect(shown.x, shown.y, shown.cx, shown.cy), frame);
    QCOMPARE(shown.flags, SWP_SHOWWINDOW);
    QCOMPARE(rec.seen[0].pos.flags, 0u);
    QCOMPARE(rec.seen[2].wParam, SIZE_RESTORED);

    rec.seen.clear();
    w.move(150, 160);
    // A move gives one position message and no WM_SIZE. Position and size are those of the frame,
    // not of the client area, because the strips are placed against the frame.
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_WINDOWPOSCHANGED});
    QCOMPARE(rec.seen[0].pos.x, w.frameGeometry().x());
    QCOMPARE(rec.seen[0].pos.y, w.frameGeometry().y());
    QCOMPARE(rec.seen[0].pos.flags, 0u);

    rec.seen.clear();
    w.resize(320, 210);
    // The order matters to a hook: the position message, with the new frame size, arrives before
    // WM_SIZE.
    QCOMPARE(rec.messages(), (QList<std::uint32_t>{WM_WINDOWPOSCHANGED, WM_SIZE}));
    QCOMPARE(rec.seen[0].pos.cx, w.frameGeometry().width());
    QCOMPARE(rec.seen[0].pos.cy, w.frameGeometry().height());

    rec.seen.clear();
    // A state change is reported as WM_SIZE with the new state in wParam, whatever the pixel size
    // does. Only the first message is checked, since a change of state can bring moves, resizes or
    // a hide after it.
    w.setWindowState(Qt::WindowMinimized);
    // Minimising also hides the window.
    QCOMPARE(rec.messages().first(), WM_SIZE);
    QCOMPARE(rec.seen.first().wParam, SIZE_MINIMIZED);
    rec.seen.clear();
    w.setWindowState(Qt::WindowMaximized);
    QCOMPARE(rec.messages().first(), WM_SIZE);
    QCOMPARE(rec.seen.first().wParam, SIZE_MAXIMIZED);
    rec.seen.clear();
    w.setWindowState(Qt::WindowNoState);
    QCOMPARE(rec.messages().first(), WM_SIZE);
    QCOMPARE(rec.seen.first().wParam, SIZE_RESTORED);

    rec.seen.clear();
    w.hide();
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_WINDOWPOSCHANGED});
    // Hiding is told as a position message with a flag, so a hook that watches WM_WINDOWPOSCHANGED
    // learns of show, hide, move and resize from one message.
    QCOMPARE(rec.seen[0].pos.flags, SWP_HIDEWINDOW);

    // Events that mean nothing to the hook pass by.
    rec.seen.clear();
    w.setWindowTitle(QStringLiteral("x"));
    // update() only queues the repaint, so the count below is taken before any paint event is
    // delivered.
    w.update();
    QCOMPARE(rec.seen.size(), 0);
}

void tst_shadow::translatesDisplayAndThemeChanges() {
    QWidget w;
    MessageRecorder rec(&w);

    QEvent theme(QEvent::ThemeChange);
    // The window has not been shown: the translation works from the event alone and needs no
    // visible window.
    QCoreApplication::sendEvent(&w, &theme);
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_THEMECHANGED});

    rec.seen.clear();
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    // Setting a style sends the widget a style change rather than a theme change, and both must
    // arrive as WM_THEMECHANGED.
    w.setStyle(style.get());
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_THEMECHANGED});
    // The widget does not own the style, and the unique_ptr, declared later, is destroyed before
    // w. The style is therefore taken off first, and before the clear, because taking it off is a
    // style change too.
    w.setStyle(nullptr);

    rec.seen.clear();
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The signal is emitted by hand because the test cannot change the real screen. The message
    // carries the screen's colour depth in wParam.
    emit screen->geometryChanged(screen->geometry());
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_DISPLAYCHANGE});
    QCOMPARE(rec.seen[0].wParam, quintptr(screen->depth()));
}

void tst_shadow::destroyedWindowSendsNcDestroyLast() {
    auto* w = new QWidget;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Installed after the show, so the first message recorded is the hide that deletion causes.
    MessageRecorder rec(w);
    delete w;
    QVERIFY(!rec.seen.isEmpty());
    QCOMPARE(rec.seen.last().message, WM_NCDESTROY);
    QCOMPARE(rec.seen.first().pos.flags, SWP_HIDEWINDOW);
    QVERIFY(rec.filter.isNull()); // the filter goes with its window
}

// ---------------------------------------------------------------------------------------------------

void tst_shadow::installErrors() {
    QObject hooking;
    WindowHook hook(&hooking);
    QList<Report> reports;
    hook.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    bool unicode = false;
    Owner owner;

    // The window is checked before anything else is touched. Failure is a false result plus one
    // report, and the source names the procedure that found it.
    QVERIFY(!hook.ssc_Subclass(nullptr, 0, owner.callback(), &owner, unicode, false));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].source, QStringLiteral("ssc_Subclass"));
    QCOMPARE(reports[0].text, QStringLiteral("Invalid window handle"));

    QWidget w;
    QVERIFY(!hook.ssc_Subclass(&w, 0, HookCallback(), &owner, unicode, false));
    QCOMPARE(reports.last().text, QStringLiteral("Callback method not found"));
    // The registry is made with the first hook that succeeds, so failed installations leave none
    // behind.
    QVERIFY(!hook.registry());

    // Without a named owner the hooking object owns the callback; Unicode asked for is what Qt has.
    unicode = true;
    QVERIFY(hook.ssc_Subclass(&w, 5, owner.callback(), nullptr, unicode, false));
    QVERIFY(unicode);
    // The 0 is the hook type, the one kind this lookup accepts here. The final argument suppresses
    // the report for a window without a hook; false keeps it.
    HookRecord* record = hook.zMap_VFunction(&w, 0, false);
    QVERIFY(record);
    QCOMPARE(record->callbackOwner.data(), &hooking);
    QCOMPARE(record->userValue, 5);
    QCOMPARE(record->state, HOOK_ACTIVE);
    // The key is the letter h and the window handle in decimal. It is spelled out here rather than
    // taken from keyFor, so that a change of format is noticed.
    QVERIFY(hook.registry()->contains(QStringLiteral("h") + QString::number(WindowHook::handleOf(&w))));
    QCOMPARE(reports.size(), 2);
    // Locals are destroyed in reverse order, so the window and the callback's owner would go
    // before the hook. Unhooking here happens while all of them are alive.
    hook.UnhookAll();
}

void tst_shadow::installingTwiceKeepsTheFirstHook() {
    QWidget w;
    Owner first, second;
    WindowHook hook(&first);
    QList<Report> reports;
    hook.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, first.callback(), &first, unicode, false));
    hook.AddHookMessages(&w, WHEN_BEFORE, {WM_SIZE});
    HookRecord* record = hook.zMap_VFunction(&w, 0, false);

    QVERIFY(!hook.ssc_Subclass(&w, 0, second.callback(), &second, unicode, false));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].source, QStringLiteral("ssc_Subclass"));
    QCOMPARE(reports[0].text, QStringLiteral("Window handle is already subclassed"));
    // The same record means the failed second call neither replaced nor reset the first hook,
    // whose before table still holds WM_SIZE.
    QCOMPARE(hook.zMap_VFunction(&w, 0, false), record);
    QCOMPARE(hook.registry()->size(), 1);

    // A hidden widget holds its resize back until it is shown, so these two lines give a single
    // WM_SIZE.
    w.resize(50, 60);
    w.show();
    QCOMPARE(first.count(true, WM_SIZE), 1);
    QCOMPARE(second.calls.size(), 0);
    hook.UnhookAll();
}

void tst_shadow::messageTables() {
    QObject hooking;
    WindowHook hook(&hooking);
    QList<Report> reports;
    hook.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    MessageTable table;
    // An empty table matches nothing, so a fresh hook makes no calls until messages are added.
    QVERIFY(!table.matches(WM_SIZE));

    // The same message twice is kept once.
    QVERIFY(hook.zAddMsg(WM_SIZE, table));
    QVERIFY(hook.zAddMsg(WM_SIZE, table));
    QCOMPARE(slotsOf(table), QList<std::int32_t>{std::int32_t(WM_SIZE)});
    QVERIFY(table.matches(WM_SIZE));
    QVERIFY(!table.matches(WM_WINDOWPOSCHANGED));

    // 32 fit; a 33rd fails, is reported and leaves the table as it was.
    for (int m = 0x100; table.count < MSG_ENTRIES; ++m)
        QVERIFY(hook.zAddMsg(m, table));
    // WM_SIZE took slot 0 and the loop filled slots 1 to 31 with 0x100 to 0x11E. This copy shows
    // afterwards that the failed add wrote nothing.
    const QList<std::int32_t> full = slotsOf(table);
    QVERIFY(!hook.zAddMsg(0x400, table));
    QCOMPARE(slotsOf(table), full);
    QVERIFY(!table.matches(0x400));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].source, QStringLiteral("zAddMsg"));
    QCOMPARE(reports[0].text, QStringLiteral("Message table overflow. Either increase the value of Const MSG_ENTRIES "
                                             "or use ALL_MESSAGES instead of specific message values"));
    // A message already present in a full table is no overflow.
    QVERIFY(hook.zAddMsg(WM_SIZE, table));

    // A removal frees its slot; the next message takes it and the count stays.
    WindowHook::RemoveTableMessage(0x105, table);
    // Count is the number of slots to look through, not of messages held. A removal writes 0 into
    // the slot and leaves count alone, so entries behind the gap are still found.
    QCOMPARE(table.count, MSG_ENTRIES);
    // 0x100 went into slot 1, so 0x105 went into slot 6.
    QCOMPARE(table.entries[6], 0);
    QVERIFY(!table.matches(0x105));
    QVERIFY(hook.zAddMsg(0x400, table));
    QCOMPARE(table.entries[6], 0x400);
    QCOMPARE(table.count, MSG_ENTRIES);

    // All messages, and back to one message.
    QVERIFY(hook.zAddMsg(ALL_MESSAGES, table));
    // A count of -1 stands for all messages; matches then says yes to a number that was not added,
    // such as 0x12345.
    QCOMPARE(table.count, -1);
    QVERIFY(table.matches(0x12345));
    WindowHook::RemoveTableMessage(WM_SIZE, table); // no effect in all-messages mode
    QCOMPARE(table.count, -1);
    QVERIFY(hook.zAddMsg(WM_DISPLAYCHANGE, table));
    // A single message added in all-messages mode ends that mode and starts the table again with
    // one entry. The 32 entries from before do not come back.
    QCOMPARE(table.count, 1);
    QVERIFY(table.matches(WM_DISPLAYCHANGE));
    QVERIFY(!table.matches(0x12345));
    // Unlike the removal of one message, removing ALL_MESSAGES empties the table in whichever mode
    // it is.
    WindowHook::RemoveTableMessage(ALL_MESSAGES, table);
    QCOMPARE(table.count, 0);
    QVERIFY(!table.matches(WM_DISPLAYCHANGE));
    // Still the one overflow from above: the mode changes and removals reported nothing.
    QCOMPARE(reports.size(), 1);
}

void tst_shadow::addHookMessagesStopsATableThatOverflows() {
    QWidget w;
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    HookRecord* record = hook.zMap_VFunction(&w, 0, false);
    // Fills slots 0 to 31 with 0x201 to 0x220, going past AddHookMessages so that only the call
    // under test can meet the limit.
    for (int m = 1; m <= MSG_ENTRIES; ++m)
        QVERIFY(hook.zAddMsg(0x200 + m, record->beforeTable));
    // The before table is full: the first message fails there and the rest of the call leaves it alone,
    // while the after table takes them all.
    WindowHook::RemoveTableMessage(0x201, record->beforeTable);
    // 0x300 takes slot 0, which the removal of 0x201 freed, and 0x301 then finds no free slot. The
    // two tables are handled separately, so the after table starts empty and gets all three.
    hook.AddHookMessages(&w, WHEN_BEFORE | WHEN_AFTER, {0x300, 0x301, 0x302});
    QCOMPARE(record->beforeTable.entries[0], 0x300);
    QVERIFY(!record->beforeTable.matches(0x301));
    QCOMPARE(slotsOf(record->afterTable), (QList<std::int32_t>{0x300, 0x301, 0x302}));
    hook.UnhookAll();
}

void tst_shadow::lookupErrors() {
    QObject hooking;
    WindowHook hook(&hooking);
    QList<Report> reports;
    hook.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    QWidget w, other;

    // With no hook installed at all there is no registry, which has its own text, different from
    // that for a window missing from an existing registry.
    QVERIFY(!hook.zMap_VFunction(&w, 0, false));
    QCOMPARE(reports.last().source, QStringLiteral("zMap_VFunction"));
    QCOMPARE(reports.last().text, QStringLiteral("Thunk hasn't been initialized"));
    // A wrong type is reported even though the last argument asks for silence. The source is
    // spelled with a small f here, unlike the other reports of this lookup, and the test holds it
    // to that.
    QVERIFY(!hook.zMap_VFunction(&w, 1, true));
    QCOMPARE(reports.last().source, QStringLiteral("zMap_Vfunction"));
    QCOMPARE(reports.last().text, QStringLiteral("Invalid thunk type passed"));

    Owner owner;
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), &owner, unicode, false));
    reports.clear();
    // Silence applies to a window that is not in the registry, which lets a caller ask whether a
    // window is hooked without raising an error.
    QVERIFY(!hook.zMap_VFunction(&other, 0, true));
    QCOMPARE(reports.size(), 0);
    QVERIFY(!hook.zMap_VFunction(&other, 0, false));
    QCOMPARE(reports.last().source, QStringLiteral("zMap_VFunction"));
    QCOMPARE(reports.last().text, QStringLiteral("Thunk type for 0 does not exist"));
    // Adding messages for a window that is not hooked does nothing else.
    hook.AddHookMessages(&other, WHEN_BEFORE, {WM_SIZE});
    hook.UnhookAll();
}

void tst_shadow::emptyTablesLetEverythingThrough() {
    LoggingWindow w;
    EarlierFilter earlier;
    w.installEventFilter(&earlier);
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    auto* filter = WindowMessageFilter::existing(&w);
    // The procedure is in place although both tables are empty, so what follows tests the hook
    // passing messages on and not its absence.
    QVERIFY(filter && filter->isSubclassed());

    // The hidden window saves up this geometry, so show brings one move and one resize. The
    // explicit resize and move then make two of each.
    w.setGeometry(10, 10, 100, 100);
    w.show();
    w.resize(120, 130);
    w.move(20, 30);
    // A message number that no Qt event stands for still runs through the hook, and comes back
    // with result 0 as nobody answers it.
    QCOMPARE(filter->sendMessage(0x1234, 1, 2), qintptr(0));
    QCOMPARE(owner.calls.size(), 0);
    QCOMPARE(w.resizes, 2);
    QCOMPARE(w.moves, 2);
    // A filter the window had before the hook still sees what the window sees.
    QCOMPARE(earlier.resizes, 2);
    hook.UnhookAll();
}

void tst_shadow::beforeRunsBeforeTheWindowAndAfterAfterIt() {
    LoggingWindow w;
    EarlierFilter earlier;
    w.installEventFilter(&earlier);
    QStringList log;
    w.log = &log;
    Owner owner;
    owner.log = &log;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    hook.AddHookMessages(&w, WHEN_BEFORE, {WM_SIZE});
    w.show();
    log.clear();
    w.resize(90, 80);
    QCOMPARE(log, (QStringList{"before", "window"}));
    // One resize from the show and one from the resize to 90 by 80: with only a before entry the
    // event goes on to older filters as usual.
    QCOMPARE(earlier.resizes, 2);

    // With an after entry the window handles the event inside the message, before the after call.
    hook.AddHookMessages(&w, WHEN_AFTER, {WM_SIZE});
    log.clear();
    w.resize(95, 85);
    QCOMPARE(log, (QStringList{"before", "window", "after"}));
    QCOMPARE(w.resizes, 3);
    // The user value is the hook's and persists: one increment per call.
    QCOMPARE(hook.zMap_VFunction(&w, 0, false)->userValue, 4);
    hook.UnhookAll();
}

void tst_shadow::handledInBeforeSkipsTheWindowAndTheAfterTable() {
    LoggingWindow w;
    Owner owner;
    owner.consume = WM_SIZE;
    owner.consumeResult = 42;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    // WM_SIZE and WM_WINDOWPOSCHANGED are both in both tables, so one resize shows a consumed
    // message next to one that is not.
    hook.AddHookMessages(&w, WHEN_BEFORE | WHEN_AFTER, {WM_SIZE, WM_WINDOWPOSCHANGED});
    w.show();
    // The first resize, sent by the show, was consumed as well, so the count is taken here instead
    // of assuming a number.
    const int resizes = w.resizes;
    owner.calls.clear();

    w.resize(77, 66);
    QCOMPARE(w.resizes, resizes); // the window never saw it
    // The widget stores its new size before it sends the event, so consuming the message hides the
    // news from the window but does not undo the resize.
    QCOMPARE(w.size(), QSize(77, 66));
    QCOMPARE(owner.count(true, WM_SIZE), 1);
    QCOMPARE(owner.count(false, WM_SIZE), 0);
    // The position message of the same resize was not consumed: both of its calls ran.
    QCOMPARE(owner.count(true, WM_WINDOWPOSCHANGED), 1);
    QCOMPARE(owner.count(false, WM_WINDOWPOSCHANGED), 1);

    // A consumed message returns what the callback put into result, here 42, straight to the
    // sender.
    QCOMPARE(WindowMessageFilter::existing(&w)->sendMessage(WM_SIZE, 0, 0), qintptr(42));
    hook.UnhookAll();
}

void tst_shadow::unhookRestoresThePreviousProcedureAfterTheNextMessage() {
    LoggingWindow w;
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    hook.AddHookMessages(&w, WHEN_BEFORE | WHEN_AFTER, {WM_SIZE});
    w.show();
    // Held through a QPointer because the record deletes itself later; a bare pointer could not
    // tell when that has happened.
    QPointer<HookRecord> record = hook.zMap_VFunction(&w, 0, false);
    auto* filter = WindowMessageFilter::existing(&w);

    hook.UnhookWindow(&w);
    QVERIFY(!hook.registry()->contains(HookRegistry::keyFor(WindowHook::handleOf(&w))));
    // Unhooking takes the key out and empties the tables at once, so no more calls are made, but
    // leaves the procedure in place. Taking it out at the end of a message keeps a message that is
    // under way from losing the procedure it runs in.
    QCOMPARE(record->state, HOOK_RELEASE_REQUESTED);
    QCOMPARE(record->beforeTable.count, 0);
    QVERIFY(filter->isSubclassed()); // until the window's next message ends
    owner.calls.clear();
    const int resizes = w.resizes;

    // The resize sends a position message and then WM_SIZE. The first ends the hook, so the second
    // already goes to the previous procedure, and the window handles its resize once.
    w.resize(60, 70);
    QElapsedTimer sinceRestore;
    // Started after the release was armed, so the time measured is a little less than the real
    // delay. The 90 ms further down is a lower bound that leaves room for this.
    sinceRestore.start();
    QCOMPARE(owner.calls.size(), 0);
    QCOMPARE(w.resizes, resizes + 1);
    QVERIFY(!filter->isSubclassed());
    // The procedure is out, but the record lives on until a timer frees it, so a call still inside
    // the record does not return into freed memory.
    QVERIFY(record && record->releasePending());
    QTRY_VERIFY(record.isNull());
    QVERIFY(sinceRestore.elapsed() >= 90);

    // Works the same with the record gone, which shows that the filter holds nothing that points
    // to it.
    w.resize(61, 71);
    QCOMPARE(w.resizes, resizes + 2);
    hook.UnhookAll();
}

void tst_shadow::windowDestroyedWhileHooked() {
    auto* w = new QWidget;
    w->show();
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(w, 0, owner.callback(), nullptr, unicode, false));
    hook.AddHookMessages(w, WHEN_BEFORE | WHEN_AFTER, {ALL_MESSAGES});
    QPointer<HookRecord> record = hook.zMap_VFunction(w, 0, false);
    // Taken before the delete, since the handle can only be read from a living widget.
    const QString key = HookRegistry::keyFor(WindowHook::handleOf(w));

    delete w;
    QElapsedTimer sinceDestroy;
    sinceDestroy.start();
    // The window's last message still reached both calls and the window.
    QCOMPARE(owner.calls.last().message, WM_NCDESTROY);
    QCOMPARE(owner.count(true, WM_NCDESTROY), 1);
    QCOMPARE(owner.count(false, WM_NCDESTROY), 1);
    QVERIFY(record);
    // A destroyed window gets a state of its own, without any call to UnhookWindow. The record is
    // still there, because it must outlast the message that ended it.
    QCOMPARE(record->state, HOOK_WINDOW_GONE);
    QVERIFY(record->releasePending());
    QTRY_VERIFY(record.isNull());
    QVERIFY(sinceDestroy.elapsed() >= 90);
    // The registry keeps the key of a hook that released itself, and nobody touches the freed record.
    QVERIFY(hook.registry()->contains(key));
    // The key stays while its value has turned null, so code that walks the registry must test
    // each value before using it.
    QVERIFY(!hook.registry()->value(key));
    hook.UnhookAll();
    // Unhooking the last of them drops the registry itself, as if no hook had been installed.
    QVERIFY(!hook.registry());
}

void tst_shadow::messageDuringPendingReleaseRearmsIt() {
    QWidget w;
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    auto* filter = WindowMessageFilter::existing(&w);
    // Something that kept the hook's procedure, as a later subclasser would, can still call it.
    const WindowProc hookProc = filter->windowProc();
    QPointer<HookRecord> record = hook.zMap_VFunction(&w, 0, false);

    hook.UnhookWindow(&w);
    // The next message after unhooking: at its end the procedure is taken out and the release is
    // armed.
    filter->sendMessage(0x1000, 0, 0);
    QVERIFY(record && record->releasePending());
    // Let most of the delay pass without running the event loop, then send one more message.
    QThread::msleep(70);
    hookProc(&w, 0x1001, 0, 0);
    QElapsedTimer sinceMessage;
    sinceMessage.start();
    QVERIFY(record && record->releasePending());
    QTRY_VERIFY(record.isNull());
    QVERIFY2(sinceMessage.elapsed() >= 90, "the release was not put off by the message");
}

void tst_shadow::nestedMessagesRestoreOnlyAtTheOutermostExit() {
    QWidget w;
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(&w, 0, owner.callback(), nullptr, unicode, false));
    hook.AddHookMessages(&w, WHEN_BEFORE, {0x2000});
    auto* filter = WindowMessageFilter::existing(&w);
    QPointer<HookRecord> record = hook.zMap_VFunction(&w, 0, false);

    bool stillHookedAfterInner = false;
    int nestingInside = 0;
    // Unhooks from inside the hook's own callback, the case in which restoring too early would
    // pull the procedure away from the outer message.
    owner.onCall = [&](std::uint32_t message) {
        if (message != 0x2000)
            return;
        hook.UnhookWindow(&w);
        filter->sendMessage(0x2001, 0, 0); // nested: passes straight on
        // 1 is the outer message alone: the nested one has raised the count and lowered it again
        // by now.
        nestingInside = record->nestingCount;
        // The nested message ended after the unhook, yet it restored nothing, because the count
        // had not come back to 0. That happens when the outer sendMessage returns.
        stillHookedAfterInner = filter->isSubclassed() && !record->releasePending();
    };
    filter->sendMessage(0x2000, 0, 0);
    QCOMPARE(nestingInside, 1);
    QVERIFY(stillHookedAfterInner);
    QVERIFY(!filter->isSubclassed());
    QVERIFY(record && record->releasePending());
    // Just the before call for 0x2000. The nested 0x2001 was in no table, and the unhook had
    // emptied the tables before it was sent.
    QCOMPARE(owner.calls.size(), 1);
    QTRY_VERIFY(record.isNull());
}

void tst_shadow::lostCallbackPassesEverythingOn_data() {
    QTest::addColumn<bool>("destroyWhenOrphaned");
    QTest::newRow("keep the window") << false;
    QTest::newRow("destroy when orphaned") << true;
}

void tst_shadow::lostCallbackPassesEverythingOn() {
    QFETCH(bool, destroyWhenOrphaned);
    // On the heap and behind a QPointer, because in one of the two rows the hook destroys the
    // window itself.
    QPointer<LoggingWindow> w = new LoggingWindow;
    w->show();
    QObject hooking;
    auto* owner = new Owner;
    WindowHook hook(&hooking);
    bool unicode = false;
    QVERIFY(hook.ssc_Subclass(w, 0, owner->callback(), owner, unicode, destroyWhenOrphaned));
    hook.AddHookMessages(w, WHEN_BEFORE, {WM_SIZE});
    QPointer<HookRecord> record = hook.zMap_VFunction(w, 0, false);
    // The hook is not told. It finds out when the next message arrives, so the state is checked
    // after the resize and not here.
    delete owner;

    const int resizes = w->resizes;
    w->resize(44, 33);
    // The message that finds the callback lost still reaches the window, so no resize is dropped.
    QCOMPARE(w->resizes, resizes + 1);
    QVERIFY(record);
    QCOMPARE(record->state, HOOK_CALLBACK_LOST);
    QVERIFY(!WindowMessageFilter::existing(w)->isSubclassed());
    QTRY_VERIFY(record.isNull());
    // A deferred delete is an event that waits in the queue, so it is delivered by hand before
    // looking whether the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull(), destroyWhenOrphaned);
    // Does nothing in the row where the hook has already destroyed the window, since the pointer
    // is null then.
    delete w.data();
}

void tst_shadow::unhookAllSkipsReleasedRecords() {
    QWidget a, b;
    auto* c = new QWidget;
    Owner owner;
    WindowHook hook(&owner);
    bool unicode = false;
    for (QWidget* w : {&a, &b, c})
        QVERIFY(hook.ssc_Subclass(w, 0, owner.callback(), nullptr, unicode, false));
    QPointer<HookRecord> ra = hook.zMap_VFunction(&a, 0, false);
    QPointer<HookRecord> rc = hook.zMap_VFunction(c, 0, false);
    delete c;
    // Waits until the record of c has freed itself, so that UnhookAll meets one null value between
    // two living records.
    QTRY_VERIFY(rc.isNull());

    hook.UnhookAll();
    QVERIFY(!hook.registry());
    QCOMPARE(ra->state, HOOK_RELEASE_REQUESTED);
    a.resize(10, 10);
    // The resize above waited for this show. Their messages end the hook on a, so the procedure is
    // out as soon as show returns.
    a.show();
    QVERIFY(!WindowMessageFilter::existing(&a)->isSubclassed());
    QTRY_VERIFY(ra.isNull());
    // A new window may be hooked again by the same object.
    QVERIFY(hook.ssc_Subclass(&a, 0, owner.callback(), nullptr, unicode, false));
    hook.UnhookAll();
}

// ---------------------------------------------------------------------------------------------------

void tst_shadow::rightStripRamps() {
    // A middle row: strongest next to the form, fading to the right.
    QList<int> middle;
    // Row 10 of 40 lies between the two vertical ramps, so only the column counts: 255 * (7 - c) /
    // 7, cut down to a whole number. Column 1 gives 218.57 and so 218.
    for (int c = 0; c < 7; ++c)
        middle.append(rightStripAlpha(c, 10, 40, 7));
    QCOMPARE(middle, (QList<int>{255, 218, 182, 145, 109, 72, 36}));

    const QImage image = renderStripImage(7, 40, true, 7, blue, false);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(row(image, 10), middle);
    QCOMPARE(row(image, 39), (QList<int>{0, 0, 0, 0, 0, 0, 0})); // the bottom row is clear
    // The top row is the first step of the vertical ramp, 255 / 7 = 36, in the column where the
    // horizontal fade is still at full strength.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255 / 7);
}

void tst_shadow::bottomStripRamps() {
    QList<int> factors;
    for (int c = 0; c <= 7; ++c)
        factors.append(bottomStripColumnFactor(c, 7));
    // The left end fades in by 255 * c / 7 and is full from column 7 on, so that the shadow does
    // not start with a hard edge.
    QCOMPARE(factors, (QList<int>{0, 36, 72, 109, 145, 182, 218, 255}));

    const QImage image = renderStripImage(50, 7, false, 7, blue, false);
    // Down the strip the alpha is 255 * (6 - r) / 7, so row 0 has 218 and the last row 0. It
    // starts one step below 255 because the right strip's last seven rows use the same values.
    const QList<int> down{218, 182, 145, 109, 72, 36, 0};
    for (int c : {7, 8, 30, 49})
        QCOMPARE(column(image, c), down);
    QCOMPARE(column(image, 0), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    // Where the strips meet, the bottom strip's last column matches the right strip's first column
    // over the corner square.
    const QImage right = renderStripImage(7, 30, true, 7, blue, false);
    // Both strips end on the same screen row, so row r here lies beside row 30 - 7 + r of the
    // right strip. For r = 0 that is row 23, six above the last, and both give 218.
    for (int r = 0; r < 7; ++r)
        QCOMPARE(qAlpha(image.pixel(49, r)), qAlpha(right.pixel(0, 30 - 7 + r)));
}

void tst_shadow::rowFactors_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("factors");
    // The first seven rows rise by 255 * (r + 1) / 7, the last seven fall by 255 * (height - 1 -
    // r) / 7, and those between stay at 255.
    QTest::newRow("20 rows") << 20 << QList<int>{36,  72,  109, 145, 182, 218, 255, 255, 255, 255,
                                                 255, 255, 255, 218, 182, 145, 109, 72,  36,  0};
    // Rows 3 to 6 belong to both ramps and the lower one wins: row 3 gets 218 from 255 * 6 / 7,
    // not the 145 that the upper ramp would give.
    QTest::newRow("10 rows, ends overlap") << 10 << QList<int>{36, 72, 109, 218, 182, 145, 109, 72, 36, 0};
    // The single row is also the last, so it is clear.
    QTest::newRow("1 row") << 1 << QList<int>{0};
}

void tst_shadow::rowFactors() {
    QFETCH(int, height);
    QFETCH(QList<int>, factors);
    QList<int> got;
    for (int r = 0; r < height; ++r)
        got.append(rightStripRowFactor(r, height, 7));
    QCOMPARE(got, factors);
    // The strip's first column carries the row factor itself.
    QCOMPARE(column(renderStripImage(7, height, true, 7, blue, false), 0), factors);
}

void tst_shadow::shadowPixelIsPremultiplied() {
    // Blue shadow: blue equals alpha, nothing else.
    for (int a : {0, 36, 140, 218, 255}) {
        // Premultiplied means that no channel may exceed the alpha. Full blue therefore comes out
        // as exactly the alpha value.
        const std::uint32_t p = ShadowPixel(a, blue);
        QCOMPARE(qAlpha(p), a);
        QCOMPARE(qBlue(p), a);
        QCOMPARE(qRed(p), 0);
        QCOMPARE(qGreen(p), 0);
    }
    // Channels scale by alpha/255 and round to nearest: 100 * 128/255 = 50.196, 200 * 128/255 = 100.39,
    // 3 * 128/255 = 1.506.
    const std::uint32_t p = ShadowPixel(128, rgbColor(100, 200, 3));
    QCOMPARE(qRed(p), 50);
    QCOMPARE(qGreen(p), 100);
    QCOMPARE(qBlue(p), 2);
    // Even white becomes 0 in every byte at alpha 0, so clear pixels can be compared with 0.
    QCOMPARE(ShadowPixel(0, rgbColor(255, 255, 255)), 0u);
}

void tst_shadow::geometryOfBothStrips() {
    WINDOWPOS pos;
    pos.x = 100;
    pos.y = 50;
    pos.cx = 300;
    pos.cy = 200;
    // The right strip starts at x = 100 + 300 and y = 50 + 7, with the frame's full height. The
    // bottom strip starts at x = 100 + 7 and y = 50 + 200, and is 300 - 7 = 293 wide.
    const ShadowGeometry g = shadowGeometry(pos, 7);
    QCOMPARE(g.right, QRect(400, 57, 7, 200));
    QCOMPARE(g.bottom, QRect(107, 250, 293, 7));
    // The bottom strip ends where the right strip begins.
    QCOMPARE(g.bottom.x() + g.bottom.width(), g.right.x());

    pos.cx = 5; // narrower than the depth: a bottom strip without width
    // 5 - 7 = -2: the geometry is not clamped. It is the drawing that turns a width of zero or
    // less into a null image.
    QVERIFY(shadowGeometry(pos, 7).bottom.width() <= 0);
    QVERIFY(renderStripImage(shadowGeometry(pos, 7).bottom.width(), 7, false, 7, blue, false).isNull());
}

void tst_shadow::lunaCornerCut() {
    const QImage plain = renderStripImage(7, 30, true, 7, blue, false);
    const QImage luna = renderStripImage(7, 30, true, 7, blue, true);
    const QList<QPoint> cut{{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {6, 1},
                            {5, 1}, {4, 1}, {6, 2}, {5, 2}, {6, 3}, {6, 4}};
    // Counted from the right edge, the rows lose 5, 3, 2, 1 and 1 pixels, 12 together. The order
    // is part of the comparison: down the rows, and from the right edge inwards in each.
    QCOMPARE(lunaCornerPixels(7, 30), cut);
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (cut.contains(QPoint(x, y))) {
                QCOMPARE(luna.pixel(x, y), 0u);
                // Even the faintest pixel of the cut, at the outer corner, has a little alpha in
                // the plain image, so each one really is removed and was not clear before.
                QVERIFY(plain.pixel(x, y) != 0u);
                ++differing;
            } else {
                QCOMPARE(luna.pixel(x, y), plain.pixel(x, y));
            }
        }
    QCOMPARE(differing, 12);
    // A strip too small for the whole cut loses only the pixels it has.
    QCOMPARE(lunaCornerPixels(3, 2), (QList<QPoint>{{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}));
    QVERIFY(!renderStripImage(3, 2, true, 7, blue, true).isNull());
}

// ---------------------------------------------------------------------------------------------------

namespace {
// A form with a shadow, as the windows attach one at load.
struct ShadowedForm {
    // Attaches before the form is shown, then sets the colour. The system answers are passed by
    // reference, so they must be declared before this object.
    explicit ShadowedForm(FixedSystemInfo& sys, QRect geometry = QRect(100, 50, 300, 200)) : shadow(sys) {
        form.setGeometry(geometry);
        attached = shadow.Shadow(&form);
        shadow.setColor(blue);
    }
    // Looked up by name each time, because display changes destroy the strips and make new ones; a
    // stored pointer would go stale.
    ShadowStrip* right() { return form.findChild<ShadowStrip*>(QStringLiteral("rightStrip")); }
    ShadowStrip* bottom() { return form.findChild<ShadowStrip*>(QStringLiteral("bottomStrip")); }
    bool show() {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
    // Declared before the shadow, so the shadow is destroyed first and the form is still there for
    // it to let go of.
    QWidget form;
    clsShadow shadow;
    bool attached = false;
};
} // namespace

void tst_shadow::defaults() {
    FixedSystemInfo sys;
    clsShadow shadow(sys);
    QCOMPARE(shadow.Color(), OleColor(0));
    QCOMPARE(shadow.Depth(), 7);
    QCOMPARE(shadow.Transparency(), 140);
}

void tst_shadow::colorSetToASystemColour() {
    FixedSystemInfo sys;
    clsShadow shadow(sys);
    shadow.setColor(0x80000010);
    // The high bit marks a reference to a system colour and the low part, 0x10, is its index. The
    // setter looks it up at once, so the getter returns the plain colour and not the reference.
    QCOMPARE(shadow.Color(), sys.sysColor(0x10));
    QVERIFY(!isSystemColor(shadow.Color()));
    shadow.setColor(blue);
    QCOMPARE(shadow.Color(), blue);
}

void tst_shadow::stripsFollowTheForm() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.attached);
    QVERIFY(f.right() && f.bottom());
    QVERIFY(!f.right()->isVisible()); // nothing is shown before the form
    QVERIFY(f.show());

    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
    QVERIFY(f.right()->isWindow());
    QVERIFY(f.right()->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(f.right()->windowFlags() & Qt::WindowTransparentForInput);
    QVERIFY(f.right()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    const QRect frame = f.form.frameGeometry();
    // QRect::right() is the last column inside the frame, so the first one outside is one further.
    // The strip starts 7 pixels down but keeps the full height, and so reaches 7 below the frame.
    QCOMPARE(f.right()->geometry(), QRect(frame.right() + 1, frame.y() + 7, 7, frame.height()));
    QCOMPARE(f.bottom()->geometry(), QRect(frame.x() + 7, frame.bottom() + 1, frame.width() - 7, 7));
    // The transparency of 140 is applied as the opacity of the whole window. The image itself
    // keeps its full ramp, as the 218 below shows.
    QCOMPARE(f.right()->opacity(), 140 / 255.0);
    // Blue: every pixel's blue equals its alpha.
    const QImage image = f.bottom()->image();
    QCOMPARE(image.size(), QSize(frame.width() - 7, 7));
    // Column 20 is past the seven-column fade at the left end, so row 0 has its full 218.
    QCOMPARE(image.pixel(20, 0), ShadowPixel(218, blue));

    f.form.move(240, 180);
    const QRect moved = f.form.frameGeometry();
    QCOMPARE(f.right()->geometry().topLeft(), QPoint(moved.right() + 1, moved.y() + 7));
    QCOMPARE(f.bottom()->geometry().topLeft(), QPoint(moved.x() + 7, moved.bottom() + 1));
}

namespace {
// Keeps one kind of event from the widget, as happens when a window manager frames a window without
// moving its client area: only the native window hears of it.
class Swallow : public QObject {
public:
    explicit Swallow(QEvent::Type type) : m_type(type) {}

protected:
    // True stops the event, so the filters that run after this one and the widget do not get it.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == m_type; }

private:
    QEvent::Type m_type;
};
} // namespace

void tst_shadow::stripsFollowAFrameTheFormNeverHeardOf() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    const qint64 right = f.right()->image().cacheKey();
    Swallow swallow(QEvent::Move);
    f.form.installEventFilter(&swallow); // runs before the form's message filter
    // The widget's geometry changes all the same, so the frame is at its new place while no move
    // message has been sent.
    f.form.move(260, 170);
    const QRect frame = f.form.frameGeometry();
    QCOMPARE(frame.topLeft(), QPoint(260, 170));
    // Retried with the event loop running: without the message the strips cannot move inside the
    // call and catch up a little later.
    QTRY_COMPARE(f.right()->geometry(), QRect(frame.right() + 1, frame.y() + 7, 7, frame.height()));
    QCOMPARE(f.bottom()->geometry(), QRect(frame.x() + 7, frame.bottom() + 1, frame.width() - 7, 7));
    QCOMPARE(f.right()->image().cacheKey(), right); // a move still draws nothing
    // Once caught up, nothing more is sent.
    MessageRecorder rec(&f.form);
    QTest::qWait(20);
    // Shows that catching up ends by itself and does not keep sending position messages to a form
    // that stands still.
    QCOMPARE(rec.seen.size(), 0);
}

void tst_shadow::redrawOnlyWhatChanged() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    // The key changes when the image is replaced or written to, so an equal key shows that nothing
    // was drawn, which comparing pixels could not.
    qint64 right = f.right()->image().cacheKey();
    qint64 bottom = f.bottom()->image().cacheKey();

    // A move draws nothing.
    f.form.move(300, 200);
    QCOMPARE(f.right()->image().cacheKey(), right);
    QCOMPARE(f.bottom()->image().cacheKey(), bottom);

    // A new width redraws the bottom strip only.
    f.form.resize(f.form.width() + 30, f.form.height());
    // The right strip depends on the frame's height and the depth, the bottom strip on the width
    // and the depth, so each has one dimension that concerns it.
    QCOMPARE(f.right()->image().cacheKey(), right);
    QVERIFY(f.bottom()->image().cacheKey() != bottom);
    QCOMPARE(f.bottom()->image().width(), f.form.frameGeometry().width() - 7);
    bottom = f.bottom()->image().cacheKey();

    // A new height redraws the right strip only.
    f.form.resize(f.form.width(), f.form.height() + 40);
    QVERIFY(f.right()->image().cacheKey() != right);
    QCOMPARE(f.bottom()->image().cacheKey(), bottom);
    QCOMPARE(f.right()->image().height(), f.form.frameGeometry().height());
}

void tst_shadow::propertiesRedrawOnlyOnChange() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    const qint64 right = f.right()->image().cacheKey();
    const qint64 bottom = f.bottom()->image().cacheKey();
    // These three are the values already set, so each setter must leave without drawing.
    f.shadow.setColor(blue);
    f.shadow.setDepth(7);
    f.shadow.setTransparency(140);
    QCOMPARE(f.right()->image().cacheKey(), right);
    QCOMPARE(f.bottom()->image().cacheKey(), bottom);

    f.shadow.setTransparency(255);
    // A new transparency makes new images for both strips as well as a new opacity.
    QVERIFY(f.right()->image().cacheKey() != right);
    QVERIFY(f.bottom()->image().cacheKey() != bottom);
    QCOMPARE(f.right()->opacity(), 1.0);

    f.shadow.setColor(rgbColor(255, 0, 0));
    // Row 10 is below the seven-row ramp at the top and far above the lower one, so the first
    // column has alpha 255.
    QCOMPARE(f.right()->image().pixel(0, 10), ShadowPixel(255, rgbColor(255, 0, 0)));

    f.shadow.setDepth(10);
    QCOMPARE(f.right()->image().width(), 10);
    QCOMPARE(f.bottom()->image().height(), 10);
}

void tst_shadow::colourBeforeShowDrawsAtFirstShow() {
    FixedSystemInfo sys;
    QWidget form;
    form.setGeometry(100, 100, 200, 150);
    clsShadow shadow(sys);
    QVERIFY(shadow.Shadow(&form));
    shadow.setColor(rgbColor(0, 255, 0));
    auto* right = form.findChild<ShadowStrip*>(QStringLiteral("rightStrip"));
    // Setting the colour on a hidden form only stores it. The strips exist already, but without an
    // image.
    QVERIFY(right->image().isNull());
    form.show();
    // Read without waiting for exposure, as the drawing happens inside show.
    QCOMPARE(right->image().pixel(0, 20), ShadowPixel(255, rgbColor(0, 255, 0)));
}

void tst_shadow::hideShowMinimiseRestore() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    auto* filter = WindowMessageFilter::existing(&f.form);

    f.form.hide();
    QVERIFY(!f.right()->isVisible() && !f.bottom()->isVisible());
    f.form.show();
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());

    // Minimised and maximised sizes change nothing by themselves; a restore on a visible form shows.
    filter->sendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    QVERIFY(f.right()->isVisible());
    // Hides the strips without the shadow knowing, so that its own idea of being visible and the
    // real state differ for the next checks.
    f.right()->hide();
    f.bottom()->hide();
    filter->sendMessage(WM_SIZE, SIZE_MAXIMIZED, 0);
    QVERIFY(!f.right()->isVisible());
    // The shadow still believes it is shown: a restore does not force it.
    filter->sendMessage(WM_SIZE, SIZE_RESTORED, 0);
    QVERIFY(!f.right()->isVisible());

    // Hidden by a position message while the form stays visible: a restore shows the strips again.
    WINDOWPOS hidden;
    // Only the flag matters here. The message is handled before sendMessage returns, so a pointer
    // to a local is enough.
    hidden.flags = SWP_HIDEWINDOW;
    filter->sendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<qintptr>(&hidden));
    QVERIFY(!f.right()->isVisible());
    filter->sendMessage(WM_SIZE, SIZE_RESTORED, 0);
    // This time the shadow itself did the hiding, and so it knows there is something to show
    // again.
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());

    // A real minimise hides the window and with it the shadow; restoring brings both back.
    f.form.showMinimized();
    QVERIFY(!f.right()->isVisible() && !f.bottom()->isVisible());
    f.form.showNormal();
    QVERIFY(f.form.isVisible());
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());

    f.form.hide();
    QVERIFY(!f.right()->isVisible());
    filter->sendMessage(WM_SIZE, SIZE_RESTORED, 0); // form hidden: nothing
    QVERIFY(!f.right()->isVisible());
    f.form.setVisible(true);
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
}

void tst_shadow::secondShadowCallFails() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QList<Report> reports;
    f.shadow.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    QWidget other;
    QVERIFY(!f.shadow.Shadow(&other));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].source, QStringLiteral("Shadow"));
    QCOMPARE(reports[0].text, QStringLiteral("Only a single form per cShadow instance is allowed"));
    // The refusal comes before anything is done to the second window: it has no filter, no hook
    // and no strips.
    QVERIFY(!WindowMessageFilter::existing(&other));
    QVERIFY(!other.findChild<ShadowStrip*>());
    // The first form keeps its shadow.
    QVERIFY(f.show());
    f.form.move(10, 20);
    // move() places the frame, so its top is at 20 and the strip begins 7 lower, at 27.
    QCOMPARE(f.right()->geometry().topLeft(), QPoint(f.form.frameGeometry().right() + 1, 27));
}

void tst_shadow::noShadowWithoutTranslucentWindows() {
    FixedSystemInfo sys;
    sys.translucent = false;
    ShadowedForm f(sys);
    QVERIFY(!f.attached);
    // The check for support comes first, so a form that cannot have a shadow is not hooked either.
    QVERIFY(!WindowMessageFilter::existing(&f.form));
    QVERIFY(!f.right());

    FixedSystemInfo shallow;
    shallow.depth = 8;
    ShadowedForm g(shallow);
    QVERIFY(!g.attached);
    // Not attached: a later call may still attach it once.
    shallow.depth = 16;
    QWidget other;
    clsShadow s(shallow);
    QVERIFY(s.Shadow(&other));
}

void tst_shadow::displayChangeDestroysAndRecreatesStrips() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    auto* filter = WindowMessageFilter::existing(&f.form);

    // Set before the message, because the shadow reacts inside sendMessage and must find the new
    // answer there.
    sys.depth = 8;
    filter->sendMessage(WM_DISPLAYCHANGE, 8, 0);
    QVERIFY(!f.right() && !f.bottom());
    // The hook stays on the form without strips, so these messages still arrive and must cope with
    // there being none.
    f.form.move(50, 60); // follows nothing, breaks nothing
    f.form.resize(310, 210);

    sys.depth = 32;
    filter->sendMessage(WM_DISPLAYCHANGE, 32, 0);
    QVERIFY(f.right() && f.bottom());
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
    const QRect frame = f.form.frameGeometry();
    QCOMPARE(f.right()->geometry(), QRect(frame.right() + 1, frame.y() + 7, 7, frame.height()));
    // The form was resized while it had no strips, so this shows that new strips are drawn from
    // the present frame and not from a remembered one.
    QCOMPARE(f.right()->image().height(), frame.height());

    // No change of support: nothing happens.
    const qint64 key = f.right()->image().cacheKey();
    filter->sendMessage(WM_DISPLAYCHANGE, 32, 0);
    QCOMPARE(f.right()->image().cacheKey(), key);

    // Support lost and regained while the form is hidden: the strips made anew are drawn when it shows
    // again at its old size.
    f.form.hide();
    sys.depth = 8;
    filter->sendMessage(WM_DISPLAYCHANGE, 8, 0);
    sys.depth = 32;
    filter->sendMessage(WM_DISPLAYCHANGE, 32, 0);
    // New strips made for a hidden form have no image yet; drawing waits for the show.
    QVERIFY(f.right() && f.right()->image().isNull());
    f.form.show();
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
    // The form comes back at the same size, so a redraw decided by a change of size alone would
    // leave these images empty.
    QCOMPARE(f.right()->image().size(), QSize(7, frame.height()));
    QCOMPARE(f.bottom()->image().size(), QSize(frame.width() - 7, 7));
}

void tst_shadow::compositorStopAndStartDestroyAndRebuildStrips() {
    FakeCompositorWatch watch(true);
    FixedSystemInfo sys;
    // Must be set before the shadow is built on these answers, and the watch is declared first so
    // that it outlives the shadow.
    sys.watch = &watch;
    ShadowedForm f(sys);
    QVERIFY(f.attached);
    QVERIFY(f.show());
    // Sits above the hook, so it records the display changes that the shadow then acts on.
    MessageRecorder rec(&f.form);
    QPointer<ShadowStrip> right = f.right();
    QPointer<ShadowStrip> bottom = f.bottom();

    // The manager goes: the form hears a display change, and the strips are gone before the call returns.
    watch.setRunning(false);
    QCOMPARE(rec.messages(), QList<std::uint32_t>{WM_DISPLAYCHANGE});
    QVERIFY(right.isNull() && bottom.isNull());
    QVERIFY(!f.right() && !f.bottom());
    f.form.move(150, 90); // follows nothing, breaks nothing

    // One comes: new strips, drawn where the form now is, and shown.
    watch.setRunning(true);
    // The list was not cleared: the middle message is the move made while there were no strips.
    QCOMPARE(rec.messages(), (QList<std::uint32_t>{WM_DISPLAYCHANGE, WM_WINDOWPOSCHANGED, WM_DISPLAYCHANGE}));
    QVERIFY(f.right() && f.bottom());
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
    const QRect frame = f.form.frameGeometry();
    QCOMPARE(f.right()->geometry(), QRect(frame.right() + 1, frame.y() + 7, 7, frame.height()));
    QCOMPARE(f.bottom()->geometry(), QRect(frame.x() + 7, frame.bottom() + 1, frame.width() - 7, 7));
    QCOMPARE(f.right()->image().pixel(0, 10), ShadowPixel(255, blue));
    QCOMPARE(f.bottom()->image().size(), QSize(frame.width() - 7, 7));

    // While the form is hidden the new strips wait, and show with it.
    f.form.hide();
    watch.setRunning(false);
    watch.setRunning(true);
    QVERIFY(f.right() && !f.right()->isVisible());
    f.form.show();
    QVERIFY(f.right()->isVisible() && f.bottom()->isVisible());
    QCOMPARE(f.right()->image().size(), QSize(7, frame.height()));

    // A watch that changes after the shadow is gone reaches nothing.
    QWidget other;
    auto shadow = std::make_unique<clsShadow>(sys);
    QVERIFY(shadow->Shadow(&other));
    other.show();
    // The window stays alive, so the changes that follow would have a place to make strips if the
    // destroyed shadow were still being told of them.
    shadow.reset();
    watch.setRunning(false);
    watch.setRunning(true);
    QVERIFY(!other.findChild<ShadowStrip*>());
}

void tst_shadow::noShadowAndNoErrorWithoutAWindowSystemCompositor() {
    // Offscreen here, as on Wayland: the real answers say no translucent windows, and nothing watches X.
    QtSystemInfo sys;
    QVERIFY(sys.compositorWatch());
    QVERIFY(!sys.compositorWatch()->isRunning());
    QVERIFY(!sys.translucentWindowsAvailable());
    QWidget form;
    clsShadow shadow(sys);
    QList<Report> reports;
    shadow.setErrorObserver([&](const QString& s, const QString& t) { reports.append({s, t}); });
    QVERIFY(!shadow.Shadow(&form));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.findChild<ShadowStrip*>());
    // Lack of support is an ordinary answer: Shadow returns false and reports nothing, unlike the
    // second call on one instance.
    QVERIFY(reports.isEmpty());
}

void tst_shadow::stripsAreUnmanagedClickThroughWindows() {
    // What the window system is asked for; tst_shadow_x11 checks what an X server makes of it.
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    for (ShadowStrip* strip : {f.right(), f.bottom()}) {
        QVERIFY(strip->isWindow());
        QCOMPARE(strip->parentWidget(), &f.form); // owned: goes with the form
        const Qt::WindowFlags flags = strip->windowFlags();
        QVERIFY(flags & Qt::BypassWindowManagerHint);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowTransparentForInput);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(strip->testAttribute(Qt::WA_ShowWithoutActivating));
        // The flags are read again from the native window, which exists once the strip has been
        // shown, to see that they got that far.
        QVERIFY(strip->windowHandle()->flags() & Qt::WindowTransparentForInput);
        QCOMPARE(strip->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(!f.right()->isActiveWindow());
}

void tst_shadow::themeChangeRedrawsWithTheNewStyle() {
    FixedSystemInfo sys;
    ShadowedForm f(sys);
    QVERIFY(f.show());
    // The outer top corner has some alpha with the plain style, so a clear pixel after the change
    // can only come from the cut.
    QVERIFY(f.right()->image().pixel(6, 0) != 0u);
    sys.theme = QStringLiteral("luna");
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&f.form, &change);
    const QImage image = f.right()->image();
    for (const QPoint& p : lunaCornerPixels(image.width(), image.height()))
        QCOMPARE(image.pixel(p), 0u);
    // The cut takes columns 2 to 6 of row 0, so column 1 must still be drawn.
    QVERIFY(image.pixel(1, 0) != 0u);
}

void tst_shadow::formDestroyedBeforeTheShadow() {
    FixedSystemInfo sys;
    auto* form = new QWidget;
    form->setGeometry(100, 100, 200, 100);
    auto shadow = std::make_unique<clsShadow>(sys);
    QVERIFY(shadow->Shadow(form));
    form->show();
    QPointer<ShadowStrip> right = form->findChild<ShadowStrip*>(QStringLiteral("rightStrip"));
    QVERIFY(right);
    // The strips are children of the form and are deleted with it, while the shadow is still alive
    // and must learn that they are gone.
    delete form;
    QVERIFY(right.isNull()); // gone with the form
    shadow.reset();          // must not destroy the strips again
    // Runs the event loop long enough for the record's timer to fire, so a release that touched
    // the destroyed shadow or form would show up inside this test.
    QTest::qWait(150);       // the hook's release runs without its owner
}

void tst_shadow::shadowDestroyedBeforeTheForm() {
    FixedSystemInfo sys;
    QWidget form;
    form.setGeometry(100, 100, 200, 100);
    auto shadow = std::make_unique<clsShadow>(sys);
    QVERIFY(shadow->Shadow(&form));
    form.show();
    shadow.reset();
    // The shadow removes its strips itself, as the form that owns them goes on living.
    QVERIFY(!form.findChild<ShadowStrip*>());
    auto* filter = WindowMessageFilter::existing(&form);
    QVERIFY(filter->isSubclassed()); // taken out at the end of the form's next message
    form.move(120, 130);
    QVERIFY(!filter->isSubclassed());
    QTest::qWait(150);
    // The record has been freed by now, so this resize goes through the form's own procedure
    // alone.
    form.resize(250, 120);
    QCOMPARE(form.size(), QSize(250, 120));
}

// Builds the application object that widgets need and runs the tests. The include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_shadow)
#include "tst_shadow.moc"

// The shadow in a real X server: what the server makes of the strips' windows, their place in the
// stacking order, and a compositing manager that comes and goes. Run by in_xvfb.sh in a private Xvfb.
#include "controls/shadow/ShadowStrip.h"
#include "controls/shadow/clsShadow.h"
#include "platform/CompositorWatch.h"
#include "platform/SystemInfo.h"
#include "tests/support/FixedSystemInfo.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

constexpr OleColor blue = 0x00FF0000;

struct FreeReply {
    void operator()(void* reply) const { free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_window_t idOf(QWidget* window) {
    return xcb_window_t(window->winId());
}

// The root window's children, bottom first.
QList<xcb_window_t> stackingOrder() {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), rootWindow()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The strips lie directly above their owner, with nothing between.
bool stripsDirectlyAbove(QWidget* owner) {
    const QList<xcb_window_t> stack = stackingOrder();
    const qsizetype at = stack.indexOf(idOf(owner));
    auto* right = owner->findChild<ShadowStrip*>(QStringLiteral("rightStrip"));
    auto* bottom = owner->findChild<ShadowStrip*>(QStringLiteral("bottomStrip"));
    if (at < 0 || !right || !bottom || !right->internalWinId() || !bottom->internalWinId())
        return false;
    QList<xcb_window_t> above = stack.mid(at + 1, 2);
    QList<xcb_window_t> strips{idOf(right), idOf(bottom)};
    std::sort(above.begin(), above.end());
    std::sort(strips.begin(), strips.end());
    return above == strips;
}

qsizetype stackIndex(QWidget* window) {
    return stackingOrder().indexOf(idOf(window));
}

struct ShadowedForm {
    explicit ShadowedForm(const SystemInfo& system, QRect geometry) : shadow(system) {
        form.setGeometry(geometry);
        attached = shadow.Shadow(&form);
        shadow.setColor(blue);
    }
    ShadowStrip* right() { return form.findChild<ShadowStrip*>(QStringLiteral("rightStrip")); }
    ShadowStrip* bottom() { return form.findChild<ShadowStrip*>(QStringLiteral("bottomStrip")); }
    QWidget form;
    clsShadow shadow;
    bool attached = false;
};

} // namespace

class tst_shadow_x11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stripsAreOverrideRedirectWithAnEmptyInputShape();
    void stripsFollowTheirFormUpAndDownTheStack();
    void compositorComingAndGoing();
};

void tst_shadow_x11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void tst_shadow_x11::stripsAreOverrideRedirectWithAnEmptyInputShape() {
    FixedSystemInfo sys;
    ShadowedForm f(sys, QRect(100, 100, 300, 200));
    QVERIFY(f.attached);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    for (ShadowStrip* strip : {f.right(), f.bottom()}) {
        QVERIFY(strip->isVisible());
        const xcb_window_t id = idOf(strip);
        // A window manager never sees it: no frame, no list entry, no focus.
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection(), xcb_get_window_attributes(connection(), id), nullptr));
        QVERIFY(attributes);
        QVERIFY(attributes->override_redirect);
        QCOMPARE(attributes->map_state, uint8_t(XCB_MAP_STATE_VIEWABLE));
        // The pointer goes through it: its input shape holds no rectangle. The bounding shape is whole.
        Reply<xcb_shape_get_rectangles_reply_t> input(xcb_shape_get_rectangles_reply(
            connection(), xcb_shape_get_rectangles(connection(), id, XCB_SHAPE_SK_INPUT), nullptr));
        QVERIFY(input);
        QCOMPARE(xcb_shape_get_rectangles_rectangles_length(input.get()), 0);
        Reply<xcb_shape_get_rectangles_reply_t> bounding(xcb_shape_get_rectangles_reply(
            connection(), xcb_shape_get_rectangles(connection(), id, XCB_SHAPE_SK_BOUNDING), nullptr));
        QVERIFY(bounding);
        QCOMPARE(xcb_shape_get_rectangles_rectangles_length(bounding.get()), 1);
    }
}

void tst_shadow_x11::stripsFollowTheirFormUpAndDownTheStack() {
    FixedSystemInfo sys;
    ShadowedForm f(sys, QRect(100, 100, 300, 200));
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QTRY_VERIFY(stripsDirectlyAbove(&f.form));

    // Another window shown over the form covers its strips too.
    QWidget other;
    other.setGeometry(200, 150, 300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(stackIndex(&other) > stackIndex(f.right()) && stackIndex(&other) > stackIndex(f.bottom()));

    // Raised over the other window: the strips come up with it.
    f.form.raise();
    QTRY_VERIFY(stackIndex(&f.form) > stackIndex(&other) && stripsDirectlyAbove(&f.form));

    // Lowered to the bottom: they go down with it, under the other window.
    f.form.lower();
    QTRY_VERIFY(stackIndex(&f.form) == 0 && stripsDirectlyAbove(&f.form));
    QVERIFY(stackIndex(&other) > stackIndex(f.right()));

    // The other window raised by someone else: the strips stay with their form, below it.
    f.form.raise();
    QTRY_VERIFY(stackIndex(&f.form) > stackIndex(&other) && stripsDirectlyAbove(&f.form));
    other.raise();
    QTRY_VERIFY(stackIndex(&other) > stackIndex(&f.form));
    QTRY_VERIFY(stripsDirectlyAbove(&f.form));
    QVERIFY(stackIndex(&other) > stackIndex(f.right()) && stackIndex(&other) > stackIndex(f.bottom()));

    // Two shadowed forms, one over the other: each keeps its strips, and neither chases the other's.
    ShadowedForm g(sys, QRect(300, 250, 200, 150));
    g.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.form));
    f.form.raise();
    QTRY_VERIFY(stripsDirectlyAbove(&f.form) && stripsDirectlyAbove(&g.form) &&
                stackIndex(&f.form) > stackIndex(&g.form));
    const QList<xcb_window_t> settled = stackingOrder();
    QTest::qWait(50);
    QCOMPARE(stackingOrder(), settled);
}

void tst_shadow_x11::compositorComingAndGoing() {
    QtSystemInfo sys; // the real answers
    CompositorWatch* watch = sys.compositorWatch();
    QVERIFY(watch);
    QVERIFY(!watch->isRunning()); // the server starts without one
    QVERIFY(!sys.translucentWindowsAvailable());
    QSignalSpy changes(watch, &CompositorWatch::runningChanged);

    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    QVERIFY2(compositor.waitForStarted(), "xcompmgr did not start");
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QVERIFY(sys.translucentWindowsAvailable());

    ShadowedForm f(sys, QRect(120, 110, 320, 180));
    QVERIFY(f.attached);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QPointer<ShadowStrip> right = f.right();
    QVERIFY(right && right->isVisible());

    // The manager dies: the strips go as soon as the program hears of it.
    compositor.kill();
    compositor.waitForFinished();
    QTRY_VERIFY(right.isNull());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    QVERIFY(!f.right() && !f.bottom());

    // One starts again: new strips, shown beside the form and directly above it.
    compositor.start(QStringLiteral("xcompmgr"), {});
    QVERIFY(compositor.waitForStarted());
    QTRY_VERIFY(f.right() && f.right()->isVisible() && f.bottom() && f.bottom()->isVisible());
    QCOMPARE(changes.size(), 3);
    const QRect frame = f.form.frameGeometry();
    QCOMPARE(f.right()->geometry(), QRect(frame.right() + 1, frame.y() + 7, 7, frame.height()));
    QTRY_VERIFY(stripsDirectlyAbove(&f.form));

    compositor.terminate();
    compositor.waitForFinished();
}

QTEST_MAIN(tst_shadow_x11)
#include "tst_shadow_x11.moc"

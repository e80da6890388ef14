/*
 * Draws a drop shadow for one form as two strip windows and keeps them beside it. Shadow() hooks
 * the form and creates the strips; from then on OnHookedMessage receives the form's position,
 * size, display and theme messages and drives the rest. The last reported position, kept in
 * ownerPos, is the source of all geometry, so it has meaning once the first position message has
 * arrived. FollowOwner moves the strips and redraws what a resize touched, while RefreshShadow
 * redraws both after a change of colour, depth, opacity or theme.
 */
#include "controls/shadow/clsShadow.h"

#include "controls/shadow/ShadowRender.h"
#include "controls/shadow/ShadowStrip.h"
#include "forms/WindowMessageFilter.h"
#include "platform/CompositorWatch.h"
#include "platform/SystemInfo.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

clsShadow::clsShadow(const SystemInfo& system, QObject* parent) : QObject(parent), m_system(system), m_hook(this) {
    CheckCapabilities();
    // No form is attached yet, so the RefreshShadow calls inside these setters return at once and
    // the values are merely stored.
    setDepth(7);
    setTransparency(140);
}

clsShadow::~clsShadow() {
    // The hook comes out first, since its callback captures this object and uses the strips
    // deleted next.
    m_hook.UnhookAll();
    // Null when the form went first and took its strip windows with it.
    delete rightStrip.data();
    delete bottomStrip.data();
}

void clsShadow::setColor(OleColor color) {
    const OleColor resolved = resolveColor(color, m_system);
    if (resolved == m_color)
        return;
    m_color = resolved;
    RefreshShadow();
}

void clsShadow::setDepth(int depth) {
    if (depth == m_depth)
        return;
    m_depth = depth;
    RefreshShadow();
}

void clsShadow::setTransparency(int transparency) {
    transparency = std::clamp(transparency, 0, 255);
    if (transparency == m_transparency)
        return;
    m_transparency = transparency;
    RefreshShadow();
}

void clsShadow::CheckCapabilities() {
    layeredSupported = false;
    // Visual styles always exist here; whether the active one is Luna is a question of its name.
    themesSupported = true;
    lunaTheme = DetectLunaTheme();
    layeredSupported = m_system.translucentWindowsAvailable() && m_system.displayDepth() >= 16;
}

bool clsShadow::DetectLunaTheme() const {
    return m_system.themeName().compare(QLatin1String("Luna"), Qt::CaseInsensitive) == 0;
}

bool clsShadow::Shadow(QWidget* form) {
    if (ownerHandle != 0) {
        m_hook.ReportHookError(QStringLiteral("Shadow"),
                               QStringLiteral("Only a single form per cShadow instance is allowed"));
        return false;
    }
    // Returning before ownerHandle is set leaves the object unattached, so Shadow can be called
    // again later.
    if (!layeredSupported)
        return false;
    ownerWindow = form;
    ownerHandle = WindowHook::handleOf(form);
    bool unicode = false;
    auto callback = [this](bool before, bool& handled, qintptr& result, QWidget* window, std::uint32_t message,
                           quintptr wParam, qintptr lParam, std::int32_t& userValue) {
        OnHookedMessage(before, handled, result, window, message, wParam, lParam, userValue);
    };
    // The null callback owner makes this object the owner, so the callback counts as lost once the
    // shadow is destroyed; the final false keeps the form alive when that happens.
    if (!m_hook.ssc_Subclass(form, 0, callback, nullptr, unicode, false))
        return false;
    m_hook.AddHookMessages(form, WHEN_BEFORE, {WM_WINDOWPOSCHANGED});
    m_hook.AddHookMessages(form, WHEN_BEFORE, {WM_SIZE});
    m_hook.AddHookMessages(form, WHEN_BEFORE, {WM_DISPLAYCHANGE});
    if (themesSupported)
        m_hook.AddHookMessages(form, WHEN_BEFORE, {WM_THEMECHANGED});
    CreateShadowWindows();
    // A compositing manager that comes or goes changes what the display can show, as a change of depth
    // does: the form hears of it as a display change, and so does the hook, before the form.
    if (CompositorWatch* watch = m_system.compositorWatch())
        connect(watch, &CompositorWatch::runningChanged, this, [this] {
            if (WindowMessageFilter* filter = WindowMessageFilter::existing(ownerWindow))
                filter->sendDisplayChange();
        });
    return true;
}

void clsShadow::CreateShadowWindows() {
    if (!ownerWindow)
        return;
    DestroyShadowWindows();
    rightStrip = new ShadowStrip(ownerWindow);
    rightStrip->setObjectName(QStringLiteral("rightStrip"));
    bottomStrip = new ShadowStrip(ownerWindow);
    bottomStrip->setObjectName(QStringLiteral("bottomStrip"));
}

void clsShadow::DestroyShadowWindows() {
    delete bottomStrip.data();
    delete rightStrip.data();
}

bool clsShadow::ownerVisible() const {
    return ownerWindow && ownerWindow->isVisible();
}

void clsShadow::RefreshShadow() {
    if (!layeredSupported || !ownerVisible())
        return;
    const ShadowGeometry g = shadowGeometry(ownerPos, m_depth);
    RenderStrip(g.right.x(), g.right.y(), g.right.width(), g.right.height(), true);
    RenderStrip(g.bottom.x(), g.bottom.y(), g.bottom.width(), g.bottom.height(), false);
}

void clsShadow::RenderStrip(int left, int top, int width, int height, bool isRightStrip) {
    ShadowStrip* strip = isRightStrip ? rightStrip.data() : bottomStrip.data();
    if (!strip)
        return; // destroyed by a display change
    // Drawn at the device pixels the strip covers, so the fade stays smooth at any scale factor.
    const qreal scale = strip->devicePixelRatioF();
    // At scale 1.5 a strip 7 pixels wide gets an image 11 device pixels wide, 10.5 rounded away
    // from zero; the ratio set on the image afterwards brings it back to logical size.
    QImage image = renderStripImage(int(std::lround(width * scale)), int(std::lround(height * scale)), isRightStrip,
                                    int(std::lround(m_depth * scale)), m_color, lunaTheme);
    image.setDevicePixelRatio(scale);
    strip->setImage(image, m_transparency / 255.0, QRect(left, top, std::max(0, width), std::max(0, height)));
}

void clsShadow::ShowShadow(bool show, bool force) {
    // shadowShown outlives the strips: after a display change it can still be true from the old
    // pair, and force gets the new pair past this test.
    if (!force && show == shadowShown)
        return;
    shadowShown = show;
    for (ShadowStrip* strip : {rightStrip.data(), bottomStrip.data()})
        if (strip)
            strip->setVisible(show);
}

void clsShadow::FollowOwner() {
    // The early return leaves the last width and height alone, so a resize that comes with hiding
    // is still drawn at the next position message.
    if (ownerPos.flags & SWP_HIDEWINDOW) {
        ShowShadow(false, false);
        return;
    }
    const ShadowGeometry g = shadowGeometry(ownerPos, m_depth);
    // Only the strip whose size depends on what changed is drawn again; a move draws nothing.
    if (ownerPos.cx != lastOwnerWidth) {
        lastOwnerWidth = ownerPos.cx;
        RenderStrip(g.bottom.x(), g.bottom.y(), g.bottom.width(), g.bottom.height(), false);
    }
    // The height governs the right strip: going from 400 by 300 to 400 by 350 redraws it and
    // leaves the bottom image as it is.
    if (ownerPos.cy != lastOwnerHeight) {
        lastOwnerHeight = ownerPos.cy;
        RenderStrip(g.right.x(), g.right.y(), g.right.width(), g.right.height(), true);
    }
    if (rightStrip)
        rightStrip->setGeometry(g.right.x(), g.right.y(), std::max(0, g.right.width()), std::max(0, g.right.height()));
    if (bottomStrip)
        bottomStrip->setGeometry(g.bottom.x(), g.bottom.y(), std::max(0, g.bottom.width()),
                                 std::max(0, g.bottom.height()));
    // Showing comes last so that the strips appear already drawn and in place.
    if (ownerPos.flags & SWP_SHOWWINDOW)
        ShowShadow(true, false);
}

void clsShadow::OnHookedMessage(bool, bool&, qintptr&, QWidget*, std::uint32_t message, quintptr wParam, qintptr lParam,
                                std::int32_t&) {
    switch (message) {
    case WM_WINDOWPOSCHANGED:
        // The structure is copied because RefreshShadow needs it after the message is over;
        // without one the last position stays in force.
        if (lParam)
            ownerPos = *reinterpret_cast<const WINDOWPOS*>(lParam);
        FollowOwner();
        break;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && ownerVisible())
            ShowShadow(true, false);
        break;
    case WM_DISPLAYCHANGE: {
        const bool wasSupported = layeredSupported;
        CheckCapabilities();
        if (wasSupported && !layeredSupported) {
            DestroyShadowWindows();
        } else if (!wasSupported && layeredSupported) {
            CreateShadowWindows();
            RefreshShadow();
            if (ownerVisible())
                ShowShadow(true, true);
            else
                lastOwnerWidth = lastOwnerHeight = 0; // the new strips are blank: the next position draws both
        }
        break;
    }
    case WM_THEMECHANGED:
        // The Luna flag is an input to the strip image, so it is read again before the redraw.
        CheckCapabilities();
        RefreshShadow();
        break;
    default:
        break;
    }
}

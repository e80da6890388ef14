#pragma once

#include "controls/shadow/WindowHook.h"
#include "forms/OleColor.h"
#include "forms/WindowMessages.h"

#include <QObject>
#include <QPointer>

class ShadowStrip;
class SystemInfo;
class QWidget;

// A soft, coloured drop shadow along one form's right and bottom edges. It lives in two strip
// windows owned by the form and follows the form through a hook on the form's window messages,
// seeing each move, size, display and theme change before the form handles it.
//
// Use: create it in the form's load step, call Shadow(form) once, set the colour; the shadow appears
// when the form is first shown. Destroying the object ends the shadow.
class clsShadow final : public QObject {
    Q_OBJECT
public:
    explicit clsShadow(const SystemInfo& system, QObject* parent = nullptr);
    ~clsShadow() override;

    // 0x00BBGGRR; a system colour (0x80000000 + index) is stored as the colour it stands for now.
    OleColor Color() const { return m_color; }
    void setColor(OleColor color);
    // Thickness of both strips and their offset from the form's corner, in pixels.
    int Depth() const { return m_depth; }
    void setDepth(int depth);
    // Constant opacity of the whole shadow, 0 (invisible) to 255 (the strips' own alpha alone).
    int Transparency() const { return m_transparency; }
    void setTransparency(int transparency);

    // Attaches the shadow to `form`; once per object. False when the platform cannot show the shadow
    // (the form then has none and is not hooked), when the hook cannot be installed, or on a second call.
    bool Shadow(QWidget* form);

    // Diagnostics: hears the hook's and Shadow's silent error reports. The program sets none.
    void setErrorObserver(WindowHook::ErrorObserver observer) { m_hook.setErrorObserver(std::move(observer)); }

private:
    void CheckCapabilities();
    bool DetectLunaTheme() const;
    void CreateShadowWindows();
    void DestroyShadowWindows();
    void RefreshShadow();
    void RenderStrip(int left, int top, int width, int height, bool rightStrip);
    void ShowShadow(bool show, bool force);
    void FollowOwner();
    bool ownerVisible() const;
    // The hook's callback: the form's messages, before the form handles them.
    void OnHookedMessage(bool before, bool& handled, qintptr& result, QWidget* window, std::uint32_t message,
                         quintptr wParam, qintptr lParam, std::int32_t& userValue);

    const SystemInfo& m_system;
    OleColor m_color = 0;
    int m_depth = 0;
    int m_transparency = 0;

    QPointer<QWidget> ownerWindow;
    quintptr ownerHandle = 0; // stays set once attached, even after the form is gone
    // Owned by the form as well: gone with it, so never destroyed twice.
    QPointer<ShadowStrip> rightStrip;
    QPointer<ShadowStrip> bottomStrip;
    bool layeredSupported = false;
    bool themesSupported = false;
    bool lunaTheme = false;
    bool shadowShown = false;
    int lastOwnerWidth = 0;
    int lastOwnerHeight = 0;
    WINDOWPOS ownerPos;
    WindowHook m_hook;
};

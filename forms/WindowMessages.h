#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>

class QEvent;
class QWidget;

// The window messages the drop shadow and its hook work with, numbered as the window system numbers
// them, so that message tables hold the same values everywhere.
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr std::uint32_t WM_NCDESTROY = 0x0082;
constexpr std::uint32_t WM_THEMECHANGED = 0x031A;

// wParam of WM_SIZE.
constexpr quintptr SIZE_RESTORED = 0;
constexpr quintptr SIZE_MINIMIZED = 1;
constexpr quintptr SIZE_MAXIMIZED = 2;

// WINDOWPOS::flags.
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

// Where a window now is: x, y of its outer frame's top-left corner in screen pixels, cx, cy the outer
// frame's size. The two handle fields are kept for the layout's sake and are always 0 here.
struct WINDOWPOS {
    std::int32_t hwnd = 0;
    std::int32_t hwndInsertAfter = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    std::uint32_t flags = 0;
};
static_assert(sizeof(WINDOWPOS) == 28, "seven 32-bit fields");

constexpr qintptr makeLParam(int low, int high) {
    return qintptr((std::uint32_t(high & 0xFFFF) << 16) | std::uint32_t(low & 0xFFFF));
}

// A window procedure: handles one message of a window and returns its result. WM_WINDOWPOSCHANGED
// carries a pointer to a WINDOWPOS in lParam, valid for the duration of the call.
using WindowProc = std::function<qintptr(QWidget* window, std::uint32_t message, quintptr wParam, qintptr lParam)>;

// The messages one Qt event of a window stands for, in the order they are sent. The last one carries
// the event itself: the window's own handling of that message is the window handling the Qt event.
struct TranslatedEvent {
    struct Message {
        std::uint32_t message = 0;
        quintptr wParam = 0;
        qintptr lParam = 0;
    };
    Message messages[2];
    int count = 0;
    WINDOWPOS pos; // what WM_WINDOWPOSCHANGED points at
};

// Fills `out` with the messages `event` stands for on `window`; false when it stands for none.
// Move: WM_WINDOWPOSCHANGED. Resize: WM_WINDOWPOSCHANGED, then WM_SIZE. Show and Hide:
// WM_WINDOWPOSCHANGED with SWP_SHOWWINDOW or SWP_HIDEWINDOW. Window state change: WM_SIZE.
// Style change: WM_THEMECHANGED. The WINDOWPOS is the window's
// frame geometry; WM_SIZE's kind comes from the window state, its lParam is the client size.
// The lParam of WM_WINDOWPOSCHANGED is left 0: the sender points it at out.pos.
bool translateWindowEvent(const QWidget& window, const QEvent& event, TranslatedEvent& out);

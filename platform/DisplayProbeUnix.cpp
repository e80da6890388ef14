#include "platform/DisplayProbe.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace DisplayProbe {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The platforms Qt tries, in its order: those QT_QPA_PLATFORM names ("wayland;xcb"; what follows a ':' is
// the plugin's arguments), else a Wayland session's compositor, then the X server.
std::vector<std::string> platforms() {
    std::vector<std::string> names;
    const std::string chosen = environment("QT_QPA_PLATFORM");
    if (!chosen.empty()) {
        std::string_view rest(chosen);
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            std::string_view name = rest.substr(0, end);
            name = name.substr(0, name.find(':'));
            while (!name.empty() && name.front() == ' ')
                name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ')
                name.remove_suffix(1);
            if (!name.empty())
                names.emplace_back(name);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        if (!names.empty())
            return names;
    }
    // A Wayland session is never refused while its compositor answers, whatever Qt then makes of it.
    if (environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").empty())
        names.emplace_back("wayland");
    names.emplace_back("xcb");
    return names;
}

bool xServerAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

// The compositor's socket: WAYLAND_DISPLAY (wayland-0 without it) in XDG_RUNTIME_DIR, or WAYLAND_DISPLAY
// itself when it is a whole path; or a connection handed down in WAYLAND_SOCKET.
bool waylandCompositorAnswers() {
    if (!environment("WAYLAND_SOCKET").empty())
        return true;
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

bool reachable(const std::string& platform) {
    if (platform == "xcb")
        return xServerAnswers();
    if (platform.starts_with("wayland"))
        return waylandCompositorAnswers();
    return true;
}

} // namespace

bool canOpenWindow() {
    for (const std::string& platform : platforms())
        if (reachable(platform))
            return true;
    return false;
}

} // namespace DisplayProbe

/*
 * Cuts paths at their last slash, working on the text alone, and asks the system where a path
 * really leads.
 */
#include "checksum/make/PathText.h"

#include <cerrno>
#include <cstdlib>

namespace PathText {

std::string folderOf(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    // "/a" gives "/", and "a/b/" gives "a".
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string nameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string realPath(const std::string& path, int& error) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = errno;
        return {};
    }
    std::string text(resolved);
    // realpath allocated this buffer with malloc, so it is copied first and then freed.
    std::free(resolved);
    return text;
}

} // namespace PathText

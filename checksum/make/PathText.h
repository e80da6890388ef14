#pragma once

#include <string>
#include <string_view>

// Paths as the list maker handles them: the file system's bytes, split at '/' as the system splits them.
namespace PathText {

// The folder part of path: "." for a bare name, "/" at the root; slashes at the end are no part of the name.
std::string folderOf(std::string_view path);
// The last component of path.
std::string nameOf(std::string_view path);
// The absolute path with every link resolved, or empty with error set to the system's errno.
std::string realPath(const std::string& path, int& error);

} // namespace PathText

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ListSignature {

// A file opened as the file reader opens one: never waiting in open() (a FIFO with no writer), and read only
// when it is a regular file. One implementation per operating system.
class RegularFile {
public:
    enum class Opened {
        Yes,
        Missing, // nothing of that name (or a dangling link)
        Failed,  // something is there but cannot be read as a file: problem() says why
    };

    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Opened open(const std::filesystem::path& path);
    // The size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Reads up to count bytes: the number read, 0 at the end, or -1 when the read failed (problem() says why).
    std::ptrdiff_t read(char* buffer, std::size_t count);
    const std::string& problem() const { return m_problem; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::string m_problem;
};

} // namespace ListSignature

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One open file, read from its start to its end for a digest. Every operating-system call for reading
// files sits behind this; PosixFileSource.cpp is the implementation for POSIX systems, and another system
// adds its own file defining openFileSource. Failures are thrown as Md5Error with the system's number and
// description. After it is opened, a source is used by one thread at a time (the reader thread).
class FileSource {
public:
    virtual ~FileSource() = default; // closes the file

    // Reads up to count bytes at the current position into buffer; 0 only at the end of the file.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t count) = 0;
    // The file's size when it was opened: an estimate for progress (0 when the system does not say).
    virtual std::uint64_t sizeEstimate() const = 0;
    // Whether the file's size or modification time now differs from when it was opened.
    virtual bool changedSinceOpen() = 0;
    // Whether the path the file was opened by now names another file, or none: it was replaced (a rename
    // over it, a new file under its name), moved away or deleted, so its bytes are no longer the ones read.
    virtual bool replacedSinceOpen() = 0;

    // Whether reading the file's first bytes would wait for the device (they are not in the page cache).
    // False when the system cannot tell. Call it before the first read.
    virtual bool startWouldWait() { return false; }
    // Whether the device holding the file says it rotates (a disk with heads; virtual disks often say so
    // too). False when the system cannot tell.
    virtual bool onRotatingDevice() { return false; }
};

class Md5Error;

// Opens a regular file for reading without ever blocking (a FIFO's open would wait for a writer),
// creating or changing anything; anything but a regular file is refused with a clear error.
std::unique_ptr<FileSource> openFileSource(const std::string& path);
// Whether error is openFileSource's refusal of a path that names no regular file (a folder, a FIFO, a device,
// a socket), as opposed to a file that could not be opened.
bool isNotAFileError(const Md5Error& error);

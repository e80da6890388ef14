#pragma once

#include "platform/ClipboardReader.h"

#include <chrono>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// The X11 clipboard's text, asked for over an X connection of our own, so the wait for the clipboard's
// owner can end after ClipboardReader::timeout. While this program owns the clipboard, Qt's copy is
// read instead: the request would go to this very thread, which is busy waiting for the answer.
class X11ClipboardReader final : public ClipboardReader {
public:
    // A reader on the display Qt uses, or none when no connection can be made.
    static std::unique_ptr<X11ClipboardReader> create();
    ~X11ClipboardReader() override;
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    QString text() override;
    bool gaveUp() const override { return m_gaveUp; }

private:
    explicit X11ClipboardReader(xcb_connection_t* connection);
    enum class Conversion {
        Converted, // bytes hold the text
        Refused,   // the owner answered that it has no text in that form (or there is no owner)
        NoAnswer,  // the owner let the deadline pass, stopped half-way, or the connection failed
    };
    // The selection converted to target, read into bytes.
    Conversion convert(std::uint32_t target, std::chrono::steady_clock::time_point deadline, QByteArray& bytes);

    xcb_connection_t* m_connection;
    std::uint32_t m_window = 0;
    std::uint32_t m_clipboard = 0, m_utf8 = 0, m_string = 0, m_incr = 0, m_property = 0;
    bool m_gaveUp = false;
};

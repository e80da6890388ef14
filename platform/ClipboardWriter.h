#pragma once

#include <QString>

// Puts a text on the clipboard, for the windows' copy buttons.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    virtual void setText(const QString& text) = 0;
};

// Qt's clipboard: the program owns the text from then on, and hands it to whoever pastes.
class QtClipboardWriter final : public ClipboardWriter {
public:
    void setText(const QString& text) override;
};

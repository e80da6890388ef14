#pragma once

#include <QString>

// Opens a web address in the user's browser. The address is handed over as one URL, never as a
// command line, so nothing in it can change what runs.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Returns whether the desktop accepted the address; callers may ignore it.
    virtual bool openUrl(const QString& address) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& address) override;
};

#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlOpener::openUrl(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    // Only web pages: an empty or scheme-less address (which the desktop would treat as a local file) is refused.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

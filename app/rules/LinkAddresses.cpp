/*
 * Fills the hosts, path and button identifier of Settings into fixed templates. help() puts
 * nothing between host and path, so helpPath must bring its own leading slash; only the donation
 * address is https.
 */
#include "app/rules/LinkAddresses.h"

#include "app/rules/Settings.h"

namespace LinkAddresses {

QString website() {
    return QStringLiteral("http://%1/").arg(QLatin1String(Settings::makerHost));
}

QString help() {
    return QStringLiteral("http://%1%2").arg(QLatin1String(Settings::makerHost), QLatin1String(Settings::helpPath));
}

QString donation() {
    return QStringLiteral("https://%1/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=%2")
        .arg(QLatin1String(Settings::donationHost), QLatin1String(Settings::donationButtonId));
}

QString cleaner() {
    return QStringLiteral("http://%1/").arg(QLatin1String(Settings::cleanerHost));
}

} // namespace LinkAddresses

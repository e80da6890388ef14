#pragma once

#include <QString>

// The web addresses the link labels open: fixed scheme, path and query shape around the hosts and
// identifiers of Settings.h.
namespace LinkAddresses {

QString website();  // the maker's home page
QString help();     // the help page on the maker's site
QString donation(); // the donation page with the maker's button identifier
QString cleaner();  // the cleaning tool's home page

} // namespace LinkAddresses

#pragma once

#include <QString>

// What the share strip takes from the program's settings: the hosts of the five share pages and the
// defaults of the shared address and of the Pinterest picture. The host fills it in; the strip never
// reads the program's settings itself.
struct ShareSettings {
    QString twitterHost;
    QString facebookHost;
    QString googleHost;
    QString linkedinHost;
    QString pinterestHost;
    QString defaultUrlToShare;
    QString defaultPhotoUrl;
};

#pragma once

#include "controls/socialshare/ShareSettings.h"

#include <QString>

// The texts a share address is built from, as the strip's properties hold them at the time of a click.
struct ShareTexts {
    QString UrlToShare;
    QString PostMessageTwitter;
    QString PostTitleLinkedIn;
    QString PostMessageLinkedin;
    QString PostMessagePinterest;
    QString PostPhotoUrlPinterest;
};

// The network keys the strip picks and builds addresses for.
namespace ShareKey {
inline constexpr const char* twitter = "twitter";
inline constexpr const char* facebook = "facebook";
inline constexpr const char* google = "google";
inline constexpr const char* linkedin = "linkedin";
inline constexpr const char* pinterest = "pinterest";
} // namespace ShareKey

// The network whose button lies at fraction r of the strip's width (0 at the left edge). The strip's
// buttons are not of equal width; the comparisons are made in single precision, in a fixed order, so
// that the pixel bands come out the same on every machine.
QString pickNetwork(float r);

// The share page address for a network key. Only the free texts are percent-encoded; the shared
// address and the picture address go in as they are. The Twitter address as a whole is cut to 140
// characters, even when the cut falls inside an escape. An empty or unknown key gives an empty address.
QString buildShareUrl(const QString& key, const ShareTexts& texts, const ShareSettings& settings);

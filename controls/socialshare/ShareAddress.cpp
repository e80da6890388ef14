/*
 * Turns a position on the share strip into a network key, and a key with the current texts into
 * the address of that network's share page. Both functions depend on their arguments alone and are
 * linked through the ShareKey strings.
 */
#include "controls/socialshare/ShareAddress.h"

#include "controls/socialshare/UrlEncode.h"

// The bands run Twitter below 0.31, Facebook to below 0.55, Google up to and including 0.721,
// LinkedIn up to and including 0.826, then Pinterest; a negative r falls to Twitter and one above
// 1 to Pinterest.
QString pickNetwork(float r) {
    // Single-precision constants on purpose: 0.721f and 0.826f differ from their double values, and
    // the boundary pixels depend on it.
    if (r < 0.31f)
        return QString::fromLatin1(ShareKey::twitter);
    if (r > 0.826f)
        return QString::fromLatin1(ShareKey::pinterest);
    if (r < 0.55f)
        return QString::fromLatin1(ShareKey::facebook);
    if (r <= 0.721f)
        return QString::fromLatin1(ShareKey::google);
    return QString::fromLatin1(ShareKey::linkedin);
}

QString buildShareUrl(const QString& key, const ShareTexts& t, const ShareSettings& s) {
    if (key == QLatin1String(ShareKey::twitter)) {
        // The fixed parts and the space take 22 characters, so an 11-character host and a
        // 30-character shared address leave 77 for the encoded message.
        const QString address = QStringLiteral("https://") + s.twitterHost + QStringLiteral("/home?status=") +
                                t.UrlToShare + QLatin1Char(' ') + UrlEncode(t.PostMessageTwitter);
        return address.left(140);
    }
    if (key == QLatin1String(ShareKey::facebook))
        return QStringLiteral("https://") + s.facebookHost + QStringLiteral("/sharer/sharer.php?u=") + t.UrlToShare;
    if (key == QLatin1String(ShareKey::google))
        return QStringLiteral("https://") + s.googleHost + QStringLiteral("/share?url=") + t.UrlToShare;
    if (key == QLatin1String(ShareKey::linkedin))
        return QStringLiteral("https://") + s.linkedinHost + QStringLiteral("/shareArticle?mini=true&url=") +
               t.UrlToShare + QStringLiteral("&title=") + UrlEncode(t.PostTitleLinkedIn) + QStringLiteral("&summary=") +
               UrlEncode(t.PostMessageLinkedin);
    if (key == QLatin1String(ShareKey::pinterest))
        return QStringLiteral("http://") + s.pinterestHost + QStringLiteral("/pin/create/button/?url=") + t.UrlToShare +
               QStringLiteral("&media=") + t.PostPhotoUrlPinterest + QStringLiteral("&description=") +
               UrlEncode(t.PostMessagePinterest);
    return QString();
}

#include "controls/socialshare/UrlEncode.h"

#include <array>
#include <utility>

namespace {

// Applied in this order, one whole-text pass each. No replacement contains a searched character, so
// the passes never interfere.
constexpr std::array<std::pair<char16_t, const char*>, 19> escapes{{
    {u' ', "%20"}, {u'!', "%21"}, {u'#', "%23"}, {u'$', "%24"}, {u'&', "%26"}, {u'\'', "%27"}, {u'(', "%28"},
    {u')', "%29"}, {u'*', "%2A"}, {u'+', "%2B"}, {u',', "%2C"}, {u'/', "%2F"}, {u':', "%3A"},  {u';', "%3B"},
    {u'=', "%3D"}, {u'?', "%3F"}, {u'@', "%40"}, {u'[', "%5B"}, {u']', "%5D"},
}};

} // namespace

QString UrlEncode(const QString& text) {
    QString result = text;
    for (const auto& [ch, escape] : escapes)
        result.replace(QChar(ch), QLatin1String(escape), Qt::CaseSensitive);
    return result;
}

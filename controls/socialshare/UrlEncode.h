#pragma once

#include <QString>

// Percent-escapes the space and the reserved characters of a URI (RFC 3986 general and sub-delimiters)
// so a free text can be a query value. Works on 16-bit characters: everything else, the percent sign,
// control characters and non-ASCII text included, passes through untouched, so an already encoded
// text comes back unchanged.
QString UrlEncode(const QString& text);

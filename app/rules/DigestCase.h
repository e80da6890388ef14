#pragma once

#include <QString>

// The upper-case switch changes the case of digests, never of the rest of a line: in a pasted checksum line
// ("MD5 (MyF3.bin) = d41d8c…", "d41d8c…  MyF3.bin") the file's name, the tag and the label keep theirs.
namespace DigestCase {

// text with every digest in it in capitals (upper) or small letters. A digest is a word of hex digits alone
// (blanks around it; hex pairs joined by ':' count as one word), or a run of such words on one line (hex in
// groups), whose digits are as many as a digest of one of the algorithms has.
QString convert(const QString& text, bool upper);

} // namespace DigestCase

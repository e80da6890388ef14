/*
 * Builds single list lines as text, in the plain form and the tag form. Both gnu and tag ask
 * needsEscape once and let the answer decide two things together, the leading backslash and the
 * escaped name, since a reader needs the first to know that it must undo the second.
 */
#include "checksum/make/ListLine.h"

namespace ListLine {

bool needsEscape(std::string_view name) {
    return name.find_first_of("\n\r\\") != std::string_view::npos;
}

std::string escaped(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 4);
    for (const char c : name) {
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            text += c;
        }
    }
    return text;
}

// For digest ab12 and a name of x, backslash, y, the line is \ab12, two spaces, then x\\y.
std::string gnu(std::string_view digest, std::string_view name) {
    const bool escape = needsEscape(name);
    std::string line = escape ? "\\" : "";
    line += digest;
    line += "  ";
    line += escape ? escaped(name) : std::string(name);
    line += '\n';
    return line;
}

std::string tagName(Algorithm algorithm) {
    std::string name(Algorithms::key(algorithm));
    // Shifts ASCII letters only, whatever the locale; digits stay, so sha256 becomes SHA256.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return name;
}

std::string tag(Algorithm algorithm, std::string_view digest, std::string_view name) {
    const bool escape = needsEscape(name);
    std::string line = escape ? "\\" : "";
    line += tagName(algorithm);
    line += " (";
    line += escape ? escaped(name) : std::string(name);
    line += ") = ";
    line += digest;
    line += '\n';
    return line;
}

} // namespace ListLine

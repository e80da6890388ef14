// mimegen TEMPLATE OUTPUT: writes the MIME type of checksum lists, TEMPLATE with its line holding
// @FERROW_LIST_GLOBS@ replaced by a <glob> element for each of ListNames::mimeGlobs(), at that line's indent.
#include "checksum/lists/ListNames.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr std::string_view kPlaceholder = "@FERROW_LIST_GLOBS@";

// Works in one pass, so the ampersand of an inserted entity is not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes can stay, as the attribute value stands in double quotes.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mimegen TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mimegen: cannot read " << argv[1] << '\n';
        return 1;
    }
    // The result is gathered in memory, so a template without the placeholder fails before the
    // output file is truncated.
    std::ostringstream out;
    bool replaced = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(kPlaceholder);
        if (at == std::string::npos) {
            out << line << '\n';
            continue;
        }
        // Whatever precedes the placeholder is repeated before each element; whatever follows it
        // on the line is dropped.
        const std::string indent = line.substr(0, at);
        for (const ListNames::Glob& glob : ListNames::mimeGlobs())
            out << indent << "<glob pattern=\"" << escaped(glob.pattern) << '"'
                << (glob.caseSensitive ? " case-sensitive=\"true\"" : "") << "/>\n";
        // Set even when there are no globs, in which case the line simply disappears.
        replaced = true;
    }
    if (!replaced) {
        std::cerr << "mimegen: no " << kPlaceholder << " in " << argv[1] << '\n';
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // caught by the test below.
    file.close();
    if (!file) {
        std::cerr << "mimegen: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

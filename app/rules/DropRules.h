#pragma once

#include <string_view>
#include <vector>

// What a drop on the main window does, from where it lands and what it carries.
namespace DropRules {

// The bands of the window a drop can land in, from the top: the band above the first file's row, the
// first file's rows, the second file's rows, the check field's row; below it nothing takes a drop.
enum class Zone { TopBand, FirstFile, SecondFile, CheckField, None };

// One address a drop carries.
struct Item {
    bool localFile = false; // a file or folder on this machine, its name read without loss
    bool folder = false;
    bool checksumList = false; // named as checksum lists are (isChecksumListName)
};

enum class Action {
    Refuse,
    FirstFile,    // digest it as Browse would
    SecondFile,   // digest it as Compare would
    BothFiles,    // the first as Browse's file, the second as Compare's
    ChecksumFile, // put its entry for the first file into the check field
    Text,         // put the text into the check field as if typed
    CheckList,    // a checksum list on the top band: check every file it names, in a window of its own
};

// Whether a file's name is one publishers give checksum lists: "*.md5", "*.md5sum", "*.sha1", "*.sha256",
// "*.sha512" in any case, "*SUMS" and "*CHECKSUM" in capitals.
bool isChecksumListName(std::string_view fileName);

// items: the addresses the drop carries (none when it carries no addresses); hasText: whether it carries
// plain text besides.
Action actionFor(Zone zone, const std::vector<Item>& items, bool hasText);

} // namespace DropRules

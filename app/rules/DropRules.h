#pragma once

#include <string_view>
#include <vector>

// What a drop on the main window does, from where it lands and what it carries, and why it is refused
// where it is.
namespace DropRules {

// The bands of the window a drop can land in, from the top: the band above the first file's row, the
// first file's rows, the second file's rows, the check field's row; below it nothing takes a drop.
enum class Zone { TopBand, FirstFile, SecondFile, CheckField, None };

// One address a drop carries.
struct Item {
    bool localFile = false; // a file or folder on this machine, its name as the file system's bytes
    bool folder = false;
    bool checksumList = false; // named as checksum lists are (isChecksumListName)
};

// What the drag carries, read once when it enters the window.
struct Carried {
    std::vector<Item> items; // the addresses (none when it carries no addresses)
    bool hasText = false;    // plain text besides, or instead
    bool copyable = true;    // its source lets it be copied or linked, not only moved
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

// Why a drop is refused where it is; the drop hint says it while the drag is there.
enum class Refusal {
    None,
    NotHere,           // below the check field's row
    NothingToTake,     // neither an address nor text
    OnlyMove,          // the source offers the drop only as a move
    NotOnThisComputer, // a web address, or a file of another machine
    TooMany,           // more than two addresses
    Folder,            // a folder among them
    OneChecksumFile,   // two files on the check field
    TextOffCheckField, // text anywhere but on the check field
    NoFirstFile,       // a checksum file on the check field while no first file is shown
};

struct Decision {
    Action action = Action::Refuse;
    Refusal refusal = Refusal::None; // why, when refused
};

// Whether a file dropped with this name is taken for a checksum list (ListNames::isDroppedList): "MD5SUMS",
// "sha256sum.txt", "a.iso.sha384", "Fedora-CHECKSUM", "checksums.txt" ...
bool isChecksumListName(std::string_view fileName);

// firstFileShown: whether the window shows a first file, which a checksum file on the check field is
// looked up for.
Decision decide(Zone zone, const Carried& carried, bool firstFileShown);

} // namespace DropRules

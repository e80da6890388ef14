#include "app/rules/DropRules.h"

#include <algorithm>
#include <cctype>

namespace DropRules {

bool isChecksumListName(std::string_view fileName) {
    const auto endsWith = [fileName](std::string_view end, bool anyCase) {
        if (fileName.size() < end.size())
            return false;
        const std::string_view tail = fileName.substr(fileName.size() - end.size());
        return std::equal(tail.begin(), tail.end(), end.begin(), [anyCase](char a, char b) {
            return anyCase ? std::tolower(static_cast<unsigned char>(a)) == b : a == b;
        });
    };
    for (const std::string_view end : {".md5", ".md5sum", ".sha1", ".sha256", ".sha512"}) {
        if (endsWith(end, true))
            return true;
    }
    return endsWith("SUMS", false) || endsWith("CHECKSUM", false);
}

Action actionFor(Zone zone, const std::vector<Item>& items, bool hasText) {
    // Above the first file's row a single checksum list is checked; anything else lands as on the first
    // file's rows.
    if (zone == Zone::TopBand) {
        if (items.size() == 1 && items[0].localFile && !items[0].folder && items[0].checksumList)
            return Action::CheckList;
        zone = Zone::FirstFile;
    }
    if (zone == Zone::None)
        return Action::Refuse;
    if (items.empty())
        return zone == Zone::CheckField && hasText ? Action::Text : Action::Refuse;
    // Addresses decide, even when text comes with them: a web address is no digest to check.
    if (items.size() > 2 || !std::all_of(items.begin(), items.end(), [](const Item& item) { return item.localFile; }))
        return Action::Refuse;
    if (items.size() == 2)
        return items[0].folder && items[1].folder ? Action::Refuse : Action::BothFiles;
    switch (zone) {
    case Zone::FirstFile:
        return Action::FirstFile;
    case Zone::SecondFile:
        return Action::SecondFile;
    case Zone::CheckField:
        return items[0].folder ? Action::Refuse : Action::ChecksumFile;
    case Zone::TopBand:
    case Zone::None:
        break;
    }
    return Action::Refuse;
}

} // namespace DropRules

#include "app/rules/DropRules.h"

#include "checksum/lists/ListNames.h"

#include <algorithm>

namespace DropRules {

bool isChecksumListName(std::string_view fileName) {
    return ListNames::isDroppedList(fileName);
}

Decision decide(Zone zone, const Carried& carried, bool firstFileShown) {
    const std::vector<Item>& items = carried.items;
    const auto refuse = [](Refusal why) { return Decision{Action::Refuse, why}; };
    // Above the first file's row a single checksum list is checked; anything else lands as on the first
    // file's rows.
    if (zone == Zone::TopBand) {
        if (carried.copyable && items.size() == 1 && items[0].localFile && !items[0].folder && items[0].checksumList)
            return {Action::CheckList};
        zone = Zone::FirstFile;
    }
    if (zone == Zone::None)
        return refuse(items.empty() && carried.hasText ? Refusal::TextOffCheckField : Refusal::NotHere);
    if (items.empty() && !carried.hasText)
        return refuse(Refusal::NothingToTake);
    if (!carried.copyable)
        return refuse(Refusal::OnlyMove);
    if (items.empty())
        return zone == Zone::CheckField ? Decision{Action::Text} : refuse(Refusal::TextOffCheckField);
    // Addresses decide, even when text comes with them: a web address is no digest to check.
    if (!std::all_of(items.begin(), items.end(), [](const Item& item) { return item.localFile; }))
        return refuse(Refusal::NotOnThisComputer);
    if (items.size() > 2)
        return refuse(Refusal::TooMany);
    // A folder has no digest, and is no checksum file.
    if (std::any_of(items.begin(), items.end(), [](const Item& item) { return item.folder; }))
        return refuse(Refusal::Folder);
    if (items.size() == 2)
        return zone == Zone::CheckField ? refuse(Refusal::OneChecksumFile) : Decision{Action::BothFiles};
    switch (zone) {
    case Zone::FirstFile:
        return {Action::FirstFile};
    case Zone::SecondFile:
        return {Action::SecondFile};
    case Zone::CheckField:
        return firstFileShown ? Decision{Action::ChecksumFile} : refuse(Refusal::NoFirstFile);
    case Zone::TopBand:
    case Zone::None:
        break;
    }
    return refuse(Refusal::NotHere);
}

} // namespace DropRules

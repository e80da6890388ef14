#include "app/rules/DropRules.h"

#include <algorithm>

namespace DropRules {

Action actionFor(Zone zone, const std::vector<Item>& items, bool hasText) {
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
    case Zone::None:
        break;
    }
    return Action::Refuse;
}

} // namespace DropRules

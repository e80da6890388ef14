/*
 * Turns the control under the mouse into link weights with two stateless switches. The main rule
 * gives four weights at once, so making one link bold also resets its siblings, while the products
 * rule answers for each link separately and can leave one as it is.
 */
#include "app/rules/HoverRules.h"

std::optional<std::array<bool, 4>> mainHoverRule(MainHoverTarget target) {
    switch (target) {
    case MainHoverTarget::Website:
        return std::array<bool, 4>{true, false, false, false};
    case MainHoverTarget::Products:
        return std::array<bool, 4>{false, true, false, false};
    case MainHoverTarget::Donate:
        return std::array<bool, 4>{false, false, true, false};
    case MainHoverTarget::Help:
        return std::array<bool, 4>{false, false, false, true};
    case MainHoverTarget::Background:
    case MainHoverTarget::Window:
        return std::array<bool, 4>{false, false, false, false};
    // No answer keeps the present weights, whereas the four false values above make bold links
    // normal again.
    case MainHoverTarget::OtherControl:
        break;
    }
    return std::nullopt;
}

std::array<std::optional<bool>, 2> productsHoverRule(ProductsHoverTarget target) {
    switch (target) {
    case ProductsHoverTarget::Harbik:
        return {true, std::nullopt};
    case ProductsHoverTarget::Url:
        return {std::nullopt, true};
    case ProductsHoverTarget::CaptionLabel:
    case ProductsHoverTarget::FreeArea:
        return {false, false};
    case ProductsHoverTarget::OtherControl:
        break;
    }
    return {std::nullopt, std::nullopt};
}

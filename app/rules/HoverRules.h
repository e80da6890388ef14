#pragma once

#include <array>
#include <optional>

// Which link labels turn bold when the mouse moves over something. Pure rules, no widgets.

// Main window: the four links website, products, donate, help (in that order).
enum class MainHoverTarget { Website, Products, Donate, Help, Background, Window, OtherControl };
// The new weight of each of the four links (true = bold), or nothing when the move changes nothing.
std::optional<std::array<bool, 4>> mainHoverRule(MainHoverTarget target);

// Products window: its two links, the maker's (Harbik) then the cleaning tool's (URL). A link only
// turns itself bold and never resets its sibling.
enum class ProductsHoverTarget { Harbik, Url, CaptionLabel, FreeArea, OtherControl };
// For each of the two links: the new weight, or nothing when it keeps its weight.
std::array<std::optional<bool>, 2> productsHoverRule(ProductsHoverTarget target);

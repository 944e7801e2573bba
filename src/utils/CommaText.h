#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The list encoding of stored lists (Groups, MyFavourites): items joined by ",", an item
// quoted when it holds a quote, a comma or a character of code 1 to 32.
std::string ToCommaText(const std::vector<std::string>& items);

// Reads comma text; blanks separate items as commas do.
std::vector<std::string> FromCommaText(std::string_view text);

} // namespace orvane

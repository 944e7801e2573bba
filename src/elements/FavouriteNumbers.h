#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

constexpr int LowestFavouriteNumber = 900;
constexpr int HighestFavouriteNumber = 339999;

// The catalogue number a line of the favourites list stands for, its characters of code 32 or
// below at both ends removed: an Alpha-5 text in either letter case ("A1357" is 101357), or else
// text read as an integer. None for other text and for numbers outside 900 to 339999.
std::optional<int> FavouriteNumber(std::string_view line);

// A favourite as the list writes it: five digits with leading zeros below 100000 ("00900",
// "25544"), six digits from 100000 ("101357").
std::string FavouriteNumberText(int number);

// The list cleaned up: every line that stands for a number kept once, sorted by number, in the
// list's form; the other lines dropped.
std::vector<std::string> NormaliseFavouriteNumbers(const std::vector<std::string>& lines);

// The lines NormaliseFavouriteNumbers drops, trimmed, empty ones left out: what the user is told.
std::vector<std::string> NotFavouriteNumbers(const std::vector<std::string>& lines);

} // namespace orvane

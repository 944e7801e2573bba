#include "elements/FavouriteNumbers.h"

#include "elements/Alpha5.h"
#include "elements/ElementSet.h"
#include "elements/IntegerText.h"

#include <cstdio>
#include <set>

namespace orvane {

std::optional<int> FavouriteNumber(std::string_view line)
{
    const std::string_view text = TrimControl(line);
    // An Alpha-5 text is read as such before it could be hexadecimal: "X1234" is 311234.
    std::string upper(text);
    if (!upper.empty() && upper[0] >= 'a' && upper[0] <= 'z')
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    std::optional<int> number = ParseAlpha5(upper);
    if (!number)
        number = ParseInteger(text);
    if (!number || *number < LowestFavouriteNumber || *number > HighestFavouriteNumber)
        return std::nullopt;
    return number;
}

std::string FavouriteNumberText(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.5d", number);
    return text;
}

std::vector<std::string> NormaliseFavouriteNumbers(const std::vector<std::string>& lines)
{
    std::set<int> numbers;
    for (const std::string& line : lines) {
        if (const auto number = FavouriteNumber(line))
            numbers.insert(*number);
    }
    std::vector<std::string> normalised;
    for (int number : numbers)
        normalised.push_back(FavouriteNumberText(number));
    return normalised;
}

std::vector<std::string> NotFavouriteNumbers(const std::vector<std::string>& lines)
{
    std::vector<std::string> dropped;
    for (const std::string& line : lines) {
        const std::string_view text = TrimControl(line);
        if (!text.empty() && !FavouriteNumber(text))
            dropped.emplace_back(text);
    }
    return dropped;
}

} // namespace orvane

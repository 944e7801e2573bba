#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// The captions of the window's group list, in list order: what the "Groups" setting names.
std::vector<std::string_view> GroupCaptions();

// The caption that equals caption in any letter case, spelt as the list shows it; nothing when
// no group has it.
std::optional<std::string_view> FindGroupCaption(std::string_view caption);

} // namespace orvane

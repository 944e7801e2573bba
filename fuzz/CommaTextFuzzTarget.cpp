#include "FuzzTargets.h"

#include "utils/CommaText.h"

#include <vector>

namespace orvane::fuzz {

std::string CommaTextProblem(std::string_view bytes)
{
    // What was read is stored again as comma text and must read back item for item.
    const std::vector<std::string> items = FromCommaText(bytes);
    const std::string written = ToCommaText(items);
    const std::vector<std::string> again = FromCommaText(written);
    if (again != items)
        return "read back as " + std::to_string(again.size()) + " items, written from " +
               std::to_string(items.size()) + ": " + written;
    return {};
}

} // namespace orvane::fuzz

#include "settings/FavouritesFileName.h"

namespace orvane {

std::string FavouritesFileNameProblem(std::string_view name)
{
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty())
        return "no file name is given";
    // Windows reads both delimiters, and a colon as a drive or a stream of the file.
    if (name.find_first_of("/\\:") != std::string_view::npos || name == "." || name == "..")
        return quoted + " is not a file name alone (the file lies in the group folder)";
    return {};
}

} // namespace orvane

#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Why name cannot be the favourites file's name, which is joined to the group folder: empty
// when it can. It must be a file name alone, so that the file stays in the group folder: no
// folder delimiter of either system ("/", "\"), no drive (":"), not "." or "..".
std::string FavouritesFileNameProblem(std::string_view name);

} // namespace orvane

#pragma once

#include "elements/ElementSet.h"
#include "elements/OmmRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The name line, line 1 and line 2 of a record, byte for byte as the element-set service writes
// them in its TLE answers; numbers from 100000 to 339999 in Alpha-5. None for a record that has no
// TLE form: a number above 339999, or a value the columns of the element lines cannot hold.
std::optional<ElementSet> RenderTle(const OmmRecord& record);

// The name padded with blanks to 24 characters, or cut at 24, control characters made blanks.
std::string TleNameLine(std::string_view objectName);

} // namespace orvane

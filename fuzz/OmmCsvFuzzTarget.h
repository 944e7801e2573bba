#pragma once

#include <string>
#include <string_view>

namespace orvane::fuzz {

// Reads text as the service's CSV answer and writes every record it gives as TLE lines; the first
// broken promise found (a line of the wrong length, a wrong checksum, a number that does not come
// back), or empty when there is none.
std::string OmmCsvProblem(std::string_view bytes);

} // namespace orvane::fuzz

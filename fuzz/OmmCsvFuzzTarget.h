#pragma once

#include <string>
#include <string_view>

namespace orvane::fuzz {

// Reads text as the service's CSV answer, and as a CSV Active List into the index, and writes
// every record read as TLE lines; the first broken promise found (the index and the reader
// disagree on the rows, a line of the wrong length, a wrong checksum, a number that does not come
// back), or empty when there is none.
std::string OmmCsvProblem(std::string_view bytes);

} // namespace orvane::fuzz

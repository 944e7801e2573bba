#pragma once

#include <cstddef>

namespace orvane {

// The largest body the HTTP client takes from a server, decoded: far more than any answer of the
// services (the Active List is a few megabytes), and little enough to hold in memory. A body that
// unpacks to more is refused while it arrives, so no file a download wrote is larger.
inline constexpr std::size_t LargestBodyBytes = 64 * 1024 * 1024;

} // namespace orvane

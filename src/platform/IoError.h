#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

// Raised when a file cannot be opened, read or written. The message names the path.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvane

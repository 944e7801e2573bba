#pragma once

#include <string>
#include <vector>

namespace orvane::test {

// The lines of the README's indented block that follows the line holding marker (the comment that
// says a test runs it), without their indentation; none when no line holds marker.
std::vector<std::string> ReadmeBlock(const std::string& marker);

} // namespace orvane::test

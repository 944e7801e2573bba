#pragma once

#include <filesystem>
#include <string>

namespace orvane::test {

// A path from UTF-8 text. std::filesystem reads a plain std::string in the ANSI code page on
// Windows, which would mangle every non-ASCII name.
std::filesystem::path Utf8Path(const std::string& utf8);

// The platform tests' child program: "exit N", "sleep MS", "record FILE ARG...".
inline const std::string TestChildPath = ORVANE_TEST_CHILD;

// Copies the child program to a new path (its folder must exist).
void CopyTestChild(const std::string& destination);

} // namespace orvane::test

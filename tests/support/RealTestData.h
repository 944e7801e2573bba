#pragma once

#include <string>

namespace orvane::test {

// A file of the real element-set data the tests share, by its name in that folder.
std::string RealTestDataPath(const std::string& name);

// Its bytes; empty when it cannot be read.
std::string ReadRealTestData(const std::string& name);

} // namespace orvane::test

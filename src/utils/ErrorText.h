#pragma once

#include <string>

namespace orvane {

// The text of the exception being handled; call it inside a catch block.
std::string CurrentErrorText();

} // namespace orvane

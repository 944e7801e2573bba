#pragma once

#include <string>
#include <string_view>

namespace orvane::fuzz {

// Judges text as an answer of the element-set service and holds the judgement to what the files
// it lets through are read as later: a TLE list read back by the text-file rules is whole sets of
// sound element lines that the catalogue index takes, and no list keeps being one when its last
// byte is cut off mid-line. The first broken promise found, or empty when there is none.
std::string ElementAnswerProblem(std::string_view bytes);

} // namespace orvane::fuzz

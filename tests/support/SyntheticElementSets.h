#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::test {

// The epoch of the synthetic sets unless a caller gives its own.
inline constexpr std::string_view SyntheticEpoch = "24181.50000000";

// Element lines of the service's shape with key at characters 3 to 7 and, in line 1, epoch as
// characters 19 to 32, taken as it is: a key of 5 and an epoch of 14 characters give the 69
// characters of a real line, ending with its check digit, others a line as malformed as they are.
std::string SyntheticLine1(const std::string& key, std::string_view epoch = SyntheticEpoch);
std::string SyntheticLine2(const std::string& key);

// One element set as the service sends it: the name padded with blanks to 24 characters, then
// lines 1 and 2; every line ended by CR LF.
std::string SyntheticElementSet(const std::string& key, const std::string& name,
                                std::string_view epoch = SyntheticEpoch);

// An Active List of exactly `bytes` bytes (at least one element set's 168): element sets with
// catalogue numbers 00001, 00002, ... (starting again after 99999), the last name line padded
// with further blanks to make up the size.
std::string SyntheticActiveList(std::size_t bytes);

// The number of element sets in SyntheticActiveList(bytes).
std::size_t SyntheticActiveListSets(std::size_t bytes);

} // namespace orvane::test

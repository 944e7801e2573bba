#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The text with every control character shown escaped, so that a file name, a name from an answer
// or an error's text cannot break a log line in two, forge one of its own or send a terminal
// escape sequence: line feed, carriage return and tab as \n, \r and \t, the other C0 characters
// and DEL as \xNN; the C1 characters (U+0080 to U+009F) and the line and paragraph separators
// (U+2028, U+2029), which a text view breaks a line at, as \uNNNN. A byte of 0x80 to 0x9F that
// is not part of a UTF-8 character, a C1 character in an 8-bit reading, is shown as \xNN. All
// else, backslashes included, is kept as it is.
std::string EscapeControlCharacters(std::string_view text);

} // namespace orvane

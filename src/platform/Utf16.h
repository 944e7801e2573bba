#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 <-> UTF-16: the registry's text encoding, and one a text file may announce with its
// byte-order mark. Portable code. Malformed input never fails: each bad UTF-8 sequence and each
// unpaired surrogate becomes U+FFFD.
namespace orvane::platform {

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16LE bytes of the text, without terminator.
std::vector<std::uint8_t> Utf8ToUtf16Le(std::string_view utf8);

// UTF-8 of UTF-16 bytes in the given order; NULs are kept and an odd last byte is dropped.
std::string Utf16ToUtf8(const std::uint8_t* data, std::size_t size,
                        ByteOrder order = ByteOrder::LittleEndian);

} // namespace orvane::platform

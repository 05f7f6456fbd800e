#pragma once
// Windows-1250 <-> Unicode: the code page of program files and settings for a
// Polish user. The five bytes the code page leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) map to the C1 control of the same value, so every byte
// survives a round trip, as with Windows-1252.

#include <cstdint>

namespace mirvane {

// The Unicode character of one Windows-1250 byte.
char16_t Cp1250ToUnicode(uint8_t byte);

// The Windows-1250 byte of a character; -1 when the code page has none.
int UnicodeToCp1250(char16_t ch);

}  // namespace mirvane

#pragma once
// Windows-1252 <-> Unicode: soft texts on the device, the line comments'
// character list and the ladder's element letters are Windows-1252 whatever
// the language; program files and settings follow the active code page
// (model/CodePage.h), which is this one but for Polish.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control of the same value, so every byte survives a round trip.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace mirvane {

// The Unicode character of one Windows-1252 byte.
char16_t Cp1252ToUnicode(uint8_t byte);

// The Windows-1252 byte of a character; -1 when the code page has none.
int UnicodeToCp1252(char16_t ch);

// Whole texts go through FromAnsi/ToAnsi (model/CodePage.h) with this code page.

}  // namespace mirvane

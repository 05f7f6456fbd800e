#pragma once
// Small shared helpers: the key filter of numeric boxes, fixed-point texts,
// the sign check, the ladder element search and the system name.

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace mirvane {

class Prompts;

// The typed character when it is a digit or Backspace, else 0 (which cancels the key).
int16_t DigitsOnlyKeyAscii(int16_t keyAscii);

// The first `position` characters of `text`, then `insert`, then the rest.
// A position outside 0..length throws std::out_of_range (the caller's fault).
QString InsertText(const QString& text, const QString& insert, int position);

// Turns `number` into a five-digit fixed-point text with `decimals` digits after
// the point, stores it back into `number` and returns it ("1.5", 2 -> "001.50").
// Throws std::out_of_range when the text is too short for the point (an empty text).
QString FixedPointText(int decimals, QString& number);

// True when the text holds no "-" or exactly one, as its first character.
bool IsSignedNumberText(const QString& text);

// The cell index of the first code cell holding the normally-open or -closed code
// of `kind` ("I".."Z", "RTC") whose next cell holds `numberCode` (209: any number),
// searching forward from `startCell` to cell 2998 when `direction` is -1, else
// backward to cell 0. -1 when nothing matches or the kind is unknown. A start
// outside the grid is reported through `prompts` and gives -1.
int FindElementCell(const std::array<int16_t, 3000>& grid, const QString& kind, int numberCode, int direction,
                    int startCell, Prompts& prompts);

// System names of the old Windows families; callers only test for the 9x ones.
enum class OsPlatform { Windows9x, WindowsNT, Other };
QString OsNameFor(OsPlatform platform, int major, int minor, int build);
// This system's name: never one of the 9x family here.
QString GetOsName();

}  // namespace mirvane

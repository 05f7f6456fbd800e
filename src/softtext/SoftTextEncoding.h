#pragma once
// Soft text messages: the stored bytes of a message (3 rows of 12 cells), the
// embedded live-value items in it and the editor's cell form.

#include "model/ProgramData.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kSoftTextRows = 3;
constexpr int kSoftTextColumns = 12;
constexpr uint8_t kSoftTextMarker = 96;  // the grave accent starts an item
constexpr uint8_t kSoftTextBlank = 32;

enum SoftTextItemType : uint8_t {
  ItemTimer = 1,
  ItemCounter = 2,
  ItemAnalog = 4,
  ItemDateTime = 7,
  ItemHourMeter = 8,
};

// Byte k+3 of a date/time item.
constexpr uint8_t kDateTimeDate = 0;
constexpr uint8_t kDateTimeTime = 1;

// Cells the item's live value takes on the display from its marker: counter 7,
// timer 5, hour meter 7, analog 8, date 8, time 5, anything else 0.
int SoftTextDisplayWidth(uint8_t type, uint8_t dateTimeSelector = kDateTimeDate);

// Bytes the stored form of an item takes: counter, timer, hour meter and time
// 5, analog 4, date 8, anything else 0.
int SoftTextStoredSpan(uint8_t type, uint8_t dateTimeSelector = kDateTimeDate);

// A stored cell reads as blank when it holds 32 or 0 (new and purged messages).
constexpr bool IsSoftTextBlank(uint8_t b) { return b == kSoftTextBlank || b == 0; }

// The 36 cells of the editor window, each a text of zero or one character.
using SoftTextCells = std::array<QString, kSoftTextBytes>;

// The item code string with which the embedded-data dialog hands a new item to
// the editor: one character per cell from the marker. `number` is 1-based (the
// channel 1..8 for analog); `parameter` is the item's parameter digit, or for
// a date/time item its selector (0 date, 1 time).
QString EmbeddedItemCode(uint8_t type, int number, int parameter);

// Converts the editor's cells into message `message` of the soft text table.
// Empty cells become " " in `cells`, as the editor shows them. Sets
// ProgramModified when `messageChanged`. An item that would run past the last
// cell (which the editor never produces) ends the conversion there: the cells
// before the item are stored, the item's cells and all after it keep their old
// bytes, ProgramModified is left alone, and the result is false.
bool StoreSoftTextMessage(SoftTextCells& cells, ProgramData& p, int message, bool messageChanged);

}  // namespace mirvane

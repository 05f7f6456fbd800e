#pragma once
// The stored bytes of a soft text message: 3 rows of 12 cells of
// Windows-1252 text, in which a marker byte starts an embedded live-value
// item whose type and parameters follow it.

#include "model/ProgramData.h"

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

// Blanks every item of block `number` (1-based) of item type `kind` in all 16 messages.
void RemoveEmbeddedRefs(ProgramData& p, uint8_t kind, uint8_t number);

}  // namespace mirvane

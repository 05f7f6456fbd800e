/*
 * Measures an embedded item in two ways that must not be mixed: an analog item covers 8 cells on
 * the display but takes 4 bytes in the message. It also blanks the items that refer to a given
 * block.
 */
#include "model/SoftTextLayout.h"

namespace mirvane {

int SoftTextDisplayWidth(uint8_t type, uint8_t dateTimeSelector) {
  switch (type) {
    case ItemCounter: return 7;
    case ItemTimer: return 5;
    case ItemHourMeter: return 7;
    case ItemAnalog: return 8;
    case ItemDateTime: return dateTimeSelector == kDateTimeDate ? 8 : 5;
    default: return 0;
  }
}

int SoftTextStoredSpan(uint8_t type, uint8_t dateTimeSelector) {
  switch (type) {
    case ItemCounter:
    case ItemTimer:
    case ItemHourMeter: return 5;
    case ItemAnalog: return 4;
    case ItemDateTime: return dateTimeSelector == kDateTimeDate ? 8 : 5;
    default: return 0;
  }
}

void RemoveEmbeddedRefs(ProgramData& p, uint8_t kind, uint8_t number) {
  for (auto& message : p.SoftTextTable) {
    // Stops at 32 because four bytes are blanked from the marker on, and 32 + 3 = 35 is the last
    // of the 36 cells.
    for (int pos = 0; pos <= 32; ++pos) {
      if (message[pos] == kSoftTextMarker && message[pos + 1] == kind && message[pos + 2] == number) {
        for (int i = pos; i < pos + 4; ++i) message[i] = kSoftTextBlank;
      }
    }
  }
}

}  // namespace mirvane

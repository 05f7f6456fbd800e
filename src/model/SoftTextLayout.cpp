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

}  // namespace mirvane

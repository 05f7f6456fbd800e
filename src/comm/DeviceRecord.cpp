/*
 * Exchanges bytes 0-1, and also 6-7 in the 11-byte record, when endianBig is set; a second call
 * restores the record.
 */
#include "comm/DeviceRecord.h"

#include <utility>

namespace mirvane {

void SwapImageHeaderBytes(ConfigRecord8& record8, ConfigRecord11& record11, bool endianBig, int deviceModel) {
  if (!endianBig || deviceModel < 0 || deviceModel > 15) return;
  if (deviceModel >= 8) {
    std::swap(record11[0], record11[1]);
    std::swap(record11[6], record11[7]);
  } else {
    std::swap(record8[0], record8[1]);
  }
}

}  // namespace mirvane

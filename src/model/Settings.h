#pragma once
// The Config.ini variables, global for the whole run.

#include <QString>

#include <cstdint>

namespace mirvane {

struct Settings {
  uint8_t LanguageDlg = 0;
  int LanguageOffset = 0;      // 0 English, 900 Portuguese, 1800 Polish, 2700 Spanish
  bool EndianBig = true;
  uint8_t ModbusId = 254;
  int16_t CommPort = 1;        // 1..20 COM, 1000 TCP, 0x8000 + n USB bridge, 0 none
  int32_t EthernetPort = 0;
  QString IpAddress;
  int16_t DriverInstalled = 0;
  uint8_t BaudIndex = 0;       // 0 9600, 1 4800, 2 2400, 3 1200
  QString BaudText;
  uint8_t ParityIndex = 0;     // 0 none, 1 even, 2 odd
  QString ParityText;
  uint8_t StopBitIndex = 0;    // 0 one, 1 two
  QString StopBitText;

  bool operator==(const Settings&) const = default;
};

}  // namespace mirvane

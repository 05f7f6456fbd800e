/*
 * Writes a Settings value as one line of text, so a failed gtest comparison shows its fields
 * rather than raw bytes.
 */
#pragma once
// Readable gtest output for whole settings.

#include "model/Settings.h"

#include <ostream>

namespace mirvane {

// Stays in the namespace of Settings, since gtest finds PrintTo by argument-dependent lookup.
inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{LanguageDlg " << int(s.LanguageDlg) << ", Language " << s.LanguageOffset << ", Endian " << s.EndianBig
      << ", ModbusID " << int(s.ModbusId) << ", Port " << s.CommPort << ", Ethernet Port " << s.EthernetPort
      << ", IP '" << s.IpAddress.toStdString() << "', Value " << s.DriverInstalled << ", Baud " << int(s.BaudIndex)
      << " '" << s.BaudText.toStdString() << "', Parity " << int(s.ParityIndex) << " '" << s.ParityText.toStdString()
      << "', Stop " << int(s.StopBitIndex) << " '" << s.StopBitText.toStdString() << "'}";
}

}  // namespace mirvane

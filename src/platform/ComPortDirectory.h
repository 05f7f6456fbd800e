#pragma once
// COM numbers of the settings file <-> serial device paths.
// MIRVANE_COM<n>=<path> overrides a number (tests point one at a pseudo-terminal);
// otherwise COM 1..32 are /dev/ttyS0..31, USB serial devices get fixed numbers:
// /dev/ttyUSB<k> is COM 33+k and /dev/ttyACM<k> is COM 65+k (k < 32).

#include <QString>

#include <utility>
#include <vector>

namespace mirvane {

class ComPortDirectory {
 public:
  static constexpr int kMaxComNumber = 255;
  // Device path of COM `n`; empty for a number outside 1..255.
  static QString PathForNumber(int n);
  // COM number of a device path; -1 when it has none.
  static int NumberForPath(const QString& path);
  // The COM numbers whose device exists now, ascending, with their paths.
  static std::vector<std::pair<int, QString>> AvailablePorts();
};

}  // namespace mirvane

#pragma once
// Which parts of the device picture a model shows: bodies, keys or start key,
// voltage bars, expansions and the bus lines between the modules. Pure
// functions of the model and the selected expansion modules.

#include <QString>

#include <array>

namespace mirvane {

bool SimDisplayModel(int model);  // display and eight keys
bool SimLedModel(int model);      // start key and Power, Run, Error LEDs
bool SimAnalogModel(int model);   // inputs 7 and 8 take a voltage

struct SimulatorLayout {
  QString baseBody;  // picture key of the base unit
  QString extBody;   // picture key of the expansion modules
  bool displayKeys = false;
  bool startKey = false;
  QString supplyPicture;  // "AC_ON" or "DC_ON" (the input supply switch)
  std::array<bool, 4> moduleShown{};   // base, Ext A, B, C
  std::array<bool, 4> voltageBars{};   // bars and labels of inputs 7 and 8, per module
  // The bus: the drops into the base and each expansion, and the segments
  // 0 base to A, 1 across A, 2 A to B, 3 across B, 4 B to C, 5 across C.
  bool baseDrops = false;
  std::array<bool, 3> extDrops{};
  std::array<bool, 6> busSegments{};
};

SimulatorLayout LayoutForModel(int model, const std::array<int, 3>& extSelected);

}  // namespace mirvane

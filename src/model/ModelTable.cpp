/*
 * Answers what a device model offers by looking its number up in one fixed table. ModelRowOf does
 * the range check for the other functions, so a number outside the table ends as false or nullopt,
 * not as a read past the end.
 */
#include "model/ModelTable.h"

namespace mirvane {

// The position is the model number, so the rows must keep their order. Names repeat (rows 0 and 8
// are alike), so a name does not lead back to one number.
const std::array<ModelRow, 16> ModelTable = {{
    {"110-240 V AC - TervaleM1", false, true},
    {"12-24 V DC - TervaleM2", true, true},
    {"110-240 V AC - TervaleM3", false, false},
    {"12-24 V DC - TervaleM4", true, false},
    {"24 V AC/DC - VexaA1", false, true},
    {"24 V AC/DC - VexaA2", false, false},
    {"24 V AC/DC Analog - VexaA3", true, true},
    {"24 V AC/DC Analog - VexaA4", true, false},
    {"110-240 V AC - TervaleM1", false, true},
    {"12-24 V DC - TervaleM2", true, true},
    {"24 V AC/DC - VexaA5", false, true},
    {"24 V AC/DC Analog - VexaA6", true, true},
    {"110-240 V AC - TervaleM3", false, false},
    {"12-24 V DC - TervaleM4", true, false},
    {"24 V AC/DC - VexaA7", false, false},
    {"24 V AC/DC Analog - VexaA8", true, false},
}};

const ModelRow* ModelRowOf(int model) {
  if (model < 0 || model >= static_cast<int>(ModelTable.size())) return nullptr;
  return &ModelTable[static_cast<size_t>(model)];
}

bool ModelHasAnalogInputs(int model) {
  const ModelRow* row = ModelRowOf(model);
  return row && row->analog;
}

// Not the plain opposite of having a display: model 16 has no row and gives false too.
bool ModelHasNoDisplay(int model) {
  const ModelRow* row = ModelRowOf(model);
  return row && !row->display;
}

std::optional<ModelSelectionView> ModelSelectionFor(int model) {
  const ModelRow* found = ModelRowOf(model);
  if (!found) return std::nullopt;
  const ModelRow& row = *found;
  ModelSelectionView v;
  v.analogFunctionsButton = row.analog;
  v.textDisplayButton = row.display;
  v.zKeysButton = row.display;
  v.setToolboxHelp30 = !row.analog;
  v.name = QString::fromLatin1(row.name);
  v.analogMenu = row.analog;
  return v;
}

}  // namespace mirvane

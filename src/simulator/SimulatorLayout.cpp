/*
 * Works out from a model number and the expansion selection what the device picture has to show.
 * The model predicates decide the keys, the supply picture and the voltage bars, while a table of
 * model groups names the bodies. Nothing is kept between calls, so equal arguments give equal
 * layouts.
 */
#include "simulator/SimulatorLayout.h"

namespace mirvane {

namespace {
bool In(int model, std::initializer_list<int> set) {
  for (int m : set)
    if (m == model) return true;
  return false;
}
}  // namespace

bool SimDisplayModel(int model) { return In(model, {0, 1, 4, 6, 8, 9, 10, 11}); }
bool SimLedModel(int model) { return In(model, {2, 3, 5, 7, 12, 13, 14, 15}); }
bool SimAnalogModel(int model) { return In(model, {1, 3, 6, 7, 9, 11, 13, 15}); }

SimulatorLayout LayoutForModel(int model, const std::array<int, 3>& ext) {
  SimulatorLayout l;
  struct Bodies {
    std::initializer_list<int> models;
    const char* base;
    const char* ext;
  };
  static const Bodies kBodies[] = {
      {{0, 8}, "Tolmere_ACModelBase1", "Tolmere_ACModelExt1"},
      {{2, 12}, "LED_ACModelBase", "Tolmere_ACModelExt1"},
      {{4, 10}, "LCD_ACDCModelBase", "Orlix_ACDC_Ext1"},
      {{5, 14}, "LED_ACDC_ModelBase", "Orlix_ACDC_Ext1"},
      {{6, 11}, "24VACDC_Analog_DCBase1", "24VACDC_Analog_DCExt1"},
      {{7, 15}, "24VACDC_Analog_LED_DCBase", "24VACDC_Analog_DCExt1"},
      {{1, 9}, "Tolmere_DCModelBase1", "Tolmere_DCModelExt1"},
      {{3, 13}, "LED_DCModelBase", "Tolmere_DCModelExt1"},
  };
  // A model found in no row leaves both body names empty.
  for (const Bodies& b : kBodies) {
    if (In(model, b.models)) {
      l.baseBody = QString::fromLatin1(b.base);
      l.extBody = QString::fromLatin1(b.ext);
    }
  }
  l.displayKeys = SimDisplayModel(model);
  l.startKey = SimLedModel(model);
  l.supplyPicture = SimAnalogModel(model) ? QStringLiteral("DC_ON") : QStringLiteral("AC_ON");
  // Only the exact value 1 selects a module; other values count as not selected.
  const bool a = ext[0] == 1, b = ext[1] == 1, c = ext[2] == 1;
  l.moduleShown = {true, a, b, c};
  for (int m = 0; m < 4; ++m) l.voltageBars[static_cast<size_t>(m)] = SimAnalogModel(model) && l.moduleShown[static_cast<size_t>(m)];
  // The bus reaches the last selected module and runs across any unselected one before it.
  l.extDrops = {a, b, c};
  // A segment is drawn when a module at or beyond its far end is selected. Ext B alone gives {1,
  // 1, 1, 1, 0, 0}: the line crosses the place of A, though A gets no drop.
  l.busSegments = {a || b || c, a || b || c, b || c, b || c, c, c};
  l.baseDrops = a || b || c;
  return l;
}

}  // namespace mirvane

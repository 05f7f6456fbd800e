#include "model/ProgramOps.h"

namespace mirvane {

void ClearProgramData(ProgramData& p) {
  p.LadderGrid.fill(kCellEmpty);
  for (auto& row : p.TimerTable) row.fill(0);
  for (auto& row : p.CounterTable) {
    row.fill(0);
    row[10] = 1;  // pulses 00001
    row[15] = 1;  // units 00001
  }
  for (auto& row : p.TimeSwitchTable) row.fill(0);
  for (auto& row : p.AnalogTable) {
    row.fill(0);
    row[3] = 128;  // V1 against VREF
  }
  for (auto& row : p.CompareTable) {
    row.fill(0);
    row[0] = 128;  // operator 8: none chosen yet
  }
  for (auto& row : p.HourMeterTable) {
    row.fill(9);
    row[0] = 0;
  }
  for (auto& row : p.ScalingTable) {
    row.fill(0);
    row[3] = 1;  // Max 01000
  }
  for (auto& row : p.SoftTextTable) row.fill(0);
  p.SoftTextUsed.fill(0);
  for (auto& kind : p.ElementComments) kind.fill(QString());
  p.LineComments.fill(QString());
  p.TitleBlock.fill(QString());
}

}  // namespace mirvane

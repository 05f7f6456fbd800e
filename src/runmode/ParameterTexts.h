#pragma once
// The texts of the Parameters window: its six grids with their headers, the
// rows of the used blocks with their parameters (the static fill), and the
// live columns a run refreshes (inputs, current values, times, outputs).

#include "model/CoilTables.h"
#include "model/ProgramData.h"
#include "runmode/RunState.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mirvane {

enum ParametersTab : int {
  kTabTimers = 0,
  kTabCounters = 1,
  kTabAnalogs = 2,
  kTabTimeSwitches = 3,
  kTabCompares = 4,
  kTabHourMeters = 5,
};
constexpr int kParameterTabs = 6;

// Tab caption id, header ids (0 for a fixed text) and fixed header texts of a grid.
struct ParameterGridSpec {
  int captionId;
  QString objectName;                 // gd1 ... MSFlexGrid1
  std::vector<int> headerIds;         // columns 1.. ; 0: the fixed text below
  std::vector<QString> fixedHeaders;  // same length, used where the id is 0
  std::vector<int> initialWidths;     // characters, column 0 first
  int firstWidened = 0, lastWidened = -1;  // columns whose header text sets the width
};
const ParameterGridSpec& GridSpec(int tab);
int GridColumns(int tab);
// Header texts of a grid, column 0 (blank) first.
QStringList GridHeaders(int tab, int languageOffset);

// One grid row: the zero-based block it shows and its cells.
struct ParameterRow {
  int block = 0;
  QStringList cells;
};

// The rows of the used blocks of a grid, in table order (time switches: only
// those with an ON or OFF day), with label, parameter, Locked, Retentive and
// comment columns filled and the live columns empty.
std::vector<ParameterRow> StaticRows(int tab, const ProgramData& program);
// The blocks that grid shows, as StaticRows would list them.
std::vector<int> ShownBlocks(int tab, const ProgramData& program);

// Live cells of one row: (column, text). Parameter columns that an open dialog
// may change are included; input columns of inputs without a coil are not.
std::vector<std::pair<int, QString>> LiveCells(int tab, int block, const ProgramData& program, const RunState& run,
                                               const CoilTables& coils);

// The texts, for the tests and the live fields.
QString TimerPresetText(const ProgramData& program, int timer, int preset);  // preset 1 or 2
QString TimerCurrentText(double seconds, int timeBase);
QString CounterSetPointText(const ProgramData& program, int counter);
QString CounterValueText(int decimals, double value);
QString OperatorText(int op);
QString TimeSwitchDayText(uint8_t day, int model);
QString HourMeterPresetText(const ProgramData& program, int meter);
std::optional<QString> HourMeterTimeText(double seconds, int unit);
QString AnalogChannelValueText(const ProgramData& program, int channel, int raw);
QString AnalogReferenceText(const ProgramData& program, int analog);

}  // namespace mirvane

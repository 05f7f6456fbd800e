// Choices of the embedded-data dialog.

#include "softtext/EmbeddedData.h"

#include "model/ModelTable.h"
#include "model/ProgramOps.h"
#include "softtext/SoftTextEditor.h"
#include "softtext/SoftTextEncoding.h"

namespace mirvane {
namespace {

// Works out what the embedded-data dialog offers and what its OK yields. The flow runs from the
// lists of blocks and channels, through the data options of the picked kind and the parameter a
// clicked option stands for, to an item code or a refusal. Apart from the used flags refreshed in
// the program, no state is kept here, so the caller carries kind, number, timer mode and parameter
// from call to call.
constexpr int kStrSp = 4047, kStrPv = 4116, kStrTimerSp = 4117, kStrTimerPv = 4118, kStrSpOff = 4119;
constexpr int kStrSpOn = 4134, kStrMt = 4319, kStrOt = 4320;

// Column 0 of a row holds the flags and block numbers start at 1, so a used row 0 is listed as
// "1".
template <class Table>
QStringList UsedNumbers(const Table& table) {
  QStringList list;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i][0] & kFlagUsed) list << QString::number(i + 1);
  }
  return list;
}

}  // namespace

EmbeddedDataLists SetSoftMessageParams(ProgramData& p) {
  // Must come first: the three lists below read the flags that this call brings up to date in `p`.
  UpdateBlockUsedFlags(p);
  EmbeddedDataLists l;
  l.counters = UsedNumbers(p.CounterTable);
  l.timers = UsedNumbers(p.TimerTable);
  l.hourMeters = UsedNumbers(p.HourMeterTable);
  l.analogEnabled = ModelHasAnalogInputs(p.DeviceModelIndex);
  if (l.analogEnabled) {
    // The digit after the V is the channel number; EmbeddedDataOk reads it back from that
    // position, so these texts must keep it there.
    l.analog << QStringLiteral("V1 BASE") << QStringLiteral("V2 BASE");
    if (p.ExtModuleSelected[0] == 1) l.analog << QStringLiteral("V3 EXT A") << QStringLiteral("V4 EXT A");
    if (p.ExtModuleSelected[1] == 1) l.analog << QStringLiteral("V5 EXT B") << QStringLiteral("V6 EXT B");
    if (p.ExtModuleSelected[2] == 1) l.analog << QStringLiteral("V7 EXT C") << QStringLiteral("V8 EXT C");
  }
  return l;
}

DataOptions DataOptionsFor(EmbeddedKind kind, int timerMode) {
  DataOptions o;
  switch (kind) {
    case EmbeddedKind::Counter:
      o.frameVisible = true;
      o.visible = {true, true, false};
      o.captionIds = {kStrSp, kStrPv, 0};
      break;
    case EmbeddedKind::HourMeter:
      o.frameVisible = true;
      o.visible = {true, true, true};
      o.captionIds = {kStrSp, kStrMt, kStrOt};
      break;
    case EmbeddedKind::Timer:
      // Without a picked timer the captions cannot be chosen, so the frame stays hidden.
      if (timerMode < 0) break;
      o.frameVisible = true;
      if (IsTwoPresetMode(timerMode)) {
        o.visible = {true, true, true};
        o.captionIds = {kStrSpOn, kStrTimerPv, kStrSpOff};
      } else {
        o.visible = {true, true, false};
        o.captionIds = {kStrTimerSp, kStrTimerPv, 0};
      }
      break;
    default: break;
  }
  return o;
}

// In a two-preset timer mode the outer options are swapped: option 0, captioned kStrSpOn, gives
// parameter 2 and option 2, captioned kStrSpOff, gives 0. TimerFieldText and TimerLabel rely on
// the same order.
int ParameterOfOption(EmbeddedKind kind, int option, int timerMode, int parameter) {
  switch (option) {
    case 0:
      if (kind == EmbeddedKind::Counter || kind == EmbeddedKind::HourMeter) return 0;
      if (kind == EmbeddedKind::Timer && timerMode >= 0) return IsTwoPresetMode(timerMode) ? 2 : 0;
      return parameter;
    case 1: return 1;
    case 2:
      if (kind == EmbeddedKind::Timer && timerMode >= 0) return IsTwoPresetMode(timerMode) ? 0 : 2;
      if (kind == EmbeddedKind::HourMeter) return 2;
      return parameter;
    default: return parameter;
  }
}

EmbeddedOkResult EmbeddedDataOk(EmbeddedKind kind, const QString& number, int parameter) {
  EmbeddedOkResult r;
  const auto refuse = [&](int id, bool icon = true) {
    r.close = false;
    r.messageId = id;
    r.messageHasIcon = icon;
    return r;
  };
  const int n = number.toInt();
  switch (kind) {
    case EmbeddedKind::Counter:
      if (number.isEmpty()) return refuse(kStrSelectCounter);
      // kNoParameter (255) is above the limit too, so OK without a chosen option ends here.
      if (parameter > 1) return refuse(kStrSelectParameter, false);
      r.code = EmbeddedItemCode(ItemCounter, n, parameter);
      return r;
    case EmbeddedKind::Timer:
      if (number.isEmpty()) return refuse(kStrSelectTimer);
      if (parameter > 2) return refuse(kStrSelectParameter, false);
      r.code = EmbeddedItemCode(ItemTimer, n, parameter);
      return r;
    case EmbeddedKind::HourMeter:
      if (number.isEmpty()) return refuse(kStrSelectHourMeter);
      if (parameter > 2) return refuse(kStrSelectParameter, false);
      r.code = EmbeddedItemCode(ItemHourMeter, n, parameter);
      return r;
    case EmbeddedKind::Analog:
      // "V3 EXT A" gives channel 3; the size test keeps the index inside the text.
      if (number.size() < 2) return refuse(kStrSelectAnalog);
      r.code = EmbeddedItemCode(ItemAnalog, number[1].digitValue(), 0);
      return r;
    case EmbeddedKind::Date: r.code = EmbeddedItemCode(ItemDateTime, 0, kDateTimeDate); return r;
    case EmbeddedKind::Time: r.code = EmbeddedItemCode(ItemDateTime, 0, kDateTimeTime); return r;
    // Closes with an empty code, which InsertEmbeddedItem answers with Nothing.
    case EmbeddedKind::None: return r;
  }
  return r;
}

}  // namespace mirvane

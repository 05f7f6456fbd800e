/*
 * Turns packed table bytes and run values into the cell texts of six grids, chosen by tab number.
 * ShownBlocks picks the blocks, StaticRows builds a full row for each of them, and LiveCells
 * returns just the column and text pairs to overwrite during a run. The two row builders share the
 * preset, set point and operator helpers, so a static cell and its later refresh agree. Nothing is
 * kept between calls. Block, channel and counter numbers index the tables without a range check
 * here, so callers have to pass valid ones.
 */
#include "runmode/ParameterTexts.h"

#include "model/AnalogScaling.h"
#include "model/BlockTables.h"
#include "model/Language.h"
#include "model/TextHelpers.h"
#include "runmode/SignalImage.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace mirvane {

namespace {

// The order must follow ParametersTab, since the tab number is the index. Each width list is one
// longer than its header list because it starts with the label column. Only the last grid has zero
// ids, and they come first, so four fixed texts are enough.
const ParameterGridSpec kSpecs[kParameterTabs] = {
    {4066, QStringLiteral("gd1"), {4135, 4136, 4137, 4138, 4139, 4140, 4141, 4142, 4143}, {}, {12, 7, 6, 7, 13, 14, 12, 11, 9, 68}, 4, 8},
    {4067, QStringLiteral("gd2"), {4145, 4146, 4147, 4148, 4149, 4150, 4151, 4285, 4152}, {}, {12, 8, 8, 9, 12, 13, 12, 8, 10, 84}, 4, 8},
    {4070, QStringLiteral("gd3"), {4153, 4154, 4155, 4156, 4157, 4158, 4159, 4160}, {}, {12, 11, 8, 11, 11, 12, 10, 11, 80}, 4, 7},
    {4071, QStringLiteral("gd4"), {4161, 4162, 4163, 4164, 4165, 4166, 4167}, {}, {21, 15, 13, 13, 11, 12, 11, 78}, 5, 6},
    {4068, QStringLiteral("MSFlexGrid1"), {4153, 4154, 4155, 4156, 4157, 4158, 4159, 4160}, {}, {12, 8, 8, 16, 11, 12, 10, 11, 80}, 4, 7},
    {4303, QStringLiteral("gd5"), {0, 0, 0, 0, 4316, 4317, 4012, 4166, 131},
     {QStringLiteral("E"), QStringLiteral("R"), QStringLiteral("A"), QStringLiteral("Preset")},
     {12, 8, 8, 9, 12, 19, 15, 12, 9, 84}, 5, 8},
};

const char* const kLabels[kParameterTabs] = {"T ", "C ", "A ", "RTC ", "P ", "H "};

bool Used(uint8_t flags) { return (flags & kFlagUsed) != 0; }
QString YesNo(uint8_t flags) { return (flags & kFlagLocked) ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString Label(int tab, int block) { return QLatin1String(kLabels[tab]) + QString::number(block + 1); }
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
// Only an image value of exactly 1 reads as Yes.
QString Output(const RunState& run, int devId) {
  return run.Image[devId] == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
}
// "Y"/"N" for an input with a coil; nothing for one without.
std::optional<QString> InputState(const RunState& run, int16_t rung) {
  // An input without a coil yields no text at all, which lets LiveCells leave its column out
  // instead of showing N.
  if (rung == kNoRung || rung < 0 || rung >= kNetworkStates) return std::nullopt;
  return run.Or3State[static_cast<size_t>(rung)] == 1 ? QStringLiteral("Y") : QStringLiteral("N");
}
// Digits concatenated as the tables keep them, one byte per digit.
QString Digits(const uint8_t* d, int n) {
  QString s;
  // Leading zeros survive: bytes 0, 1, 2, 3, 4 give 01234. The bytes are numeric values 0 to 9,
  // not characters; a larger one would lengthen the text and shift the decimal point placed later.
  for (int i = 0; i < n; ++i) s += QString::number(d[i]);
  return s;
}
// A whole number with the mask "00000" (sign in front).
QString FiveDigitNumber(long long n) {
  // The sign is kept apart from the padding, so -42 becomes -00042 with five digits after the
  // sign.
  return (n < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(std::llabs(n), 5, 10, QLatin1Char('0'));
}
QString WithPoint(QString text, int decimals) {
  if (decimals <= 0) return text;
  // The position is counted from the right end: 00123 with 2 decimals becomes 001.23. The lower
  // bound of 0 puts the point in front when there are more decimals than characters.
  return InsertText(text, QStringLiteral("."), std::max(0, static_cast<int>(text.size()) - decimals));
}
// One byte holds both time bases, the low four bits for preset 1 and the high four for preset 2. A
// byte of 0x10 means base 0 for the first and base 1 for the second.
int TimerBase(uint8_t bases, int preset) { return preset == 1 ? bases & 0x0F : (bases >> 4) & 0x0F; }

}  // namespace

// A tab number out of range gets the nearest grid, so the reference returned is always to a real
// entry.
const ParameterGridSpec& GridSpec(int tab) { return kSpecs[std::clamp(tab, 0, kParameterTabs - 1)]; }
int GridColumns(int tab) { return static_cast<int>(GridSpec(tab).headerIds.size()) + 1; }

QStringList GridHeaders(int tab, int languageOffset) {
  const ParameterGridSpec& s = GridSpec(tab);
  // The blank label header shifts the rest by one: headerIds[0] belongs to column 1.
  QStringList h{QString()};
  for (size_t i = 0; i < s.headerIds.size(); ++i)
    h << (s.headerIds[i] ? ResText(s.headerIds[i], languageOffset) : s.fixedHeaders[i]);
  return h;
}

// ------------------------------------------------------------------ texts

QString TimerPresetText(const ProgramData& program, int timer, int preset) {
  const auto& row = program.TimerTable[static_cast<size_t>(timer)];
  const uint8_t* d = &row[preset == 1 ? kTimerColPreset1 : kTimerColPreset2];
  switch (TimerBase(row[kTimerColTimeBase], preset)) {
    case 0: {
      // The fourth digit is tenths: 0, 1, 2, 5 gives 12.5, padded to 012.5 by the five-character
      // format.
      const double v = d[0] * 100.0 + d[1] * 10.0 + d[2] + d[3] / 10.0;
      return QString::asprintf("%05.1f", v) + QStringLiteral(" s");
    }
    case 1: return Digits(d, 2) + QStringLiteral(":") + Digits(d + 2, 2) + QStringLiteral(" m:s");
    // Bases other than 0 and 1 read as hours and minutes, and TimerCurrentText falls back the same
    // way.
    default: return Digits(d, 2) + QStringLiteral(":") + Digits(d + 2, 2) + QStringLiteral(" h:m");
  }
}

QString TimerCurrentText(double seconds, int timeBase) {
  if (timeBase == 0) return QString::asprintf("%05.1f", seconds) + QStringLiteral(" s");
  // Whole seconds first, then split, as the device screen shows them.
  const long long w = std::llround(seconds);
  // 59.6 s rounds to 60 and reads 01:00; rounding after the split could show 00:60. Minutes are
  // not carried into hours, so 6000 s reads 100:00.
  if (timeBase == 1) return Two(static_cast<int>(w / 60)) + QStringLiteral(":") + Two(static_cast<int>(w % 60)) + QStringLiteral(" m:s");
  // Left-over seconds are dropped: 3725 s reads 01:02.
  return Two(static_cast<int>(w / 3600)) + QStringLiteral(":") + Two(static_cast<int>((w % 3600) / 60)) + QStringLiteral(" h:m");
}

QString CounterSetPointText(const ProgramData& program, int counter) {
  const auto& row = program.CounterTable[static_cast<size_t>(counter)];
  // The top three bits of the flag byte give the decimals. With 2 there, digits 0, 1, 2, 3, 4 read
  // 012.34.
  return WithPoint(Digits(&row[kCounterColSetPoint], 5), (row[kCounterColFlags] >> 5) & 7);
}

QString CounterValueText(int decimals, double value) {
  // Fifteen significant digits keep a whole count of up to fifteen digits out of exponent
  // notation, which would upset the placing of the point.
  QString text = QString::number(value, 'g', 15);
  return FixedPointText(decimals, text);
}

QString OperatorText(int op) {
  static const char* const kOps[] = {">", "<", ">=", "<=", "=", "<>"};
  return op >= 0 && op <= 5 ? QString::fromLatin1(kOps[op]) : QString();
}

QString TimeSwitchDayText(uint8_t day, int model) {
  if (day == 0) return QStringLiteral("--");
  // The day byte has two meanings. For these models it is a set of days with bit 0 for Monday, so
  // 5 reads "Mon, Wed"; for the others it is a single day number, so 5 is Friday, named in the
  // system's language.
  if (model >= 8 && model <= 15) {
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QStringList set;
    for (int i = 0; i < 7; ++i)
      if (day & (1 << i)) set << QString::fromLatin1(kDays[i]);
    return set.join(QStringLiteral(", "));
  }
  if (day > 7) return QString();
  return QLocale::system().dayName(day, QLocale::ShortFormat);
}

QString HourMeterPresetText(const ProgramData& program, int meter) {
  const auto& row = program.HourMeterTable[static_cast<size_t>(meter)];
  const QString digits = Digits(&row[kHourMeterColPreset], 5);
  // The point turns unit counts into hours: 36 s is 0.01 h and 6 min is 0.1 h, hence two decimals,
  // one, or none. Digits 01234 read 012.34, 0123.4 or 01234.
  switch ((row[kHourMeterColFlags] >> 2) & 3) {
    case 0: return InsertText(digits, QStringLiteral("."), 3);
    case 1: return InsertText(digits, QStringLiteral("."), 4);
    default: return digits;
  }
}

std::optional<QString> HourMeterTimeText(double seconds, int unit) {
  const long long w = std::llround(seconds);
  switch (unit) {
    // The whole-number division drops an unfinished count: 90 s is 2 counts and reads 000.02. The
    // limit of 99999 keeps the text at six characters, 999.99 at most.
    case 0: return QString::asprintf("%06.2f", static_cast<double>(std::min(w / 36, 99999LL)) / 100.0);
    case 1: return QString::asprintf("%06.1f", static_cast<double>(std::min(w / 360, 99999LL)) / 10.0);
    case 2: return QStringLiteral("%1").arg(w / 3600, 5, 10, QLatin1Char('0'));
    // Unit 3 has no text, so LiveCells leaves both time columns out for such a meter.
    default: return std::nullopt;
  }
}

QString AnalogChannelValueText(const ProgramData& program, int channel, int raw) {
  QString error;
  const auto s = TryScaleAnalogValue(program.ScalingTable, channel, static_cast<int16_t>(raw), &error);
  // A scaling failure leaves by exception and passes through LiveCells, so the caller gets none of
  // that row's cells, not even those already collected.
  if (!s) throw std::runtime_error(error.toStdString());
  const int dp = program.ScalingTable[static_cast<size_t>(channel)][kScalingColDecimals];
  const double scale = std::pow(10.0, dp);
  const double t = std::floor(static_cast<double>(*s) * scale) / scale;
  return WithPoint(FiveDigitNumber(std::llround(t)), dp);
}

QString AnalogReferenceText(const ProgramData& program, int analog) {
  const auto& row = program.AnalogTable[static_cast<size_t>(analog)];
  // The magnitude is split over two bytes: 1 and 244 give 256 + 244 = 500. Its sign is a separate
  // character byte, added in front once the point is in place.
  const int magnitude = row[kAnalogColRefHigh] * 256 + row[kAnalogColRefLow];
  const QString text = WithPoint(FiveDigitNumber(magnitude), (row[kAnalogColFlags] >> 5) & 7);
  return row[kAnalogColSign] == '-' ? QStringLiteral("-") + text : text;
}

// ------------------------------------------------------------ static rows

std::vector<int> ShownBlocks(int tab, const ProgramData& p) {
  std::vector<int> blocks;
  auto add = [&](const auto& table, auto extra) {
    // Relies on every table keeping its flag byte in column 0. Blocks come out in ascending order,
    // and an unused one leaves a gap in the numbers, so a row's position in the grid is not its
    // block number.
    for (size_t n = 0; n < table.size(); ++n)
      if (Used(table[n][0]) && extra(table[n])) blocks.push_back(static_cast<int>(n));
  };
  auto all = [](const auto&) { return true; };
  switch (tab) {
    case kTabTimers: add(p.TimerTable, all); break;
    case kTabCounters: add(p.CounterTable, all); break;
    case kTabAnalogs: add(p.AnalogTable, all); break;
    // A used time switch with neither day set gets no row.
    case kTabTimeSwitches: add(p.TimeSwitchTable, [](const auto& r) { return r[1] != 0 || r[2] != 0; }); break;
    case kTabCompares: add(p.CompareTable, all); break;
    case kTabHourMeters: add(p.HourMeterTable, all); break;
    default: break;
  }
  return blocks;
}

std::vector<ParameterRow> StaticRows(int tab, const ProgramData& p) {
  std::vector<ParameterRow> rows;
  const int columns = GridColumns(tab);
  for (int n : ShownBlocks(tab, p)) {
    ParameterRow r;
    r.block = n;
    // Every column is created blank first. The assignments by column number below depend on that,
    // and the columns left blank are the ones a run fills.
    for (int c = 0; c < columns; ++c) r.cells << QString();
    r.cells[0] = Label(tab, n);
    const size_t b = static_cast<size_t>(n);
    switch (tab) {
      case kTabTimers: {
        const auto& row = p.TimerTable[b];
        r.cells[3] = QString(TimerModeLetter(row[kTimerColMode]));
        r.cells[4] = TimerPresetText(p, n, 1);
        r.cells[5] = IsTwoPresetMode(row[kTimerColMode]) ? TimerPresetText(p, n, 2) : QStringLiteral("--");
        r.cells[8] = YesNo(row[0]);
        r.cells[9] = p.Comment(ElementKind::T, n);
        break;
      }
      case kTabCounters: {
        const auto& row = p.CounterTable[b];
        r.cells[4] = CounterSetPointText(p, n);
        r.cells[7] = YesNo(row[0]);
        r.cells[8] = (row[0] & 0x10) ? QStringLiteral("Yes") : QStringLiteral("No");
        r.cells[9] = p.Comment(ElementKind::C, n);
        break;
      }
      case kTabAnalogs: {
        const auto& row = p.AnalogTable[b];
        const uint8_t in = row[kAnalogColInputs];
        // Bits 1 to 3 hold the first channel, bits 4 to 6 the second, and bit 7 replaces the
        // second by the reference. 0x32 gives V2 and V4; 0xB2 gives V2 and Vref.
        r.cells[1] = QStringLiteral("V%1").arg(((in >> 1) & 7) + 1);
        r.cells[2] = OperatorText(row[kAnalogColOperator]);
        r.cells[3] = (in & 0x80) ? QStringLiteral("Vref") : QStringLiteral("V%1").arg(((in >> 4) & 7) + 1);
        r.cells[7] = YesNo(row[0]);
        r.cells[8] = p.Comment(ElementKind::A, n);
        break;
      }
      case kTabTimeSwitches: {
        const auto& row = p.TimeSwitchTable[b];
        r.cells[1] = TimeSwitchDayText(row[1], p.DeviceModelIndex);
        r.cells[2] = TimeSwitchDayText(row[2], p.DeviceModelIndex);
        r.cells[3] = Two(row[3]) + QStringLiteral(" : ") + Two(row[4]);
        r.cells[4] = Two(row[5]) + QStringLiteral(" : ") + Two(row[6]);
        r.cells[6] = YesNo(row[0]);
        r.cells[7] = p.Comment(ElementKind::TimeSwitch, n);
        break;
      }
      case kTabCompares: {
        const auto& row = p.CompareTable[b];
        const uint8_t flags = row[kCompareColFlags];
        const uint8_t ops = row[kCompareColOperands];
        // The high four bits are the operator and bit 3 selects the fixed reference. Operator
        // numbers above 5 are shown as 0, the > sign, where OperatorText alone would give a blank.
        const int op = flags >> 4;
        // The low four bits name the first counter and the high four the second, both zero-based:
        // 0x52 reads C3 and C6.
        r.cells[1] = QStringLiteral("C%1").arg((ops & 0x0F) + 1);
        r.cells[2] = OperatorText(op > 5 ? 0 : op);
        r.cells[3] = (flags & 0x08) ? QStringLiteral("Abs.Value") : QStringLiteral("C%1").arg((ops >> 4) + 1);
        r.cells[7] = (flags & kFlagLocked) ? QStringLiteral("YES") : QStringLiteral("NO");
        r.cells[8] = p.Comment(ElementKind::P, n);
        break;
      }
      case kTabHourMeters: {
        r.cells[4] = HourMeterPresetText(p, n);
        r.cells[8] = YesNo(p.HourMeterTable[b][0]);
        r.cells[9] = p.Comment(ElementKind::H, n);
        break;
      }
      default: break;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

// ------------------------------------------------------------- live cells

std::vector<std::pair<int, QString>> LiveCells(int tab, int n, const ProgramData& p, const RunState& run,
                                               const CoilTables& coils) {
  std::vector<std::pair<int, QString>> cells;
  const size_t b = static_cast<size_t>(n);
  auto input = [&](int column, int16_t rung) {
    // A skipped input leaves its column out of the result, so the caller sees no text for it
    // rather than an empty one.
    if (auto s = InputState(run, rung)) cells.push_back({column, *s});
  };
  switch (tab) {
    case kTabTimers: {
      const auto& row = p.TimerTable[b];
      input(1, coils.TT[b]);
      input(2, coils.RT[b]);
      cells.push_back({4, TimerPresetText(p, n, 1)});
      cells.push_back({5, IsTwoPresetMode(row[kTimerColMode]) ? TimerPresetText(p, n, 2) : QStringLiteral("--")});
      const int phase = run.Timers.TimerPhaseShown[b];
      // The two presets can have different time bases. Phases 0 and 1 are shown in the base of
      // preset 1, later ones in that of preset 2, so the current time can change its format within
      // one timer cycle.
      const int base = TimerBase(row[kTimerColTimeBase], phase == 0 || phase == 1 ? 1 : 2);
      cells.push_back({6, TimerCurrentText(run.Timers.TimerValue[b], base)});
      cells.push_back({7, Output(run, kSigT + n)});
      break;
    }
    case kTabCounters: {
      const int dp = (p.CounterTable[b][kCounterColFlags] >> 5) & 7;
      input(1, coils.CC[b]);
      input(2, coils.RC[b]);
      // The direction input reuses the Y/N result but shows D when its rung is on and U when off.
      // A counter without a direction coil gets no entry.
      if (auto s = InputState(run, coils.DC[b])) cells.push_back({3, *s == QLatin1String("Y") ? QStringLiteral("D") : QStringLiteral("U")});
      cells.push_back({4, CounterSetPointText(p, n)});
      cells.push_back({5, CounterValueText(dp, run.Counters.CounterValue[b])});
      cells.push_back({6, Output(run, kSigC + n)});
      break;
    }
    case kTabAnalogs: {
      const auto& row = p.AnalogTable[b];
      const uint8_t in = row[kAnalogColInputs];
      const int ch1 = (in >> 1) & 7;
      const int ch2 = (in >> 4) & 7;
      cells.push_back({1, QStringLiteral("V%1").arg(ch1 + 1)});
      cells.push_back({2, OperatorText(row[kAnalogColOperator])});
      cells.push_back({3, (in & 0x80) ? QStringLiteral("Vref") : QStringLiteral("V%1").arg(ch2 + 1)});
      cells.push_back({4, AnalogChannelValueText(p, ch1, run.AnalogInputs[static_cast<size_t>(ch1)])});
      // With the reference bit set, the second value is the constant from the row and the second
      // channel is neither read nor scaled, so it cannot raise a scaling error.
      cells.push_back({5, (in & 0x80) ? AnalogReferenceText(p, n)
                                      : AnalogChannelValueText(p, ch2, run.AnalogInputs[static_cast<size_t>(ch2)])});
      cells.push_back({6, Output(run, kSigA + n)});
      break;
    }
    case kTabTimeSwitches:
      cells.push_back({5, Output(run, kSigTimeSwitch + n)});
      break;
    case kTabCompares: {
      const auto& row = p.CompareTable[b];
      const uint8_t flags = row[kCompareColFlags];
      const int f1 = row[kCompareColOperands] & 0x0F;
      const int f2 = row[kCompareColOperands] >> 4;
      const int op = flags >> 4;
      auto counter = [&](int c) {
        // The decimals come from the counter being shown, not from the compare block, so the two
        // values of one row can differ in their decimals.
        return CounterValueText((p.CounterTable[static_cast<size_t>(c)][kCounterColFlags] >> 5) & 7,
                                run.Counters.CounterValue[static_cast<size_t>(c)]);
      };
      cells.push_back({1, QStringLiteral("C%1").arg(f1 + 1)});
      cells.push_back({2, OperatorText(op > 5 ? 0 : op)});
      cells.push_back({3, (flags & 0x08) ? QStringLiteral("Abs.Value") : QStringLiteral("C%1").arg(f2 + 1)});
      cells.push_back({4, counter(f1)});
      if (flags & 0x08) {
        const uint8_t* d = &row[kCompareColReference];
        // Built as a number, so unlike the set point texts it loses leading zeros: digits 0, 0, 0,
        // 4, 2 read 42. No decimal point is applied.
        cells.push_back({5, QString::number(d[0] * 10000 + d[1] * 1000 + d[2] * 100 + d[3] * 10 + d[4])});
      } else {
        cells.push_back({5, counter(f2)});
      }
      cells.push_back({6, Output(run, kSigP + n)});
      break;
    }
    case kTabHourMeters: {
      const int unit = (p.HourMeterTable[b][kHourMeterColFlags] >> 2) & 3;
      input(1, coils.EH[b]);
      input(2, coils.RH[b]);
      input(3, coils.AH[b]);
      cells.push_back({4, HourMeterPresetText(p, n)});
      // The maintenance and operate times share the meter's unit, so both cells are present or
      // both are left out.
      if (auto t = HourMeterTimeText(run.HourMeters.HourMeterValue[b], unit)) cells.push_back({5, *t});
      if (auto t = HourMeterTimeText(run.HourMeters.HourMeterSecondAcc[b], unit)) cells.push_back({6, *t});
      cells.push_back({7, Output(run, kSigH + n)});
      break;
    }
    default: break;
  }
  return cells;
}

}  // namespace mirvane

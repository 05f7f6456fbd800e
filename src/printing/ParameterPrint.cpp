/*
 * Turns the block tables of a program into tabbed text rows and prints them in sections, with a
 * row for each block marked as used. The command first refuses an empty program, then gets a
 * surface through SetupPrinter, refreshes the used flags and runs the sections. Each section pairs
 * one table with a row function, and the heading is printed only once a used block turns up. The
 * row functions read the program and return text without testing the used flag, so the flags must
 * be current before the sections start.
 */
#include "printing/ParameterPrint.h"

#include "editor/LineOperations.h"
#include "model/BlockTables.h"
#include "model/Cp1252.h"
#include "model/Language.h"
#include "model/ProgramOps.h"
#include "model/SoftTextLayout.h"
#include "platform/Prompts.h"
#include "printing/PrinterSetup.h"

#include <cmath>
#include <exception>
#include <functional>

namespace mirvane {
namespace {

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

bool Used(uint8_t flags) { return (flags & kFlagUsed) != 0; }

// Each stored byte is one decimal digit, most significant first. The remainder by 10 keeps an
// out-of-range byte from printing as something other than a digit.
QString Digits(const uint8_t* d, int count) {
  QString s;
  for (int i = 0; i < count; ++i) s += QChar(u'0' + (d[i] % 10));
  return s;
}

// Pads to two places and drops the hundreds: 7 gives "07", 107 also gives "07".
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0')); }

const char* const kOperators[] = {">", "<", ">=", "<=", "=", "<>"};

// Indexes kOperators, so the upper bound here must follow the array. An unknown code gives an
// empty text.
QString OperatorText(int code) { return code >= 0 && code <= 5 ? QLatin1String(kOperators[code]) : QString(); }

QString AnalogInputText(int index) {
  static const char* const kPlaces[] = {" Base", " Base", " Ext A", " Ext A", " Ext B", " Ext B", " Ext C", " Ext C"};
  if (index < 0 || index > 7) return QString();
  return QStringLiteral("V%1").arg(index + 1) + QLatin1String(kPlaces[index]);
}

// A preset by its unit; `tabAfterClock` adds the tab after MM:SS and HH:MM.
QString PresetText(const uint8_t* d, int unit, bool tabAfterClock) {
  // The unit decides how the same four digits are read: unit 0 as tenths of a second, units 1 and
  // 2 as two pairs around a colon. Any other unit prints nothing.
  switch (unit) {
    case 0: {
      // Digits 0, 1, 2, 5 give 12.5, which the width of five turns into "012.5".
      const double v = (d[0] % 10) * 100 + (d[1] % 10) * 10 + (d[2] % 10) + (d[3] % 10) / 10.0;
      return QStringLiteral("%1").arg(v, 5, 'f', 1, QLatin1Char('0')) + Tabs(1) + QStringLiteral("SEC") + Tabs(1);
    }
    case 1:
    case 2:
      return Digits(d, 2) + QStringLiteral(":") + Digits(d + 2, 2) + Tabs(1) +
             (unit == 1 ? QStringLiteral("MM:SS") : QStringLiteral("HH:MM")) + (tabAfterClock ? Tabs(1) : QString());
    default:
      return QString();
  }
}

// The shortest form of a fixed-point text: " 12.34", "-5", " .5", " 0".
QString ShortestNumber(const QString& fixed) {
  bool ok = false;
  const double v = fixed.toDouble(&ok);
  // A text that isn't a number prints as zero rather than stopping the row.
  if (!ok) return QStringLiteral(" 0");
  // Six decimals are written first, then trailing zeros and a bare point are cut: "12.340000"
  // becomes "12.34" and "100.000000" becomes "100". The cutting ends once the point is gone, so
  // zeros of the whole part stay.
  QString s = QString::number(std::abs(v), 'f', 6);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  // Drops the zero before the point, so 0.5 prints as ".5"; a plain "0" has no point and is kept.
  if (s.startsWith(QStringLiteral("0.")) && s.size() > 2) s.remove(0, 1);
  if (s.isEmpty()) s = QStringLiteral("0");
  return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

// Decodes the item whose marker is at cell k: the next three cells hold its type, block number and
// parameter. `taken` receives the number of cells the item covers, marker included, and the caller
// skips that many so that they aren't printed as characters.
QString SoftTextItem(const ProgramData& p, const uint8_t* cells, int k, int* taken) {
  // An item near the end of the row may lack cells. A missing type becomes 0 and falls to the
  // default case, and a missing parameter becomes -1 so that it can't pass for parameter 0.
  const uint8_t type = k + 1 < kSoftTextColumns ? cells[k + 1] : 0;
  const int number = k + 2 < kSoftTextColumns ? cells[k + 2] : 0;
  const int parameter = k + 3 < kSoftTextColumns ? cells[k + 3] : -1;
  switch (type) {
    case 2:
      *taken = 5;
      return QStringLiteral("C ") + TwoDigits(number) +
             (parameter == 0 ? QStringLiteral(" :- Set Point ") : QStringLiteral(" :- Current Count ")) + Tabs(1);
    case 1: {
      *taken = 5;
      QString what = QStringLiteral(" :- Preset Time");
      if (parameter == 1) {
        what = QStringLiteral(" :- Current Time");
      } else if (parameter == 0 && number >= 1 && number <= kTimers &&
                 IsTwoPresetMode(p.TimerTable[static_cast<size_t>(number - 1)][kTimerColMode])) {
        what = QStringLiteral(" :- Preset Off Time");
      }
      return QStringLiteral("T ") + TwoDigits(number) + what + Tabs(1);
    }
    case 4:
      *taken = 4;
      return QStringLiteral("V ") + TwoDigits(number) + Tabs(1);
    case 7:
      if (parameter == 0) {
        *taken = 8;
        return QStringLiteral("Date") + Tabs(1);
      }
      *taken = 5;
      return QStringLiteral("Time") + Tabs(1);
    case 8: {
      *taken = 5;
      static const char* const kWhat[] = {" :- Set Point ", " :- Maintenance Time ", " :- Operate Time "};
      const QString what = parameter >= 0 && parameter <= 2 ? QLatin1String(kWhat[parameter]) : QString();
      return QStringLiteral("H ") + TwoDigits(number) + what + Tabs(1);
    }
    // An unknown type takes up the marker alone and prints nothing; the cells after it are then
    // read as ordinary text.
    default:
      *taken = 1;
      return QString();
  }
}

// `keepLines`: the heading's lines after the block heading (the timers'
// column heading) and the first row's, which go on the heading's page.
template <class RowFn>
void Section(TextPrint& t, const QString& heading, int count, const std::function<bool(int)>& used, RowFn row,
             int keepLines = 1, const std::function<void()>& afterHeading = {}) {
  // Stays false until the first used block, so a section without one prints neither its heading
  // nor the two closing blank lines.
  bool any = false;
  for (int n = 0; n < count; ++n) {
    if (!used(n)) continue;
    if (!any) {
      // The room is asked for before the heading is printed; afterwards it would be too late to
      // move the heading to the page of its first row.
      KeepLinesTogether(t, kHeadingLines + keepLines);
      PrintBlockHeader(t, heading);
      if (afterHeading) afterHeading();
      any = true;
    }
    row(n);
  }
  if (any) {
    PrintLine(t, QString());
    PrintLine(t, QString());
  }
}

}  // namespace

QString TimeSwitchDayText(int value) {
  static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  if (value >= 1 && value <= 7) return QLatin1String(kDays[value - 1]);
  // Day 0 is the program's empty code 128 twice: on paper, two blanks.
  return QStringLiteral("  ");
}

QString DayMaskText(int mask) {
  static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  QStringList parts;
  int d = 0;
  while (d < 7) {
    // Bit 0 is Monday and bit 6 Sunday; higher bits are ignored. A zero mask gives an empty text.
    if (!(mask & (1 << d))) {
      ++d;
      continue;
    }
    int end = d;
    while (end + 1 < 7 && (mask & (1 << (end + 1)))) ++end;
    // Three or more days in a row become a range, shorter runs are listed: 31 gives "MO - FR", 3
    // gives "MO,TU". Runs don't wrap over the week's end, so 97 gives "MO,SA,SU".
    if (end - d >= 2) {
      parts << QLatin1String(kDays[d]) + QStringLiteral(" - ") + QLatin1String(kDays[end]);
    } else {
      for (int i = d; i <= end; ++i) parts << QLatin1String(kDays[i]);
    }
    d = end + 1;
  }
  return parts.join(QLatin1Char(','));
}

QString TimeSwitchParameterRow(const ProgramData& p, int n) {
  const auto& r = p.TimeSwitchTable[static_cast<size_t>(n)];
  QString s = Tabs(3) + QStringLiteral("RTC%1").arg(n + 1) + Tabs(2);
  const int first = r[1], second = r[2];
  // With no day set on either side the row ends after the block name, without the ON and OFF
  // times.
  if (first == 0 && second == 0) return s;
  if (ModelUsesDayMasks(p.DeviceModelIndex)) {
    // Day masks: the ON days, then the OFF days.
    s += DayMaskText(first) + QStringLiteral(" / ") + DayMaskText(second);
  } else {
    s += TimeSwitchDayText(first);
    // The second day is printed only when the first is set; otherwise the blanks of day 0 stand
    // alone.
    if (first != 0) s += QStringLiteral(" - ") + TimeSwitchDayText(second);
  }
  s += Tabs(2) + QStringLiteral("ON - ") + TwoDigits(r[3]) + QStringLiteral(" : ") + TwoDigits(r[4]) + Tabs(2) +
       QStringLiteral("OFF - ") + TwoDigits(r[5]) + QStringLiteral(" : ") + TwoDigits(r[6]);
  return s;
}

QString TimerParameterRow(const ProgramData& p, int n) {
  const auto& r = p.TimerTable[static_cast<size_t>(n)];
  const int mode = r[kTimerColMode];
  // Modes 0 to 13 print as the letters A to N, any other as a question mark.
  const QChar letter = mode >= 0 && mode <= 13 ? QChar(u'A' + mode) : QChar(u'?');
  QString s = Tabs(3) + QStringLiteral("T%1").arg(n + 1) + Tabs(2) + QStringLiteral("Type - ") + letter;
  s += Tabs(mode == 1 ? 5 : 2);
  // One byte holds both units, the first preset's in the low four bits and the second's in the
  // high four. With 0x21 the first prints as MM:SS and the second as HH:MM.
  s += PresetText(&r[kTimerColPreset1], r[kTimerColTimeBase] & 0x0F, true);
  if (IsTwoPresetMode(mode)) s += QStringLiteral(";") + Tabs(1) + PresetText(&r[kTimerColPreset2], r[kTimerColTimeBase] >> 4, false);
  return s;
}

QString CounterParameterRow(const ProgramData& p, int n) {
  const auto& r = p.CounterTable[static_cast<size_t>(n)];
  const int decimals = (r[kCounterColFlags] >> 5) & 7;
  QString setPoint = Digits(&r[kCounterColSetPoint], 5);
  // The decimals count from the right of the five digits: with 2, "12345" becomes "123.45". Values
  // 0, 6 and 7 leave the set point whole, and the pulses and display units never get a point.
  if (decimals != 0 && decimals <= 5) setPoint.insert(5 - decimals, QLatin1Char('.'));
  return Tabs(3) + QStringLiteral("C%1").arg(n + 1) + Tabs(1) + QStringLiteral("Set Point   =") + Tabs(1) + setPoint +
         Tabs(2) + QStringLiteral("Number of Pulses  =") + Tabs(1) + Digits(&r[kCounterColPulses], 5) + Tabs(2) +
         QStringLiteral("Desired Display Units  =     ") + Digits(&r[kCounterColUnits], 5);
}

QString AnalogParameterRow(const ProgramData& p, int n) {
  const auto& r = p.AnalogTable[static_cast<size_t>(n)];
  QString s = Tabs(3) + QStringLiteral("A%1").arg(n + 1) + Tabs(2) + QStringLiteral("Function") + Tabs(1) +
              QStringLiteral("-") + Tabs(1);
  // Bits 1 to 3 of the inputs byte select the first input and bits 4 to 7 the second operand. 0x86
  // gives index 3, "V4 Ext A", and second operand 8, the stored reference value.
  s += AnalogInputText((r[kAnalogColInputs] / 2) & 7);
  const int op = r[kAnalogColOperator];
  if (op >= 0 && op <= 5) s += Tabs(1) + OperatorText(op) + Tabs(1);
  const int second = (r[kAnalogColInputs] / 16) & 15;
  if (second <= 7) {
    s += AnalogInputText(second);
  } else if (second == 8) {
    // The reference is a 16-bit magnitude with its sign in a separate byte: high 1 and low 44 make
    // 300, and a sign byte of 45 makes that -300.
    int v = r[kAnalogColRefHigh] * 256 + r[kAnalogColRefLow];
    if (r[kAnalogColSign] == 45) v = -v;
    s += ShortestNumber(FormatSignedFixedPoint((r[kAnalogColFlags] >> 5) & 7, QString::number(v)));
  }
  return s;
}

QString CompareParameterRow(const ProgramData& p, int n) {
  const auto& r = p.CompareTable[static_cast<size_t>(n)];
  const int operands = r[kCompareColOperands];
  // Both counter numbers share one byte and are stored 0-based: 0x21 compares C2, from the low
  // four bits, with C3, from the high four.
  QString s = Tabs(3) + QStringLiteral("P%1").arg(n + 1) + Tabs(2) + QStringLiteral("Function") + Tabs(1) +
              QStringLiteral("-") + Tabs(1) + QStringLiteral("C%1").arg((operands & 15) + 1);
  const int op = r[kCompareColFlags] >> 4;
  // The flags byte carries the operator in its high four bits. Codes above 5 leave out the
  // operator together with its tabs.
  if (op <= 5) s += Tabs(1) + OperatorText(op) + Tabs(1);
  // Bit 3 selects a fixed five-digit reference in place of the second counter.
  if (r[kCompareColFlags] & 0x08) {
    s += Digits(&r[kCompareColReference], 5);
  } else {
    s += QStringLiteral("C%1").arg((operands >> 4) + 1);
  }
  return s;
}

QString HourMeterParameterRow(const ProgramData& p, int n) {
  const auto& r = p.HourMeterTable[static_cast<size_t>(n)];
  const int unit = (r[kHourMeterColFlags] >> 2) & 3;
  QString digits = Digits(&r[kHourMeterColPreset], 5);
  // Unit 0 prints two decimals, "123.45", and unit 1 prints one, "1234.5"; units 2 and 3 print the
  // five digits whole.
  if (unit == 0) digits.insert(3, QLatin1Char('.'));
  else if (unit == 1) digits.insert(4, QLatin1Char('.'));
  return Tabs(3) + QStringLiteral("H%1").arg(n + 1) + Tabs(1) + QStringLiteral("Set Point   =") + Tabs(1) + digits;
}

QStringList SoftTextParameterLines(const ProgramData& p, int n) {
  QStringList lines;
  lines << Tabs(3) + QStringLiteral("X%1 - ").arg(n + 1);
  const auto& msg = p.SoftTextTable[static_cast<size_t>(n)];
  for (int row = 0; row < kSoftTextRows; ++row) {
    // The rows of a message lie one after another in a single array, so each row starts a full row
    // width after the one before.
    const uint8_t* cells = &msg[static_cast<size_t>(row * kSoftTextColumns)];
    QString s = Tabs(5);
    int k = 0;
    while (k < kSoftTextColumns) {
      const uint8_t b = cells[k];
      if (b == kSoftTextMarker) {
        int taken = 1;
        s += SoftTextItem(p, cells, k, &taken);
        // `taken` is at least 1, so the loop moves on at every marker. An item may reach past the
        // row's end, which simply ends the row.
        k += taken;
        continue;
      }
      // 32, 0 and the device's blank 128 all print as a blank.
      s += (IsSoftTextBlank(b) || b == 128) ? QChar(u' ') : QChar(Cp1252ToUnicode(b));
      ++k;
    }
    lines << s;
  }
  lines << QStringLiteral(" ") << QStringLiteral(" ");
  return lines;
}

void PrintParameterSections(TextPrint& t) {
  const ProgramData& p = t.program;
  // Wraps a row function as a printer of one row. It holds `t` and `p` by reference, which works
  // because Section calls it before returning.
  auto rows = [&t, &p](QString (*fn)(const ProgramData&, int)) { return [&t, &p, fn](int n) { PrintLine(t, fn(p, n)); }; };
  Section(t, QStringLiteral("Timer Switch Block Parameters"), kTimeSwitches,
          [&p](int n) { return Used(p.TimeSwitchTable[static_cast<size_t>(n)][0]); }, rows(&TimeSwitchParameterRow));
  // The 3 counts the column heading, the blank line after it and the first row; it must change
  // along with the lines printed in the lambda below.
  Section(t, QStringLiteral("Timer Block Parameters"), kTimers,
          [&p](int n) { return Used(p.TimerTable[static_cast<size_t>(n)][0]); }, rows(&TimerParameterRow), 3, [&t] {
            PrintLine(t, Tabs(3) + QStringLiteral("TIMER") + Tabs(2) + QStringLiteral("Type  ") + Tabs(3) +
                             QStringLiteral("SP ON") + Tabs(3) + QStringLiteral("SP OFF"));
            PrintLine(t, QString());
          });
  Section(t, QStringLiteral("Counter Block Parameters"), kCounters,
          [&p](int n) { return Used(p.CounterTable[static_cast<size_t>(n)][0]); }, rows(&CounterParameterRow));
  Section(t, QStringLiteral("Analog Function Block Parameters"), kAnalogs,
          [&p](int n) { return Used(p.AnalogTable[static_cast<size_t>(n)][0]); }, rows(&AnalogParameterRow));
  Section(t, QStringLiteral("Compare Counter Block Parameters"), kCompares,
          [&p](int n) { return Used(p.CompareTable[static_cast<size_t>(n)][0]); }, rows(&CompareParameterRow));
  PrintPageFooter(t);
  PrintPageFooter(t);
  Section(t, QStringLiteral("Soft Text Message Block Parameters"), kSoftTexts,
          [&p](int n) { return p.SoftTextUsed[static_cast<size_t>(n)] == 1; },
          [&t, &p](int n) {
            // A message's name line goes with its three rows.
            KeepLinesTogether(t, 1 + kSoftTextRows);
            for (const QString& line : SoftTextParameterLines(p, n)) PrintLine(t, line);
          },
          1 + kSoftTextRows);
  Section(t, QStringLiteral("Hour Meter Block Parameters"), kHourMeters,
          [&p](int n) { return Used(p.HourMeterTable[static_cast<size_t>(n)][0]); }, rows(&HourMeterParameterRow));
}

void PrintParameters(ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset) {
  // Tested before the set-up, so an empty program never brings up the printer dialog.
  if (LastUsedLine(p) == 0) {
    prompts.Message(ResText(4208, languageOffset), PromptIcon::Warning);
    return;
  }
  std::unique_ptr<PrintSurface> surface = SetupPrinter(printers, prompts, languageOffset, PrintOrientation::Portrait);
  // SetupPrinter has already shown any message that was due, so nothing is added here.
  if (!surface) return;
  // The sections choose their rows by these flags, so they are refreshed first. This is why the
  // program isn't passed as const.
  UpdateBlockUsedFlags(p);
  TextPrint t(*surface, p);
  try {
    PrintParameterSections(t);
    ClosePrint(t);
  } catch (const std::exception& e) {
    // Ending the document can fail as well. That second failure is swallowed so that the first one
    // still reaches the user.
    try {
      surface->EndDoc();
    } catch (const std::exception&) {
    }
    ReportPrintFailure(prompts, QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace mirvane

/*
 * Keeps the program tables in step with the ladder grid. The ladder decides what counts as used:
 * UpdateBlockUsedFlags scans it and marks the blocks and messages it finds, and the two purge
 * functions then reset whatever carries no mark. They trust the marks as they find them, so the
 * scan has to run after the last ladder change and before a purge. Elements without a parameter
 * row have no mark and are looked up in the ladder directly. Default rows that are not plain zeros
 * come mostly from shared reset helpers, because clearing, renewing and purging do not agree on
 * every default.
 */
#include "model/ProgramOps.h"

namespace mirvane {
namespace {

// Presets are stored one decimal digit per byte with the units digit last, so a single 1 in the
// last cell reads as 00001. The flags byte becomes 0 too, so the row counts as unused until the
// next ladder scan.
void ResetCounterRow(std::array<uint8_t, kCounterCols>& row) {
  row.fill(0);
  row[10] = 1;  // pulses 00001
  row[15] = 1;  // units 00001
}

// `referenceLow` depends on the caller: 0 when the tables are cleared, 128 for a new program and
// for a purged block.
void ResetAnalogRow(std::array<uint8_t, kAnalogCols>& row, uint8_t referenceLow) {
  row.fill(0);
  row[2] = referenceLow;
  row[3] = 128;  // V1 against VREF
}

void ResetCompareRow(std::array<uint8_t, kCompareCols>& row) {
  row.fill(0);
  // The operator sits in the high four bits (8 * 16 = 128), which leaves the used bit and bit 0x08
  // clear.
  row[0] = 128;  // operator 8: none chosen yet
}

// Zero-based number of a number cell when it lies inside 0..count-1.
bool NumberInRange(int16_t cell, int count, int* number) {
  const int n = DecodeNumber(cell);
  // Callers index a table with the result, so a number outside the table has to stop here;
  // `*number` is then left untouched.
  if (n < 0 || n >= count) return false;
  *number = n;
  return true;
}

void MarkUsed(uint8_t& flags) { flags |= kFlagUsed; }

}  // namespace

void ClearProgramData(ProgramData& p) {
  p.LadderGrid.fill(kCellEmpty);
  for (auto& row : p.TimeSwitchTable) row.fill(0);
  for (auto& row : p.TimerTable) row.fill(0);
  for (auto& row : p.CounterTable) ResetCounterRow(row);
  for (auto& row : p.AnalogTable) ResetAnalogRow(row, 0);
  for (auto& row : p.CompareTable) ResetCompareRow(row);
  for (auto& row : p.SoftTextTable) row.fill(0);
  p.SoftTextUsed.fill(0);
  for (auto& row : p.HourMeterTable) {
    row.fill(9);  // preset 99999
    // The fill also wrote 9 into the flags byte, and 9 has bit 0 set, so without this line a
    // cleared meter would count as used.
    row[0] = 0;
  }
  for (auto& row : p.ScalingTable) {
    row.fill(0);
    row[3] = 1;  // Max 01000
  }
  for (auto& kind : p.ElementComments) kind.fill(QString());
  p.LineComments.fill(QString());
  p.TitleBlock.fill(QString());
}

void ResetToNewProgram(ProgramData& p) {
  p.DeviceModelIndex = 0;
  p.ExtModuleSelected = {0, 0, 0};
  p.ProgramTitle = QString::fromLatin1(kUntitledTitle);
  p.ProgramPath.clear();
  p.LadderGrid.fill(kCellEmpty);
  for (auto& row : p.TimeSwitchTable) row.fill(0);
  for (auto& row : p.TimerTable) row.fill(0);
  // Counters become all zero here, unlike the 00001 presets that ClearProgramData and a purge give
  // them.
  for (auto& row : p.CounterTable) row.fill(0);
  for (auto& row : p.AnalogTable) ResetAnalogRow(row, 128);
  for (auto& row : p.CompareTable) ResetCompareRow(row);
  for (auto& row : p.HourMeterTable) row.fill(0);
  // A failed load must not leave fragments of the unreadable file in any
  // message: every message starts empty.
  for (auto& row : p.SoftTextTable) row.fill(0);
  for (auto& row : p.ScalingTable) row.fill(0);
  for (auto& kind : p.ElementComments) kind.fill(QString());
  p.LineComments.fill(QString());
  p.TitleBlock.fill(QString());
}

void UpdateBlockUsedFlags(ProgramData& p) {
  // Old marks go first because the scan below only sets bits: a block whose last contact was
  // deleted would otherwise stay used. Masking keeps the other bits of the byte, such as a
  // compare's operator.
  for (auto& row : p.TimerTable) row[0] &= ~kFlagUsed;
  for (auto& row : p.CounterTable) row[0] &= ~kFlagUsed;
  for (auto& row : p.AnalogTable) row[0] &= ~kFlagUsed;
  for (auto& row : p.CompareTable) row[0] &= ~kFlagUsed;
  for (auto& row : p.HourMeterTable) row[0] &= ~kFlagUsed;
  for (auto& row : p.TimeSwitchTable) row[0] &= ~kFlagUsed;
  p.SoftTextUsed.fill(0);

  // Marks the block a cell names; analogs, compares and time switches are contacts only.
  auto mark = [&p](int16_t code, int16_t number, bool contact) {
    int n = 0;
    switch (code) {
      case 65: case 91:
        if (contact && NumberInRange(number, kAnalogs, &n)) MarkUsed(p.AnalogTable[n][0]);
        break;
      case 67: case 93:
        if (NumberInRange(number, kCounters, &n)) MarkUsed(p.CounterTable[n][0]);
        break;
      case 72: case 98:
        if (NumberInRange(number, kHourMeters, &n)) MarkUsed(p.HourMeterTable[n][0]);
        break;
      case 80: case 106:
        if (contact && NumberInRange(number, kCompares, &n)) {
          auto& row = p.CompareTable[n];
          MarkUsed(row[0]);
          // A used compare also keeps the counters it refers to, one zero-based index in each half
          // of byte 6. With 0x52 it marks counters 2 and 5; when bit 0x08 of the flags is set, the
          // high half is not taken as a counter and only 2 is marked.
          MarkUsed(p.CounterTable[row[6] & 0x0F][0]);
          if ((row[0] & 0x08) == 0) MarkUsed(p.CounterTable[row[6] >> 4][0]);
        }
        break;
      case 84: case 110:
        if (NumberInRange(number, kTimers, &n)) MarkUsed(p.TimerTable[n][0]);
        break;
      case 88:
        if (NumberInRange(number, kSoftTexts, &n)) p.SoftTextUsed[n] = 1;
        break;
      case kTimeSwitchNo: case kTimeSwitchNc:
        if (contact && NumberInRange(number, kTimeSwitches, &n)) MarkUsed(p.TimeSwitchTable[n][0]);
        break;
      default:
        break;
    }
  };
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) mark(p.Cell(line, ContactElementColumn(k)), p.Cell(line, ContactNumberColumn(k)), true);
    // The coil passes false, so an analog, compare or time switch code in the coil column marks
    // nothing.
    mark(p.Cell(line, kColCoilElement), p.Cell(line, kColCoilNumber), false);
  }
}

bool IsElementUsed(const ProgramData& p, int16_t openCode, int16_t closedCode, int zeroBasedNumber) {
  auto matches = [&](int16_t code, int16_t number) {
    return (code == openCode || code == closedCode) && DecodeNumber(number) == zeroBasedNumber;
  };
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) {
      if (matches(p.Cell(line, ContactElementColumn(k)), p.Cell(line, ContactNumberColumn(k)))) return true;
    }
  }
  for (int line = 0; line < kLadderLines; ++line) {
    if (matches(p.Cell(line, kColCoilElement), p.Cell(line, kColCoilNumber))) return true;
  }
  return false;
}

void PurgeUnusedBlocks(ProgramData& p) {
  // Clears the row and comment of every block of one kind whose used flag is off.
  auto purge = [&p](auto& table, int count, ElementKind kind, auto resetRow) {
    for (int i = 0; i < count; ++i) {
      if ((table[i][0] & kFlagUsed) != 0) continue;
      resetRow(table[i]);
      p.Comment(kind, i).clear();
    }
  };
  auto zero = [](auto& row) { row.fill(0); };
  purge(p.TimerTable, kTimers, ElementKind::T, zero);
  purge(p.CounterTable, kCounters, ElementKind::C, [](auto& row) { ResetCounterRow(row); });
  purge(p.AnalogTable, kAnalogs, ElementKind::A, [](auto& row) { ResetAnalogRow(row, 128); });
  purge(p.TimeSwitchTable, kTimeSwitches, ElementKind::TimeSwitch, zero);
  purge(p.CompareTable, kCompares, ElementKind::P, [](auto& row) { ResetCompareRow(row); });
  // The flags byte stays: a locked meter keeps its lock and unit.
  purge(p.HourMeterTable, kHourMeters, ElementKind::H, [](auto& row) {
    for (int d = 1; d <= 5; ++d) row[d] = 9;
  });
  for (ElementKind k : {ElementKind::I, ElementKind::J, ElementKind::K, ElementKind::L, ElementKind::Q,
                        ElementKind::U, ElementKind::V, ElementKind::W, ElementKind::M, ElementKind::Z}) {
    const ElementKindInfo& info = KindInfo(k);
    for (int i = 0; i < info.count; ++i) {
      // Each call scans the ladder up to the first hit, so this part is right even when the used
      // bits are out of date.
      if (!IsElementUsed(p, info.noCode, info.ncCode, i)) p.Comment(k, i).clear();
    }
  }
}

void PurgeUnusedTextMessages(ProgramData& p) {
  for (int i = 0; i < kSoftTexts; ++i) {
    if (p.SoftTextUsed[i] & 1) continue;
    // Zero bytes read as blank cells (IsSoftTextBlank), so an emptied message needs no filling
    // with 32.
    p.SoftTextTable[i].fill(0);
    p.Comment(ElementKind::X, i).clear();
  }
}

void ConvertOldElementCodes(ProgramData& p) {
  for (int16_t& c : p.LadderGrid) {
    // The two ranges move by different amounts: 49 becomes 210 and 10 becomes 170. The results lie
    // outside both source ranges, so a second run changes nothing.
    if (c >= 49 && c <= 64) c = static_cast<int16_t>(c + 161);
    else if (c >= 10 && c <= 24) c = static_cast<int16_t>(c + 160);
  }
}

}  // namespace mirvane

#pragma once
// The one program in memory: ladder grid, function-block tables, comments,
// title block, model and expansion choice, and the identity of the open file.
// Plain data; the operations on it live in the other model files.

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kLadderLines = 250;
constexpr int kCellsPerLine = 12;
constexpr int kLadderCells = kLadderLines * kCellsPerLine;  // 3000

// Values shared by every grid column.
constexpr int16_t kCellEmpty = 128;
constexpr int16_t kCellWire = 133;  // in both cells of a contact position

// Grid columns of one line.
constexpr int kColCoilMode = 9;
constexpr int kColCoilElement = 10;
constexpr int kColCoilNumber = 11;
constexpr int ContactElementColumn(int k) { return 3 * k; }
constexpr int ContactNumberColumn(int k) { return 3 * k + 1; }
constexpr int LinkColumn(int k) { return 3 * k + 2; }
constexpr int CellIndex(int line, int column) { return line * kCellsPerLine + column; }

// Number cells: 210 + zero-based number; older programs hold 49 + number.
constexpr int kNumberBase = 210;
constexpr int kOldNumberBase = 49;
constexpr int DecodeNumber(int value) { return value <= 209 ? value - kOldNumberBase : value - kNumberBase; }
constexpr int16_t EncodeNumber(int zeroBased) { return static_cast<int16_t>(kNumberBase + zeroBased); }
// A number cell beside an element that holds no number at all. No editing
// makes one; an upload leaves one where the device's number byte named no
// element. It is drawn as missing and named by the program check.
constexpr bool IsMissingNumber(int value) { return value == kCellEmpty || value == kCellWire; }

// Link cells: 128 + junction arms.
constexpr int kArmLeft = 1;
constexpr int kArmUp = 2;
constexpr int kArmRight = 4;
constexpr int kArmDown = 8;

// Coil modes (column 9).
enum CoilFunction : int16_t {
  CoilContactor = 148,
  CoilImpulse = 149,
  CoilImpulseRetentive = 150,
  CoilSet = 83,
  CoilSetRetentive = 151,
  CoilReset = 82,
  CoilResetRetentive = 152,
  CoilTrigger = 84,
  CoilCount = 67,
  CoilDirection = 68,
  CoilEnable = 69,
  CoilResetAll = 65,
};

// Element codes: the letter's ASCII code for normally open, +26 for normally closed.
constexpr int16_t kNcOffset = 26;
constexpr int16_t kTimeSwitchNo = 146;
constexpr int16_t kTimeSwitchNc = 156;

// Element kinds in the order of the comment arrays (also their order in the program file).
enum class ElementKind : int {
  I = 0, J, K, L, Q, U, V, W, M, T, C, A, P, H, TimeSwitch, Z, X,
};
constexpr int kElementKindCount = 17;

struct ElementKindInfo {
  ElementKind kind;
  char letter;      // display letter ('@' stands for the time switch, which has none)
  int count;        // elements of this kind
  int16_t noCode;   // normally-open element code
  int16_t ncCode;   // normally-closed element code, 0 when the kind has none
  bool coil;        // may stand in the coil column
};

// Indexed by ElementKind.
inline constexpr std::array<ElementKindInfo, kElementKindCount> kElementKinds = {{
    {ElementKind::I, 'I', 8, 73, 99, false},
    {ElementKind::J, 'J', 8, 74, 100, false},
    {ElementKind::K, 'K', 8, 75, 101, false},
    {ElementKind::L, 'L', 8, 76, 102, false},
    {ElementKind::Q, 'Q', 4, 81, 107, true},
    {ElementKind::U, 'U', 4, 85, 111, true},
    {ElementKind::V, 'V', 4, 86, 112, true},
    {ElementKind::W, 'W', 4, 87, 113, true},
    {ElementKind::M, 'M', 64, 77, 103, true},
    {ElementKind::T, 'T', 16, 84, 110, true},
    {ElementKind::C, 'C', 16, 67, 93, true},
    {ElementKind::A, 'A', 12, 65, 91, false},
    {ElementKind::P, 'P', 16, 80, 106, false},
    {ElementKind::H, 'H', 4, 72, 98, true},
    {ElementKind::TimeSwitch, '@', 16, 146, 156, false},
    {ElementKind::Z, 'Z', 4, 90, 116, false},
    {ElementKind::X, 'X', 16, 88, 0, true},
}};

constexpr const ElementKindInfo& KindInfo(ElementKind k) { return kElementKinds[static_cast<int>(k)]; }

// The kind of an element code (NO or NC); false when the code is no element.
constexpr bool KindOfElementCode(int code, ElementKind* kind, bool* normallyClosed = nullptr) {
  for (const auto& info : kElementKinds) {
    if (code == info.noCode || (info.ncCode != 0 && code == info.ncCode)) {
      if (kind) *kind = info.kind;
      if (normallyClosed) *normallyClosed = (code == info.ncCode);
      return true;
    }
  }
  return false;
}

// Function-block table sizes.
constexpr int kTimers = 16, kTimerCols = 11;
constexpr int kCounters = 16, kCounterCols = 16;
constexpr int kTimeSwitches = 16, kTimeSwitchCols = 7;
constexpr int kAnalogs = 12, kAnalogCols = 6;
constexpr int kCompares = 16, kCompareCols = 7;
constexpr int kHourMeters = 4, kHourMeterCols = 6;
constexpr int kScalingChannels = 8, kScalingCols = 13;
constexpr int kSoftTexts = 16, kSoftTextBytes = 36;
constexpr int kTitleBlockEntries = 9;
constexpr int kModelCount = 16;

// Flags byte (column 0 of every block table).
constexpr uint8_t kFlagUsed = 0x01;
constexpr uint8_t kFlagLocked = 0x02;

template <int Rows, int Cols>
using ByteTable = std::array<std::array<uint8_t, Cols>, Rows>;

struct ProgramData {
  // A new ProgramData is a cleared program (every cell 128, table defaults).
  ProgramData();

  std::array<int16_t, kLadderCells> LadderGrid{};
  ByteTable<kTimers, kTimerCols> TimerTable{};
  ByteTable<kCounters, kCounterCols> CounterTable{};
  ByteTable<kTimeSwitches, kTimeSwitchCols> TimeSwitchTable{};
  ByteTable<kAnalogs, kAnalogCols> AnalogTable{};
  ByteTable<kCompares, kCompareCols> CompareTable{};
  ByteTable<kHourMeters, kHourMeterCols> HourMeterTable{};
  ByteTable<kScalingChannels, kScalingCols> ScalingTable{};
  ByteTable<kSoftTexts, kSoftTextBytes> SoftTextTable{};
  std::array<uint8_t, kSoftTexts> SoftTextUsed{};  // not saved; recomputed from the ladder

  // One array per ElementKind, sized by the kind's count; at most 50 characters each.
  std::array<std::array<QString, 64>, kElementKindCount> ElementComments{};
  std::array<QString, kLadderLines> LineComments{};  // may hold CR LF
  std::array<QString, kTitleBlockEntries> TitleBlock{};

  int DeviceModelIndex = 0;                    // catalogue model 0..15
  std::array<int, 3> ExtModuleSelected{};      // 1 present, 0 absent (Ext A, B, C)

  QString ProgramPath;                         // empty for a new program
  QString ProgramTitle = QStringLiteral("Untitled.kw6");
  bool ProgramModified = false;

  int16_t& Cell(int line, int column) { return LadderGrid[CellIndex(line, column)]; }
  int16_t Cell(int line, int column) const { return LadderGrid[CellIndex(line, column)]; }
  QString& Comment(ElementKind k, int zeroBased) { return ElementComments[static_cast<int>(k)][zeroBased]; }
  const QString& Comment(ElementKind k, int zeroBased) const {
    return ElementComments[static_cast<int>(k)][zeroBased];
  }
};

constexpr int kElementCommentMax = 50;

}  // namespace mirvane

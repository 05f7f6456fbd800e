// Ladder cells between the editor's codes and the device's: element kinds and
// coil modes are renumbered, element numbers become 1-based, links, empty cells
// and wires keep their values. A code the device has no number for would be
// packed as 0, the device's I: the check refuses it before anything is packed.

#include "model/CellCodes.h"
#include "transfer/ImageConverters.h"

#include <array>

namespace mirvane {
namespace {

// Translates ladder lines cell by cell, with the column alone deciding whether a cell is an
// element, a number, a link or a coil mode. Element codes go through lookup tables built at
// compile time from one list of pairs. CheckLadder has to accept a program before PackLadder runs,
// because the packer cannot report anything and turns an unlisted code into a plausible byte.
// UnpackLadder takes whatever bytes it is given. Numbers are checked against the element code in
// the same line, and coil modes are translated with it.
struct ElementPair {
  uint8_t editor;
  uint8_t device;
};

// Both directions of the device's element numbering.
constexpr std::array<ElementPair, 35> kElementPairs = {{
    {73, 0},   {99, 1},   {74, 2},   {100, 3},  {75, 4},   {101, 5},  {76, 6},   {102, 7},  {90, 8},
    {116, 9},  {84, 10},  {110, 11}, {67, 12},  {93, 13},  {146, 14}, {156, 15}, {65, 16},  {91, 17},
    {80, 18},  {106, 19}, {77, 20},  {103, 21}, {81, 22},  {107, 23}, {85, 24},  {111, 25}, {86, 26},
    {112, 27}, {87, 28},  {113, 29}, {88, 30},  {72, 31},  {98, 32},  {128, 128}, {133, 133},
}};

// Both code tables start zeroed, and 0 is also the genuine device code for editor code 73, so
// encode alone cannot tell a real 0 from an unlisted code; known settles that. An unlisted device
// code decodes to 0, which is no listed editor code, so HasDeviceElementCode refuses the cell
// afterwards.
struct CodeTables {
  std::array<uint8_t, 256> encode{};
  std::array<uint8_t, 256> decode{};
  std::array<bool, 256> known{};  // editor codes the device has a number for
  constexpr CodeTables() {
    // Codes have to stay unique on each side of the list: a repeated one would overwrite the
    // earlier entry and break the round trip.
    for (const auto& pair : kElementPairs) {
      encode[pair.editor] = pair.device;
      decode[pair.device] = pair.editor;
      known[pair.editor] = true;
    }
  }
};
constexpr CodeTables kCodes;

constexpr uint8_t kLetterM = 77, kLetterT = 84, kLetterC = 67, kLetterH = 72;
// These must match what kElementPairs gives for 84, 67 and 72, because DecodeCoilFunction compares
// raw image bytes with them.
constexpr uint8_t kDeviceT = 10, kDeviceC = 12, kDeviceH = 31;

// Cells 0 to 8 are three groups of element, number and link. A number therefore stands directly
// after its element, which is why the readers look at column - 1.
bool IsNumberColumn(int column) { return column == 1 || column == 4 || column == 7 || column == kColCoilNumber; }
bool IsElementColumn(int column) { return column == 0 || column == 3 || column == 6 || column == kColCoilElement; }

// Elements of the kind whose element code stands before a number cell; 64 when
// the cell names no kind (the most any kind has).
int ElementCountFor(int elementCode) {
  ElementKind kind;
  // The kind is read only when the lookup succeeded; before that it is uninitialized.
  return KindOfElementCode(elementCode, &kind) ? KindInfo(kind).count : 64;
}

// The range is tested before narrowing: 330 would otherwise wrap to 74 and be packed as 2, a
// different element, instead of 0.
uint8_t ElementByte(int16_t value) {
  return value >= 0 && value <= 255 ? EncodeElementCode(static_cast<uint8_t>(value)) : 0;
}

QString LineText(int line) { return QStringLiteral("Line %1").arg(line + 1); }

}  // namespace

uint8_t EncodeElementCode(uint8_t editorCode) { return kCodes.encode[editorCode]; }

uint8_t DecodeElementCode(uint8_t deviceCode) { return kCodes.decode[deviceCode]; }

bool HasDeviceElementCode(int value, bool coilCell) {
  // The range test has to come first, since the value then indexes a table of 256 entries.
  if (value < 0 || value > 255 || !kCodes.known[static_cast<size_t>(value)]) return false;
  return !(coilCell && value == kCellWire);
}

// Element kinds share the device's function numbers, so the letter is part of the key: a reset is
// 1 for T and H, 2 for C and 3 for the rest. The retentive modes have numbers of their own only
// with M; beside another letter they become 0, the same as a contactor.
uint8_t EncodeCoilFunction(uint8_t coilMode, uint8_t coilLetter) {
  switch (coilMode) {
    case CoilContactor: return 0;
    case CoilImpulse: return 1;
    case CoilImpulseRetentive: return coilLetter == kLetterM ? 4 : 0;
    case CoilSet: return 2;
    case CoilSetRetentive: return coilLetter == kLetterM ? 5 : 0;
    case CoilReset:
      if (coilLetter == kLetterT || coilLetter == kLetterH) return 1;
      return coilLetter == kLetterC ? 2 : 3;
    case CoilResetRetentive: return coilLetter == kLetterM ? 6 : 0;
    case CoilTrigger: return 0;
    case CoilCount: return 0;
    case CoilDirection: return 1;
    case CoilEnable: return 0;
    case CoilResetAll: return 2;
    case kCellEmpty: return 128;
    case kCellWire: return 133;
    default: return 0;
  }
}

// Resolves the shared numbers with the element's device code, not its editor letter: 1 is a reset
// beside 10 or 31, a direction beside 12 and an impulse beside anything else. From 3 upward the
// number alone decides, and an unlisted one gives 0.
uint8_t DecodeCoilFunction(uint8_t deviceCode, uint8_t deviceElementCode) {
  switch (deviceCode) {
    case 0:
      if (deviceElementCode == kDeviceT) return CoilTrigger;
      if (deviceElementCode == kDeviceC) return CoilCount;
      if (deviceElementCode == kDeviceH) return CoilEnable;
      return CoilContactor;
    case 1:
      if (deviceElementCode == kDeviceT || deviceElementCode == kDeviceH) return CoilReset;
      if (deviceElementCode == kDeviceC) return CoilDirection;
      return CoilImpulse;
    case 2:
      if (deviceElementCode == kDeviceC) return CoilReset;
      if (deviceElementCode == kDeviceH) return CoilResetAll;
      return CoilSet;
    case 3: return CoilReset;
    case 4: return CoilImpulseRetentive;
    case 5: return CoilSetRetentive;
    case 6: return CoilResetRetentive;
    case 128: return 128;
    case 133: return 133;
    default: return 0;
  }
}

ImageResult CheckLadder(const ProgramData& p) {
  for (int line = 0; line < kLadderLines; ++line) {
    for (int column = 0; column < kCellsPerLine; ++column) {
      const int value = p.Cell(line, column);
      if (IsElementColumn(column)) {
        if (!HasDeviceElementCode(value, column == kColCoilElement)) {
          return ImageResult::Fail(QStringLiteral("%1: the element code in cell %2 (value %3) names no element of the device.")
                                       .arg(LineText(line)).arg(column + 1).arg(value));
        }
      } else if (column == kColCoilMode) {
        // EncodeCoilFunction answers 0 for an unlisted mode, so without this test it would be
        // packed as a contactor.
        if (!IsCoilFunctionCode(value)) {
          return ImageResult::Fail(
              QStringLiteral("%1: the coil function in cell %2 (value %3) names no coil function of the device.")
                  .arg(LineText(line)).arg(column + 1).arg(value));
        }
      } else if (IsNumberColumn(column)) {
        if (value == kCellEmpty || value == kCellWire) continue;
        // Both number encodings; anything else names no element.
        const bool current = value >= kNumberBase;
        const bool older = value >= kOldNumberBase && value < kOldNumberBase + 64;
        const int count = ElementCountFor(p.Cell(line, column - 1));
        const int zeroBased = DecodeNumber(value);
        // The number is zero-based here, so a kind with 16 elements accepts 15 and refuses 16.
        if ((!current && !older) || zeroBased >= count) {
          return ImageResult::Fail(QStringLiteral("%1: the element number in cell %2 (value %3) does not exist on the device.")
                                       .arg(LineText(line)).arg(column + 1).arg(value));
        }
      } else if (column == 2 || column == 5 || column == 8) {
        // 255 would fit a byte but is refused as well. The plain cast in PackLadder relies on this
        // range.
        if (value < 0 || value > 254) {
          return ImageResult::Fail(QStringLiteral("%1: the link in cell %2 (value %3) does not fit the device.")
                                       .arg(LineText(line)).arg(column + 1).arg(value));
        }
      }
    }
  }
  return ImageResult::Ok();
}

void PackLadder(const ProgramData& p, ProgramImage& image) {
  for (int line = 0; line < kLadderLines; ++line) {
    uint8_t* out = image.data() + kLadderBlockOffset + line * kCellsPerLine;
    for (int column = 0; column < kCellsPerLine; ++column) {
      const int16_t value = p.Cell(line, column);
      if (IsElementColumn(column)) {
        out[column] = ElementByte(value);
      } else if (IsNumberColumn(column)) {
        // DecodeNumber brings both encodings to a zero-based number, so the first element of a
        // kind is packed as 1 whichever encoding the cell used.
        out[column] = (value == kCellEmpty || value == kCellWire) ? static_cast<uint8_t>(value)
                                                                   : static_cast<uint8_t>(DecodeNumber(value) + 1);
      } else if (column == kColCoilMode) {
        // A letter outside the byte range is passed as 0, which takes the branch for elements
        // other than M, T, C and H.
        const int16_t letter = p.Cell(line, kColCoilElement);
        out[column] = value >= 0 && value <= 255
                          ? EncodeCoilFunction(static_cast<uint8_t>(value),
                                               letter >= 0 && letter <= 255 ? static_cast<uint8_t>(letter) : 0)
                          : 0;
      } else {
        out[column] = static_cast<uint8_t>(value);
      }
    }
  }
}

// Overwrites every cell of the ladder, so nothing p held there survives. A number packed from the
// older encoding comes back in the kNumberBase one.
void UnpackLadder(const ProgramImage& image, ProgramData& p) {
  for (int line = 0; line < kLadderLines; ++line) {
    const uint8_t* in = image.data() + kLadderBlockOffset + line * kCellsPerLine;
    for (int column = 0; column < kCellsPerLine; ++column) {
      const uint8_t byte = in[column];
      int16_t value = byte;
      if (IsElementColumn(column)) {
        value = DecodeElementCode(byte);
      } else if (IsNumberColumn(column)) {
        if (byte != kCellEmpty && byte != kCellWire) {
          // A number the element's kind does not have (0 on a blank device)
          // would reach the tables of every reader as an index; such a cell
          // comes back empty, which the editor draws as a missing number and
          // the program check names.
          const int count = ElementCountFor(DecodeElementCode(in[column - 1]));
          // Byte 5 becomes kNumberBase + 4 when the kind has at least five elements, and an empty
          // cell otherwise.
          value = (byte >= 1 && byte <= count) ? static_cast<int16_t>(byte + kNumberBase - 1) : kCellEmpty;
        }
      } else if (column == kColCoilMode) {
        // The coil element is taken from the image because the decoder expects a device code,
        // while the cell in p holds the editor's.
        value = DecodeCoilFunction(byte, in[kColCoilElement]);
      }
      p.Cell(line, column) = value;
    }
  }
}

}  // namespace mirvane

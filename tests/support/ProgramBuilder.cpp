/*
 * Writes ladder cells and block tables straight into a ProgramData, steered by a cursor made of
 * the current line, the next contact position and the position placed last. The contact calls go
 * through place(), which advances the cursor, while junction() goes back to the link of the last
 * placed position. Arguments that would index outside a table throw, so a wrong fixture stops its
 * test at once. Nothing checks that the ladder makes sense, which leaves tests free to build
 * faulty ones.
 */
#include "support/ProgramBuilder.h"

#include <stdexcept>
#include <string>

namespace mirvane::testing {

namespace {

void Require(bool ok, const char* what) {
  if (!ok) throw std::logic_error(std::string("ProgramBuilder: ") + what);
}

}  // namespace

CoilFunction DefaultCoilMode(ElementKind kind) {
  switch (kind) {
    case ElementKind::T: return CoilTrigger;
    case ElementKind::C: return CoilCount;
    case ElementKind::H: return CoilEnable;
    default: return CoilContactor;
  }
}

ProgramBuilder& ProgramBuilder::line(int index) {
  Require(index >= 0 && index < kLadderLines, "line out of range");
  line_ = index;
  position_ = 0;
  // Forgets the previous line's placement, so junction() throws until something is placed on this
  // line.
  lastPlaced_ = -1;
  return *this;
}

// Leaves lastPlaced_ alone: junction() right after at() still changes the link of the position
// placed before the move.
ProgramBuilder& ProgramBuilder::at(int position) {
  Require(position >= 0 && position < 3, "contact position out of range");
  position_ = position;
  return *this;
}

// Overwrites the position and its link, so going back with at() and placing again also resets an
// earlier junction to a straight connection.
ProgramBuilder& ProgramBuilder::place(int16_t elementCode, int16_t numberCode) {
  Require(position_ < 3, "line has only three contact positions");
  data_.Cell(line_, ContactElementColumn(position_)) = elementCode;
  data_.Cell(line_, ContactNumberColumn(position_)) = numberCode;
  data_.Cell(line_, LinkColumn(position_)) = static_cast<int16_t>(kCellEmpty + kArmLeft + kArmRight);
  lastPlaced_ = position_;
  ++position_;
  return *this;
}

ProgramBuilder& ProgramBuilder::contact(Element e) { return place(e.noCode(), e.numberCode()); }

ProgramBuilder& ProgramBuilder::contactNC(Element e) {
  // A code of 0 marks a kind without such a contact; writing it would put a meaningless cell in
  // the grid.
  Require(e.ncCode() != 0, "element kind has no normally-closed contact");
  return place(e.ncCode(), e.numberCode());
}

ProgramBuilder& ProgramBuilder::wire() { return place(kCellWire, kCellWire); }

// Does not count as a placement: contact, skip, junction changes the link after the contact, not
// the one after the gap.
ProgramBuilder& ProgramBuilder::skip() {
  Require(position_ < 3, "line has only three contact positions");
  ++position_;
  return *this;
}

ProgramBuilder& ProgramBuilder::junction(int arms) {
  Require(lastPlaced_ >= 0, "junction() needs a placed position on this line");
  return link(lastPlaced_, arms);
}

// `arms` is added to the empty code, so 0 makes a link without connections.
ProgramBuilder& ProgramBuilder::link(int position, int arms) {
  Require(position >= 0 && position < 3, "link position out of range");
  data_.Cell(line_, LinkColumn(position)) = static_cast<int16_t>(kCellEmpty + arms);
  return *this;
}

ProgramBuilder& ProgramBuilder::coil(Element e) { return coil(e, DefaultCoilMode(e.kind)); }

// Wires from the cursor onwards only. After one contact it wires positions 1 and 2; a position
// skipped earlier stays empty, and a junction set behind the contact is kept.
ProgramBuilder& ProgramBuilder::coil(Element e, CoilFunction mode) {
  while (position_ < 3) wire();
  return coilOnly(e, mode);
}

ProgramBuilder& ProgramBuilder::coilOnly(Element e) { return coilOnly(e, DefaultCoilMode(e.kind)); }

// Does not move the cursor, so a second coil on the line replaces the first.
ProgramBuilder& ProgramBuilder::coilOnly(Element e, CoilFunction mode) {
  data_.Cell(line_, kColCoilMode) = mode;
  data_.Cell(line_, kColCoilElement) = e.noCode();
  data_.Cell(line_, kColCoilNumber) = e.numberCode();
  return *this;
}

ProgramBuilder& ProgramBuilder::cell(int column, int value) { return cell(line_, column, value); }

// Checks the indexes but not the value, which is narrowed to 16 bits; the cursor stays where it
// is.
ProgramBuilder& ProgramBuilder::cell(int lineIndex, int column, int value) {
  Require(lineIndex >= 0 && lineIndex < kLadderLines && column >= 0 && column < kCellsPerLine,
          "cell out of range");
  data_.Cell(lineIndex, column) = static_cast<int16_t>(value);
  return *this;
}

ProgramBuilder& ProgramBuilder::timerPreset1(int timer, std::initializer_list<int> fourDigits) {
  Require(timer >= 1 && timer <= kTimers && fourDigits.size() == 4, "timerPreset1 arguments");
  // The first preset takes columns 3 to 6, one digit each, most significant first as in
  // RandomProgramMaker. The count of digits is checked, their values are not.
  int col = 3;
  for (int d : fourDigits) data_.TimerTable[timer - 1][col++] = static_cast<uint8_t>(d);
  return *this;
}

ProgramBuilder& ProgramBuilder::hourMeterPreset(int meter, std::initializer_list<int> fiveDigits) {
  Require(meter >= 1 && meter <= kHourMeters && fiveDigits.size() == 5, "hourMeterPreset arguments");
  int col = 1;
  for (int d : fiveDigits) data_.HourMeterTable[meter - 1][col++] = static_cast<uint8_t>(d);
  return *this;
}

ProgramBuilder& ProgramBuilder::softText(int message, std::string_view bytes) {
  Require(message >= 1 && message <= kSoftTexts && bytes.size() <= kSoftTextBytes, "softText arguments");
  auto& row = data_.SoftTextTable[message - 1];
  // Clears the row first, so a shorter text leaves nothing of an earlier one behind.
  row.fill(0);
  for (size_t i = 0; i < bytes.size(); ++i) row[i] = static_cast<uint8_t>(bytes[i]);
  return *this;
}

ProgramBuilder& ProgramBuilder::softTextItem(int message, int position, int type, int number,
                                             int parameter) {
  Require(message >= 1 && message <= kSoftTexts && position >= 1 && position <= kSoftTextBytes,
          "softTextItem arguments");
  auto& row = data_.SoftTextTable[message - 1];
  const int values[4] = {96, type, number, parameter};
  // Cuts the item off at the end of the message instead of writing past it: in a 36-byte message,
  // position 35 stores only 96 and the type.
  for (int i = 0; i < 4 && position - 1 + i < kSoftTextBytes; ++i)
    row[position - 1 + i] = static_cast<uint8_t>(values[i]);
  return *this;
}

ProgramBuilder& ProgramBuilder::model(int deviceModelIndex) {
  data_.DeviceModelIndex = deviceModelIndex;
  return *this;
}

ProgramBuilder& ProgramBuilder::modules(bool extA, bool extB, bool extC) {
  data_.ExtModuleSelected = {extA ? 1 : 0, extB ? 1 : 0, extC ? 1 : 0};
  return *this;
}

}  // namespace mirvane::testing

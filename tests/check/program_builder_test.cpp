// The fixture builder must write exactly the cells the editor would, or every
// check and compiler test built on it tests the wrong ladder.
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mirvane::testing {
namespace {

// A number cell holds 209 plus the element number: I1 gives 210, M64 gives 273 and Q2 gives 211.
// The normally-closed M contact has its own code, 103 instead of the letter's 77. Placing the coil
// fills the unused third contact place and the links around it with wire, 133, so that the rung
// reaches the coil columns 9 to 11.
TEST(ProgramBuilder, RungWritesGridCells) {
  ProgramBuilder b;
  b.line(4).contact(I(1)).contactNC(M(64)).coil(Q(2));
  const ProgramData p = b.build();
  const int16_t expected[kCellsPerLine] = {73, 210, 133, 103, 273, 133, 133, 133, 133, 148, 81, 211};
  for (int c = 0; c < kCellsPerLine; ++c) EXPECT_EQ(p.Cell(4, c), expected[c]) << "column " << c;
  for (int c = 0; c < kCellsPerLine; ++c) EXPECT_EQ(p.Cell(3, c), kCellEmpty);
}

// A link cell is 128 plus its arm bits: 137 for left and down, 134 for up and right. The skipped
// second place leaves columns 3 and 5 empty, so Z4 lands in column 6.
TEST(ProgramBuilder, JunctionSkipAndRawCells) {
  ProgramBuilder b;
  b.line(0).contactNC(TS(16)).junction(kArmLeft | kArmDown).skip().contact(Z(4)).coilOnly(M(1), CoilSetRetentive);
  b.line(1).link(0, kArmUp | kArmRight).cell(1, 60);
  const ProgramData p = b.build();
  EXPECT_EQ(p.Cell(0, 0), kTimeSwitchNc);
  EXPECT_EQ(p.Cell(0, 1), 225);
  EXPECT_EQ(p.Cell(0, 2), 128 + 9);
  EXPECT_EQ(p.Cell(0, 3), kCellEmpty);
  EXPECT_EQ(p.Cell(0, 5), kCellEmpty);
  EXPECT_EQ(p.Cell(0, 6), 90);
  EXPECT_EQ(p.Cell(0, 8), 133);
  EXPECT_EQ(p.Cell(0, 9), CoilSetRetentive);
  EXPECT_EQ(p.Cell(0, 10), 77);
  EXPECT_EQ(p.Cell(1, 2), 128 + 6);
  EXPECT_EQ(p.Cell(1, 1), 60);
}

TEST(ProgramBuilder, DefaultCoilModes) {
  ProgramBuilder b;
  b.line(0).coil(T(1)).line(1).coil(C(2)).line(2).coil(H(3)).line(3).coil(X(4)).line(4).coil(W(1));
  const ProgramData p = b.build();
  EXPECT_EQ(p.Cell(0, kColCoilMode), CoilTrigger);
  EXPECT_EQ(p.Cell(1, kColCoilMode), CoilCount);
  EXPECT_EQ(p.Cell(2, kColCoilMode), CoilEnable);
  EXPECT_EQ(p.Cell(3, kColCoilMode), CoilContactor);
  EXPECT_EQ(p.Cell(4, kColCoilMode), CoilContactor);
  EXPECT_EQ(p.Cell(3, kColCoilElement), 88);
}

// Lines run from 0 to 249, a line has three contact places, and a junction cannot open a line.
TEST(ProgramBuilder, RefusesImpossibleFixtures) {
  ProgramBuilder b;
  EXPECT_THROW(b.line(250), std::logic_error);
  EXPECT_THROW(b.line(0).contactNC(X(1)), std::logic_error);
  EXPECT_THROW(b.line(0).wire().wire().wire().wire(), std::logic_error);
  EXPECT_THROW(ProgramBuilder().line(0).junction(kArmLeft), std::logic_error);
}

// Element numbers and text positions count from 1, table indexes from 0: the item at position 13
// puts its marker 96 at index 12 and its parameter at index 15.
TEST(ProgramBuilder, TablesAndSoftTexts) {
  ProgramBuilder b;
  b.timerPreset1(3, {0, 1, 2, 3}).hourMeterPreset(4, {0, 0, 0, 0, 0}).softText(2, "AB").softTextItem(2, 13, 2, 5, 1);
  b.model(7).modules(true, false, true);
  const ProgramData p = b.build();
  EXPECT_EQ(p.TimerTable[2][6], 3);
  EXPECT_EQ(p.HourMeterTable[3][1], 0);
  EXPECT_EQ(p.SoftTextTable[1][0], 'A');
  EXPECT_EQ(p.SoftTextTable[1][12], 96);
  EXPECT_EQ(p.SoftTextTable[1][15], 1);
  EXPECT_EQ(p.DeviceModelIndex, 7);
  EXPECT_EQ(p.ExtModuleSelected[2], 1);
}

}  // namespace
}  // namespace mirvane::testing

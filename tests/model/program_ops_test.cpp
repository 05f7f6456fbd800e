/*
 * Checks how a ladder program's tables are reset, flagged, purged and converted, on small programs
 * whose grid ProgramBuilder fills and whose table rows the tests then write by hand. Builder calls
 * such as T(5) count from 1 while table rows and comment indexes count from 0, so T5 is
 * TimerTable[4]. UpdateBlockUsedFlags turns the grid's references into used bits and SoftTextUsed,
 * and the purges then clear what is unused. A test that purges without that update works on the
 * bits already in the tables.
 */
#include "model/ProgramOps.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

TEST(ProgramOps, ResetToNewProgramGivesTheFailedLoadValues) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1)).model(11).modules(true, true, false);
  ProgramData p = b.build();
  p.ProgramPath = "/x/Pump.kw6";
  p.ProgramTitle = "Pump.kw6";
  p.SoftTextTable[12][0] = 'A';
  p.LineComments[3] = "kept?";
  p.ProgramModified = true;
  ResetToNewProgram(p);
  EXPECT_EQ(p.DeviceModelIndex, 0);
  EXPECT_EQ(p.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(p.ProgramTitle, "Untitled.kw6");
  EXPECT_TRUE(p.ProgramPath.isEmpty());
  EXPECT_TRUE(p.ProgramModified) << "the flag is the caller's";
  for (int16_t c : p.LadderGrid) ASSERT_EQ(c, kCellEmpty);
  // These defaults are not the ones PurgeUnusedBlocks writes: a purged counter gets 1 in columns
  // 10 and 15 and a purged hour meter gets 9 in column 1, while a new program has 0 there. One
  // shared set of defaults would fail one of the two tests.
  EXPECT_EQ(p.CounterTable[0][10], 0);
  EXPECT_EQ(p.CounterTable[0][15], 0);
  EXPECT_EQ(p.HourMeterTable[0][1], 0);
  EXPECT_EQ(p.ScalingTable[0][3], 0);
  EXPECT_EQ(p.AnalogTable[5][2], 128);
  EXPECT_EQ(p.AnalogTable[5][3], 128);
  EXPECT_EQ(p.CompareTable[5][0], 128);
  EXPECT_EQ(p.SoftTextTable[12][0], 0);
  EXPECT_TRUE(p.LineComments[3].isEmpty());
}

TEST(ProgramOps, UsedFlagsFollowContactsCoilsAndCompareOperands) {
  ProgramBuilder b;
  b.line(0).contact(P(1)).coil(Q(1));
  b.line(1).contact(P(2)).coil(Q(2));
  b.line(2).contact(I(1)).coil(T(5));           // T coil without T contact
  b.line(3).contact(X(4)).coil(M(1));           // X contact without X coil
  b.line(4).contact(H(2)).coil(X(9));
  b.line(5).contactNC(TS(16)).contact(A(12)).coil(C(16));
  ProgramData p = b.build();
  // Column 6 packs two zero-based counter indexes, the first in the low nibble: 0x62 gives 2 and
  // 6, so counter rows 2 and 6 are marked. The contacts P1 and P2 are what bring compare rows 0
  // and 1 into use.
  p.CompareTable[0][6] = 0x62;                  // C3 against C7
  p.CompareTable[1][6] = 0x95;                  // C6 against C10, but against the reference
  // With bit 0x08 set, the high nibble of 0x95 no longer names a counter: row 5 is marked and row
  // 9 is not.
  p.CompareTable[1][0] |= 0x08;
  // No cell refers to T1, so the update has to clear old used bits as well as set new ones,
  // without touching the other flags in the column.
  p.TimerTable[0][0] = kFlagUsed | kFlagLocked; // stale used bit, kept lock
  UpdateBlockUsedFlags(p);
  auto used = [](uint8_t flags) { return (flags & kFlagUsed) != 0; };
  EXPECT_TRUE(used(p.CompareTable[0][0]));
  EXPECT_TRUE(used(p.CounterTable[2][0]));
  EXPECT_TRUE(used(p.CounterTable[6][0]));
  EXPECT_TRUE(used(p.CounterTable[5][0]));
  EXPECT_FALSE(used(p.CounterTable[9][0])) << "second operand ignored against the reference";
  EXPECT_TRUE(used(p.TimerTable[4][0]));
  EXPECT_EQ(p.TimerTable[0][0], kFlagLocked);
  EXPECT_EQ(p.SoftTextUsed[3], 1);
  EXPECT_EQ(p.SoftTextUsed[8], 1);
  EXPECT_TRUE(used(p.HourMeterTable[1][0]));
  EXPECT_TRUE(used(p.TimeSwitchTable[15][0]));
  EXPECT_TRUE(used(p.AnalogTable[11][0]));
  EXPECT_TRUE(used(p.CounterTable[15][0]));
}

TEST(ProgramOps, OutOfRangeNumberCellIsSkippedAndLaterCellsStillCount) {
  ProgramBuilder b;
  b.line(0).contact(T(1)).coil(Q(1));
  // Number cells hold 210 for element 1, so 240 gives index 30; the older codes start at 49, so 30
  // gives -19. Neither may be used as a row index, and neither may end the scan, or T2 and T3 on
  // the next line would lose their parameters in the purge.
  b.cell(0, 1, 240);  // T31: no such timer
  b.cell(0, 4, 30);   // older code below 49: negative number
  b.line(1).contact(T(2)).coil(T(3));
  ProgramData p = b.build();
  p.TimerTable[1][3] = 7;  // a parameter the purge must keep
  UpdateBlockUsedFlags(p);
  EXPECT_TRUE(p.TimerTable[1][0] & kFlagUsed);
  EXPECT_TRUE(p.TimerTable[2][0] & kFlagUsed);
  PurgeUnusedBlocks(p);
  EXPECT_EQ(p.TimerTable[1][3], 7);
}

TEST(ProgramOps, PurgeResetsUnusedBlocksAndComments) {
  ProgramBuilder b;
  b.line(0).contact(I(2)).coil(M(12));
  ProgramData p = b.build();
  p.TimerTable[3] = {0, 1, 5, 1, 2, 3, 4, 0, 0, 0, 0};
  p.Comment(ElementKind::T, 3) = "unused timer";
  p.CounterTable[0] = {0, 9, 9, 9, 9, 9, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5};
  p.AnalogTable[0] = {0, 1, 2, 3, 4, 45};
  p.CompareTable[0] = {0x11 & ~kFlagUsed, 1, 1, 1, 1, 1, 0x21};
  p.HourMeterTable[2] = {kFlagLocked | 0x08, 1, 2, 3, 4, 5};
  p.Comment(ElementKind::H, 2) = "meter";
  p.TimeSwitchTable[0] = {0, 1, 2, 3, 4, 5, 6};
  p.Comment(ElementKind::I, 1) = "used input";
  p.Comment(ElementKind::I, 0) = "unused input";
  p.Comment(ElementKind::M, 11) = "coil only";
  p.Comment(ElementKind::Z, 3) = "key";
  // The grid has no T5 and UpdateBlockUsedFlags is not called here, so this stored bit alone keeps
  // the row: the purge goes by the flags it finds.
  p.TimerTable[4] = {kFlagUsed, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0};  // used bit as stored in a file
  PurgeUnusedBlocks(p);
  EXPECT_EQ(p.TimerTable[3], (std::array<uint8_t, kTimerCols>{}));
  EXPECT_TRUE(p.Comment(ElementKind::T, 3).isEmpty());
  EXPECT_EQ(p.TimerTable[4][2], 2);
  EXPECT_EQ(p.CounterTable[0], (std::array<uint8_t, kCounterCols>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(p.AnalogTable[0], (std::array<uint8_t, kAnalogCols>{0, 0, 128, 128, 0, 0}));
  EXPECT_EQ(p.CompareTable[0], (std::array<uint8_t, kCompareCols>{128, 0, 0, 0, 0, 0, 0}));
  // An unused hour meter keeps its whole flag column and has only its values reset, unlike the
  // timer, compare and time switch rows above and below.
  EXPECT_EQ(p.HourMeterTable[2], (std::array<uint8_t, kHourMeterCols>{kFlagLocked | 0x08, 9, 9, 9, 9, 9}));
  EXPECT_TRUE(p.Comment(ElementKind::H, 2).isEmpty());
  EXPECT_EQ(p.TimeSwitchTable[0], (std::array<uint8_t, kTimeSwitchCols>{}));
  EXPECT_EQ(p.Comment(ElementKind::I, 1), "used input");
  EXPECT_TRUE(p.Comment(ElementKind::I, 0).isEmpty());
  EXPECT_EQ(p.Comment(ElementKind::M, 11), "coil only");
  EXPECT_TRUE(p.Comment(ElementKind::Z, 3).isEmpty());
}

TEST(ProgramOps, IsElementUsedReadsBothEncodingsAndCoils) {
  ProgramBuilder b;
  b.line(249).contact(I(1)).coil(M(12));
  b.line(10).contactNC(M(3));
  // This overwrites the number cell of the M3 contact: 53 - 49 = 4, the index of M5. M3 is then no
  // longer in the grid, which is why index 2 is expected to be unused.
  b.cell(10, 1, 49 + 4);  // older code for M5
  ProgramData p = b.build();
  const auto& m = KindInfo(ElementKind::M);
  EXPECT_TRUE(IsElementUsed(p, m.noCode, m.ncCode, 11));
  EXPECT_TRUE(IsElementUsed(p, m.noCode, m.ncCode, 4));
  EXPECT_FALSE(IsElementUsed(p, m.noCode, m.ncCode, 2));
}

TEST(ProgramOps, TextMessagesPurgedOnlyWhenUnused) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(X(2));
  b.softText(2, "KEEP").softText(3, "DROP");
  ProgramData p = b.build();
  p.Comment(ElementKind::X, 1) = "kept";
  p.Comment(ElementKind::X, 2) = "dropped";
  // Sets SoftTextUsed[1] from the X2 coil before the purge; X3 is not in the grid, so row 2 and
  // its comment go.
  UpdateBlockUsedFlags(p);
  PurgeUnusedTextMessages(p);
  EXPECT_EQ(p.SoftTextTable[1][0], 'K');
  EXPECT_EQ(p.SoftTextTable[2][0], 0);
  EXPECT_EQ(p.Comment(ElementKind::X, 1), "kept");
  EXPECT_TRUE(p.Comment(ElementKind::X, 2).isEmpty());
}

TEST(ProgramOps, ConvertOldElementCodesInAnyColumn) {
  ProgramData p;
  struct Case { int column; int16_t before, after; };
  // The value alone decides, not the column: 10 and 24 move up by 160, 49 and 64 by 161. The
  // neighbours 9, 25 and 65 stay as they are, as do 133 and 221.
  const Case cases[] = {{1, 49, 210}, {4, 64, 225}, {0, 10, 170}, {9, 24, 184}, {11, 65, 65},
                        {2, 133, 133}, {7, 9, 9}, {10, 25, 25}, {5, 221, 221}};
  for (size_t i = 0; i < std::size(cases); ++i) p.Cell(static_cast<int>(i), cases[i].column) = cases[i].before;
  ConvertOldElementCodes(p);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(p.Cell(static_cast<int>(i), cases[i].column), cases[i].after) << "value " << cases[i].before;
  }
}

}  // namespace
}  // namespace mirvane

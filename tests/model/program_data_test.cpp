/*
 * Checks the values a fresh ProgramData starts with, several of which are not zero, and the
 * conversion between stored codes and element numbers or kinds.
 */
#include "model/ProgramData.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(ProgramData, NewProgramIsCleared) {
  ProgramData p;
  for (int16_t c : p.LadderGrid) ASSERT_EQ(c, kCellEmpty);
  for (const auto& row : p.CounterTable) {
    EXPECT_EQ(row[10], 1);
    EXPECT_EQ(row[15], 1);
  }
  for (const auto& row : p.CompareTable) EXPECT_EQ(row[0], 128);
  for (const auto& row : p.HourMeterTable) {
    EXPECT_EQ(row[0], 0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(row[i], 9);
  }
  for (const auto& row : p.ScalingTable) {
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 1);
    EXPECT_EQ(row[4], 0);
  }
  EXPECT_EQ(p.ProgramTitle, "Untitled.kw6");
  EXPECT_TRUE(p.ProgramPath.isEmpty());
}

TEST(ProgramData, NumberCodesDecodeInBothEncodings) {
  EXPECT_EQ(DecodeNumber(60), 11);
  EXPECT_EQ(DecodeNumber(221), 11);
  // Numbers count from 0, so M64 is 63. This encoding adds 210: 63 + 210 = 273, just as 221 above
  // gives 11.
  EXPECT_EQ(EncodeNumber(63), 273);  // M64
  ElementKind k;
  bool nc = false;
  ASSERT_TRUE(KindOfElementCode(156, &k, &nc));
  EXPECT_EQ(k, ElementKind::TimeSwitch);
  EXPECT_TRUE(nc);
  // An empty cell has no kind, and the call reports that by returning false.
  EXPECT_FALSE(KindOfElementCode(kCellEmpty, &k));
}

}  // namespace
}  // namespace mirvane

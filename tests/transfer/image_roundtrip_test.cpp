// Random programs within the dialogs' ranges survive packing and unpacking.

#include "support/RandomProgram.h"
#include "transfer/ProgramImage.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

class ImageRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(ImageRoundTrip, RandomProgramsComeBack) {
  const bool big = GetParam();
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    ProgramData p;
    testing::RandomProgramMaker(seed).Fill(p, 40);
    ProgramImage image, again;
    ASSERT_TRUE(PackImageTables(p, image, big).ok);
    ASSERT_TRUE(PackImageTables(p, again, big).ok);
    ASSERT_EQ(image, again);

    ProgramData q;
    UnpackProgramImage(image, q, big);
    EXPECT_EQ(p.LadderGrid, q.LadderGrid);
    EXPECT_EQ(p.CounterTable, q.CounterTable);
    EXPECT_EQ(p.TimeSwitchTable, q.TimeSwitchTable);
    EXPECT_EQ(p.CompareTable, q.CompareTable);
    EXPECT_EQ(p.HourMeterTable, q.HourMeterTable);
    EXPECT_EQ(p.ScalingTable, q.ScalingTable);
    EXPECT_EQ(p.SoftTextTable, q.SoftTextTable);
    for (int n = 0; n < kTimers; ++n) {
      // A single-preset timer's second preset never reaches the device.
      const int last = (p.TimerTable[n][2] >= 3 && p.TimerTable[n][2] <= 7) ? kTimerCols : 7;
      for (int c = 0; c < last; ++c) ASSERT_EQ(p.TimerTable[n][c], q.TimerTable[n][c]) << "T" << n + 1 << " col " << c;
    }
    for (int n = 0; n < kAnalogs; ++n) {
      // An unused block merges the device's inputs into the ones it had.
      for (int c = 0; c < kAnalogCols; ++c) {
        if (c == 3 && !(p.AnalogTable[n][0] & kFlagUsed)) continue;
        ASSERT_EQ(p.AnalogTable[n][c], q.AnalogTable[n][c]) << "A" << n + 1 << " col " << c;
      }
    }

    // Unpacking into the program that was packed, as the simulator does,
    // gives back every table cell.
    ProgramData r = p;
    UnpackProgramImage(image, r, big);
    EXPECT_EQ(p.TimerTable, r.TimerTable);
    EXPECT_EQ(p.AnalogTable, r.AnalogTable);
  }
}

TEST_P(ImageRoundTrip, FullProgramOfEveryLine) {
  const bool big = GetParam();
  ProgramData p;
  testing::RandomProgramMaker(77).Fill(p);
  ProgramImage image;
  ASSERT_TRUE(PackImageTables(p, image, big).ok);
  ProgramData q = p;
  UnpackProgramImage(image, q, big);
  EXPECT_EQ(p.LadderGrid, q.LadderGrid);
  EXPECT_EQ(p.SoftTextTable, q.SoftTextTable);
}

TEST(ImageRoundTripOrders, TheTwoOrdersDifferOnlyInWordsAndLongs) {
  ProgramData p;
  testing::RandomProgramMaker(5).Fill(p);
  ProgramImage big, little;
  ASSERT_TRUE(PackImageTables(p, big, true).ok);
  ASSERT_TRUE(PackImageTables(p, little, false).ok);
  // Ladder and soft texts have no multi-byte values.
  EXPECT_TRUE(std::equal(big.begin(), big.begin() + kLadderBlockSize, little.begin()));
  EXPECT_TRUE(std::equal(big.begin() + kSoftTextRecordOffset, big.begin() + kScalingRecordOffset,
                         little.begin() + kSoftTextRecordOffset));
  // A counter's set point is a long: its bytes are reversed.
  const uint8_t* b = big.data() + kCounterRecordOffset + 1;
  const uint8_t* l = little.data() + kCounterRecordOffset + 1;
  EXPECT_TRUE(std::equal(b, b + 4, std::reverse_iterator<const uint8_t*>(l + 4)));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ImageRoundTrip, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Big" : "Little"; });

}  // namespace
}  // namespace mirvane

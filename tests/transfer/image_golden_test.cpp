// Every worked example of the image layout, packed in both byte orders and
// unpacked again.

#include "transfer/ImageConverters.h"
#include "transfer/ProgramImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mirvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Setup = std::function<void(ProgramData&)>;
// Checks the unpacked program; gets the packed program and the image.
using Check = std::function<void(const ProgramData&, const ProgramImage&, bool)>;

struct GoldenRow {
  const char* name;
  Setup setup;
  int offset;
  Bytes big;
  Bytes little;  // empty: the same as big
  Check check;   // empty: unpacking into a new program gives every table back
};

void ExpectSameTables(const ProgramData& a, const ProgramData& b) {
  EXPECT_EQ(a.LadderGrid, b.LadderGrid);
  EXPECT_EQ(a.TimerTable, b.TimerTable);
  EXPECT_EQ(a.CounterTable, b.CounterTable);
  EXPECT_EQ(a.TimeSwitchTable, b.TimeSwitchTable);
  EXPECT_EQ(a.AnalogTable, b.AnalogTable);
  EXPECT_EQ(a.CompareTable, b.CompareTable);
  EXPECT_EQ(a.HourMeterTable, b.HourMeterTable);
  EXPECT_EQ(a.ScalingTable, b.ScalingTable);
  EXPECT_EQ(a.SoftTextTable, b.SoftTextTable);
}

template <size_t N>
void Put(std::array<uint8_t, N>& row, std::initializer_list<int> values) {
  size_t i = 0;
  for (int v : values) row[i++] = static_cast<uint8_t>(v);
}

void PutLine(ProgramData& p, int line, std::initializer_list<int> cells) {
  int c = 0;
  for (int v : cells) p.Cell(line, c++) = static_cast<int16_t>(v);
}

void PutMessage(ProgramData& p, int m, std::initializer_list<int> head, uint8_t rest) {
  p.SoftTextTable[m].fill(rest);
  int i = 0;
  for (int v : head) p.SoftTextTable[m][i++] = static_cast<uint8_t>(v);
}

Bytes Repeat(Bytes head, int total, uint8_t fill) {
  head.resize(total, fill);
  return head;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<GoldenRow>& Rows() {
  static const std::vector<GoldenRow> rows = {
      {"TimerMode4ExchangesPresets",
       [](ProgramData& p) { Put(p.TimerTable[2], {3, 16, 4, 0, 0, 1, 5, 0, 2, 3, 0}); },
       3014, {3, 1, 4, 2, 30, 0, 15}, {3, 1, 4, 30, 2, 15, 0}, {}},
      {"TimerMode0WritesNoSecondPreset",
       [](ProgramData& p) { Put(p.TimerTable[0], {1, 0x01, 0, 1, 2, 3, 4, 5, 5, 5, 5}); },
       3000, {1, 1, 0, 12, 34, 0, 0}, {1, 1, 0, 34, 12, 0, 0},
       [](const ProgramData& packed, const ProgramImage& image, bool big) {
         ProgramData q;
         Put(q.TimerTable[0], {0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7});
         UnpackProgramImage(image, q, big);
         EXPECT_EQ(q.TimerTable[0], (std::array<uint8_t, kTimerCols>{1, 1, 0, 1, 2, 3, 4, 7, 7, 7, 7}));
         EXPECT_EQ(packed.TimerTable[0][7], 5);
       }},
      {"Counter12345With1000PulsesAnd2Units",
       [](ProgramData& p) { Put(p.CounterTable[1], {1, 1, 2, 3, 4, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2}); },
       3121, {1, 0, 0, 48, 57, 3, 232, 0, 2}, {1, 57, 48, 0, 0, 232, 3, 2, 0}, {}},
      {"RetentiveCounterWithTwoDecimals",
       [](ProgramData& p) { p.CounterTable[15][0] = 0x53; },
       3247, {0x27, 0, 0, 0, 0, 0, 1, 0, 1}, {0x27, 0, 0, 0, 0, 1, 0, 1, 0}, {}},
      {"CompareC3WithC5DropsFlagBit2",
       [](ProgramData& p) { Put(p.CompareTable[0], {0x25, 0, 0, 5, 0, 0, 0x42}); },
       3440, {0x21, 3, 5, 0, 0, 1, 244}, {0x21, 3, 5, 244, 1, 0, 0},
       [](const ProgramData&, const ProgramImage& image, bool big) {
         ProgramData q;
         UnpackProgramImage(image, q, big);
         EXPECT_EQ(q.CompareTable[0], (std::array<uint8_t, kCompareCols>{0x21, 0, 0, 5, 0, 0, 0x42}));
       }},
      {"CompareAbsoluteReferenceWithC7",
       [](ProgramData& p) { Put(p.CompareTable[15], {0x49, 1, 2, 3, 4, 5, 6}); },
       3545, {0x49, 7, 1, 0, 0, 48, 57}, {0x49, 7, 1, 57, 48, 0, 0}, {}},
      {"HourMeterOneHourUnit",
       [](ProgramData& p) { Put(p.HourMeterTable[3], {0x09, 0, 0, 1, 0, 0}); },
       3567, {0x09, 0, 0, 0, 100}, {0x09, 100, 0, 0, 0}, {}},
      {"TimeSwitchOn0630Off1805",
       [](ProgramData& p) { Put(p.TimeSwitchTable[4], {1, 0x1F, 0x60, 6, 30, 18, 5}); },
       3284, {1, 0x1F, 0x60, 6, 30, 18, 5}, {1, 0x1F, 0x60, 30, 6, 5, 18}, {}},
      {"AnalogV2AgainstMinus1500",
       [](ProgramData& p) { Put(p.AnalogTable[0], {0x23, 5, 220, 0x82, 2, 45}); },
       3368, {0x1B, 2, 1, 2, 250, 36}, {0x1B, 2, 1, 2, 36, 250}, {}},
      {"AnalogV1AgainstV8",
       [](ProgramData& p) { Put(p.AnalogTable[11], {1, 0, 0, 0x70, 0, 0}); },
       3434, {1, 1, 8, 0, 0, 0}, {}, {}},
      {"ScalingExtremes",
       [](ProgramData& p) { Put(p.ScalingTable[7], {0, 0, 3, 2, 7, 6, 7, 45, 3, 2, 7, 6, 8}); },
       4183, {0, 0x7F, 0xFF, 0x80, 0x00}, {0, 0xFF, 0x7F, 0x00, 0x80}, {}},
      {"MessageWithCounterAndDateItems",
       [](ProgramData& p) {
         PutMessage(p, 0, {96, 2, 3, 0, 32, 32, 32, 32, 32, 32, 32, 32, 96, 7, 32, 0}, 32);
       },
       3572,
       Concat({Repeat({96, 2, 2, 0}, 12, 128), Repeat({96, 7, 128, 0}, 12, 128), Bytes(12, 128)}), {}, {}},
      {"MessageOfBlanks", [](ProgramData& p) { p.SoftTextTable[15].fill(32); }, 4112, Bytes(36, 128), {}, {}},
      {"MessageNeverEdited", [](ProgramData& p) { p.SoftTextTable[1].fill(0); }, 3608, Bytes(36, 0), {}, {}},
      {"MessageItemNumberZero",
       [](ProgramData& p) { PutMessage(p, 2, {96, 2, 0, 1, 32}, 65); },
       3644, Repeat({96, 2, 0, 1, 128}, 36, 65), {},
       [](const ProgramData& packed, const ProgramImage& image, bool big) {
         EXPECT_EQ(packed.SoftTextTable[2][2], 0);  // packing leaves the table alone
         ProgramData q;
         UnpackProgramImage(image, q, big);
         EXPECT_EQ(q.SoftTextTable[2][2], 1);  // the device's 0 is counter 1
       }},
      {"NumberCellsOfM64AndM1",
       [](ProgramData& p) { PutLine(p, 0, {77, 273, 128, 103, 210, 128, 128, 128, 128, 148, 77, 273}); },
       0, {20, 64, 128, 21, 1, 128, 128, 128, 128, 0, 20, 64}, {}, {}},
      {"LineWithClosedI1WireAndSetQ2",
       [](ProgramData& p) { PutLine(p, 5, {99, 210, 129, 133, 133, 132, 128, 128, 128, 83, 81, 211}); },
       60, {1, 1, 129, 133, 133, 132, 128, 128, 128, 2, 22, 2}, {}, {}},
      {"ResetAndDirectionCoils",
       [](ProgramData& p) {
         PutLine(p, 249, {128, 128, 128, 128, 128, 128, 128, 128, 128, 82, 84, 210});
         PutLine(p, 248, {128, 128, 128, 128, 128, 128, 128, 128, 128, 82, 81, 210});
         PutLine(p, 247, {128, 128, 128, 128, 128, 128, 128, 128, 128, 68, 67, 225});
       },
       2964,
       Concat({Repeat({}, 9, 128), {1, 12, 16}, Repeat({}, 9, 128), {3, 22, 1}, Repeat({}, 9, 128), {1, 10, 1}}),
       {}, {}},
      {"RetentiveModeOnOutputBecomesContactor",
       [](ProgramData& p) { PutLine(p, 1, {128, 128, 128, 128, 128, 128, 128, 128, 128, 150, 81, 210}); },
       21, {0, 22, 1}, {},
       [](const ProgramData&, const ProgramImage& image, bool big) {
         ProgramData q;
         UnpackProgramImage(image, q, big);
         EXPECT_EQ(q.Cell(1, kColCoilMode), CoilContactor);
       }},
  };
  return rows;
}

class ImageGolden : public ::testing::TestWithParam<std::tuple<size_t, bool>> {};

TEST_P(ImageGolden, PacksToTheWorkedBytesAndBack) {
  const auto [index, big] = GetParam();
  const GoldenRow& row = Rows()[index];
  SCOPED_TRACE(row.name);
  ProgramData p;
  row.setup(p);
  ProgramImage image;
  ASSERT_TRUE(PackImageTables(p, image, big).ok);
  const Bytes& expected = (big || row.little.empty()) ? row.big : row.little;
  EXPECT_EQ(Bytes(image.begin() + row.offset, image.begin() + row.offset + expected.size()), expected);
  if (row.check) {
    row.check(p, image, big);
  } else {
    ProgramData q;
    UnpackProgramImage(image, q, big);
    ExpectSameTables(p, q);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ImageGolden,
                         ::testing::Combine(::testing::Range<size_t>(0, Rows().size()), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(Rows()[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) ? "_Big" : "_Little");
                         });

// Values only a device image holds, read in both byte orders.
class ImageUnpackOnly : public ::testing::TestWithParam<bool> {};

TEST_P(ImageUnpackOnly, LongAbove99999KeepsItsFiveLowDigits) {
  const bool big = GetParam();
  ProgramImage image{};
  uint8_t* ref = image.data() + kCompareRecordOffset + 3;
  const uint8_t b[4] = {0x00, 0x01, 0xE2, 0x40};  // 123456
  for (int i = 0; i < 4; ++i) ref[big ? i : 3 - i] = b[i];
  ProgramData p;
  UnpackCompareBlocks(image, p, big);
  EXPECT_EQ(p.CompareTable[0], (std::array<uint8_t, kCompareCols>{0, 2, 3, 4, 5, 6, 0}));
}

TEST_P(ImageUnpackOnly, BothHourMeterUnitBitsReadAsSixMinutes) {
  ProgramImage image{};
  image[kHourMeterRecordOffset] = 0x0D;
  ProgramData p;
  UnpackHourMeters(image, p, GetParam());
  EXPECT_EQ(p.HourMeterTable[0][0], 0x05);
}

TEST_P(ImageUnpackOnly, ReservedBytesAreIgnored) {
  const bool big = GetParam();
  ProgramData p;
  Put(p.ScalingTable[7], {2, 45, 0, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6});
  ProgramImage image;
  ASSERT_TRUE(PackImageTables(p, image, big).ok);
  EXPECT_EQ(image[4188], 0);
  EXPECT_EQ(image[4189], 0);
  ProgramData clean, dirty;
  UnpackProgramImage(image, clean, big);
  image[4188] = 0xFF;
  image[4189] = 0x5A;
  UnpackProgramImage(image, dirty, big);
  ExpectSameTables(clean, dirty);
  ExpectSameTables(p, dirty);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ImageUnpackOnly, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Big" : "Little"; });

}  // namespace
}  // namespace mirvane

// Values the device cannot hold are refused before any byte is written, and a
// damaged image never puts a value out of its range into the tables.

#include "support/RandomProgram.h"
#include "transfer/ImageConverters.h"
#include "transfer/ProgramImage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace mirvane {
namespace {

using testing::RandomProgramMaker;

struct RefusalCase {
  const char* name;
  std::function<void(ProgramData&)> spoil;
  const char* mentions;  // a part of the reason the user reads
};

const std::vector<RefusalCase>& RefusalCases() {
  static const std::vector<RefusalCase> cases = {
      {"Pulses65536", [](ProgramData& p) { RandomProgramMaker::Digits(65536, &p.CounterTable[4][6]); }, "C5"},
      {"Units99999", [](ProgramData& p) { RandomProgramMaker::Digits(99999, &p.CounterTable[0][11]); }, "C1"},
      {"AnalogReference32768",
       [](ProgramData& p) {
         p.AnalogTable[2][1] = 128;
         p.AnalogTable[2][2] = 0;
         p.AnalogTable[2][5] = 0;
       },
       "A3"},
      {"AnalogReferenceMinus32769",
       [](ProgramData& p) {
         p.AnalogTable[0][1] = 128;
         p.AnalogTable[0][2] = 1;
         p.AnalogTable[0][5] = 45;
       },
       "-32769"},
      {"ScalingMax32768",
       [](ProgramData& p) {
         p.ScalingTable[1][1] = 0;
         RandomProgramMaker::Digits(32768, &p.ScalingTable[1][2]);
       },
       "V2"},
      {"ScalingMinMinus32769",
       [](ProgramData& p) {
         p.ScalingTable[7][7] = 45;
         RandomProgramMaker::Digits(32769, &p.ScalingTable[7][8]);
       },
       "V8"},
      {"HourMeterUnit3", [](ProgramData& p) { p.HourMeterTable[1][0] = 0x0C; }, "H2"},
      {"TimerDigitTen", [](ProgramData& p) { p.TimerTable[6][4] = 10; }, "T7"},
      {"SecondPresetOfTwoPresetMode",
       [](ProgramData& p) {
         p.TimerTable[0][2] = 5;
         p.TimerTable[0][9] = 200;
       },
       "T1"},
      {"CompareDigit", [](ProgramData& p) { p.CompareTable[9][3] = 12; }, "P10"},
      {"InputNumberBeyondItsKind", [](ProgramData& p) { p.Cell(3, 0) = 73, p.Cell(3, 1) = 218; }, "Line 4"},
      {"NumberCellOfNoEncoding", [](ProgramData& p) { p.Cell(0, 11) = 5; }, "Line 1"},
      {"NumberCellAboveM64", [](ProgramData& p) { p.Cell(2, 4) = 274; }, "Line 3"},
      {"LinkCellAboveAByte", [](ProgramData& p) { p.Cell(0, 2) = 300; }, "Line 1"},
  };
  return cases;
}

class ImageRefusal : public ::testing::TestWithParam<size_t> {};

TEST_P(ImageRefusal, NothingIsWritten) {
  const RefusalCase& c = RefusalCases()[GetParam()];
  ProgramData p;
  RandomProgramMaker(11).Fill(p, 10);
  c.spoil(p);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ProgramImage image;
  image.fill(0xAA);
  const ImageResult r = PackProgramImage(p, image, true, dir.path());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QLatin1String(c.mentions))) << r.error.toStdString();
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0xAA; }));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("LAD.LAD"))));
}

INSTANTIATE_TEST_SUITE_P(Values, ImageRefusal, ::testing::Range<size_t>(0, RefusalCases().size()),
                         [](const auto& info) { return std::string(RefusalCases()[info.param].name); });

TEST(ImageRefusal, LimitsThemselvesArePacked) {
  ProgramData p;
  RandomProgramMaker::Digits(65535, &p.CounterTable[0][6]);
  p.AnalogTable[0][1] = 128;  // -32768
  p.AnalogTable[0][2] = 0;
  p.AnalogTable[0][5] = 45;
  p.Cell(0, 0) = 77;  // M64, in the older number encoding
  p.Cell(0, 1) = 49 + 63;
  ProgramImage image;
  ASSERT_TRUE(PackImageTables(p, image, true).ok);
  EXPECT_EQ(image[kCounterRecordOffset + 5], 0xFF);
  EXPECT_EQ(image[kCounterRecordOffset + 6], 0xFF);
  EXPECT_EQ(image[kAnalogRecordOffset + 4], 0x80);
  EXPECT_EQ(image[kAnalogRecordOffset + 5], 0x00);
  EXPECT_EQ(image[1], 64);
}

// ---- Damaged images ----

ProgramImage MessageImage(int m, std::initializer_list<int> tail, int at) {
  ProgramImage image{};
  uint8_t* r = image.data() + kSoftTextRecordOffset + m * kSoftTextRecordSize;
  std::fill(r, r + 36, 128);
  for (int v : tail) r[at++] = static_cast<uint8_t>(v);
  return image;
}

TEST(DamagedImage, MarkerAtTheEndOfAMessageIsKeptAsItIs) {
  ProgramData p;
  UnpackTextMessages(MessageImage(0, {96}, 35), p);
  EXPECT_EQ(p.SoftTextTable[0][35], 96);
  UnpackTextMessages(MessageImage(15, {96, 2}, 34), p);
  EXPECT_EQ(p.SoftTextTable[15][34], 96);
  EXPECT_EQ(p.SoftTextTable[15][35], 2);
  // The following message is not touched by the one before it.
  ProgramImage image = MessageImage(3, {96, 2}, 34);
  image[kSoftTextRecordOffset + 4 * kSoftTextRecordSize] = 7;
  UnpackTextMessages(image, p);
  EXPECT_EQ(p.SoftTextTable[4][0], 7);
}

TEST(DamagedImage, ItemNumbersOutsideTheirKindStayAsTheyWere) {
  struct Row { int type, number, expected; } rows[] = {
      {2, 15, 16}, {2, 16, 16}, {2, 255, 255}, {1, 15, 16}, {1, 40, 40},
      {4, 7, 8},   {4, 8, 8},   {8, 3, 4},     {8, 4, 4},   {7, 5, 5},
  };
  for (const Row& row : rows) {
    ProgramData p;
    UnpackTextMessages(MessageImage(1, {96, row.type, row.number, 0}, 12), p);
    EXPECT_EQ(p.SoftTextTable[1][14], row.expected) << "type " << row.type << " number " << row.number;
  }
}

TEST(DamagedImage, OutOfRangeFieldsKeepTheCellsTheyHad) {
  ProgramImage image{};
  ProgramData p;
  RandomProgramMaker(3).Fill(p, 0);
  const ProgramData before = p;
  // Timer mode 200 and time base 3; compare counters 0 and 17; scaling point 9.
  uint8_t* t = image.data() + kTimerRecordOffset;
  t[1] = 0x03;
  t[2] = 200;
  uint8_t* c = image.data() + kCompareRecordOffset + kCompareRecordSize;
  c[1] = 17;
  c[2] = 1;
  image[kScalingRecordOffset] = 9;
  // A negative set point (only a damaged image holds one).
  std::fill_n(image.data() + kCounterRecordOffset + 1, 4, 0xFF);
  UnpackProgramImage(image, p, true);
  EXPECT_EQ(p.TimerTable[0][1], before.TimerTable[0][1]);
  EXPECT_EQ(p.TimerTable[0][2], before.TimerTable[0][2]);
  EXPECT_EQ(p.CompareTable[1][6], before.CompareTable[1][6]);
  EXPECT_EQ(p.ScalingTable[0][0], before.ScalingTable[0][0]);
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(p.CounterTable[0][d], before.CounterTable[0][d]);
}

TEST(DamagedImage, NumberCellsNamingNoElementComeBackEmpty) {
  ProgramImage image{};
  std::fill_n(image.data(), kLadderBlockSize, 128);
  const uint8_t line[12] = {0, 9, 128, 20, 64, 128, 20, 65, 128, 0, 22, 0};  // I9, M64, M65, Q0
  std::copy(line, line + 12, image.begin());
  ProgramData p;
  UnpackLadder(image, p);
  EXPECT_EQ(p.Cell(0, 1), kCellEmpty);
  EXPECT_EQ(p.Cell(0, 4), 273);
  EXPECT_EQ(p.Cell(0, 7), kCellEmpty);
  EXPECT_EQ(p.Cell(0, 11), kCellEmpty);
}

// Whatever a device sends, every table value stays where readers can index with it.
TEST(DamagedImage, RandomImagesGiveTablesWithinTheirRanges) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> byte(0, 255);
  const uint8_t kTypes[] = {1, 2, 4, 8};
  for (int round = 0; round < 300; ++round) {
    ProgramImage image;
    for (auto& b : image) b = static_cast<uint8_t>(byte(rng));
    // Many markers with a type, so the item rules are reached.
    for (int i = 0; i < 60; ++i) {
      const int at = kSoftTextRecordOffset + byte(rng) * 2;
      image[at] = 96;
      image[at + 1] = kTypes[byte(rng) % 4];
    }
    const bool big = round % 2 == 0;
    ProgramData p;
    UnpackProgramImage(image, p, big);
    for (int line = 0; line < kLadderLines; ++line) {
      for (int col : {1, 4, 7, 11}) {
        const int v = p.Cell(line, col);
        if (v == kCellEmpty || v == kCellWire) continue;
        ElementKind kind;
        const int count = KindOfElementCode(p.Cell(line, col - 1), &kind) ? KindInfo(kind).count : 64;
        ASSERT_GE(v, kNumberBase);
        ASSERT_LT(v - kNumberBase, count);
      }
    }
    for (const auto& t : p.TimerTable) {
      ASSERT_LE(t[2], 13);
      ASSERT_LE(t[1] & 0x0F, 2);
      ASSERT_LE(t[1] >> 4, 2);
      for (int c = 3; c < kTimerCols; ++c) ASSERT_LE(t[c], 9);
    }
    for (const auto& c : p.CompareTable) {
      for (int d = 1; d <= 5; ++d) ASSERT_LE(c[d], 9);
    }
    for (const auto& s : p.ScalingTable) ASSERT_LE(s[0], 4);
  }
}

}  // namespace
}  // namespace mirvane

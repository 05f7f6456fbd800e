// The simulator's image file and the configuration-record byte swap.

#include "platform/Paths.h"
#include "support/RandomProgram.h"
#include "transfer/ProgramImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// A file that cannot be opened reads as an empty array, so a missing image shows up as a size
// mismatch.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// header counts two-byte units, so 11 puts 22 bytes ahead of the image. mask has bit i set when
// ext[i] is 1: {1, 0, 1} gives 1 + 4 = 5.
struct FileCase {
  int model;
  std::array<int, 3> ext;
  int header;
  int mask;
};

TEST(SimulationImageFile, HeaderFollowsModelAndModules) {
  const FileCase cases[] = {
      {9, {1, 0, 1}, 11, 5}, {3, {0, 0, 0}, 8, 0}, {15, {0, 1, 0}, 11, 2},
      {0, {1, 1, 1}, 8, 7},  {8, {0, 0, 0}, 11, 0}, {99, {1, 0, 0}, 8, 1}, {-1, {0, 0, 1}, 8, 4},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const FileCase& c : cases) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(c.model);
      ProgramData p;
      // Adding 100 keeps the seed positive for model -1. Fill runs before the assignments so that
      // the case's model and modules win over whatever it generated.
      testing::RandomProgramMaker(c.model + 100).Fill(p, 5);
      p.DeviceModelIndex = c.model;
      p.ExtModuleSelected = c.ext;
      ProgramImage image;
      ASSERT_TRUE(PackProgramImage(p, image, big, dir.path()).ok);
      const QByteArray bytes = ReadAll(dir.filePath(QStringLiteral("LAD.LAD")));
      // Ends the test on a wrong size, because the loop below indexes straight into the header
      // bytes.
      ASSERT_EQ(bytes.size(), 2 * c.header + kProgramImageSize);
      for (int i = 0; i < 2 * c.header; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), i == 4 ? c.mask : 0) << i;
      EXPECT_EQ(bytes.mid(2 * c.header), QByteArray(reinterpret_cast<const char*>(image.data()), kProgramImageSize));
    }
  }
}

TEST(SimulationImageFile, ImageKeepsTheByteOrderItWasPackedIn) {
  QTemporaryDir dir;
  ProgramData p;
  p.CounterTable[0][5] = 5;  // set point 00005
  ProgramImage image;
  ASSERT_TRUE(PackProgramImage(p, image, true, dir.path()).ok);
  const QByteArray bytes = ReadAll(dir.filePath(QStringLiteral("LAD.LAD")));
  // The first 16 bytes are the short header; the 5 is then expected at offset 4 of the first
  // counter record.
  EXPECT_EQ(static_cast<uint8_t>(bytes[16 + kCounterRecordOffset + 4]), 5);
}

// Model 9 has a 22-byte header and model 3 a 16-byte one, so the second file is six bytes shorter.
// Without truncation the old tail would remain and the size would stay 4212.
TEST(SimulationImageFile, ShorterImageReplacesALongerFile) {
  QTemporaryDir dir;
  ProgramData p;
  p.DeviceModelIndex = 9;
  ProgramImage image;
  ASSERT_TRUE(PackProgramImage(p, image, false, dir.path()).ok);
  p.DeviceModelIndex = 3;
  ASSERT_TRUE(PackProgramImage(p, image, false, dir.path()).ok);
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("LAD.LAD"))).size(), 4206);
}

// ProgramPath takes precedence over the folder argument. The extra dots check that just the last
// suffix is replaced: cutting at the first dot would give Pump.LAD or break the folder name.
TEST(SimulationImageFile, SavedProgramWritesBesideItself) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("my.projects"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ProgramData p;
  p.ProgramPath = QDir(folder).filePath(QStringLiteral("Pump.station.kw6"));
  ProgramImage image;
  ASSERT_TRUE(PackProgramImage(p, image, true, dir.filePath(QStringLiteral("unused"))).ok);
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Pump.station.LAD"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unused/LAD.LAD"))));
}

TEST(SimulationImageFile, UnsavedProgramGoesToThePerUserWritableFolder) {
  QTemporaryDir dir;
  SetAppDataFolderOverride(dir.path());
  ProgramData p;
  ProgramImage image;
  const ImageResult r = PackProgramImage(p, image, true);
  const QString expected = QDir(WritableAppFolder()).filePath(QStringLiteral("LAD.LAD"));
  // Cleared before the assertions so that a failure cannot leave the override set for later tests;
  // expected had to be computed while it was active.
  SetAppDataFolderOverride({});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(expected.startsWith(dir.path()));
  EXPECT_EQ(QFileInfo(expected).size(), 4206);
}

TEST(SimulationImageFile, UnwritableFolderIsReported) {
  QTemporaryDir dir;
  // A regular file used as a parent directory makes the path impossible to create, whatever
  // permissions the test runs with.
  const QString blocker = dir.filePath(QStringLiteral("file"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ProgramData p;
  ProgramImage image;
  const ImageResult r = PackProgramImage(p, image, true, blocker + QStringLiteral("/sub"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
}

// Models 0 and 3 swap bytes 0 and 1 of the 8-byte record; 9 and 15 swap bytes 0 and 1 plus 6 and 7
// of the 11-byte one. Models 16 and 100, or big set to false, change neither.
TEST(SwapImageHeaderBytes, SwapsOnlyTheRecordOfTheModel) {
  const ConfigRecord8 r8{1, 2, 3, 4, 5, 6, 7, 8};
  const ConfigRecord11 r11{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  struct Row { bool big; int model; ConfigRecord8 want8; ConfigRecord11 want11; } rows[] = {
      {true, 3, {2, 1, 3, 4, 5, 6, 7, 8}, r11},
      {true, 0, {2, 1, 3, 4, 5, 6, 7, 8}, r11},
      {true, 9, r8, {2, 1, 3, 4, 5, 6, 8, 7, 9, 10, 11}},
      {true, 15, r8, {2, 1, 3, 4, 5, 6, 8, 7, 9, 10, 11}},
      {true, 100, r8, r11},
      {true, 16, r8, r11},
      {false, 9, r8, r11},
      {false, 3, r8, r11},
  };
  for (const Row& row : rows) {
    ConfigRecord8 a = r8;
    ConfigRecord11 b = r11;
    SwapImageHeaderBytes(a, b, row.big, row.model);
    EXPECT_EQ(a, row.want8) << row.model;
    EXPECT_EQ(b, row.want11) << row.model;
    // The swap is its own inverse, so a second call must restore both records.
    SwapImageHeaderBytes(a, b, row.big, row.model);
    EXPECT_EQ(a, r8);
    EXPECT_EQ(b, r11);
  }
}

}  // namespace
}  // namespace mirvane

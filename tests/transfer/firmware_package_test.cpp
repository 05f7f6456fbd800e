// Firmware packages: header reading, acceptance of the protocol level, the
// generation-1 record walk and the generation-2 record check, on packages made
// from random payloads.

#include "comm/LinkState.h"
#include "model/Language.h"
#include "support/FifoWatchdog.h"
#include "support/FirmwarePackages.h"
#include "support/ScriptedPrompts.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/FirmwarePackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace mirvane {
namespace {

using test::AppendGen1Record;
using test::FirmwareCommonHeader;
using test::FirmwareHeaderFields;
using test::Gen2RecordOffset;
using test::MakeGen1Package;
using test::MakeGen2Package;
using test::RandomBytes;
using test::RandomGen2Records;
using test::EmulatedDevice;
using test::FittingFirmwarePackage;
using test::WriteFileBytes;

// Gives the tests that go through package files a private folder and a record of the prompts
// shown. Such a test writes a package built in memory, passes its path to the readers, and then
// compares the result, the prompts and any extracted image. The plain TEST cases need neither and
// work on byte arrays or numbers directly. They split the checks by layer: the generation-1 walk,
// the generation-2 check bytes, and finally damage, where whole packages are altered bit by bit or
// cut and judged again.
class FirmwarePackageTest : public ::testing::Test {
 protected:
  // Repeated calls without a name use the same path, so a test that needs two packages on disk at
  // once has to name them. A failed write is reported, but the path is still returned and the test
  // goes on.
  QString write(const QByteArray& bytes, const QString& name = QStringLiteral("fw.qovx")) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  // QTemporaryDir deletes the folder with its contents when the fixture is destroyed, so packages,
  // pipes and extracted images do not leak from one test into the next.
  QTemporaryDir dir;
  // Prompts add up over a whole test. A test that loops over cases has to clear them before each
  // one, or the expected counts and indexes no longer hold.
  test::ScopedScriptedPrompts prompts;
};

TEST_F(FirmwarePackageTest, ProtocolLevelDecidesAcceptance) {
  struct Case {
    std::uint8_t c0;
    bool accepted;
  };
  // Both edges of the accepted range are tried from each side: 0 and 1 at the bottom, 244 and 245
  // at the top, with 255 as the largest value a byte can hold.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{244, true}, Case{245, false}, Case{255, false}}) {
    SCOPED_TRACE(int(c.c0));
    prompts.clear();
    FirmwareHeaderFields f;
    // Only the first of the four bytes varies. The other three get distinct values, so a reader
    // that mixed up their order would fail the comparison of the state below.
    f.compat = {c.c0, 9, 8, 7};
    const QString path = write(MakeGen1Package(RandomBytes(kGen1ImageSize, c.c0), 240, f));
    FirmwarePackageState state;
    EXPECT_EQ(ReadFirmwareVersionText(path, state), QStringLiteral("07.02.015"));
    EXPECT_EQ(CheckFirmwareFileSupported(path, state), c.accepted);
    // The four bytes are stored in the state for refused packages too, so a filled state does not
    // mean that the package was accepted.
    EXPECT_EQ(state.Compatibility, (CompatibilityBytes{c.c0, 9, 8, 7}));
    if (c.accepted) {
      EXPECT_TRUE(prompts.shown().empty());
    } else {
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].text,
                QStringLiteral("Selected .QOVX files's Firmware Version is 07.02.015. Current software does not "
                               "support \r\nthis firmware version. \r\nPlease select proper .QOVX file and try "
                               "again.\r\n\r\nSee help for more detail."));
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      EXPECT_EQ(prompts.shown()[0].title, kProductTitle);
    }
  }
}

TEST_F(FirmwarePackageTest, BuildDateHasNoLeadingZeros) {
  FirmwareHeaderFields f;
  // A bare header is enough here: the build date is read without any records being present.
  EXPECT_EQ(ReadFirmwareBuildDate(write(FirmwareCommonHeader(f))), QStringLiteral("5/11/24 9:3:0"));
  f.date = {1, 2, 3};
  f.time = {0, 0, 0};
  EXPECT_EQ(ReadFirmwareBuildDate(write(FirmwareCommonHeader(f))), QStringLiteral("1/2/3 0:0:0"));
}

TEST_F(FirmwarePackageTest, MissingFileShowsItsErrorAndIsRefused) {
  FirmwarePackageState state;
  const QString path = dir.filePath(QStringLiteral("none.qovx"));
  EXPECT_EQ(ReadFirmwareVersionText(path, state), QString());
  EXPECT_FALSE(CheckFirmwareFileSupported(path, state));
  // The version reader and the support check each show one prompt. The count is taken before the
  // extraction below, which may add a prompt of its own.
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_EQ(ExtractFirmwarePayload(path, dir.path()), FirmwarePayload::Invalid);
}

// A named pipe chosen as the package is refused at once: reading it would
// hold the window until something wrote to it.
TEST_F(FirmwarePackageTest, NamedPipeIsRefusedWithoutWaiting) {
  const QString path = dir.filePath(QStringLiteral("fifo.qovx"));
  ASSERT_TRUE(test::MakeFifo(path));
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that regressed
  // would hang the whole test run. The watchdog has to exist before the first read and turns such
  // a hang into a failure after five seconds.
  test::FifoWatchdog watchdog(path, std::chrono::seconds(5));
  FirmwarePackageState state;
  EXPECT_EQ(ReadFirmwareVersionText(path, state), QString());
  EXPECT_FALSE(CheckFirmwareFileSupported(path, state));
  EXPECT_EQ(ExtractFirmwarePayload(path, dir.path()), FirmwarePayload::Invalid);
  EXPECT_FALSE(ValidateFirmwareImage(path));  // silent
  EXPECT_FALSE(watchdog.Release()) << "a read waited on the pipe";
  // Each reader says once why, naming the path, as File > Open does.
  ASSERT_EQ(prompts.shown().size(), 3u);
  for (const auto& shown : prompts.shown()) {
    EXPECT_EQ(shown.text,
              QStringLiteral("Unable to open file. ") + path + QStringLiteral("\r\nThis is a named pipe, not a file."));
    EXPECT_EQ(shown.icon, PromptIcon::Critical);
  }
}

// The reader's one refusal in the chosen language: the string table's
// sentence, the path, and the cause from the caption table on its own line.
TEST_F(FirmwarePackageTest, UnreadablePackageIsNamedInTheLanguage) {
  const QString pipe = dir.filePath(QStringLiteral("x.qovx"));
  ASSERT_TRUE(test::MakeFifo(pipe));
  test::FifoWatchdog watchdog(pipe, std::chrono::seconds(5));
  // A directory with a package's suffix gives the second cause of refusal, which has its own
  // sentence in each language.
  const QString folder = dir.filePath(QStringLiteral("folder.qovx"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const test::UnreadablePackageTexts& c : test::kUnreadablePackageTexts) {
    SCOPED_TRACE(c.language);
    prompts.clear();
    EXPECT_FALSE(ReadFirmwarePackage(pipe, c.language));
    EXPECT_FALSE(ReadFirmwarePackage(folder, c.language));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, QString::fromUtf8(c.pipe).arg(pipe));
    EXPECT_EQ(prompts.shown()[1].text, QString::fromUtf8(c.folder).arg(folder));
    for (const auto& shown : prompts.shown()) {
      EXPECT_EQ(shown.icon, PromptIcon::Critical);
      EXPECT_EQ(shown.title, kProductTitle);
    }
  }
  // One watchdog covers the reads in all the languages, so it is released only after the loop.
  EXPECT_FALSE(watchdog.Release()) << "a read waited on the pipe";
}

TEST_F(FirmwarePackageTest, HeaderTooShortForCompatibilityBytesIsRefused) {
  FirmwarePackageState state;
  // The compatibility bytes lie at offsets 18 to 21. Twenty bytes therefore hold the protocol
  // level and the device type but neither the series nor the feature byte.
  EXPECT_FALSE(CheckFirmwareFileSupported(write(FirmwareCommonHeader().left(20)), state));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, kInvalidFirmwarePackageText);
}

TEST(FirmwareGen1Walk, GeneratedPackageGivesBackItsImage) {
  // The sizes cut the 65,536 bytes differently: 240 gives 273 full records and one of 16, 200
  // leaves 136 bytes over, 1000 leaves 536, and 32767, the largest length a signed 16-bit field
  // can hold, leaves just 2.
  for (int chunk : {240, 200, 1000, 32767}) {
    SCOPED_TRACE(chunk);
    const QByteArray image = RandomBytes(kGen1ImageSize, chunk);
    // Starts as an error so that the check for None below proves that a successful walk sets the
    // value itself.
    Gen1WalkError err = Gen1WalkError::PastEnd;
    const auto walked = WalkGeneration1Records(MakeGen1Package(image, chunk), &err);
    ASSERT_TRUE(walked);
    EXPECT_EQ(err, Gen1WalkError::None);
    EXPECT_EQ(*walked, image);
  }
}

TEST(FirmwareGen1Walk, ZeroAndNegativeLengthsAddNothing) {
  const QByteArray image = RandomBytes(kGen1ImageSize, 3);
  QByteArray p = FirmwareCommonHeader();
  // Lengths are signed 16-bit numbers. Read as unsigned, -1 would be 65,535 and the walk would run
  // off the end instead of moving on by two bytes.
  AppendGen1Record(p, 0);
  AppendGen1Record(p, -1);
  AppendGen1Record(p, -32768);
  for (int at = 0; at < image.size(); at += 512) {
    AppendGen1Record(p, 512, image.mid(at, 512));
    AppendGen1Record(p, -7);  // the walk moves on by the two length bytes only
  }
  while (p.size() + 1 < kGen1WalkLimitPosition) AppendGen1Record(p, 0);
  const auto walked = WalkGeneration1Records(p);
  ASSERT_TRUE(walked);
  EXPECT_EQ(*walked, image);
}

// Records totalling 65,536 bytes, then a filler record that puts the next
// length field at `nextOffset`.
QByteArray PackageUpTo(int nextOffset, QByteArray* image) {
  *image = RandomBytes(kGen1ImageSize, 11);
  QByteArray p = FirmwareCommonHeader();
  for (int at = 0; at < image->size(); at += 256) AppendGen1Record(p, 256, image->mid(at, 256));
  const int filler = nextOffset - int(p.size()) - 2;
  const QByteArray fill = RandomBytes(filler, 12);
  AppendGen1Record(p, static_cast<std::int16_t>(filler), fill);
  image->append(fill);
  return p;
}

TEST(FirmwareGen1Walk, RecordStartingBelowTheLimitIsTakenWhole) {
  QByteArray image;
  QByteArray p = PackageUpTo(kGen1WalkLimitPosition - 2, &image);  // length field at position 66106
  const QByteArray tail = RandomBytes(300, 13);
  AppendGen1Record(p, 300, tail);
  AppendGen1Record(p, 50, RandomBytes(50, 14));  // beyond the limit: never read
  const auto walked = WalkGeneration1Records(p);
  ASSERT_TRUE(walked);
  // The walk by itself accepts an image longer than the device's memory and ignores what follows
  // the limit. Generation1Image is the function that refuses both.
  EXPECT_EQ(*walked, image + tail);
}

TEST(FirmwareGen1Walk, NoLengthFieldAtTheLimitIsRead) {
  QByteArray image;
  QByteArray p = PackageUpTo(kGen1WalkLimitPosition - 1, &image);  // next field at position 66107
  // Has a length but no data, so reading it could only end in PastEnd. A successful walk thus
  // shows that the limit stopped it.
  AppendGen1Record(p, 32767);  // would run past the end if it were read
  const auto walked = WalkGeneration1Records(p);
  ASSERT_TRUE(walked);
  EXPECT_EQ(*walked, image);
}

TEST(FirmwareGen1Walk, RefusesWalksPastTheEndAndShortImages) {
  const QByteArray image = RandomBytes(kGen1ImageSize, 21);
  const QByteArray whole = MakeGen1Package(image, 240);
  struct Case {
    const char* name;
    QByteArray package;
    Gen1WalkError expected;
  };
  // The three records hold 65,999 data bytes, more than a whole image needs. The package is still
  // refused, because the last record claims 2,000 bytes and has 1,999: having enough data does not
  // excuse a cut record.
  QByteArray straddling = FirmwareCommonHeader();
  AppendGen1Record(straddling, 32000, RandomBytes(32000, 1));
  AppendGen1Record(straddling, 32000, RandomBytes(32000, 2));
  AppendGen1Record(straddling, 2000, RandomBytes(1999, 3));  // one byte short of its length
  QByteArray shortImage = MakeGen1Package(image.left(kGen1ImageSize - 1), 240);
  const Case cases[] = {
      {"header only", FirmwareCommonHeader(), Gen1WalkError::PastEnd},
      {"cut inside a record's data", whole.left(30000), Gen1WalkError::PastEnd},
      {"cut inside a length field", whole.left(kGen1FirstRecordOffset + 1), Gen1WalkError::PastEnd},
      {"record straddles the end", straddling, Gen1WalkError::PastEnd},
      {"ends at a record boundary before the limit", whole.left(kGen1FirstRecordOffset + 242), Gen1WalkError::PastEnd},
      {"image one byte short", shortImage, Gen1WalkError::ImageTooShort},
      {"empty file", QByteArray(), Gen1WalkError::PastEnd},
  };
  // A walk that stops at a record boundary still fails with PastEnd while its position is below
  // the limit, since it must read another length there. ImageTooShort is left for walks that reach
  // the limit with too few bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen1WalkError err = Gen1WalkError::None;
    EXPECT_FALSE(WalkGeneration1Records(c.package, &err));
    EXPECT_EQ(err, c.expected);
  }
}

// Records of `image` whose last one, `lastRecord` bytes long, has its length
// field one position below the walk's limit and so reaches past it.
QByteArray PackageEndingAcrossTheLimit(const QByteArray& image, int lastRecord) {
  QByteArray p = FirmwareCommonHeader();
  const QByteArray head = image.left(image.size() - lastRecord);
  for (int at = 0; at < head.size(); at += 256) {
    const QByteArray part = head.mid(at, 256);
    AppendGen1Record(p, static_cast<std::int16_t>(part.size()), part);
  }
  while (p.size() < kGen1WalkLimitPosition - 2) AppendGen1Record(p, 0);
  AppendGen1Record(p, static_cast<std::int16_t>(lastRecord), image.right(lastRecord));
  return p;
}

TEST_F(FirmwarePackageTest, Generation1ImageMustFitTheDevicesMemory) {
  // The folder is not created here, so the first case also relies on the extraction making it.
  const QString out = dir.filePath(QStringLiteral("user"));
  const QByteArray exact = RandomBytes(kGen1ImageSize, 61);
  const QByteArray longer = RandomBytes(kGen1ImageSize + 1, 62);
  struct Case {
    const char* name;
    QByteArray package;
    std::optional<QByteArray> image;
    Gen1WalkError error;
  };
  // The order matters: the first two cases leave an image in the folder, so the third, refused one
  // also shows that a stale image is removed.
  const Case cases[] = {
      {"exactly the memory", MakeGen1Package(exact), exact, Gen1WalkError::None},
      {"exactly the memory, last record across the limit", PackageEndingAcrossTheLimit(exact, 301), exact,
       Gen1WalkError::None},
      {"one byte more", MakeGen1Package(longer), std::nullopt, Gen1WalkError::ImageTooLong},
      {"one byte more, last record across the limit", PackageEndingAcrossTheLimit(longer, 302), std::nullopt,
       Gen1WalkError::ImageTooLong},
      {"a whole record more", MakeGen1Package(RandomBytes(kGen1ImageSize + 1000, 63), 1000), std::nullopt,
       Gen1WalkError::ImageTooLong},
      {"one byte short", MakeGen1Package(exact.left(kGen1ImageSize - 1)), std::nullopt, Gen1WalkError::ImageTooShort},
      {"a byte after the last record", MakeGen1Package(exact) + QByteArray(1, '\0'), std::nullopt,
       Gen1WalkError::TrailingBytes},
      {"a record after the walk's limit", PackageEndingAcrossTheLimit(exact, 301) + QByteArray::fromHex("0200abcd"),
       std::nullopt, Gen1WalkError::TrailingBytes},
  };
  // The last length field of those packages lies at position limit - 1, so the walk reads it.
  EXPECT_EQ(PackageEndingAcrossTheLimit(exact, 301).size() - 301 - 2, kGen1WalkLimitPosition - 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects PastEnd, so a result that was never set cannot pass for the right one.
    Gen1WalkError error = Gen1WalkError::PastEnd;
    EXPECT_EQ(Generation1Image(c.package, &error), c.image);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ExtractFirmwarePayload(write(c.package), out),
              c.image ? FirmwarePayload::Generation1 : FirmwarePayload::Invalid);
    QFile f(FirmwareImagePath(out));
    if (c.image) {
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), *c.image);
    } else {
      EXPECT_FALSE(f.exists());
    }
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(FirmwareGen2, CheckBytesAreHighLowZeroZero) {
  // Up to four hex digits the number is padded to four, giving a high and a low byte: 32645 is
  // 0x7F85 and yields 0x7F, 0x85. The last two bytes stay zero.
  EXPECT_EQ(ExtractByteFromLong(5), (CompatibilityBytes{0, 5, 0, 0}));
  EXPECT_EQ(ExtractByteFromLong(0x1234), (CompatibilityBytes{0x12, 0x34, 0, 0}));
  EXPECT_EQ(ExtractByteFromLong(32645), (CompatibilityBytes{0x7F, 0x85, 0, 0}));
  EXPECT_EQ(ExtractByteFromLong(0xFFFF), (CompatibilityBytes{0xFF, 0xFF, 0, 0}));
  // Past four digits the text is read two digits a byte from the left.
  EXPECT_EQ(ExtractByteFromLong(0x12345), (CompatibilityBytes{0x12, 0x34, 0x05, 0}));
  EXPECT_EQ(ExtractByteFromLong(0x1234567), (CompatibilityBytes{0x12, 0x34, 0x56, 0x07}));
}

TEST_F(FirmwarePackageTest, Gen2PackageIsCheckedWhole) {
  const auto records = RandomGen2Records();
  const QByteArray good = MakeGen2Package(records);
  ASSERT_EQ(good.size(), kGen2PackageSize);
  // Flipping the lowest bit changes the byte whatever its random value was. The write detaches the
  // copy, so the good package stays intact for the next case.
  auto corrupt = [&](qint64 offset) {
    QByteArray b = good;
    b[offset] = static_cast<char>(b[offset] ^ 0x01);
    return b;
  };
  struct Case {
    const char* name;
    QByteArray package;
    bool valid;
  };
  // In a record, bytes 0 to 127 are data, 128 and 129 the check's high and low byte, 130 and 131
  // zero, and 132 to 137 are not checked. That is why a change at +135 passes and one at +131 does
  // not. Losing some of those last bytes is still refused, as the total size has to match.
  const Case cases[] = {
      {"complete", good, true},
      {"further bytes changed", corrupt(Gen2RecordOffset(300) + 135), true},
      {"header tail changed", corrupt(40), true},
      {"record 0 check high", corrupt(Gen2RecordOffset(0) + 128), false},
      {"record 700 check low", corrupt(Gen2RecordOffset(700) + 129), false},
      {"record 600 data", corrupt(Gen2RecordOffset(600) + 17), false},
      {"record 767 zero pair", corrupt(Gen2RecordOffset(767) + 131), false},
      {"767 records", good.left(Gen2RecordOffset(767)), false},
      {"last record cut in its further bytes", good.left(kGen2PackageSize - 3), false},
      {"one byte too many", good + QByteArray(1, '\0'), false},
      {"header only", good.left(kGen2HeaderSize), false},
      {"cut in the header", good.left(40), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsGeneration2Package(c.package), c.valid);
    EXPECT_EQ(ValidateFirmwareImage(write(c.package)), c.valid);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FirmwarePackageTest, ExtractionWritesOnlyAGen1Image) {
  const QString out = dir.filePath(QStringLiteral("user"));
  ASSERT_TRUE(QDir().mkpath(out));
  const QString imagePath = FirmwareImagePath(out);

  const QByteArray first = RandomBytes(kGen1ImageSize, 31);
  const QByteArray second = RandomBytes(kGen1ImageSize, 32);
  EXPECT_EQ(ExtractFirmwarePayload(write(MakeGen1Package(first), "a.qovx"), out), FirmwarePayload::Generation1);
  EXPECT_EQ(ExtractFirmwarePayload(write(MakeGen1Package(second, 32767), "b.qovx"), out),
            FirmwarePayload::Generation1);
  QFile f(imagePath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), second);
  // Closed before the next extraction, which has to delete this file; some platforms refuse to
  // delete a file that is open.
  f.close();

  // A generation-2 package is recognised, never walked; the old image is gone.
  EXPECT_EQ(ExtractFirmwarePayload(write(MakeGen2Package(RandomGen2Records()), "c.qovx"), out),
            FirmwarePayload::Generation2);
  EXPECT_FALSE(QFile::exists(imagePath));

  // Puts an image back, so that the cut package after it has something to remove. The cut falls
  // inside the records, and no partial image may be left either.
  ASSERT_EQ(ExtractFirmwarePayload(write(MakeGen1Package(first), "a.qovx"), out), FirmwarePayload::Generation1);
  EXPECT_EQ(ExtractFirmwarePayload(write(MakeGen1Package(first).left(40000), "d.qovx"), out),
            FirmwarePayload::Invalid);
  EXPECT_FALSE(QFile::exists(imagePath));
  EXPECT_TRUE(prompts.shown().empty());
}


// ---- damage -----------------------------------------------------------------

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Where a one-bit flip goes unnoticed because the format carries no check
// over those bits, and why. `unnoticed` gets the byte as flipped.
struct UncheckedBytes {
  qint64 from, to;  // [from, to)
  const char* why;
  // Ranges that give no function count every flip as unnoticed.
  std::function<bool(std::uint8_t flipped)> unnoticed = [](std::uint8_t) { return true; };
};

// The common header's unchecked bits, for a package whose series byte is `series`.
std::vector<UncheckedBytes> UncheckedHeader(std::uint8_t series) {
  auto digits = [](qint64 at) {
    return UncheckedBytes{at, at + 2, "a version digit flipped into another digit", IsDigit};
  };
  return {
      {3, 9, "build date and time: shown only, with no range or check"},
      digits(9),
      {11, 12, "version separator: any character"},
      digits(12),
      {14, 15, "version separator: any character"},
      {15, 18, "a version digit flipped into another digit", IsDigit},
      {18, 19, "protocol level still in 1..244 (a generation-2 device compares it)",
       [](std::uint8_t b) { return b >= 1 && b <= 244; }},
      {19, 20, "device type whose series is the same, or unknown (a generation-2 device compares it)",
       [series](std::uint8_t b) { return b >= DeviceSeriesTable.size() || DeviceSeriesTable[b] == series; }},
      {21, 22, "feature byte (a generation-2 device compares it)"},
  };
}

// Flips every bit of `package` in turn: a flip inside `unchecked` must leave
// the package as it was judged, every other flip must make it invalid.
void ExpectEveryFlipJudged(QByteArray package, FirmwareLayout layout, const std::vector<UncheckedBytes>& unchecked) {
  EXPECT_EQ(CheckFirmwarePackage(package), layout);
  // Maps each offset to the range covering it, or to null where every flip must be noticed. The
  // pointers lead into the caller's vector, which must not change during the run. Where ranges
  // overlap, the later one wins.
  std::vector<const UncheckedBytes*> at(static_cast<size_t>(package.size()), nullptr);
  for (const UncheckedBytes& u : unchecked)
    for (qint64 i = u.from; i < u.to; ++i) at[static_cast<size_t>(i)] = &u;
  int wrong = 0;
  for (qint64 offset = 0; offset < package.size(); ++offset) {
    const char original = package[offset];
    for (int bit = 0; bit < 8; ++bit) {
      package[offset] = static_cast<char>(original ^ (1 << bit));
      const UncheckedBytes* u = at[static_cast<size_t>(offset)];
      const bool expectUnnoticed = u && u->unnoticed(static_cast<std::uint8_t>(package[offset]));
      const FirmwareLayout got = CheckFirmwarePackage(package);
      // Every wrong judgement is counted, but only the first ten are printed; a broken check could
      // otherwise produce hundreds of thousands of messages.
      if (got != (expectUnnoticed ? layout : FirmwareLayout::Invalid) && ++wrong <= 10)
        ADD_FAILURE() << "offset " << offset << " bit " << bit << ": " << (u ? u->why : "checked");
    }
    package[offset] = original;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FirmwarePackageDamage, EveryFlipOfAGeneration1PackageIsRefusedWhereTheFormatChecksIt) {
  const EmulatedDevice device = EmulatedDevice::OfModel(9, 1);
  const QByteArray package = FittingFirmwarePackage(device);
  // The emulator's package: records of 240 bytes and a last one of 16.
  ASSERT_EQ(package.size(), kGen1FirstRecordOffset + 273 * 242 + 2 + 16);
  std::vector<UncheckedBytes> unchecked = UncheckedHeader(device.series);
  // Each range starts two bytes into its record, so the length bytes stay among those that must be
  // noticed. The last round has left = 16 and covers only those 16 bytes.
  for (qint64 at = kGen1FirstRecordOffset, left = kGen1ImageSize; left > 0; at += 2 + 240, left -= 240)
    unchecked.push_back({at + 2, at + 2 + std::min<qint64>(left, 240), "image data: no check covers it"});
  // Record 271's length 240 made 496 swallows the next two records (256 bytes
  // of data, 4 of lengths) and leaves 4 data bytes that read as two empty
  // records: another walk of exactly 65,536 bytes to the end of the file.
  const qint64 record271 = kGen1FirstRecordOffset + 271 * 242;
  // This is the high byte of a little-endian length: 0x00F0 becomes 0x01F0. Only that value
  // passes. With 0x02 the length would be 752, but just 500 bytes follow the field, so the walk
  // would run past the end.
  unchecked.push_back({record271 + 1, record271 + 2, "a length re-cutting the records into another whole image",
                       [](std::uint8_t b) { return b == 0x01; }});
  ExpectEveryFlipJudged(package, FirmwareLayout::Generation1, unchecked);
}

TEST(FirmwarePackageDamage, EveryFlipOfAGeneration2PackageIsRefusedWhereTheFormatChecksIt) {
  const EmulatedDevice device = EmulatedDevice::OfModel(9, 2);
  const QByteArray package = FittingFirmwarePackage(device);
  ASSERT_EQ(package.size(), kGen2PackageSize);
  std::vector<UncheckedBytes> unchecked = UncheckedHeader(device.series);
  unchecked.push_back({kFirmwareCommonHeaderSize, kGen2HeaderSize, "header bytes after the common header: never read"});
  // For the last record, the offset of record r + 1 is the end of the package.
  for (int r = 0; r < kGen2RecordCount; ++r)
    unchecked.push_back({Gen2RecordOffset(r) + kGen2RecordData + kGen2CheckBytes, Gen2RecordOffset(r + 1),
                         "a record's six further bytes: never read"});
  ExpectEveryFlipJudged(package, FirmwareLayout::Generation2, unchecked);
}

TEST(FirmwarePackageDamage, PackagesCutOrWithBytesAddedAreRefused) {
  for (int generation : {1, 2}) {
    SCOPED_TRACE(generation);
    const QByteArray whole = FittingFirmwarePackage(EmulatedDevice::OfModel(9, generation));
    const FirmwareLayout layout = generation == 1 ? FirmwareLayout::Generation1 : FirmwareLayout::Generation2;
    ASSERT_EQ(CheckFirmwarePackage(whole), layout);
    // Where the records begin, so that the cuts below fall on the same boundaries in both
    // generations.
    const qint64 firstRecord = generation == 1 ? kGen1FirstRecordOffset : kGen2HeaderSize;
    struct Case {
      const char* name;
      QByteArray package;
    };
    const Case cases[] = {
        {"one zero byte added", whole + QByteArray(1, '\0')},
        {"one 0xFF byte added", whole + QByteArray(1, '\xFF')},
        {"1,000 random bytes added", whole + RandomBytes(1000, 17)},
        {"a whole package added", whole + whole},
        {"last byte cut", whole.chopped(1)},
        {"last 1,000 bytes cut", whole.chopped(1000)},
        {"cut after the first record", whole.left(firstRecord + (generation == 1 ? 242 : kGen2RecordSize))},
        {"header only", whole.left(firstRecord)},
        {"cut in the header", whole.left(12)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(CheckFirmwarePackage(c.package), FirmwareLayout::Invalid);
    }
  }
}

TEST(FirmwarePackageDamage, EveryPackageTheEmulatorWritesIsAccepted) {
  // Every model the program knows, and one it does not (its series is not held to anything).
  for (int generation : {1, 2}) {
    for (int model : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 42}) {
      SCOPED_TRACE(QStringLiteral("generation %1, model %2").arg(generation).arg(model).toStdString());
      const QByteArray package = FittingFirmwarePackage(EmulatedDevice::OfModel(model, generation));
      EXPECT_EQ(CheckFirmwarePackage(package),
                generation == 1 ? FirmwareLayout::Generation1 : FirmwareLayout::Generation2);
    }
  }
}

TEST(FirmwarePackageDamage, HeaderFieldsTheFormatFixes) {
  const QByteArray good = MakeGen1Package(RandomBytes(kGen1ImageSize, 8));
  ASSERT_EQ(CheckFirmwarePackage(good), FirmwareLayout::Generation1);
  // Replaces as many bytes as it is given, in a copy, so the records keep their place and only the
  // header field differs from the good package.
  auto with = [&](qint64 offset, const QByteArray& bytes) { return QByteArray(good).replace(offset, bytes.size(), bytes); };
  struct Case {
    const char* name;
    QByteArray package;
    bool intact;
  };
  // Device types up to 15 are held to the series in the table, which is why 8 goes with series 2
  // and 4 does not. Type 16 lies beyond the table, so its series is not compared.
  const Case cases[] = {
      {"maker tag in lower case", with(0, "qmz"), false},
      {"version with a letter", with(kFirmwareVersionOffset, "07.0A.015"), false},
      {"version with a space for a digit", with(kFirmwareVersionOffset, "07.02. 15"), false},
      {"version with other separators", with(kFirmwareVersionOffset, "07-02/015"), true},
      {"series 2 for device type 4", with(kFirmwareCompatOffset + 1, QByteArray("\x04\x02")), false},
      {"series 2 for device type 8", with(kFirmwareCompatOffset + 1, QByteArray("\x08\x02")), true},
      {"series 1 for device type 15", with(kFirmwareCompatOffset + 1, QByteArray("\x0F\x01")), false},
      {"any series for device type 16", with(kFirmwareCompatOffset + 1, QByteArray("\x10\x07")), true},
      {"protocol level 245", with(kFirmwareCompatOffset, QByteArray("\xF5")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsIntactFirmwareHeader(c.package), c.intact);
    // The records are untouched in every case, so the header alone decides, and the check of the
    // whole package has to agree with the header check.
    EXPECT_EQ(CheckFirmwarePackage(c.package), c.intact ? FirmwareLayout::Generation1 : FirmwareLayout::Invalid);
  }
}

}  // namespace
}  // namespace mirvane

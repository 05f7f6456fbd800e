// Our simulation library, driven headless with a manual clock.

#include "simulator/QuendraLibrary.h"
#include "simulator/SimulationImageFile.h"
#include "support/FifoWatchdog.h"
#include "support/ProgramBuilder.h"
#include "support/RandomProgram.h"
#include "support/ScriptedPrompts.h"
#include "transfer/ProgramImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// An unreadable file comes back as no bytes, like an empty one, so the size checks below also
// catch a missing file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program packed into LAD.LAD of a temporary folder, and a library on a
// manual clock (Monday 00:00 at the start).
struct LibraryFixture {
  QTemporaryDir dir;
  // The library keeps reading the clock it is given by address, so clock is declared before lib:
  // built earlier, destroyed later.
  ManualRunClock clock{1, 0};
  QuendraLibrary lib;
  SimScreen screen;
  QString path;
  explicit LibraryFixture(int model) : lib(SimVariantOf(model), &clock) {}

  // Packs p into LAD.LAD in the fixture's folder without loading it. The path is set even when
  // packing fails, so check the result first.
  bool Write(const ProgramData& p) {
    ProgramImage image;
    const ImageResult r = PackProgramImage(p, image, false, dir.path());
    path = dir.filePath(QStringLiteral("LAD.LAD"));
    return r.ok;
  }
  // Gives -1 when packing fails, otherwise the library's own load status, where 0 is success. The
  // timer is started whatever that status is, so a caller has to check it before running.
  int Load(const ProgramData& p) {
    if (!Write(p)) return -1;
    const int status = lib.InitialiseDLL(QFile::encodeName(path), SimBodyCode(p.DeviceModelIndex));
    lib.StartDLLTimer();
    return status;
  }
  // Passes run flag 0. Display models scan their ladder regardless; an LED model is stopped by it,
  // so LED tests that need a running ladder call RunInfiniteLoopFunction with -1 themselves.
  uint8_t Tick() { return lib.RunInfiniteLoopFunction(&screen, 0); }
  QString Row(int r) const {
    QString s;
    for (int c = 0; c < SimScreen::kColumns; ++c) s += QChar(screen.cells[static_cast<size_t>(r * 12 + c)]);
    return s;
  }
};

// A table of small programs: what is set up, then the steps with what they expect.
struct ProgramCase {
  const char* name;
  int model;
  std::function<void(ProgramBuilder&)> build;
  std::function<void(LibraryFixture&)> run;
};

// Sets a scaling in which the scaled value equals the raw one, so a comparison limit can be read
// directly as hundredths of a volt. With the row zeroed, row[3], the thousands digit, makes the
// range 0 to 1000.
ProgramData ScaledOneToOne(ProgramData p) {
  // Channel 1 (input 7 of the base) counts hundredths of a volt: 0..1000.
  auto& row = p.ScalingTable[0];
  row.fill(0);
  row[3] = 1;  // Max 01000
  return p;
}

const ProgramCase kCases[] = {
    {"InputToOutput", 0, [](ProgramBuilder& b) { b.line(0).contact(I(1)).coil(Q(1)); },
     [](LibraryFixture& f) {
       EXPECT_EQ(f.Tick(), kSimRunOk);
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
       f.lib.UpdateInputs_Base(0x01);
       EXPECT_EQ(f.Tick(), kSimRunOk);
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 1);
       EXPECT_EQ(f.lib.UpdateOutputs_ExtA(), 0);
       f.lib.UpdateInputs_Base(0xFE);
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
     }},
    {"OnDelayTimer", 2,
     [](ProgramBuilder& b) {
       b.line(0).contact(I(1)).coil(T(1));
       b.line(1).contact(T(1)).coil(Q(1));
       b.timerPreset1(1, {0, 0, 1, 0});  // 001.0 s
     },
     [](LibraryFixture& f) {
       f.lib.UpdateInputs_Base(0x01);
       EXPECT_EQ(f.lib.RunInfiniteLoopFunction(nullptr, -1), kSimRunOk);  // LED model: started
       // The preset is 1.0 s: at 0.9 s the output must be off, and another 0.1 s completes it. Two
       // scans follow each step, so the result does not hang on whether a finished timer reaches
       // Q1 in the same scan or the next.
       f.clock.Advance(0.9);
       f.lib.RunInfiniteLoopFunction(nullptr, -1);
       f.lib.RunInfiniteLoopFunction(nullptr, -1);
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
       f.clock.Advance(0.1);
       f.lib.RunInfiniteLoopFunction(nullptr, -1);
       f.lib.RunInfiniteLoopFunction(nullptr, -1);
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 1);
       // Stopped by the run flag: outputs off.
       f.lib.RunInfiniteLoopFunction(nullptr, 0);
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
     }},
    {"AnalogCompareOnInput7", 1,
     [](ProgramBuilder& b) {
       b.line(0).contact(A(1)).coil(Q(3));
       b.data() = ScaledOneToOne(b.data());
       auto& a = b.data().AnalogTable[0];
       // The limit is stored as two bytes, the high one first: 820 = 3 * 256 + 52.
       a = {0, 820 >> 8, 820 & 0xFF, 0x80, 2, 0};  // channel 1 >= 820
     },
     [](LibraryFixture& f) {
       // 819 and 820 test the edge of the limit, and the comparison includes equality. Q3 is bit
       // 2, hence the 4.
       f.lib.UpdateVoltage_Base(819, 0);
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
       f.lib.UpdateVoltage_Base(820, 0);
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 4);
       f.lib.UpdateVoltage_ExtA(0, 0);  // another module's voltages leave channel 1 alone
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 4);
     }},
    {"Z1KeyHeld", 9, [](ProgramBuilder& b) { b.line(0).contact(Z(1)).coil(Q(2)); },
     [](LibraryFixture& f) {
       f.lib.SetNewKeyCode(SimKeyAlt);  // the Z keys press the ladder's Z keys in the Z-key mode
       f.lib.ResetNewKeyCode(SimKeyAlt);
       f.lib.SetNewKeyCode(SimKeyZ1);
       f.Tick();
       f.clock.Advance(1);
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 2);
       f.lib.ResetNewKeyCode(SimKeyZ3);  // another key's release
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 2);
       f.lib.ResetNewKeyCode(SimKeyZ1);
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
       f.lib.SetNewKeyCode(SimKeyOk);  // not a Z key
       f.Tick();
       EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
     }},
    {"TimeSwitchWeekdays", 0,
     [](ProgramBuilder& b) {
       b.line(0).contact(TS(1)).coil(U(1));
       // U1 is an output of the first extension module, so that module has to be selected and the
       // result is read from ExtA.
       b.modules(true, false, false);
       b.data().TimeSwitchTable[0] = {1, 1, 5, 8, 0, 17, 0};  // Monday to Friday, 08:00 to 17:00
     },
     [](LibraryFixture& f) {
       // The ON minute counts as on and the OFF minute as off: 08:00 gives 1, 17:00 gives 0.
       // Saturday at 10:00 lies outside the days, though inside the hours.
       const struct { int day, h, m; int32_t out; } steps[] = {
           {1, 7, 59, 0}, {1, 8, 0, 1}, {5, 16, 59, 1}, {5, 17, 0, 0}, {6, 10, 0, 0}};
       for (const auto& s : steps) {
         f.clock.SetWeekTime(s.day, s.h, s.m);
         f.Tick();
         EXPECT_EQ(f.lib.UpdateOutputs_ExtA(), s.out) << s.day << " " << s.h << ":" << s.m;
       }
     }},
    {"TimeSwitchDayMasks", 8,
     [](ProgramBuilder& b) {
       b.line(0).contact(TS(1)).coil(Q(1));
       // This model holds the days as bits: 1 is Monday, 32 (bit 5) is Saturday. ON and OFF are
       // single events here, so the switch stays on through the nights between, as at Wednesday
       // 02:00.
       b.data().TimeSwitchTable[0] = {1, 1, 32, 8, 0, 8, 0};  // ON Monday 08:00, OFF Saturday 08:00
     },
     [](LibraryFixture& f) {
       const struct { int day, h, m; int32_t out; } steps[] = {
           {1, 7, 59, 0}, {1, 8, 0, 1}, {3, 2, 0, 1}, {6, 7, 59, 1}, {6, 8, 0, 0}};
       for (const auto& s : steps) {
         f.clock.SetWeekTime(s.day, s.h, s.m);
         f.Tick();
         EXPECT_EQ(f.lib.UpdateOutputs_Base(), s.out) << s.day << " " << s.h << ":" << s.m;
       }
     }},
    {"SoftTextOnTheScreen", 4,
     [](ProgramBuilder& b) {
       b.line(0).contact(I(2)).coil(X(1));
       b.softText(1, "PUMP RUNNING");
     },
     [](LibraryFixture& f) {
       f.clock.SetWeekTime(3, 9, 5);
       f.Tick();
       EXPECT_EQ(f.Row(0), QStringLiteral("I12345678   "));
       EXPECT_EQ(f.Row(1), QStringLiteral("          WE"));
       EXPECT_EQ(f.Row(2).left(5), QStringLiteral("Q1234"));
       EXPECT_TRUE(f.Row(2).contains(QStringLiteral("09:05")));
       EXPECT_FALSE(f.screen.lit[2]);
       const uint32_t revision = f.screen.revision;
       // The clock moves, but not enough to change 09:05 on the screen, so the revision must stand
       // still.
       f.clock.Advance(0.05);
       f.Tick();
       EXPECT_EQ(f.screen.revision, revision) << "nothing changed, nothing drawn";
       f.lib.UpdateInputs_Base(0x02);
       f.clock.Advance(0.05);
       f.Tick();
       EXPECT_EQ(f.Row(0), QStringLiteral("PUMP RUNNING"));
       EXPECT_GT(f.screen.revision, revision);
       f.lib.UpdateInputs_Base(0x00);
       f.clock.Advance(0.05);
       f.Tick();
       EXPECT_EQ(f.Row(0), QStringLiteral("I12345678   "));
     }},
};

// A named pipe where the image file should be is refused at once, not waited on.
TEST(SimulationImageFile, NamedPipeIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Pump.LAD"));
  ASSERT_TRUE(test::MakeFifo(path));
  // Opening a pipe that has no writer can block for good. The watchdog frees the reader after five
  // seconds, and Release tells whether it had to, so a waiting read fails the test instead of
  // hanging the run.
  test::FifoWatchdog watchdog(path, std::chrono::seconds(5));
  QString error;
  EXPECT_FALSE(ReadSimulationImageFile(path, 11, &error));
  EXPECT_FALSE(watchdog.Release()) << "the read waited on the pipe";
  EXPECT_EQ(error, QStringLiteral("Cannot open the simulation image file %1: This is a named pipe, not a file.").arg(path));
}

// Every case gets a fresh builder, folder, clock and library, so no timer, latch or key state
// passes from one to the next.
TEST(QuendraLibrary, SmallProgramsRunThroughTheLibrary) {
  for (const ProgramCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramBuilder b;
    b.model(c.model);
    c.build(b);
    LibraryFixture f(c.model);
    ASSERT_EQ(f.Load(b.build()), 0) << f.lib.LastError().toStdString();
    c.run(f);
    EXPECT_EQ(f.lib.EndDLLTimer(), 0);
  }
}

// A failing scan or display update opens no box: the library keeps its text.
// A scaling that does not fit and a display field that cannot be shown leave
// the device running; a block that cannot be evaluated stops it.
TEST(QuendraLibrary, ScanFaultsComeBackAsTextWithoutABox) {
  struct Case {
    const char* name;
    int model;
    std::function<void(ProgramBuilder&)> build;
    std::function<void(ProgramData&)> edit;  // through the device's parameter menus, after the load
    uint8_t status;
    std::string fault;
  };
  const Case cases[] = {
      {"scaling that does not fit", 1,
       [](ProgramBuilder& b) {
         b.line(0).contact(A(1)).coil(Q(1));
         b.data().ScalingTable[0] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};  // 0..500
         b.data().AnalogTable[0] = {0, 0, 150, 0x80, 0, 0};
       },
       [](ProgramData& p) { p.ScalingTable[0][kScalingColMaxSign] = 3; },  // "300500" does not fit
       kSimRunOk, "Overflow"},
      {"counter dividing by zero", 1,
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(C(1), CoilCount);
         b.data().CounterTable[0] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
       },
       {}, kSimRunError, "Division by zero"},
      {"display field of a module not selected", 4,
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(X(1));
         for (int k = 0; k < 12; ++k) b.data().SoftTextTable[0][static_cast<size_t>(k)] = 32;
         b.data().SoftTextTable[0][0] = 96;  // V5, a channel of module B
         b.data().SoftTextTable[0][1] = 4;
         b.data().SoftTextTable[0][2] = 5;
       },
       {}, kSimRunOk, "Extension module B is not selected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records message boxes instead of showing them, so the check below can prove that none was
    // opened.
    test::ScopedScriptedPrompts box;
    ProgramBuilder b;
    b.model(c.model);
    c.build(b);
    LibraryFixture f(c.model);
    ASSERT_EQ(f.Load(b.build()), 0) << f.lib.LastError().toStdString();
    EXPECT_EQ(f.lib.LastScanFault().toStdString(), "");
    // Changing the loaded program in place gets the bad scaling past the load, which saw a valid
    // table; the fault then arises in the scan.
    if (c.edit) c.edit(f.lib.EditProgram());
    f.lib.UpdateInputs_Base(0x01);
    EXPECT_EQ(f.Tick(), c.status);
    EXPECT_EQ(f.lib.LastScanFault().toStdString(), c.fault);
    EXPECT_TRUE(box.shown().empty()) << box.texts().join("|").toStdString();
    // A new load starts without the old fault.
    ASSERT_EQ(f.Load(b.build()), 0);
    EXPECT_EQ(f.lib.LastScanFault().toStdString(), "");
  }
}

TEST(QuendraLibrary, EmptyLadderLoadsAndRunsNothing) {
  ProgramBuilder b;
  b.model(0);
  LibraryFixture f(0);
  ASSERT_EQ(f.Load(b.build()), 0) << f.lib.LastError().toStdString();
  f.lib.UpdateInputs_Base(0xFF);
  EXPECT_EQ(f.Tick(), kSimRunOk);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
  EXPECT_EQ(f.Row(0), QStringLiteral("I12345678   "));
  EXPECT_EQ(f.lib.EndDLLTimer(), 0);
}

TEST(QuendraLibrary, LedModelRunsOnlyWhileTheRunFlagIsSet) {
  ProgramBuilder b;
  b.model(13).line(0).contact(I(1)).coil(Q(4));
  LibraryFixture f(13);
  ASSERT_EQ(f.Load(b.build()), 0);
  f.lib.UpdateInputs_Base(1);
  // A stopped LED model is no error: the status is OK, while the outputs read 0 even with I1 on.
  // Flag -1 lets the ladder run, and Q4 (bit 3) gives 8.
  EXPECT_EQ(f.lib.RunInfiniteLoopFunction(&f.screen, 0), kSimRunOk);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
  EXPECT_EQ(f.screen.revision, 0u) << "an LED model has no display";
  f.lib.RunInfiniteLoopFunction(&f.screen, -1);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 8);
}

TEST(QuendraLibrary, UnchangedProgramGoesBackByteForByte) {
  for (int model : {2, 9}) {
    SCOPED_TRACE(model);
    ProgramData p;
    RandomProgramMaker(model * 7 + 1).Fill(p, 20);
    p.DeviceModelIndex = model;
    p.ExtModuleSelected = {1, 0, 1};
    LibraryFixture f(model);
    ASSERT_TRUE(f.Write(p));
    const QByteArray before = ReadAll(f.path);
    // The image takes 4190 bytes in both files; the header before it takes 16 bytes for model 2
    // and 22 for model 9.
    ASSERT_EQ(before.size(), model == 2 ? 4206 : 4212);
    // The selected modules are stored as bits: {1, 0, 1} is 1 + 4 = 5.
    EXPECT_EQ(static_cast<uint8_t>(before[4]), 5);
    if (f.lib.InitialiseDLL(QFile::encodeName(f.path), SimBodyCode(model)) != 0) {
      // A random ladder need not compile; then take a plain one.
      ProgramBuilder b(p);
      // Clears the ladder alone; the random tables stay, so the byte comparison still covers them.
      for (int line = 0; line < kLadderLines; ++line)
        for (int col = 0; col < kCellsPerLine; ++col) b.data().Cell(line, col) = kCellEmpty;
      b.line(0).contact(I(1)).coil(Q(1));
      ASSERT_TRUE(f.Write(b.build()));
      ASSERT_EQ(f.lib.InitialiseDLL(QFile::encodeName(f.path), SimBodyCode(model)), 0)
          << f.lib.LastError().toStdString();
    }
    // Read again after the load, because the file may have been rewritten with the plain ladder
    // since the first read.
    const QByteArray loaded = ReadAll(f.path);
    f.lib.StartDLLTimer();
    // Fifty ticks with changing inputs cover five seconds of clock time. Nothing of this may leak
    // into the program that EndDLLTimer puts back in the file.
    for (int i = 0; i < 50; ++i) {
      f.lib.UpdateInputs_Base(static_cast<uint8_t>(i));
      f.Tick();
      f.clock.Advance(0.1);
    }
    ASSERT_EQ(f.lib.EndDLLTimer(), 0);
    EXPECT_EQ(ReadAll(f.path), loaded);
  }
}

TEST(QuendraLibrary, ChangedTimerPresetComesBackInTheFile) {
  ProgramBuilder b;
  b.model(9).modules(false, true, false);
  b.line(0).contact(I(1)).coil(T(2));
  b.line(1).contact(T(2)).coil(Q(1));
  b.timerPreset1(2, {0, 0, 5, 0});  // 005.0 s
  LibraryFixture f(9);
  ASSERT_EQ(f.Load(b.build()), 0);
  f.lib.UpdateInputs_Base(1);
  f.Tick();
  // The device's parameter menu shortens the preset to 2.0 s; the run follows.
  auto& row = f.lib.EditProgram().TimerTable[1];
  // The preset digits sit in columns 3 to 6, so column 5 turns 005.0 into 002.0. The timer is
  // already running, and the 2.0 s below are enough for the new preset but not for the old one.
  row[5] = 2;
  f.clock.Advance(2.0);
  f.Tick();
  f.Tick();
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 1);
  ASSERT_EQ(f.lib.EndDLLTimer(), 0);

  const QByteArray bytes = ReadAll(f.path);
  ASSERT_EQ(bytes.size(), 4212);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 2);
  ProgramImage image;
  // Skips the 22 header bytes of this model's file, which leaves the 4190 of the image.
  std::copy(bytes.begin() + 22, bytes.end(), image.begin());
  ProgramData back;
  back.DeviceModelIndex = 9;
  UnpackProgramImage(image, back, false);
  EXPECT_EQ(back.TimerTable[1][5], 2);
  EXPECT_EQ(back.TimerTable[1][4], 0);
  EXPECT_EQ(back.Cell(0, kColCoilElement), b.data().Cell(0, kColCoilElement));
}

// Overwrites the image part of a written .LAD file at `offset`.
void Damage(const QString& path, qint64 offset, uint8_t value) {
  // ReadWrite does not truncate, so one byte changes and the file keeps its size. The load then
  // fails over the damaged content and not over the length.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(offset));
  const char c = static_cast<char>(value);
  ASSERT_EQ(f.write(&c, 1), 1);
}

TEST(QuendraLibrary, UnusableImagesLeaveNoProgramLoaded) {
  struct Row {
    const char* name;
    std::function<void(const QString&)> spoil;
  } rows[] = {
      {"undefined element code", [](const QString& p) { Damage(p, 16 + 5 * kCellsPerLine + 3, 77); }},
      {"short file", [](const QString& p) { QFile f(p); ASSERT_TRUE(f.resize(4205)); }},
      {"long file", [](const QString& p) { QFile f(p); ASSERT_TRUE(f.resize(4207)); }},
      {"missing file", [](const QString& p) { QFile::remove(p); }},
      {"ladder that does not compile", [](const QString& p) { Damage(p, 16 + 0 * kCellsPerLine + 2, 128 + 1); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ProgramBuilder b;
    b.model(3).line(0).contact(I(1)).coil(Q(1));
    LibraryFixture f(3);
    // A good program first, so a failure must also drop what was loaded.
    ASSERT_EQ(f.Load(b.build()), 0);
    r.spoil(f.path);
    EXPECT_NE(f.lib.InitialiseDLL(QFile::encodeName(f.path), SimBodyCode(3)), 0);
    EXPECT_FALSE(f.lib.Loaded());
    EXPECT_FALSE(f.lib.LastError().isEmpty());
    f.lib.StartDLLTimer();
    // After a failed load no run may return OK. The second call is held to kSimRunError exactly,
    // as a simulator tick runs the library twice and takes its error state from the second status.
    const uint8_t first = f.lib.RunInfiniteLoopFunction(nullptr, -1);
    EXPECT_NE(first, kSimRunOk);
    EXPECT_EQ(f.lib.RunInfiniteLoopFunction(nullptr, -1), kSimRunError);
    EXPECT_NE(f.lib.RunInfiniteLoopFunction(nullptr, -1), kSimRunOk);
    EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0);
    EXPECT_NE(f.lib.EndDLLTimer(), 0);
  }
}

TEST(QuendraLibrary, StartKeyCodesClearRetainedValues) {
  ProgramBuilder b;
  b.model(7).line(0).contact(I(1)).coil(M(1), CoilSetRetentive);
  b.line(1).contact(M(1)).coil(Q(1));
  LibraryFixture f(7);
  ASSERT_EQ(f.Load(b.build()), 0);
  f.lib.UpdateInputs_Base(1);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 1);
  // I1 goes off before the stop, so from here on Q1 can come on only through the retained M1.
  f.lib.UpdateInputs_Base(0);
  f.lib.RunInfiniteLoopFunction(nullptr, 0);  // stopped
  f.lib.ResetNewKeyCode(SimKeyStartShort);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 1) << "a short press keeps the retentive relay";
  f.lib.RunInfiniteLoopFunction(nullptr, 0);
  // The start key reports at its release, so Reset carries the code for the hold. It is sent while
  // the device is stopped and takes effect in the next run.
  f.lib.ResetNewKeyCode(SimKeyStartMedium);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  f.lib.RunInfiniteLoopFunction(nullptr, -1);
  EXPECT_EQ(f.lib.UpdateOutputs_Base(), 0) << "the 2 s press starts with the retained values cleared";
}

TEST(SimBodyCode, FollowsTheModelGroups) {
  // Written out because the codes follow no simple count: models 5 and 6 give 2 and 1, and from 8
  // on the pairs 0, 1 and 2, 3 come twice each. The variant just changes once, at model 8.
  const int expected[16] = {0, 1, 2, 3, 0, 2, 1, 3, 0, 1, 0, 1, 2, 3, 2, 3};
  for (int m = 0; m < 16; ++m) {
    EXPECT_EQ(SimBodyCode(m), expected[m]) << m;
    EXPECT_EQ(SimVariantOf(m), m >= 8 ? SimVariant::NewTimeSwitch : SimVariant::Classic) << m;
  }
}

}  // namespace
}  // namespace mirvane

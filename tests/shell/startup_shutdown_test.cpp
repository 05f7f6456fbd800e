#include "shell/StartupShutdown.h"

#include "platform/Registry.h"
#include "support/ScriptedPrompts.h"

#include <QSettings>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Points the stored settings at a file in a temporary folder, so a test neither reads nor changes
// the settings of the machine. The registry member is a second view of that same file, for
// checking the raw text the code wrote. It is initialised from dir, so dir must stay declared
// before it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryFileOverride(dir.filePath("registry.ini")); }
  void TearDown() override { SetRegistryFileOverride(QString()); }
  QTemporaryDir dir;
  QSettings registry{dir.filePath("registry.ini"), QSettings::IniFormat};
};

// With nothing stored yet, the first read shows the defaults. The second read must bring back what
// was written, including a fraction and a negative top.
TEST_F(RegistryTest, PlacementDefaultsAndRoundTrip) {
  MainWindowPlacement p = ReadMainWindowPlacement();
  EXPECT_EQ(p.left, 1000);
  EXPECT_EQ(p.top, 1000);
  EXPECT_EQ(p.width, 6500);
  EXPECT_EQ(p.height, 6500);
  WriteMainWindowPlacement({120.5, -45, 15360, 11520});
  // The write went through the code under test and not through this object, so sync() brings the
  // object up to date with the file before the raw text is looked at.
  registry.sync();
  EXPECT_EQ(registry.value("Settings/MainLeft").toString(), "120.5");
  p = ReadMainWindowPlacement();
  EXPECT_EQ(p.left, 120.5);
  EXPECT_EQ(p.top, -45);
  EXPECT_EQ(p.height, 11520);
}

// A bad value costs only itself: "abc" gives left its default 1000 and the blank width gives 6500,
// while the good 250 between them is kept.
TEST_F(RegistryTest, DamagedValuesFallBackOneByOne) {
  SaveSetting("Settings", "MainLeft", "abc");
  SaveSetting("Settings", "MainTop", "250");
  SaveSetting("Settings", "MainWidth", "");
  const MainWindowPlacement p = ReadMainWindowPlacement();
  EXPECT_EQ(p.left, 1000);
  EXPECT_EQ(p.top, 250);
  EXPECT_EQ(p.width, 6500);
}

// The limits follow from 15 units to a pixel and Qt's largest widget size of 16777215 pixels.
// 251658240 / 15 is 16777216, one too many, while 251658224 / 15 is just under 16777215 and
// passes. Positions may be zero or negative, but a size has to reach one whole pixel, so 14 falls
// back to 6500 and 15 is kept.
TEST_F(RegistryTest, ValuesAWindowCannotTakeGiveTheDefaults) {
  // The same text stored in all four values: positions and sizes judge it each
  // by their own range.
  struct Case {
    const char* text;
    double position;  // left and top read back (default 1000)
    double size;      // width and height read back (default 6500)
  } cases[] = {
      {"1e30", 1000, 6500},
      {"-1e30", 1000, 6500},
      {"3.4e38", 1000, 6500},
      {"inf", 1000, 6500},
      {"-inf", 1000, 6500},
      {"nan", 1000, 6500},
      {"2147483647", 1000, 6500},
      {"-2147483648", 1000, 6500},
      {"99999999999", 1000, 6500},
      {"251658240", 1000, 6500},            // one pixel beyond the largest window
      {"251658224", 251658224, 251658224},  // within a pixel of the largest window
      {"-251658224", -251658224, 6500},
      {"15360", 15360, 15360},
      {"-45", -45, 6500},
      {"0", 0, 6500},
      {"14", 14, 6500},  // less than a pixel wide
      {"15", 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) SaveSetting("Settings", key, c.text);
    const MainWindowPlacement p = ReadMainWindowPlacement();
    // Comparing the four values as one array shows them all in a single failure message, next to
    // the stored text from the trace.
    EXPECT_EQ((std::array<double, 4>{p.left, p.top, p.width, p.height}),
              (std::array<double, 4>{c.position, c.position, c.size, c.size}));
  }
}

// Mode 0 is both the default and the fallback: numbers outside the accepted range (5, -1, 99999)
// and text that is no number read back as 0, the same as a value that was never stored.
TEST_F(RegistryTest, ViewMode) {
  EXPECT_EQ(ReadViewMode(), 0);
  const std::pair<const char*, int> cases[] = {{"2", 2}, {"1", 1}, {"5", 0}, {"-1", 0}, {"x", 0}, {"99999", 0}};
  for (const auto& [text, mode] : cases) {
    SaveSetting("Startup", "ViewMode", text);
    EXPECT_EQ(ReadViewMode(), mode) << text;
  }
  WriteViewMode(2);
  registry.sync();
  EXPECT_EQ(registry.value("Startup/ViewMode").toString(), "2");
}

TEST(Version, Text) {
  EXPECT_FALSE(AppVersion().isEmpty());
  // Two dots mean three parts, in the form 1.2.3.
  EXPECT_EQ(AppVersion().count(u'.'), 2);
  EXPECT_TRUE(VersionText(0).contains(AppVersion()));
}

// Counts the calls a close makes instead of doing the work. saveResult is what the pretended save
// reports, so a test sets it before asking to close.
struct CloseRecorder : CloseHooks {
  int stops = 0, saves = 0, copies = 0;
  int saveResult = kSaveDone;
  void StopRun() override { ++stops; }
  int SaveProgram() override {
    ++saves;
    return saveResult;
  }
  void WriteExitCopy() override { ++copies; }
  CloseHooks& hooks() { return *this; }
};

// A running program is asked about first, even when it is also modified. Refusing keeps everything
// as it is; agreeing stops the run and puts the rest of the close off until later.
TEST(QueryClose, RunQuestion) {
  test::ScriptedPrompts prompts;
  CloseRecorder r;
  prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_EQ(QueryClose(true, true, 0, prompts, r.hooks()), CloseDecision::Cancel);
  // The counters never go down, so a sum of zero proves that none of the three hooks was called.
  EXPECT_EQ(r.stops + r.saves + r.copies, 0);
  // This has to be an ASSERT: the next lines read element 0, which would not exist if no question
  // had been shown.
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Question);

  // The same recorder goes on counting. Its stops stood at 0 after the refusal, so the 1 below
  // belongs to this second call.
  prompts.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(QueryClose(true, true, 0, prompts, r.hooks()), CloseDecision::CloseAfterRun);
  EXPECT_EQ(r.stops, 1);
  EXPECT_EQ(r.saves + r.copies, 0);  // the save question comes once the run has ended
}

// The exit copy is written only after a save that succeeded. Answering No still closes, but with a
// decision of its own that tells the caller no copy was made. A save that was cancelled or failed
// turns the close into Cancel.
TEST(QueryClose, SaveQuestion) {
  struct Case {
    PromptAnswer answer;
    int saveResult;
    CloseDecision decision;
    int saves, copies;
  };
  const Case cases[] = {
      {PromptAnswer::Cancel, kSaveDone, CloseDecision::Cancel, 0, 0},
      {PromptAnswer::No, kSaveDone, CloseDecision::CloseWithoutCopy, 0, 0},
      {PromptAnswer::Yes, kSaveDone, CloseDecision::Close, 1, 1},
      {PromptAnswer::Yes, kSaveCancelled, CloseDecision::Cancel, 1, 0},
      {PromptAnswer::Yes, 75, CloseDecision::Cancel, 1, 0},  // a failed save keeps the work
  };
  for (const auto& c : cases) {
    test::ScriptedPrompts prompts;
    CloseRecorder r;
    r.saveResult = c.saveResult;
    prompts.QueueAnswer(c.answer);
    EXPECT_EQ(QueryClose(false, true, 0, prompts, r.hooks()), c.decision);
    EXPECT_EQ(r.saves, c.saves);
    EXPECT_EQ(r.copies, c.copies);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  }
}

// Without changes there is nothing to ask, yet the exit copy is still written, unlike after the
// answer No to the save question.
TEST(QueryClose, UnmodifiedProgramClosesWithCopyAndNoQuestion) {
  test::ScriptedPrompts prompts;
  CloseRecorder r;
  EXPECT_EQ(QueryClose(false, false, 0, prompts, r.hooks()), CloseDecision::Close);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(r.copies, 1);
}

// Starting a new program may go on after No, or after Yes with a finished save. Cancel, a
// cancelled save and a save that reports an error code (53 here) all keep the current program.
TEST(FileNew, SaveQuestion) {
  const std::tuple<PromptAnswer, int, bool> cases[] = {
      {PromptAnswer::Cancel, kSaveDone, false}, {PromptAnswer::No, kSaveDone, true},
      {PromptAnswer::Yes, kSaveDone, true},     {PromptAnswer::Yes, kSaveCancelled, false},
      {PromptAnswer::Yes, 53, false}};
  for (const auto& [answer, result, goesOn] : cases) {
    test::ScriptedPrompts prompts;
    prompts.QueueAnswer(answer);
    int saves = 0;
    EXPECT_EQ(ConfirmDiscardForNew(true, 0, prompts, [&] { ++saves; return result; }), goesOn);
    EXPECT_EQ(saves, answer == PromptAnswer::Yes ? 1 : 0);
  }
  test::ScriptedPrompts prompts;
  // An unmodified program goes on at once: no answer is queued, and no save function is handed
  // over either.
  EXPECT_TRUE(ConfirmDiscardForNew(false, 0, prompts, {}));
  EXPECT_TRUE(prompts.shown().empty());
}

// The toolbox stands right of the ladder while the ladder is narrower than 15250, and from that
// width on it is held against the right edge. The two calls differ by one unit to catch both sides
// of the limit.
TEST(ChildWindows, ToolboxGoesRightOfTheLadderOrToTheEdge) {
  // Ladder width = main width - 730: 15980 gives exactly 15250.
  ChildWindowLayout l = ComputeChildWindowLayout(15980, 12000, 300, 15800, 1800);
  // The ladder is 12000 - 300 - 3070 = 8630 high. The error list starts right below it at 8630,
  // and the toolbox takes the full 8630 + 3070 = 11700.
  EXPECT_EQ(l.ladder, QRect(0, 0, 15250, 12000 - 300 - 3070));
  EXPECT_EQ(l.toolbox.left(), 15800 - 1800);
  EXPECT_EQ(l.toolbox.height(), l.ladder.height() + 3070);
  EXPECT_EQ(l.errorList, QPoint(0, l.ladder.height()));
  // One unit less gives a ladder of 15249, so the toolbox starts at 15249 and no longer at 15800 -
  // 1800 = 14000.
  l = ComputeChildWindowLayout(15979, 12000, 300, 15800, 1800);
  EXPECT_EQ(l.toolbox.left(), 15249);
}

}  // namespace
}  // namespace mirvane

namespace mirvane {
namespace {

// A program without a path leaves the second pair of brackets blank instead of dropping it.
TEST(Caption, NewAndOpenedProgram) {
  EXPECT_EQ(MainWindowCaption("Untitled.kw6", ""), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_EQ(MainWindowCaption("Pump.kw6", "/plant/Pump.kw6"), "Mirvane      ( Pump.kw6 )  ( /plant/Pump.kw6 )");
}

}  // namespace
}  // namespace mirvane

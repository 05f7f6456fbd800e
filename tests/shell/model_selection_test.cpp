/*
 * Checks how a row picked in the model grid becomes a stored device model, and what happens to a
 * program's time switches when it moves from the older family to the newer one. StoreModelChoice
 * takes the row and the three module ticks, may ask through the prompts, then writes to the
 * ProgramData it was given. Scripted answers are consumed in the order queued, so the tests queue
 * Ok for the list of problem switches before Yes or No for the conversion.
 */
#include "shell/ModelSelection.h"

#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(ModelSelection, RowsAndModels) {
  EXPECT_EQ(ModelForGridRow(1), 8);
  EXPECT_EQ(ModelForGridRow(4), 13);
  // The two mappings are not inverses for 0: model 0 selects row 4, and row 4 stores model 13.
  EXPECT_EQ(ModelForGridRow(0), 0);
  EXPECT_EQ(GridRowForModel(9), 2);
  EXPECT_EQ(GridRowForModel(12), 3);
  EXPECT_EQ(GridRowForModel(0), 4);   // a new program
  EXPECT_EQ(GridRowForModel(11), 4);
  EXPECT_EQ(ModelGridRowIds(3)[0], 190);
  EXPECT_TRUE(ModelHasDeviceScreen(8));
  EXPECT_TRUE(ModelHasDeviceScreen(9));
  EXPECT_FALSE(ModelHasDeviceScreen(12));
  EXPECT_FALSE(ModelHasDeviceScreen(13));
}

// An older-family program with time switches 1 and 3 switching ON on Tuesday
// and OFF on Monday at the same minute, and time switch 2 an ordinary one.
ProgramData OldProgramWithTimeSwitches() {
  ProgramData p;
  p.DeviceModelIndex = 0;
  // Fields run: flag, ON day, OFF day, ON hour and minute, OFF hour and minute, with days counted
  // from Monday as 1.
  p.TimeSwitchTable[0] = {kFlagUsed, 2, 1, 7, 30, 7, 30};
  p.TimeSwitchTable[1] = {kFlagUsed, 1, 5, 8, 0, 18, 0};
  p.TimeSwitchTable[2] = {kFlagUsed, 2, 1, 7, 30, 7, 30};
  p.TimeSwitchTable[3] = {0, 2, 1, 7, 30, 7, 30};      // not used: not listed
  p.TimeSwitchTable[4] = {kFlagUsed, 1, 7, 9, 0, 9, 0};  // Monday on, Sunday off
  return p;
}

TEST(ModelSelection, ListsTimeSwitchesThatCannotBeCarriedOver) {
  ProgramData p = OldProgramWithTimeSwitches();
  // Numbers are 1-based, so table entries 0, 2 and 4 read as 1, 3 and 5. Entry 4 is listed because
  // the day before Monday wraps round to Sunday.
  EXPECT_EQ(UnconvertibleTimeSwitchList(p), "1 ,3 ,5");
  p.TimeSwitchTable[4][0] = 0;
  EXPECT_EQ(UnconvertibleTimeSwitchList(p), "1 ,3");
}

TEST(ModelSelection, YesConvertsAndStoresTheModel) {
  ProgramData p = OldProgramWithTimeSwitches();
  p.TimeSwitchTable[4][0] = 0;
  test::ScriptedPrompts prompts;
  prompts.QueueAnswer(PromptAnswer::Ok);
  prompts.QueueAnswer(PromptAnswer::Yes);
  ASSERT_TRUE(StoreModelChoice(p, {4, {true, false, true}}, "TervaleM4", 0, prompts));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_TRUE(prompts.shown()[0].text.contains(" (1 ,3) "));
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::Ok);
  EXPECT_TRUE(prompts.shown()[1].text.contains(" (TervaleM4) "));
  EXPECT_EQ(prompts.shown()[1].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Information);
  EXPECT_EQ(p.DeviceModelIndex, 13);
  EXPECT_EQ(p.ExtModuleSelected, (std::array<int, 3>{1, 0, 1}));
  EXPECT_TRUE(p.ProgramModified);
  // Listed switches are converted too: equal times -> ON day alone, day after OFF day.
  EXPECT_EQ(p.TimeSwitchTable[0][1], 2);
  EXPECT_EQ(p.TimeSwitchTable[0][2], 2);
  // After conversion the field holds a day mask with Monday as bit 0: Monday to Friday gives
  // 1+2+4+8+16 = 31.
  EXPECT_EQ(p.TimeSwitchTable[1][1], 31);
}

TEST(ModelSelection, NoLeavesEverythingButTheModifiedMark) {
  ProgramData p = OldProgramWithTimeSwitches();
  const auto before = p.TimeSwitchTable;
  test::ScriptedPrompts prompts;
  prompts.QueueAnswer(PromptAnswer::Ok);
  prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_FALSE(StoreModelChoice(p, {4, {true, true, true}}, "TervaleM4", 0, prompts));
  EXPECT_EQ(p.DeviceModelIndex, 0);
  EXPECT_EQ(p.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(p.TimeSwitchTable, before);
  EXPECT_TRUE(p.ProgramModified);
}

TEST(ModelSelection, NoQuestionWithoutUsedTimeSwitchesOrForTheNewerFamily) {
  ProgramData p;
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(StoreModelChoice(p, {4, {}}, "TervaleM4", 0, prompts));
  EXPECT_EQ(p.DeviceModelIndex, 13);
  EXPECT_TRUE(prompts.shown().empty());

  ProgramData q = OldProgramWithTimeSwitches();
  // Model 9 is already in the newer family, so the table must stay untouched even though its
  // switches are used.
  q.DeviceModelIndex = 9;
  const auto before = q.TimeSwitchTable;
  ASSERT_TRUE(StoreModelChoice(q, {1, {}}, "TervaleM1", 0, prompts));
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(q.DeviceModelIndex, 8);
  EXPECT_EQ(q.TimeSwitchTable, before);
}

TEST(ModelSelection, UnchangedChoiceKeepsTheModifiedMark) {
  ProgramData p;
  p.DeviceModelIndex = 12;
  p.ExtModuleSelected = {1, 0, 0};
  test::ScriptedPrompts prompts;
  // Row 3 is model 12 and the ticks match the stored 1, 0, 0, so nothing differs. The next call
  // changes one tick, which is enough to set the mark.
  ASSERT_TRUE(StoreModelChoice(p, {3, {true, false, false}}, "TervaleM3", 0, prompts));
  EXPECT_FALSE(p.ProgramModified);
  ASSERT_TRUE(StoreModelChoice(p, {3, {true, true, false}}, "TervaleM3", 0, prompts));
  EXPECT_TRUE(p.ProgramModified);
}

}  // namespace
}  // namespace mirvane

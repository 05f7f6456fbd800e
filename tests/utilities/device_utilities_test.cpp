/*
 * Drives the device utilities windows and the decision functions behind them against an emulated
 * device. Plain tests first check the decisions as tables of inputs and results. The fixture tests
 * then set the emulator's model, firmware and configuration record, call a click handler and
 * compare the prompts, the stop frames and the record bytes. The typed password and the prompt
 * answers have to be in place before the handler runs, because it asks for them during the call.
 * The last fixture registers a help recorder for the whole application and presses F1 in the
 * windows.
 */
#include "platform/HelpService.h"
#include "platform/ui/HelpKey.h"
#include "support/Screenshots.h"
#include "support/WindowPolling.h"
#include "utilities/DeviceUtilities.h"
#include "utilities/UtilityFixture.h"
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/ResetFunctionFrame.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"
#include "utilities/ui/frmSetRstPasswordConf.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// ------------------------------------------------------------ decisions

TEST(ResetProofTables, EveryCurrentAndSelectedRequirement) {
  using P = ResetProof;
  const P E = P::Either, L1 = P::Level1, L2 = P::Level2, N = P::None, R8 = P::Refused718, R9 = P::Refused719;
  struct Table {
    const char* name;
    bool level1, level2;
    P rows[3][3];  // [current none, level 1, level 2][selected level 1, level 2, none]
  } tables[] = {
      {"both", true, true, {{L1, E, N}, {N, L1, L1}, {E, N, E}}},
      {"level 1 only", true, false, {{L1, R9, N}, {N, R9, L1}, {L1, R9, N}}},
      {"level 2 only", false, true, {{R8, L2, N}, {R8, L2, N}, {R8, N, L2}}},
      {"none", false, false, {{R8, R9, N}, {R8, R9, N}, {R8, R9, N}}},
  };
  // The function takes 3 for no requirement, so row 0 passes 3. With both levels enabled, going
  // from none to level 2 reads rows[0][1], which is E. With only level 1 enabled, the rows for
  // current none and current level 2 are equal: a requirement on a level that is not enabled
  // counts as none.
  const int currentOf[3] = {3, 1, 2};
  for (const auto& t : tables) {
    for (int row = 0; row < 3; ++row) {
      for (int sel = 1; sel <= 3; ++sel) {
        SCOPED_TRACE(testing::Message() << t.name << " current " << currentOf[row] << " selected " << sel);
        EXPECT_EQ(ResetRequirementProof(sel, currentOf[row], t.level1, t.level2), t.rows[row][sel - 1]);
      }
    }
  }
}

TEST(ResetFirmware, VersionGate) {
  // A refusal of 0 lets the firmware through. V1.36.001 fails and V1.37.001 passes; a missing
  // third field, an extra fourth one or a blank before 38 does no harm. Letters in place of the
  // second number give 721, and empty text has its own number, 720.
  struct Case {
    const char* text;
    int refusal;
  } cases[] = {{"", 720},          {"V1.36.001", 721}, {"V1.37.001", 0}, {"06.10.002", 721},
               {"V1.xx.001", 721}, {"V1.37", 0},       {"V1.40.1.2", 0}, {"V1. 38.001", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ResetFirmwareRefusal(QString::fromLatin1(c.text)), c.refusal);
  }
}

// Membership of a group counts, not equal numbers: 0 fits 8 and 9, 3 fits 12 and 14 fits 2. The
// pairs 2 with 0 and 8 with 5 cross the groups, and 16 and 100 do not fit model 0.
TEST(ModelGroup, DisplayAndLedGroups) {
  EXPECT_TRUE(DeviceFitsModelGroup(0, 8));
  EXPECT_TRUE(DeviceFitsModelGroup(9, 0));
  EXPECT_TRUE(DeviceFitsModelGroup(11, 11));
  EXPECT_TRUE(DeviceFitsModelGroup(3, 12));
  EXPECT_TRUE(DeviceFitsModelGroup(14, 2));
  EXPECT_FALSE(DeviceFitsModelGroup(2, 0));
  EXPECT_FALSE(DeviceFitsModelGroup(8, 5));
  EXPECT_FALSE(DeviceFitsModelGroup(16, 0));
  EXPECT_FALSE(DeviceFitsModelGroup(100, 0));
}

// ------------------------------------------------------------ reset-function password

class ResetFrame : public UtilityFixture {
 protected:
  void SetUp() override {
    UtilityFixture::SetUp();
    win = std::make_unique<frmSetRstPasswordConf>(ulink, 0);
    // The frame lives in the window's object tree, so this pointer is borrowed and dies with win.
    // If the lookup fails, the fatal assertion makes Google Test skip the test body, which would
    // dereference it.
    frame = win->findChild<ResetFunctionFrame*>();
    ASSERT_NE(frame, nullptr);
    win->show();
  }
  void TearDown() override {
    win.reset();
    UtilityFixture::TearDown();
  }
  std::unique_ptr<frmSetRstPasswordConf> win;
  ResetFunctionFrame* frame = nullptr;
};

TEST_F(ResetFrame, RefusedDevicesAndFirmware) {
  struct Case {
    int model;
    const char* firmware;
    int message;
  } cases[] = {{12, "V1.37.001", 716}, {3, "V1.37.001", 716}, {9, "V1.36.001", 721}, {9, "V1.3x.001", 721}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    emu.device().SetModel(c.model);
    emu.device().firmwareText = c.firmware;
    for (bool configure : {false, true}) {
      prompts.clear();
      emu.ClearLog();
      if (configure) frame->ConfigureClicked();
      else frame->ReadClicked();
      // Comparing the whole list proves that the refusal is the only prompt. With no request for
      // the configuration item and the device still running, the refusal must come before the
      // record is read.
      EXPECT_EQ(prompts.texts(), QStringList{ResText(c.message, 0)});
      EXPECT_TRUE(ItemRequests(kFnReadItem, kItemConfig).empty());
      EXPECT_TRUE(emu.device().running);
      EXPECT_TRUE(frame->btnRead()->isEnabled());
      EXPECT_TRUE(win->Command3()->isEnabled());
    }
  }
}

TEST_F(ResetFrame, ReadSelectsTheCurrentRequirement) {
  emu.device().SetModel(9);
  emu.device().firmwareText = "V1.37.001";
  // Bits 6 and 7 of byte 4 carry the requirement: 0xC0 has both set and means level 1, 0x45 has
  // only bit 6 and means level 2, 0x07 has neither and means no password. The low bits do not
  // disturb the choice.
  struct Case {
    int bits;
    QRadioButton* (ResetFunctionFrame::*option)() const;
  } cases[] = {{0xC0, &ResetFunctionFrame::radLevel1Password},
               {0x45, &ResetFunctionFrame::radLevel2Password},
               {0x07, &ResetFunctionFrame::radNoPassword}};
  for (const auto& c : cases) {
    emu.device().config[4] = static_cast<char>(c.bits);
    frame->ReadClicked();
    EXPECT_TRUE((frame->*c.option)()->isChecked()) << c.bits;
  }
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(emu.device().running);
}

TEST_F(ResetFrame, ConfigureLevel2NeedsAPasswordAndStopsTheDevice) {
  emu.device().SetModel(9);
  emu.device().firmwareText = "V1.37.001";
  // Level 1 = 1111 and level 2 = 2222 enabled, no requirement yet.
  emu.device().config = RecordBytes({0x04, 0x57, 2, 1, 0x05, 0x33, 0x08, 0xAE, 2, 0x44, 0x55});
  frame->radLevel2Password()->setChecked(true);

  // Byte 4 is 0x05, so no requirement is in force, and with both levels enabled the change to
  // level 2 takes either password, the E cell of the first table. 1234 is neither and is refused
  // before any stop.
  typedPassword = 1234;  // neither password
  frame->ConfigureClicked();
  EXPECT_TRUE(Shown(4256));
  EXPECT_EQ(StopFrames(), 0u);
  EXPECT_TRUE(emu.device().running);

  typedPassword.reset();  // cancelled
  prompts.clear();
  frame->ConfigureClicked();
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(emu.device().running);

  typedPassword = 2222;  // level 2 is accepted for this change
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::Yes);
  frame->ConfigureClicked();
  EXPECT_TRUE(Shown(714));
  EXPECT_FALSE(emu.device().running);
  // Only byte 4 changes: 0x05 becomes 0x45, with bit 6 added for level 2 and the low bits kept.
  // Both passwords and their flags stay as they were.
  EXPECT_EQ(emu.device().config, RecordBytes({0x04, 0x57, 2, 1, 0x45, 0x33, 0x08, 0xAE, 2, 0x44, 0x55}));
  EXPECT_EQ(passwordQuestions, 3);
}

TEST_F(ResetFrame, MissingLevelIsRefusedWithoutAQuestion) {
  emu.device().SetModel(10);
  emu.device().firmwareText = "V1.37.001";
  // Level 1 (1111) is enabled, but byte 8, the flags of level 2, is 0. Choosing level 2 therefore
  // ends in 719, whatever password might be typed.
  emu.device().config = RecordBytes({0x04, 0x57, 2, 0, 0, 0, 0, 0, 0, 0, 0});
  frame->radLevel2Password()->setChecked(true);
  frame->ConfigureClicked();
  EXPECT_TRUE(Shown(719));
  EXPECT_EQ(passwordQuestions, 0);
  EXPECT_TRUE(emu.device().running);
}

// ------------------------------------------------------------ utilities windows

class UtilitiesWindow : public UtilityFixture {};

TEST_F(UtilitiesWindow, SetModeOnTypeZeroAsksThePasswordBeforeTheStop) {
  emu.device().SetModel(0);
  emu.device().config = RecordBytes({0x10, 0xE1, 2, 2, 0x05, 0x11, 0x22, 0x33});  // 4321 enabled, backlight Off
  frmDeviceUtilities_Other w(ulink, 0, 0);
  w.show();
  // Starts at 99 so that the comparison with 0 below fails if the hook never runs. The hook takes
  // the stop count at the moment the password is asked for.
  size_t stopsAtQuestion = 99;
  hooks.AskPassword = [&]() -> std::optional<int> {
    stopsAtQuestion = StopFrames();
    return 4321;
  };
  // Auto is preselected although the record says Off, so the write takes byte 3 from 2 to 0 and
  // must leave the other bytes alone.
  ASSERT_TRUE(w.OptAuto()->isChecked());
  prompts.QueueAnswer(PromptAnswer::Yes);
  w.SetModeClicked();
  EXPECT_EQ(stopsAtQuestion, 0u);
  EXPECT_TRUE(Shown(4239));
  EXPECT_EQ(emu.device().config, RecordBytes({0x10, 0xE1, 2, 0, 0x05, 0x11, 0x22, 0x33}));
  EXPECT_FALSE(emu.device().running);
  EXPECT_TRUE(w.SetModeButton()->isEnabled());
}

TEST_F(UtilitiesWindow, SetModeRefusalsComeBeforeAnyStop) {
  struct Case {
    const char* name;
    int deviceType, programModel;
    std::optional<int> password;
    PromptAnswer runAnswer;
    int message;  // 0: none
  } cases[] = {
      {"wrong password", 0, 0, 1234, PromptAnswer::Yes, 4256},
      {"cancelled password", 9, 8, std::nullopt, PromptAnswer::Yes, 0},
      {"other model group", 2, 0, 4321, PromptAnswer::Yes, 4296},
      {"No to leaving Run", 9, 8, 4321, PromptAnswer::No, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.device().SetModel(c.deviceType);
    // Types from 8 up get an 11-byte record, lower ones 8 bytes. Both begin with 4321 (0x10E1),
    // its enable flag in byte 2 and the backlight mode in byte 3.
    QByteArray record(c.deviceType >= 8 ? 11 : 8, '\0');
    record[0] = 0x10;
    record[1] = static_cast<char>(0xE1);
    record[2] = 2;
    record[3] = 1;
    emu.device().config = record;
    emu.device().running = true;
    typedPassword = c.password;
    prompts.clear();
    prompts.QueueAnswer(c.runAnswer);
    emu.ClearLog();
    // Both windows are built in each round, but only the one bound to the reference is used. The
    // first falls back to model 8 when the case wants the other window, and the cast gives both
    // branches of the conditional the common base type.
    frmDeviceUtilities w(ulink, c.programModel >= 8 ? c.programModel : 8, 0);
    frmDeviceUtilities_Other other(ulink, c.programModel, 0);
    DeviceUtilitiesBase& win = c.programModel >= 8 ? static_cast<DeviceUtilitiesBase&>(w) : other;
    win.SetModeClicked();
    if (c.message) {
      EXPECT_TRUE(Shown(c.message));
    }
    EXPECT_EQ(StopFrames(), 0u);
    EXPECT_EQ(RecordWrites(), 0u);
    EXPECT_TRUE(emu.device().running);
    EXPECT_EQ(emu.device().config, record);
    EXPECT_TRUE(win.Command3()->isEnabled());
  }
}

TEST_F(UtilitiesWindow, StartAndStop) {
  emu.device().SetModel(9);
  frmDeviceUtilities w(ulink, 9, 0);
  w.StopClicked();
  EXPECT_FALSE(emu.device().running);
  w.StartClicked();
  EXPECT_TRUE(emu.device().running);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(UtilitiesWindow, LayoutsByModel) {
  {
    frmDeviceUtilities w(ulink, 8, 0);
    w.show();
    EXPECT_TRUE(w.BacklightGroup()->isVisible());
    EXPECT_TRUE(w.OptAuto()->isChecked() && w.OptAuto()->isEnabled());
    EXPECT_TRUE(w.cmdSetRstPassConf()->isVisible());
    Shot(w, QStringLiteral("device_utilities_model8"));
  }
  {
    frmDeviceUtilities_Other w(ulink, 2, 0);
    w.show();
    EXPECT_FALSE(w.BacklightGroup()->isVisible());
    EXPECT_TRUE(w.DeviceGroup()->isVisible());
    EXPECT_TRUE(w.Panel()->SetPasswordButton()->isVisible());
    Shot(w, QStringLiteral("device_utilities_other_model2"));
  }
  {
    frmDeviceUtilities_Other w(ulink, 0, 0);
    w.show();
    EXPECT_TRUE(w.BacklightGroup()->isVisible());
    EXPECT_FALSE(w.Panel()->Box(kBoxNew)->isVisible());
    EXPECT_LT(w.Panel()->x(), w.BacklightGroup()->x());
    EXPECT_LT(w.BacklightGroup()->x(), w.DeviceGroup()->x());
    Shot(w, QStringLiteral("device_utilities_other_model0"));
  }
}

TEST_F(UtilitiesWindow, BothLevelEntryHoldsTheOtherGroups) {
  emu.device().SetModel(9);
  frmDeviceUtilities_Other w(ulink, 0, 0);
  w.Panel()->askLevel = [](bool) { return 3; };
  w.show();
  // On is chosen first so that the return to Auto can be seen, and the width is taken before the
  // entry opens and widens the window.
  w.optOn()->setChecked(true);
  const int narrow = w.width();
  w.Panel()->SetPasswordClicked();
  ASSERT_TRUE(w.Panel()->EntryActive());
  EXPECT_TRUE(w.OptAuto()->isChecked());  // setting a password returns the choice to Auto
  EXPECT_TRUE(w.Panel()->Box(kBoxNew)->isVisible() && w.Panel()->Box(kBoxNew2)->isVisible());
  EXPECT_GT(w.width(), narrow);
  // An open entry locks the mode and the start and stop controls, while Command3 and Command1 stay
  // usable. Cancel unlocks them again.
  for (QWidget* c : std::initializer_list<QWidget*>{w.SetModeButton(), w.OptAuto(), w.optOn(), w.optOff(),
                                                    w.btnDeviceStart(), w.btnDeviceStop()})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_TRUE(w.Command3()->isEnabled());
  EXPECT_TRUE(w.Command1()->isEnabled());
  Shot(w, QStringLiteral("device_utilities_other_model0_both_levels"));
  w.Panel()->CancelClicked();
  EXPECT_TRUE(w.SetModeButton()->isEnabled());
  EXPECT_TRUE(w.btnDeviceStart()->isEnabled());
  EXPECT_FALSE(w.Panel()->Box(kBoxNew)->isVisible());
}

// F1 as a user presses it: in the window for models 8..11, in the password
// configuration its Configure button opens, and in the window of the other models.
class UtilitiesHelp : public UtilityFixture {
 protected:
  struct RecordingHelp : HelpService {
    std::vector<int> topics;
    void ShowTopic(int id) override { topics.push_back(id); }
  };
  void SetUp() override {
    UtilityFixture::SetUp();
    // A filter on the application object sees key events for every window. The service and the
    // filter are members of the fixture, so TearDown unregisters both before they are destroyed.
    SetAppHelp(&help);
    qApp->installEventFilter(&filter);
  }
  void TearDown() override {
    qApp->removeEventFilter(&filter);
    SetAppHelp(nullptr);
    UtilityFixture::TearDown();
  }
  // Presses F1 on `focus` in its active window; the topics it opened.
  std::vector<int> F1(QWidget* focus) {
    help.topics.clear();
    QWidget* window = focus->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    return help.topics;
  }

  RecordingHelp help;
  HelpKeyFilter filter;
};

TEST_F(UtilitiesHelp, F1InEachDeviceUtilitiesWindowOpensTheirTopic) {
  const std::vector<int> topic{370};
  {
    frmDeviceUtilities w(ulink, 8, 0);
    w.show();
    EXPECT_EQ(F1(w.btnDeviceStart()), topic);
    std::vector<int> inConfiguration;
    // The callback has to be in place before the click, since its result is compared as soon as
    // click() returns. If the dialog never appeared, inConfiguration would stay empty and the
    // comparison would fail.
    OnWindow<frmSetRstPasswordConf>(&w, [&](frmSetRstPasswordConf* d) {
      inConfiguration = F1(d->findChild<QPushButton*>(QStringLiteral("Command3")));
      d->reject();
    });
    w.cmdSetRstPassConf()->click();
    EXPECT_EQ(inConfiguration, topic);
  }
  {
    // Its own topic, not only its owner's.
    frmSetRstPasswordConf w(ulink, 0);
    w.show();
    EXPECT_EQ(F1(w.findChild<QPushButton*>(QStringLiteral("Command3"))), topic);
  }
  for (int model : {0, 2}) {
    SCOPED_TRACE(model);
    frmDeviceUtilities_Other w(ulink, model, 0);
    w.show();
    EXPECT_EQ(F1(w.Panel()->SetPasswordButton()), topic);
    EXPECT_EQ(F1(w.Command3()), topic);
  }
}

}  // namespace
}  // namespace mirvane::test

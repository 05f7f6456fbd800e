/*
 * Checks how device passwords are set, removed and asked for, from the typed digits to the bytes
 * in the emulated device's record. The panel tests open an entry with the set or remove command,
 * fill the boxes, queue the answer to the Run question and press OK; opening needs an answering
 * device, and OK works only on an open entry. They then compare messages, requests and record. The
 * later tests run the verify and level dialogs on their own and check the values these return,
 * including the ones that mean cancelled.
 */
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/frmPasswordCheck.h"
#include "utilities/ui/frmPasswordSelection.h"
#include "utilities/ui/frmSetRstPasswordConf.h"
#include "support/Screenshots.h"
#include "utilities/UtilityFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace mirvane::test {
namespace {

class PasswordWindow : public UtilityFixture {
 protected:
  void SetUp() override {
    UtilityFixture::SetUp();
    win = std::make_unique<frmSetRstPasswordConf>(ulink, 0);
    panel = win->Panel();
    // Replaces the level question. Each call notes whether a password is being set (true) or
    // removed (false) and returns levelAnswer: 1 or 2 for one level, 3 for both, 0 for a cancel.
    panel->askLevel = [this](bool setting) {
      levelQuestions.push_back(setting);
      return levelAnswer;
    };
    win->show();
  }
  void TearDown() override {
    // The window goes first, while the fixture's link and the members used by the callback still
    // exist.
    win.reset();
    UtilityFixture::TearDown();
  }
  void Type(int box, const char* text) { panel->Box(box)->setText(QString::fromLatin1(text)); }
  bool BoxShown(int box) const { return panel->Box(box)->isVisible(); }

  std::unique_ptr<frmSetRstPasswordConf> win;
  PasswordPanel* panel = nullptr;
  std::vector<bool> levelQuestions;
  int levelAnswer = 0;
};

TEST_F(PasswordWindow, SetBothLevelsWritesTheRecordOnce) {
  emu.device().SetModel(9);
  // Bytes 0 and 1 hold the level 1 password and byte 2 its flags; bytes 6 to 8 do the same for
  // level 2. Bit 1 of a flag byte enables its level, so 0x01 and 0x08 both mean not enabled.
  emu.device().config = RecordBytes({0, 0, 0x01, 1, 0x05, 0x55, 0, 0, 0x08, 0x99, 0xAA});
  levelAnswer = 3;
  panel->SetPasswordClicked();
  ASSERT_TRUE(panel->EntryActive());
  EXPECT_EQ(levelQuestions, std::vector<bool>{true});
  EXPECT_TRUE(BoxShown(kBoxNew) && BoxShown(kBoxConfirm) && BoxShown(kBoxNew2) && BoxShown(kBoxConfirm2));
  EXPECT_FALSE(BoxShown(kBoxOld) || BoxShown(kBoxOld2));  // neither level is enabled yet
  // x() counts from a widget's own parent, so both boxes are mapped to the window before their
  // columns are compared.
  EXPECT_GT(panel->Box(kBoxNew2)->mapTo(win.get(), QPoint()).x(), panel->Box(kBoxNew)->mapTo(win.get(), QPoint()).x());
  EXPECT_TRUE(panel->OKPasswordButton()->isVisible());
  EXPECT_FALSE(panel->SetPasswordButton()->isVisible());
  Shot(*win, QStringLiteral("password_conf_both_levels_type9"));

  Type(kBoxNew, "1234");
  Type(kBoxConfirm, "1234");
  Type(kBoxNew2, "5678");
  Type(kBoxConfirm2, "5678");
  emu.ClearLog();
  prompts.QueueAnswer(PromptAnswer::Yes);
  panel->OkClicked();
  // Both levels go out in a single write. 1234 is 0x04D2 and 5678 is 0x162E, and each flag byte
  // gains bit 1: 0x01 becomes 0x03 and 0x08 becomes 0x0A. The remaining bytes must come back
  // untouched.
  EXPECT_EQ(RecordWrites(), 1u);
  EXPECT_EQ(emu.device().config, RecordBytes({0x04, 0xD2, 0x03, 1, 0x05, 0x55, 0x16, 0x2E, 0x0A, 0x99, 0xAA}));
  EXPECT_FALSE(emu.device().running);
  EXPECT_TRUE(Shown(4232));
  EXPECT_FALSE(panel->EntryActive());
  EXPECT_TRUE(panel->SetPasswordButton()->isVisible());
  EXPECT_TRUE(panel->Box(kBoxNew)->text().isEmpty());
}

TEST_F(PasswordWindow, RemoveTheOnlyEnabledLevelTwoAsksNoLevel) {
  emu.device().SetModel(9);
  // Level 2 = 4660 (0x1234), enabled; level 1 off.
  emu.device().config = RecordBytes({0, 0, 0x00, 0, 0x01, 0, 0x12, 0x34, 0xF2, 0, 0});
  panel->RemovePasswordClicked();
  ASSERT_TRUE(panel->EntryActive());
  EXPECT_TRUE(levelQuestions.empty());
  // With one level enabled there is nothing to choose, so the panel settles on 2 by itself and
  // shows only that level's old password box.
  EXPECT_EQ(panel->LevelChoice(), 2);
  for (int b : {kBoxNew, kBoxConfirm, kBoxOld, kBoxNew2, kBoxConfirm2}) EXPECT_FALSE(BoxShown(b)) << b;
  ASSERT_TRUE(BoxShown(kBoxOld2));
  // It stands in the level-1 column's place.
  EXPECT_EQ(panel->BoxLabel(kBoxOld2)->x(), 0);
  Shot(*win, QStringLiteral("password_conf_remove_level2_type9"));

  Type(kBoxOld2, "4660");
  prompts.QueueAnswer(PromptAnswer::Yes);
  panel->OkClicked();
  EXPECT_TRUE(Shown(4233));
  // Removal zeroes the password and clears bit 1 and bits 4 to 7 of the flags, so 0xF2 becomes
  // 0x00. The bytes of level 1 do not change.
  EXPECT_EQ(emu.device().config, RecordBytes({0, 0, 0x00, 0, 0x01, 0, 0, 0, 0x00, 0, 0}));
}

TEST_F(PasswordWindow, TypingMistakesNeverStopTheDevice) {
  // The same mistake can have another message number on another device: a mismatched confirmation
  // gives 4236 on type 0 and 175 on type 9. In the second case 1234 is enabled, so 1235 fails as
  // the old password. 0000 is refused as a new password on type 0.
  struct Case {
    int model;
    QByteArray config;
    int level;
    std::vector<std::pair<int, const char*>> typed;
    int message;
  } cases[] = {
      {0, RecordBytes({0, 0, 0, 0, 0, 0, 0, 0}), 0, {{kBoxNew, "1234"}, {kBoxConfirm, "1243"}}, 4236},
      {0, RecordBytes({0x04, 0xD2, 2, 0, 0, 0, 0, 0}), 0, {{kBoxNew, "1111"}, {kBoxConfirm, "1111"}, {kBoxOld, "1235"}}, 4235},
      {0, RecordBytes({0, 0, 0, 0, 0, 0, 0, 0}), 0, {{kBoxNew, "0000"}, {kBoxConfirm, "0000"}}, 4256},
      {9, RecordBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1, {{kBoxNew, "1234"}, {kBoxConfirm, "4321"}}, 175},
      {9, RecordBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2, {{kBoxNew2, "123"}, {kBoxConfirm2, "123"}}, 179},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    emu.device().SetModel(c.model);
    emu.device().config = c.config;
    emu.device().running = true;
    levelAnswer = c.level;
    panel->SetPasswordClicked();
    ASSERT_TRUE(panel->EntryActive());
    for (auto [box, text] : c.typed) Type(box, text);
    // Opening the entry has already talked to the device, so the log is cleared to see what OK
    // alone sends. It sends nothing, even for the wrong old password, which is therefore checked
    // against what was read earlier.
    emu.ClearLog();
    prompts.clear();
    panel->OkClicked();
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(prompts.shown().size(), 1u);  // no Run-mode question
    EXPECT_EQ(StopFrames(), 0u);
    EXPECT_TRUE(emu.Requests().empty());
    EXPECT_TRUE(emu.device().running);
    EXPECT_TRUE(panel->EntryActive());
    EXPECT_EQ(emu.device().config, c.config);
    panel->CancelClicked();
  }
}

TEST_F(PasswordWindow, ConfirmFocusAndSelection) {
  emu.device().SetModel(3);
  emu.device().config = RecordBytes({0, 0, 0, 0, 0, 0, 0, 0});
  panel->SetPasswordClicked();
  ASSERT_TRUE(panel->EntryActive());
  win->activateWindow();
  Type(kBoxNew, "1234");
  Type(kBoxConfirm, "9999");
  panel->OkClicked();
  EXPECT_TRUE(Shown(4236));
  // The whole wrong confirmation is selected, so the next digit typed replaces it.
  EXPECT_EQ(panel->Box(kBoxConfirm)->selectedText().size(), 4);
}

TEST_F(PasswordWindow, RemoveWithoutAnEnabledPasswordOpensNothing) {
  for (int model : {0, 9}) {
    SCOPED_TRACE(model);
    emu.device().SetModel(model);
    prompts.clear();
    panel->RemovePasswordClicked();
    EXPECT_FALSE(panel->EntryActive());
    EXPECT_TRUE(Shown(4234));
    EXPECT_TRUE(levelQuestions.empty());
  }
}

TEST_F(PasswordWindow, OneLevelSetAndRemoveOnTheDevice) {
  emu.device().SetModel(12);
  // Type 12 has the 11-byte record but only one level. Bytes 6 to 8 look like an enabled level 2
  // (0x1234, with bit 1 set in 0x0A), yet they raise no question and must survive. Bit 1 is clear
  // in 0xFD, so no old password is asked for.
  emu.device().config = RecordBytes({0, 0, 0xFD, 2, 0x07, 0x55, 0x12, 0x34, 0x0A, 0x99, 0xAA});
  panel->SetPasswordClicked();
  ASSERT_TRUE(panel->EntryActive());
  EXPECT_TRUE(levelQuestions.empty());
  EXPECT_FALSE(BoxShown(kBoxOld));
  EXPECT_EQ(panel->BoxLabel(kBoxNew)->text(), QStringLiteral("New Password :"));
  Shot(*win, QStringLiteral("password_conf_set_one_type12"));
  Type(kBoxNew, "0042");
  Type(kBoxConfirm, "0042");
  prompts.QueueAnswer(PromptAnswer::Yes);
  panel->OkClicked();
  // 0042 is stored as the number 42, and 0xFD becomes 0xFF when bit 1 is added.
  EXPECT_EQ(emu.device().config, RecordBytes({0, 42, 0xFF, 2, 0x07, 0x55, 0x12, 0x34, 0x0A, 0x99, 0xAA}));

  // Removing needs the old password and clears bit 1 and bits 4..7 of the flags.
  panel->RemovePasswordClicked();
  ASSERT_TRUE(panel->EntryActive());
  EXPECT_TRUE(BoxShown(kBoxOld));
  EXPECT_FALSE(BoxShown(kBoxNew));
  Type(kBoxOld, "0042");
  prompts.QueueAnswer(PromptAnswer::Yes);
  panel->OkClicked();
  EXPECT_TRUE(Shown(4233));
  EXPECT_EQ(emu.device().config, RecordBytes({0, 0, 0x0D, 2, 0x07, 0x55, 0x12, 0x34, 0x0A, 0x99, 0xAA}));
}

TEST_F(PasswordWindow, NoToTheRunQuestionKeepsTheEntryAndTheDevice) {
  emu.device().SetModel(0);
  panel->SetPasswordClicked();
  Type(kBoxNew, "1234");
  Type(kBoxConfirm, "1234");
  emu.ClearLog();
  prompts.QueueAnswer(PromptAnswer::No);
  panel->OkClicked();
  // The Run question comes before OK's first request, so a No leaves the device alone and the
  // entry open for another try.
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_TRUE(panel->EntryActive());
  EXPECT_TRUE(panel->OKPasswordButton()->isEnabled());
}

TEST_F(PasswordWindow, LevelQuestionCancelledEndsTheCommand) {
  emu.device().SetModel(10);
  levelAnswer = 0;
  panel->SetPasswordClicked();
  EXPECT_FALSE(panel->EntryActive());
  EXPECT_TRUE(panel->SetPasswordButton()->isEnabled());
  EXPECT_TRUE(win->Command3()->isEnabled());
}

TEST_F(PasswordWindow, SilentDeviceOpensNoEntry) {
  emu.device().SetModel(0);
  emu.InjectFault(EmulatorFault::Silence, -1);
  // Answers the communication error with a cancel at once, so that no dialog waits for a user.
  link.ShowCommErrorDialog = [this] { state.CommCancelChosen = true; };
  panel->SetPasswordClicked();
  EXPECT_FALSE(panel->EntryActive());
  EXPECT_TRUE(panel->SetPasswordButton()->isEnabled());
  // overrideCursor() is null only when no override is left, so the failed command must not leave a
  // wait cursor behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PasswordWindow, PasswordsNeverReachTheLogOrAMessage) {
  emu.device().SetModel(9);
  emu.device().config = RecordBytes({0x04, 0xD2, 2, 0, 0, 0, 0x16, 0x2E, 2, 0, 0});
  levelAnswer = 3;
  panel->SetPasswordClicked();
  Type(kBoxOld, "1234");
  Type(kBoxOld2, "5678");
  Type(kBoxNew, "4321");
  Type(kBoxConfirm, "4321");
  Type(kBoxNew2, "8765");
  Type(kBoxConfirm2, "8765");
  prompts.QueueAnswer(PromptAnswer::Yes);
  panel->OkClicked();
  EXPECT_TRUE(Shown(4232));
  // The log is not cleared in this test, so frames from opening the entry are searched too. The
  // two byte pairs are the new passwords as plain numbers: 4321 is 0x10E1 and 8765 is 0x223D.
  for (const auto& f : emu.Requests()) {
    EXPECT_FALSE(f.bytes.contains(RecordBytes({0x10, 0xE1})));
    EXPECT_FALSE(f.bytes.contains(RecordBytes({0x22, 0x3D})));
  }
  for (const QString& t : prompts.texts())
    for (const char* secret : {"1234", "5678", "4321", "8765"}) EXPECT_FALSE(t.contains(QLatin1String(secret)));
}

// ------------------------------------------------------------ Verify password

TEST(VerifyPasswordDialog, ShortEntryStaysOpen) {
  ScopedScriptedPrompts prompts;
  frmPasswordCheck dlg(0);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Verify password"));
  // -1 means no password was entered, which keeps it apart from 0000, an accepted entry with the
  // value 0. Leading zeros are lost in the number, so 0042 gives 42 below.
  EXPECT_EQ(dlg.EnteredPassword(), -1);
  dlg.Text1()->setText(QStringLiteral("123"));
  dlg.OKButton()->click();
  EXPECT_TRUE(prompts.texts().contains(ResText(4301, 0)));
  EXPECT_EQ(prompts.shown().front().icon, PromptIcon::Warning);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.Text1()->text(), QStringLiteral("123"));
  Shot(dlg, QStringLiteral("verify_password"));
  dlg.Text1()->setText(QStringLiteral("0042"));
  dlg.OKButton()->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.PasswordCancelled());
  EXPECT_EQ(dlg.EnteredPassword(), 42);
}

// A window manager puts the title between the window icon and its buttons in
// a bold title font; the dialog's controls alone left "Verify...word".
TEST(VerifyPasswordDialog, WideEnoughForItsTitleInEveryLanguage) {
  const std::pair<int, QString> titles[] = {{kLanguageEnglish, QStringLiteral("Verify password")},
                                            {kLanguagePortuguese, QStringLiteral("Verificar senha")},
                                            {kLanguagePolish, QStringLiteral("Sprawdź hasło")},
                                            {kLanguageSpanish, QStringLiteral("Verificar contraseña")}};
  for (const auto& [language, title] : titles) {
    SCOPED_TRACE(title.toStdString());
    frmPasswordCheck dlg(language);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), title);
    QFont font = dlg.font();
    font.setBold(true);
    // The dialog's own font, in bold and at least 11 points, serves as the title font. A font
    // sized in pixels reports -1 points, and the lower bound covers that as well.
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    const QFontMetrics titleFont(font);
    // The text, the icon and three buttons at least a line high each, and a margin on each side.
    EXPECT_GE(dlg.width(), titleFont.horizontalAdvance(title) + 4 * titleFont.height() + 2 * 8);
    // Still a small box: the controls are not spread over a wide window.
    EXPECT_LE(dlg.width(), 2 * (titleFont.horizontalAdvance(title) + 4 * titleFont.height()));
  }
}

TEST(VerifyPasswordDialog, DigitsOnlyTypedOrPasted) {
  frmPasswordCheck dlg(0);
  dlg.show();
  // Typing drops unwanted characters one at a time, but a paste that contains letters is refused
  // as a whole: ab34 leaves 12, not 1234. A paste of digits alone is cut so that the box holds
  // four.
  QTest::keyClicks(dlg.Text1(), QStringLiteral("1a2-b3 c"));
  EXPECT_EQ(dlg.Text1()->text(), QStringLiteral("123"));
  QTest::keyClick(dlg.Text1(), Qt::Key_Backspace);
  EXPECT_EQ(dlg.Text1()->text(), QStringLiteral("12"));
  QApplication::clipboard()->setText(QStringLiteral("ab34"));
  dlg.Text1()->paste();
  EXPECT_EQ(dlg.Text1()->text(), QStringLiteral("12"));
  QApplication::clipboard()->setText(QStringLiteral("345678"));
  dlg.Text1()->paste();
  EXPECT_EQ(dlg.Text1()->text().size(), 4);
  EXPECT_EQ(dlg.Text1()->echoMode(), QLineEdit::Password);
}

TEST(VerifyPasswordDialog, CloseBoxAndCancelCancel) {
  for (bool closeBox : {true, false}) {
    frmPasswordCheck dlg(0);
    dlg.show();
    dlg.Text1()->setText(QStringLiteral("1234"));
    if (closeBox) dlg.close();
    else dlg.CancelButton()->click();
    EXPECT_TRUE(dlg.PasswordCancelled());
    // 1234 was in the box when the dialog closed, but a cancelled dialog has to report -1 instead.
    EXPECT_EQ(dlg.EnteredPassword(), -1);
  }
}

TEST(VerifyPasswordDialog, EnterPressesOk) {
  ScopedScriptedPrompts prompts;
  frmPasswordCheck dlg(0);
  dlg.show();
  QTest::keyClicks(dlg.Text1(), QStringLiteral("0000"));
  QTest::keyClick(dlg.Text1(), Qt::Key_Return);
  EXPECT_FALSE(dlg.PasswordCancelled());
  EXPECT_EQ(dlg.EnteredPassword(), 0);
}

TEST_F(UtilityFixture, CheckDevicePasswordAgainstTheDevice) {
  emu.device().SetModel(0);
  emu.device().config = RecordBytes({0x10, 0xE1, 2, 0, 0, 0, 0, 0});  // 4321, enabled
  typedPassword = 4321;
  EXPECT_TRUE(CheckDevicePassword(link, hooks));
  EXPECT_TRUE(prompts.shown().empty());
  // False covers both a wrong password and a cancel, so the result alone does not tell them apart;
  // only the wrong password brings up message 4256.
  typedPassword = 1234;
  EXPECT_FALSE(CheckDevicePassword(link, hooks));
  EXPECT_TRUE(prompts.texts().contains(ResText(4256, 0)));
  typedPassword.reset();  // cancelled: no message
  prompts.clear();
  EXPECT_FALSE(CheckDevicePassword(link, hooks));
  EXPECT_TRUE(prompts.shown().empty());
}

// ------------------------------------------------------------ level choice

TEST(PasswordLevelDialog, AnswersAndCancel) {
  {
    frmPasswordSelection dlg(true, 0);
    dlg.show();
    EXPECT_TRUE(dlg.optOnlylvlOnePass()->isChecked());
    Shot(dlg, QStringLiteral("password_selection_set"));
    dlg.OkClicked();
    EXPECT_EQ(dlg.PasswordLevelChoice(), 1);
  }
  {
    frmPasswordSelection dlg(false, 0);
    dlg.show();
    EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text().contains(QStringLiteral("remove")));
    dlg.optBothPass()->setChecked(true);
    dlg.OkClicked();
    EXPECT_EQ(dlg.PasswordLevelChoice(), 3);
  }
  {
    frmPasswordSelection dlg(true, 0);
    dlg.show();
    // Level 2 is picked and the dialog is then closed without OK, so the answer must be 0, the
    // cancel value, and not 2.
    dlg.optOnlylvlTwoPass()->setChecked(true);
    dlg.close();
    EXPECT_EQ(dlg.PasswordLevelChoice(), 0);
  }
}

}  // namespace
}  // namespace mirvane::test

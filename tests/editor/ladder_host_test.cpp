/*
 * Checks what the main window passes on to the ladder window and back: the chosen edit mode, which
 * changes how the cells are drawn and survives a restart, and the menu items for a clicked line
 * number. Both tests load a main window first and then install the ladder window in it. The
 * registry override is the only link between one start and the next.
 */
#include "editor/ui/Form1.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/LadderShowcase.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

class LadderHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFileOverride(registryDir.filePath("registry.ini"));
    ctx.program = testing::LadderShowcaseProgram();
  }
  void TearDown() override { SetRegistryFileOverride(QString()); }

  QTemporaryDir registryDir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
};

TEST_F(LadderHostTest, EditModeSwitchesTheStyleKeepsTheSelectionAndIsRemembered) {
  {
    frmMain main(ctx);
    main.Load();
    main.LoadViewMode();
    Form1* form = InstallLadderWindow(main, ctx);
    ASSERT_EQ(main.ladderSubWindow()->widget(), form);
    main.ladderWindow()->SelectFirstContact();
    EXPECT_GT(form->cell(kKindContact, 0)->label().left, 10);  // device-family style: centred text

    main.action(CommandId::mnuViewEditModeMode_1)->trigger();
    EXPECT_EQ(form->cell(kKindContact, 0)->label().left, 2);
    EXPECT_EQ(form->cell(kKindCoil, 0)->glyph().left, 3);
    EXPECT_EQ(form->cell(kKindContact, 0)->background(), kSelectedBack);
    // Mode 2 is chosen last and differs from the mode tried before it, so the restart can't pass
    // by finding an earlier choice.
    main.action(CommandId::mnuViewEditModeMode_2)->trigger();
  }
  // The next start draws in the stored style.
  AppContext again;
  again.program = testing::LadderShowcaseProgram();
  frmMain main(again);
  main.Load();
  // The stored mode is loaded before the ladder window is installed, so the new window can start
  // in that style.
  main.LoadViewMode();
  Form1* form = InstallLadderWindow(main, again);
  EXPECT_EQ(form->symbolStyle(), 2);
  EXPECT_EQ(form->cell(kKindContact, 0)->label().left, 2);
}

TEST_F(LadderHostTest, LineNumberBarGivesTheEditMenuItsLineItems) {
  ctx.settings.LanguageOffset = 900;
  frmMain main(ctx);
  main.Load();
  Form1* form = InstallLadderWindow(main, ctx);
  QObject::disconnect(form, &Form1::editMenuWanted, nullptr, nullptr);  // no real pop-up in a test
  LineNumberButton* b = form->lineButton(2);
  // click() emits the button's signals but sends no mouse events, so the release is sent
  // separately below.
  b->click();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(b, &release);
  const CommandSet& c = main.commands();
  EXPECT_EQ(c.Item(CommandId::mnuEditProperties_6).caption, "Excluir Linha");
  EXPECT_TRUE(c.Item(CommandId::mnuEditProperties_6).visible);
  EXPECT_TRUE(c.Item(CommandId::mnuEditProperties_7).visible);
  EXPECT_FALSE(c.Item(CommandId::mnuEditProperties_0).visible);
  EXPECT_EQ(c.Item(CommandId::mnuEditCopy).caption, "Copiar Linha");
  EXPECT_TRUE(c.Item(CommandId::mnuEditCopy).enabled);
  EXPECT_EQ(ctx.editor.SelectedRung, 2);
}

}  // namespace
}  // namespace mirvane

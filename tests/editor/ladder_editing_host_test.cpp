// The editing wired into the main window: toolbox pick placed by a press on a
// ladder cell, junction arms by a release, line keys, print-footer mode.

#include "editor/ui/Form1.h"
#include "support/CommandPrinters.h"
#include "support/Screenshots.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "shell/ui/frmMain.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::Shot;

// sendEvent delivers the event before it returns, so a test can check the result on the next line.
// In a release the held buttons no longer include the one let go, as Qt reports it for a real
// mouse.
void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton b, Qt::KeyboardModifiers mods = {}) {
  QMouseEvent e(type, at, w->mapToGlobal(at), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b, mods);
  QApplication::sendEvent(w, &e);
}

// Sends the release as well, so that no key is left looking held down for the next step.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}

// Runs a real main window with the ladder and the toolbox installed. form and box are plain
// pointers to windows that main keeps, so they must not be used after main is reset.
class LadderEditingHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override has to be in place before the main window exists, so that settings read during
    // its start come from the temporary file.
    SetRegistryFileOverride(registryDir.filePath("registry.ini"));
    main = std::make_unique<frmMain>(ctx);
    main->Load();
    main->resize(1280, 1000);
    main->show();
    form = InstallLadderWindow(*main, ctx);
    box = InstallLadderEditing(*main, ctx, *form);
    main->ArrangeChildWindows();
    box->OpenToolBar();
    main->ladderWindow()->SelectFirstContact();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window goes first, while the override still holds. Anything it stores on closing then
    // lands in the temporary file and not in the user's settings.
    main.reset();
    SetRegistryFileOverride(QString());
  }

  QTemporaryDir registryDir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> main;
  Form1* form = nullptr;
  FunctionToolbox* box = nullptr;
};

TEST_F(LadderEditingHostTest, PickPlacedByAPressOnAContactCell) {
  box->button("Timers")->click();
  box->p3_common(2);
  // Contact 1 of the top line covers columns 3 and 4, as each contact with its link takes three
  // columns.
  LadderCell* c = form->cell(kKindContact, 1);
  Mouse(c, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
  Mouse(c, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton);
  QApplication::processEvents();  // the check runs once the edit's events are done
  EXPECT_EQ(ctx.program.Cell(0, 3), 84);
  EXPECT_EQ(ctx.program.Cell(0, 4), 212);
  EXPECT_TRUE(box->RowMarked(2)) << "the check after the placement renews the marks";
  EXPECT_EQ(ctx.editor.PickedRow, kNoPick);
  EXPECT_TRUE(ctx.program.ProgramModified);

  // A coil on the same line wires back to the timer.
  box->button("Relay Outputs")->click();
  box->p3_common(0);
  LadderCell* coil = form->cell(kKindCoil, 0);
  Mouse(coil, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
  Mouse(coil, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton);
  EXPECT_EQ(ctx.program.Cell(0, kColCoilElement), 81);
  // Column 6 is the next contact after the timer and was empty. The coil's placement fills the gap
  // with wire, so the timer and the coil are connected.
  EXPECT_EQ(ctx.program.Cell(0, 6), kCellWire);
  EXPECT_FALSE(main->commands().Item(CommandId::mnuEditProperties_0).caption.isEmpty())
      << "the coil's items were built";

  // The link before contact 1 of line 2 gets its left arm from a release in the band.
  LadderCell* link = form->cell(kKindLink, 6);
  const CellArea a = link->area();
  Mouse(link, QEvent::MouseButtonPress, QPointF(2, a.H / 2.0), Qt::LeftButton);
  Mouse(link, QEvent::MouseButtonRelease, QPointF(2, a.H / 2.0), Qt::LeftButton);
  // The arm is a bit added to the 128 of an empty link. A comparison with a plain 128 no longer
  // matches such a cell.
  EXPECT_EQ(ctx.program.Cell(2, 2), 128 | kArmLeft);
  Shot(*main, "editing-main-window");

  // Shift+Insert on a cell of line 0 moves everything down one line.
  LadderCell* first = form->cell(kKindContact, 0);
  Mouse(first, QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton);
  Mouse(first, QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton);
  Key(first, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(ctx.program.Cell(1, 3), 84);
  EXPECT_EQ(ctx.program.Cell(0, 3), 128);
  Key(first, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(ctx.program.Cell(0, 3), 84);
}

// Scrolling starts a 400 ms guard, and while it runs the first release on a link selects without
// drawing an arm.
TEST_F(LadderEditingHostTest, FirstLinkReleaseSoonAfterAScrollOnlySelects) {
  auto* guard = form->findChild<QTimer*>(QStringLiteral("tmrScroller"));
  ASSERT_TRUE(guard);
  EXPECT_EQ(guard->interval(), 400);
  LadderCell* link = form->cell(kKindLink, 0);
  const QPointF leftBand(2, link->area().H / 2.0);
  auto release = [&] {
    Mouse(link, QEvent::MouseButtonPress, leftBand, Qt::LeftButton);
    Mouse(link, QEvent::MouseButtonRelease, leftBand, Qt::LeftButton);
  };

  form->SetTopLine(3);
  release();
  EXPECT_EQ(ctx.program.Cell(3, 2), 128) << "the release that ends a scroll only selects";
  EXPECT_EQ(ctx.editor.SelectedCell, 3 * 12 + 2);
  // A timer can fire only while the event loop runs, and release() doesn't run it. This second
  // release therefore edits because the first one used up the guard, not because the time ran out.
  release();
  EXPECT_EQ(ctx.program.Cell(3, 2), 128 | kArmLeft);

  // Once the guard's time has run out, the first release edits.
  guard->setInterval(1);
  form->SetTopLine(4);
  ASSERT_TRUE(guard->isActive());
  ASSERT_TRUE(QTest::qWaitFor([guard] { return !guard->isActive(); }, 2000));
  release();
  EXPECT_EQ(ctx.program.Cell(4, 2), 128 | kArmLeft);
}

TEST_F(LadderEditingHostTest, PrintFooterModeHidesToolsAndRestoresThem) {
  ctx.program.TitleBlock[0] = "Pump station";
  ctx.program.TitleBlock[4] = "31/1/2024";
  ASSERT_TRUE(main->toolboxSubWindow()->isVisible());
  // The same command enters the mode and leaves it again. The second run below must undo
  // everything the first one did to the windows.
  main->RunCommand(CommandId::mnuEditPrintFooter);
  QApplication::processEvents();
  EXPECT_TRUE(main->commands().Item(CommandId::mnuEditPrintFooter).checked);
  EXPECT_FALSE(main->toolboxSubWindow()->isVisible());
  // The grid is disabled as a whole, so no ladder cell can be edited while the footer is open.
  EXPECT_FALSE(form->gridArea()->isEnabled());
  Shot(*main, "editing-print-footer");
  main->RunCommand(CommandId::mnuEditPrintFooter);
  QApplication::processEvents();
  EXPECT_FALSE(main->commands().Item(CommandId::mnuEditPrintFooter).checked);
  EXPECT_TRUE(main->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(form->gridArea()->isEnabled());
  // The text must return exactly as it was stored, with no leading zero added to the month.
  EXPECT_EQ(ctx.program.TitleBlock[4], "31/1/2024");
  EXPECT_EQ(ctx.program.TitleBlock[0], "Pump station");
}

}  // namespace
}  // namespace mirvane

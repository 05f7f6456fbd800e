// The main window as the program builds it (services, program, child windows),
// driven with real mouse clicks: a toolbox pick placed on a ladder cell, Edit >
// Undo and Redo through the menu's actions, and File > New ending what a run
// carries over.

#include "editor/ui/Form1.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::Shot;

class MainWindowEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    box = w->findChild<FunctionToolbox*>();
    form = w->findChild<Form1*>();
    ASSERT_TRUE(box && form);
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
  }

  void Click(QWidget* target, QPoint at = QPoint(5, 5)) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  void PickToolboxRow(const char* classButton, int row) {
    Click(box->button(QLatin1String(classButton)));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
  }
  bool Enabled(CommandId item) const { return w->action(item)->isEnabled(); }
  void Menu(CommandId item) {
    QAction* a = w->action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }

  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  FunctionToolbox* box = nullptr;
  Form1* form = nullptr;
};

TEST_F(MainWindowEditingTest, StartsWithTheToolboxOpenBesideTheLadderAndTheErrorsBelow) {
  EXPECT_TRUE(box->Expanded());
  EXPECT_EQ(box->PressedToolboxButton(), 1) << "the inputs";
  EXPECT_EQ(ctx.editor.SelectedCellKind, kKindContact);
  EXPECT_EQ(ctx.editor.SelectedCell, 0);
  const QRect ladder = w->ladderSubWindow()->geometry();
  EXPECT_EQ(form->geometry(), QRect(QPoint(0, 0), ladder.size())) << "the ladder window fills its frame";
  EXPECT_LE(ladder.right(), w->toolboxSubWindow()->geometry().left());
  EXPECT_EQ(w->errorListSubWindow()->geometry().top(), ladder.height());
  EXPECT_EQ(w->errorListSubWindow()->geometry().width(), ladder.width());
}

TEST_F(MainWindowEditingTest, LeavingPrintFooterModeRestoresTheLayoutExactly) {
  struct Layout {
    QRect ladder, toolbox, errors;
    bool toolboxShown, errorsShown;
  };
  auto layout = [&] {
    return Layout{w->ladderSubWindow()->geometry(), w->toolboxSubWindow()->geometry(),
                  w->errorListSubWindow()->geometry(), w->toolboxSubWindow()->isVisible(),
                  w->errorListSubWindow()->isVisible()};
  };
  auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  auto expectSame = [&](const Layout& a, const Layout& b, const char* when) {
    EXPECT_EQ(text(a.ladder), text(b.ladder)) << when;
    EXPECT_EQ(text(a.toolbox), text(b.toolbox)) << when;
    EXPECT_EQ(text(a.errors), text(b.errors)) << when;
    EXPECT_EQ(a.toolboxShown, b.toolboxShown) << when;
    EXPECT_EQ(a.errorsShown, b.errorsShown) << when;
  };
  const Layout before = layout();
  Shot(*w, QStringLiteral("main-window-before-print-footer"));
  ASSERT_TRUE(before.errorsShown);
  ASSERT_LE(before.errors.bottom(), w->findChild<QMdiArea*>()->height()) << "the list starts on screen";

  // Enter, edit a field, leave with the panel's OK.
  Menu(CommandId::mnuEditPrintFooter);
  ASSERT_TRUE(w->commands().Item(CommandId::mnuEditPrintFooter).checked);
  EXPECT_FALSE(w->errorListSubWindow()->isVisible());
  auto* project = form->findChild<QPlainTextEdit*>(QStringLiteral("Text2_0"));
  ASSERT_TRUE(project && project->isVisible());
  project->setFocus();
  QTest::keyClicks(project, QStringLiteral("Pump station"));
  Click(form->findChild<QPushButton*>(QStringLiteral("Command4")));
  ASSERT_FALSE(w->commands().Item(CommandId::mnuEditPrintFooter).checked);
  EXPECT_EQ(ctx.program.TitleBlock[0], "Pump station");
  expectSame(layout(), before, "after OK");
  Shot(*w, QStringLiteral("main-window-after-print-footer"));

  // View > Program Errors hides and brings back the list where it was.
  Menu(CommandId::mnuViewErrors);
  EXPECT_FALSE(w->errorListSubWindow()->isVisible());
  Menu(CommandId::mnuViewErrors);
  expectSame(layout(), before, "after View > Program Errors twice");

  // The same with the list hidden before entering: it stays hidden, and
  // comes back in its place.
  Menu(CommandId::mnuViewErrors);
  const Layout hidden = layout();
  Menu(CommandId::mnuEditPrintFooter);
  Menu(CommandId::mnuEditPrintFooter);
  expectSame(layout(), hidden, "list hidden before");
  Menu(CommandId::mnuViewErrors);
  expectSame(layout(), before, "list shown again");
}

TEST_F(MainWindowEditingTest, TimerPickedAndPlacedIsUndoneByOneUndo) {
  EXPECT_FALSE(Enabled(CommandId::mnuEditUndo));
  PickToolboxRow("Timers", 2);
  ASSERT_TRUE(box->RowPicked(2));
  ASSERT_FALSE(box->RowMarked(2));

  Click(form->cell(kKindContact, 1));
  EXPECT_EQ(ctx.program.Cell(0, 3), 84);
  EXPECT_EQ(ctx.program.Cell(0, 4), 212);
  EXPECT_TRUE(box->RowMarked(2)) << "T3 is marked used";
  Shot(*w, QStringLiteral("main-window-timer-placed"));
  EXPECT_FALSE(box->RowPicked(2));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(Enabled(CommandId::mnuEditUndo));
  EXPECT_TRUE(w->toolButton(ButtonId::Undo)->isEnabled());

  // Going to the toolbox and back to the ladder keeps the step offered.
  Click(box->button(QStringLiteral("Counters")));
  Click(box->button(QStringLiteral("Timers")));
  Click(form->cell(kKindContact, 4));
  EXPECT_TRUE(Enabled(CommandId::mnuEditUndo));

  Menu(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.Cell(0, 3), 128);
  EXPECT_EQ(ctx.program.Cell(0, 4), 128);
  EXPECT_FALSE(box->RowMarked(2)) << "the used mark follows the undone ladder";
  EXPECT_FALSE(Enabled(CommandId::mnuEditUndo)) << "one placement, one snapshot";
  EXPECT_TRUE(Enabled(CommandId::mnuEditRedo));
  EXPECT_EQ(ctx.editor.SelectedCell, 3) << "the cell of the undone edit is selected";
  EXPECT_TRUE(ctx.editor.Painted.contact[1]);

  Menu(CommandId::mnuEditRedo);
  EXPECT_EQ(ctx.program.Cell(0, 3), 84);
  EXPECT_EQ(ctx.program.Cell(0, 4), 212);
  EXPECT_TRUE(box->RowMarked(2));
  EXPECT_TRUE(Enabled(CommandId::mnuEditUndo));
  EXPECT_FALSE(Enabled(CommandId::mnuEditRedo));
}

TEST_F(MainWindowEditingTest, EachEditOfASeriesIsUndoneInTurn) {
  // Contact, coil (which wires the line), then the contact deleted with Del.
  PickToolboxRow("Inputs", 0);
  Click(form->cell(kKindContact, 0));
  PickToolboxRow("Relay Outputs", 0);
  Click(form->cell(kKindCoil, 0));
  ASSERT_EQ(ctx.program.Cell(0, kColCoilElement), 81);
  ASSERT_EQ(ctx.program.Cell(0, 3), kCellWire);
  Click(form->cell(kKindContact, 0));
  QTest::keyClick(form->cell(kKindContact, 0), Qt::Key_Delete);
  ASSERT_EQ(ctx.program.Cell(0, 0), 128);

  Menu(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.Cell(0, 0), 'I');
  EXPECT_EQ(ctx.program.Cell(0, kColCoilElement), 81);
  Menu(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.Cell(0, 0), 'I');
  EXPECT_EQ(ctx.program.Cell(0, kColCoilElement), 128);
  EXPECT_EQ(ctx.program.Cell(0, 3), 128) << "the coil's wires go with it";
  Menu(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.Cell(0, 0), 128);
  EXPECT_FALSE(Enabled(CommandId::mnuEditUndo));
}

TEST_F(MainWindowEditingTest, LineKeysKeepTheSelectedCellForTheNextKey) {
  // Lines 1..3 each hold a contact and a coil.
  for (int line = 1; line <= 3; ++line) {
    PickToolboxRow("Inputs", line);
    Click(form->cell(kKindContact, 3 * line + 1));
    PickToolboxRow("Relay Outputs", line);
    Click(form->cell(kKindCoil, line));
  }
  ctx.program.LineComments[2] = "second";
  Shot(*w, QStringLiteral("main-window-three-lines"));
  LadderCell* contact = form->cell(kKindContact, 3 * 1 + 1);  // line 1, contact 2
  Click(contact);
  ASSERT_EQ(ctx.editor.SelectedCell, 12 + 3);

  QTest::keyClick(contact, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(ctx.program.Cell(1, 3), 'I') << "line 2 moved up";
  EXPECT_EQ(ctx.program.Cell(1, 4), 212);
  EXPECT_EQ(ctx.program.LineComments[1], "second");
  EXPECT_EQ(ctx.editor.SelectedCell, 12 + 3) << "the picture shown selected is the cell the next key acts on";
  EXPECT_TRUE(ctx.editor.Painted.contact[4]);

  // Delete now removes that contact, not half of the line's coil.
  QTest::keyClick(contact, Qt::Key_Delete);
  EXPECT_EQ(ctx.program.Cell(1, 3), 128);
  EXPECT_EQ(ctx.program.Cell(1, kColCoilElement), 81);
  EXPECT_EQ(ctx.program.Cell(1, kColCoilNumber), 212);
  EXPECT_EQ(ctx.program.Cell(1, kColCoilMode), CoilContactor);

  QTest::keyClick(contact, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(ctx.program.Cell(2, kColCoilElement), 81) << "line 1 moved down";
  EXPECT_TRUE(ctx.program.LineComments[1].isEmpty());
  EXPECT_EQ(ctx.program.LineComments[2], "second");
  EXPECT_EQ(ctx.editor.SelectedCell, 12 + 3);
  EXPECT_TRUE(ctx.editor.Painted.contact[4]);
}

// Line button 03, then Ctrl+X on a program whose 250 lines are all in use:
// line 3 goes to the clipboard and out of the ladder, the lines below move up
// with their comments, line 250 is free (Line Insert works again), and the
// saved file holds exactly that. Undo puts the line back in its place.
TEST_F(MainWindowEditingTest, CutLineOfAFullProgramMovesTheLinesBelowUp) {
  using namespace mirvane::testing;
  ProgramBuilder b;
  for (int l = 0; l < kLadderLines; ++l) b.line(l).contact(I(1 + l % 8)).coil(M(1 + l % 64), CoilContactor);
  ProgramData full = b.build();
  for (int l = 0; l < kLadderLines; ++l) full.LineComments[static_cast<size_t>(l)] = QStringLiteral("line %1").arg(l + 1);
  const QString path = dir.filePath(QStringLiteral("full.kw6"));
  ASSERT_TRUE(WriteProgramFile(full, path));
  test::ScopedScriptedFileDialogs dialogs;
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileOpen);
  ASSERT_EQ(ctx.program.LadderGrid, full.LadderGrid);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->gridArea()->isEnabled(); }, 3000));

  ProgramData expected = full;
  std::copy(full.LadderGrid.begin() + 3 * kCellsPerLine, full.LadderGrid.end(),
            expected.LadderGrid.begin() + 2 * kCellsPerLine);
  std::fill(expected.LadderGrid.end() - kCellsPerLine, expected.LadderGrid.end(), kCellEmpty);
  std::copy(full.LineComments.begin() + 3, full.LineComments.end(), expected.LineComments.begin() + 2);
  expected.LineComments[kLadderLines - 1].clear();

  Click(form->lineButton(2));
  ASSERT_EQ(ctx.editor.SelectedRung, 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(ctx.program.LadderGrid, expected.LadderGrid);
  EXPECT_EQ(ctx.program.LineComments, expected.LineComments);
  EXPECT_EQ(form->lineButton(2)->text(), "03");
  EXPECT_EQ(form->commentBox(2)->toPlainText(), "line 4") << "the window shows the line that moved up";

  // Saved: the file is the program with the line taken out.
  Menu(CommandId::mnuFileSave);
  ProgramData saved;
  ASSERT_TRUE(ReadProgramFile(saved, path));
  EXPECT_EQ(saved.LadderGrid, expected.LadderGrid);
  EXPECT_EQ(saved.LineComments, expected.LineComments);

  // Undo: the line is back in its place, with its comment.
  Menu(CommandId::mnuEditUndo);
  EXPECT_EQ(ctx.program.LadderGrid, full.LadderGrid);
  EXPECT_EQ(ctx.program.LineComments, full.LineComments);
  EXPECT_EQ(form->commentBox(2)->toPlainText(), "line 3");
  Menu(CommandId::mnuEditRedo);
  EXPECT_EQ(ctx.program.LadderGrid, expected.LadderGrid);

  // Line 250 is free again: Line Insert on line 1 is not refused.
  Click(form->cell(kKindContact, 0));
  Menu(EditPropertiesItem(7));
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  EXPECT_EQ(ctx.program.Cell(1, 0), full.Cell(0, 0)) << "line 1 moved down";
}

TEST_F(MainWindowEditingTest, NewOrOpenedProgramEndsWhatARunCarriesOver) {
  // What a run of the last program left: a retentive relay on, a counter and
  // an hour meter part way.
  auto leaveRunValues = [this] {
    ctx.Run.Image.SetPair(kSigM, kSigMNc, 4, true);
    ctx.Run.Counters.CounterValue[2] = 17;
    ctx.Run.Counters.CounterCount[2] = 17;
    ctx.Run.HourMeters.HourMeterValue[1] = 250;
    ctx.program.CounterTable[2][kCounterColFlags] |= kCounterFlagRetentive;
    ctx.program.ProgramModified = false;
  };
  auto expectCleared = [this](const char* how) {
    EXPECT_EQ(ctx.Run.Image[kSigM + 4], 0) << how;
    EXPECT_EQ(ctx.Run.Counters.CounterValue[2], 0) << how;
    EXPECT_EQ(ctx.Run.Counters.CounterCount[2], 0) << how;
    EXPECT_EQ(ctx.Run.HourMeters.HourMeterValue[1], 0) << how;
  };
  leaveRunValues();
  Menu(CommandId::mnuFileNew);
  expectCleared("File > New");

  // A program file dropped on the ladder opens through File > Open.
  const QString file = dir.filePath("pump.kw6");
  ASSERT_TRUE(WriteProgramFile(ProgramData{}, file));
  leaveRunValues();
  ctx.Files.CommandLineFile = file;
  ctx.Files.PendingFileFlag = true;
  Menu(CommandId::mnuFileOpen);
  ASSERT_EQ(ctx.program.ProgramPath, file);
  expectCleared("File > Open");
}

}  // namespace
}  // namespace mirvane

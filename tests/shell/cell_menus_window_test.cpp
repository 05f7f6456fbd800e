// The cell menus, the clipboard commands and Find in the main window as the
// program starts it: ladder window, editing and cell menus installed.

#include "editor/ClipboardText.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "editor/ui/frmFind.h"
#include "model/FileHandling.h"
#include "model/ProgramFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

void Click(QWidget* w, Qt::MouseButton b) {
  const QPointF at(4, 4);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, {});
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, {});
  QApplication::sendEvent(w, &release);
  QApplication::processEvents();
}

class CellMenusWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    timing.PastePauseMs = 0;
    SetTiming(&timing);
    ctx.Files.AppFolder = dir.filePath("app");
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(M(3), CoilContactor);
    b.line(1).contact(T(2)).coil(T(2), CoilTrigger);
    b.line(2).contact(I(2)).coil(Q(1), CoilContactor);
    b.line(25).contact(I(3)).coil(X(2));
    b.softText(2, "PUMP ON");
    ProgramData p = b.build();
    p.LineComments[25] = QStringLiteral("tank full, pump on");
    p.Comment(ElementKind::X, 1) = QStringLiteral("pump message");
    // Opened as a program named on the command line.
    ASSERT_TRUE(WriteProgramFile(p, dir.filePath("cells.kw6")));
    ctx.Files.CommandLineFile = dir.filePath("cells.kw6");
  }
  void TearDown() override {
    main.reset();
    SetTiming(nullptr);
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
  // The start-up order of the program.
  void Start() {
    main = std::make_unique<frmMain>(ctx);
    main->Load();
    main->resize(1200, 900);
    main->show();
    {
      FileContext fc = main->fileContext();
      LoadStartupProgram(fc);
    }
    ASSERT_EQ(ctx.program.Cell(0, kColCoilElement), 77);
    InstallChildWindows(*main, ctx);
    form = main->findChild<Form1*>();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
  }
  QMenu* EditMenu() { return main->menu(CommandId::mnuEdit); }
  void CloseMenus() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(w) && w->isVisible()) w->hide();
  }
  void SelectLine(int row) {
    form->lineButton(row)->click();
    Click(form->lineButton(row), Qt::LeftButton);
  }

  QTemporaryDir dir;
  TimingProfile timing;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> main;
  Form1* form = nullptr;
};

// Bistable Set > Retentive from the pop-up of an M coil writes 151; one Undo
// brings the contactor mode back and Redo the retentive one.
TEST_F(CellMenusWindowTest, RetentiveSetOnAnMCoilWritesItsModeAndUndoRestoresIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Click(form->cell(kKindCoil, 0), Qt::RightButton);
  ASSERT_TRUE(EditMenu()->isVisible()) << "a right click pops up the Edit menu";
  QAction* set = main->action(CommandId::mnuEditProperties_12);
  ASSERT_TRUE(set->isVisible());
  ASSERT_NE(set->menu(), nullptr);
  EXPECT_EQ(set->text(), "Bistable: &Set");
  EXPECT_TRUE(main->action(CommandId::mnuEditProperties_10)->isChecked());
  EXPECT_FALSE(main->action(CommandId::mnuEditProperties_15)->isCheckable()) << "Delete Coil shows no empty tick box";
  QAction* retentive = main->action(CommandId::mnuEditSetRetNonRet_0);
  ASSERT_TRUE(set->menu()->actions().contains(retentive));
  const int undoBefore = ctx.Undo.UndoAction;
  retentive->trigger();
  CloseMenus();
  EXPECT_EQ(ctx.program.Cell(0, kColCoilMode), CoilSetRetentive);
  EXPECT_EQ(ctx.program.Cell(0, kColCoilElement), 77);
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_NE(ctx.Undo.UndoAction, undoBefore) << "one undo step";
  EXPECT_TRUE(retentive->isChecked());
  EXPECT_FALSE(main->action(CommandId::mnuEditProperties_10)->isChecked());

  ASSERT_TRUE(main->action(CommandId::mnuEditUndo)->isEnabled());
  main->action(CommandId::mnuEditUndo)->trigger();
  EXPECT_EQ(ctx.program.Cell(0, kColCoilMode), CoilContactor);
  ASSERT_TRUE(main->action(CommandId::mnuEditRedo)->isEnabled());
  main->action(CommandId::mnuEditRedo)->trigger();
  EXPECT_EQ(ctx.program.Cell(0, kColCoilMode), CoilSetRetentive);
}

// During a run every editing item of the cell menu and the clipboard commands
// are off; Properties of a block stays on, and the retentive command edits nothing.
TEST_F(CellMenusWindowTest, RunModeDisablesTheEditingItems) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ctx.RunMode = true;
  struct Case {
    int kind, index;
    std::optional<CommandId> properties;  // the Properties item, or none
  };
  const Case cases[] = {
      {kKindContact, 0, std::nullopt},                    // input contact I1
      {kKindCoil, 0, std::nullopt},                       // M coil
      {kKindContact, 3, CommandId::mnuEditProperties_9},  // timer contact T2
      {kKindCoil, 1, CommandId::mnuEditProperties_8},     // timer coil T2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.index);
    Click(form->cell(c.kind, c.index), Qt::RightButton);
    CloseMenus();
    int shown = 0;
    for (QAction* a : EditMenu()->actions()) {
      const QString name = a->objectName();
      const auto id = FindCommandId(name);
      const bool cellItem = id && *id >= EditPropertiesItem(0) && *id <= EditPropertiesItem(kCellPropertyItems - 1);
      if (!a->isVisible() || a->isSeparator() || !cellItem) continue;
      ++shown;
      EXPECT_EQ(a->isEnabled(), c.properties && id == c.properties) << name.toStdString();
    }
    EXPECT_GT(shown, 1);
    for (CommandId clip : {CommandId::mnuEditCut, CommandId::mnuEditCopy, CommandId::mnuEditPaste})
      EXPECT_FALSE(main->action(clip)->isEnabled()) << clip;
  }
  ctx.editor.SelectedCell = CellIndex(0, kColCoilElement);
  ctx.editor.CoilCellSelected = 1;
  main->RunCommand(CommandId::mnuEditSetRetNonRet_0);
  EXPECT_EQ(ctx.program.Cell(0, kColCoilMode), CoilContactor);
  EXPECT_FALSE(ctx.program.ProgramModified);
}

// Both simulation commands close an open Find window before the run starts.
TEST_F(CellMenusWindowTest, SimulationClosesFind) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (CommandId command : {CommandId::mnuSimulateWithPC, CommandId::mnuSimulateWithPLC}) {
    SCOPED_TRACE(command);
    main->action(CommandId::mnuEditFind)->trigger();
    QPointer<frmFind> find = main->findChild<frmFind*>();
    ASSERT_TRUE(find);
    ASSERT_TRUE(find->isVisible());
    bool findOpenAtRun = true;
    int runs = 0;
    auto run = [&] {
      ++runs;
      findOpenAtRun = find && find->isVisible();
    };
    main->services().RunSimulationWithPc = run;
    main->services().SimulateWithDevice = run;
    ASSERT_TRUE(main->action(command)->isEnabled());
    main->action(command)->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(findOpenAtRun);
    EXPECT_FALSE(find);
  }
  // Without a Find window the command just runs.
  int runs = 0;
  main->services().RunSimulationWithPc = [&] { ++runs; };
  main->RunCommand(CommandId::mnuSimulateWithPC);
  EXPECT_EQ(runs, 1);
}

// Copy Line from the line-number bar puts our own clipboard type only; Paste
// Line recreates the line with one undo step. Plain text is never pasted.
TEST_F(CellMenusWindowTest, LineCopyAndPasteGoThroughTheClipboard) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SelectLine(0);
  EXPECT_EQ(main->action(CommandId::mnuEditCopy)->text(), "&Copy Line");
  main->action(CommandId::mnuEditCopy)->trigger();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), QStringList{kClipboardTextMime});
  EXPECT_TRUE(ClipboardTextOfBytes(data->data(kClipboardTextMime)).startsWith(" OrlixCutCopyPaste: Line: "));

  SelectLine(5);
  int undo = ctx.Undo.UndoAction;
  main->action(CommandId::mnuEditPaste)->trigger();
  for (int col = 0; col < kCellsPerLine; ++col) EXPECT_EQ(ctx.program.Cell(5, col), ctx.program.Cell(0, col)) << col;
  EXPECT_NE(ctx.Undo.UndoAction, undo);

  // The same text as plain text: ignored, nothing recorded.
  const QString text = CopyLineToText(ctx.program, 2, false);
  QGuiApplication::clipboard()->setText(text);
  SelectLine(6);
  undo = ctx.Undo.UndoAction;
  const auto before = ctx.program.LadderGrid;
  main->action(CommandId::mnuEditPaste)->trigger();
  EXPECT_EQ(ctx.program.LadderGrid, before);
  EXPECT_EQ(ctx.Undo.UndoAction, undo);
  EXPECT_TRUE(prompts.shown().empty());

  // A cell of the element menu makes the commands act on the element again.
  Click(form->cell(kKindContact, 0), Qt::LeftButton);
  EXPECT_EQ(main->action(CommandId::mnuEditCopy)->text(), "&Copy");
}

// Lines are counted from the top of the ladder, not of the view: with lines
// 20..29 shown, the sixth line button copies line 25 with its comment.
// Cutting a soft-text coil leaves its message and comment.
TEST_F(CellMenusWindowTest, LineTextFollowsTheScrolledViewAndCutKeepsTheSoftText) {
  ASSERT_NO_FATAL_FAILURE(Start());
  form->SetTopLine(20);
  SelectLine(5);
  main->action(CommandId::mnuEditCopy)->trigger();
  const QString text = ClipboardTextOfBytes(QGuiApplication::clipboard()->mimeData()->data(kClipboardTextMime));
  EXPECT_TRUE(text.endsWith("c1+12: tank full, pump on")) << text.toStdString();
  SelectLine(7);
  main->action(CommandId::mnuEditPaste)->trigger();
  for (int col = 0; col < kCellsPerLine; ++col) EXPECT_EQ(ctx.program.Cell(27, col), ctx.program.Cell(25, col)) << col;
  EXPECT_EQ(ctx.program.LineComments[27], "tank full, pump on");
  EXPECT_TRUE(ctx.program.LineComments[5].isEmpty());

  const auto message = ctx.program.SoftTextTable[1];
  Click(form->cell(kKindCoil, 5), Qt::LeftButton);
  ASSERT_EQ(ctx.editor.SelectedCell, CellIndex(25, kColCoilElement));
  main->action(CommandId::mnuEditCut)->trigger();
  EXPECT_EQ(ctx.program.Cell(25, kColCoilElement), kCellEmpty);
  EXPECT_EQ(ctx.program.Cell(25, kColCoilMode), kCellEmpty);
  EXPECT_EQ(ctx.program.SoftTextTable[1], message);
  EXPECT_EQ(ctx.program.Comment(ElementKind::X, 1), "pump message");
  // The cut took one undo step: Undo brings the coil back.
  main->action(CommandId::mnuEditUndo)->trigger();
  EXPECT_EQ(ctx.program.Cell(25, kColCoilElement), 88);
}

}  // namespace
}  // namespace mirvane

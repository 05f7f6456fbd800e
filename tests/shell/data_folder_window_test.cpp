// The main window with a per-user data folder that cannot take the undo
// history: read-only from the start, or turning read-only while the user
// edits. Either way one message names the folder and the cause and says that
// undo is off, Edit > Undo and Redo stay unavailable, and the edits that
// follow show nothing.

#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/Language.h"
#include "model/UndoRedo.h"
#include "platform/Paths.h"
#include "shell/AppContext.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/ReadOnlyFolder.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirvane {
namespace {

class DataFolderWindowTest : public ::testing::Test {
 protected:
  // Also runs after a skip or a failed assertion, when Open may never have been called and w is
  // still null.
  void TearDown() override {
    if (w) test::CloseRealMainWindow(w);
  }

  // The per-user data folder the program will use, made beforehand.
  QString MakeDataFolder() {
    // The override must come before AppDataFolder() is read. The path is then built from the
    // English version text, trimmed, so that this folder is the one the program looks for at
    // start.
    SetAppDataFolderOverride(dir.filePath("appdata"));
    const QString folder = UserDataFolderPath(AppDataFolder(), VersionText(kLanguageEnglish).trimmed());
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }
  // The events are handled before the children are looked up, so work queued during opening is
  // done. Both pointers are owned by the window and are valid only while it is open.
  void Open() {
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    box = w->findChild<FunctionToolbox*>();
    form = w->findChild<Form1*>();
    ASSERT_TRUE(box && form);
  }

  void Click(QWidget* target) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
  }
  // The class button is clicked first because it decides which elements the numbered rows offer.
  void PickToolboxRow(const char* classButton, int row) {
    Click(box->button(QLatin1String(classButton)));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
  }
  // I1 and Q1 on `line`, then the contact deleted with Del: three recorded edits.
  void EditLine(int line) {
    PickToolboxRow("Inputs", 0);
    Click(form->cell(kKindContact, 3 * line));
    PickToolboxRow("Relay Outputs", 0);
    Click(form->cell(kKindCoil, line));
    // The coil was clicked last, so the contact has to be selected again before Del. The checks
    // below then show the contact gone and the coil still in place.
    Click(form->cell(kKindContact, 3 * line));
    QTest::keyClick(form->cell(kKindContact, 3 * line), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ctx.program.Cell(line, 0), kCellEmpty);
    EXPECT_EQ(ctx.program.Cell(line, kColCoilElement), 81);
  }
  // Asks the window's real QAction, so it also covers the way from the command state to the
  // widget.
  bool Enabled(CommandId item) const { return w->action(item)->isEnabled(); }

  // Members are destroyed in reverse order, so the window goes before the context, prompts and
  // folder declared ahead of it.
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  FunctionToolbox* box = nullptr;
  Form1* form = nullptr;
};

TEST_F(DataFolderWindowTest, ReadOnlyFromTheStartIsToldOnceAndUndoIsOff) {
  const QString data = MakeDataFolder();
  test::ReadOnlyFolder readOnly(data);
  // An account that may write regardless of permissions, such as root on Unix, cannot produce the
  // failure, so the test is skipped before a window opens.
  if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
  Open();
  const std::vector<test::ShownPrompt> once{
      {HistoryFolderFailureText(QDir::toNativeSeparators(data + QStringLiteral("/Undo")), readOnly.cause()),
       PromptIcon::Warning, PromptButtons::Ok, kProductTitle}};
  EXPECT_EQ(prompts.shown(), once);
  // The wording is written out in full because the check above builds its expected text with the
  // program's own function and would follow a change there.
  EXPECT_EQ(prompts.texts().value(0),
            QStringLiteral("Error while Creating Undo and Redo folders.\r\nThe folder ") + data +
                QStringLiteral("/Undo could not be created: ") + readOnly.cause() +
                QStringLiteral("\r\nUndo and Redo are off until Mirvane is started again."));
  for (int line = 0; line < 3; ++line) EditLine(line);
  // Nine more edits, three on each of three lines, must add no second message.
  EXPECT_EQ(prompts.shown(), once);
  EXPECT_FALSE(Enabled(CommandId::mnuEditUndo));
  EXPECT_FALSE(Enabled(CommandId::mnuEditRedo));
  EXPECT_TRUE(ctx.program.ProgramModified);
}

TEST_F(DataFolderWindowTest, FolderTurningReadOnlyAfterTheStartIsToldOnceAndUndoIsOff) {
  MakeDataFolder();
  Open();
  EditLine(0);
  ASSERT_TRUE(prompts.shown().empty());
  // Proves that undo worked while the folder was writable; without this, the disabled state at the
  // end would show nothing about the change.
  ASSERT_TRUE(Enabled(CommandId::mnuEditUndo));
  // Read only after Open, and locked by itself: the history folder already exists here, so writing
  // into it is what fails, not creating it.
  const QString undoFolder = ctx.Undo.UndoFolder;
  test::ReadOnlyFolder readOnly(undoFolder);
  if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
  for (int line = 1; line < 4; ++line) EditLine(line);
  EXPECT_EQ(prompts.shown(), (std::vector<test::ShownPrompt>{{SnapshotFailureText(undoFolder, readOnly.cause()),
                                                              PromptIcon::Warning, PromptButtons::Ok,
                                                              kProductTitle}}));
  EXPECT_EQ(prompts.texts().value(0), QStringLiteral("The undo history could not be written to the folder ") +
                                          undoFolder + QStringLiteral(": ") + readOnly.cause() +
                                          QStringLiteral("\r\nUndo and Redo are off until Mirvane is started again."));
  EXPECT_FALSE(Enabled(CommandId::mnuEditUndo));
  EXPECT_FALSE(Enabled(CommandId::mnuEditRedo));
  EXPECT_EQ(ctx.program.Cell(3, kColCoilElement), 81) << "the edits stay";
}

}  // namespace
}  // namespace mirvane

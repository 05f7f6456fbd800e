#include "commands/CommandState.h"
#include "model/FileHandling.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "support/CommandPrinters.h"
#include "support/FileHandlingFixture.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace mirvane {
namespace {

using test::FileHandlingRig;

QStringList Snapshots(const QString& folder) {
  QStringList files = QDir(folder).entryList({"*.undoredo"}, QDir::Files);
  files.sort();
  return files;
}

// A fresh untitled program with its folders, as after start-up.
void Start(FileHandlingRig& rig) {
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
}

// An edit that leaves a trace of its number: line 0, column 0 := 1000 + n.
void Edit(FileHandlingRig& rig, int n) {
  rig.document.Edit(n % 3000, [n](ProgramData& p) { p.Cell(0, 0) = static_cast<int16_t>(1000 + n); });
}

TEST(UndoRedo, ThirtyEditsGiveExactlyTwentyFiveUndos) {
  FileHandlingRig rig;
  Start(rig);
  for (int n = 1; n <= 30; ++n) Edit(rig, n);
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(Snapshots(rig.undo.UndoFolder).size(), 25);
  int undos = 0;
  int cell = -1;
  while (rig.undo.CanUndoMore() && undos < 40) {
    ASSERT_TRUE(rig.document.Undo(&cell));
    ++undos;
  }
  EXPECT_EQ(undos, 25);
  // The 25th undo brings back the state before the 6th edit (left by the 5th).
  EXPECT_EQ(rig.program.Cell(0, 0), 1005);
  EXPECT_EQ(cell, 6);
  EXPECT_FALSE(rig.document.CanUndo());
  EXPECT_TRUE(rig.document.CanRedo());
}

TEST(UndoRedo, UndoThenRedoRestoresTheProgramExactly) {
  FileHandlingRig rig;
  Start(rig);
  rig.program.LineComments[3] = "two\r\nlines";
  rig.program.Comment(ElementKind::M, 63) = "last, relay";
  Edit(rig, 1);
  Edit(rig, 2);
  rig.program.DeviceModelIndex = 9;
  rig.program.TimerTable[4][2] = 13;
  const QByteArray before = ProgramFileBytes(rig.program);
  int cell = -1;
  bool modelAnnounced = false;
  QObject::connect(&rig.document, &ProgramDocument::modelChanged, [&] { modelAnnounced = true; });
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), 1001);
  EXPECT_EQ(rig.program.DeviceModelIndex, 0);
  EXPECT_TRUE(modelAnnounced);
  ASSERT_TRUE(rig.document.Redo(&cell));
  EXPECT_EQ(ProgramFileBytes(rig.program), before);
  EXPECT_EQ(cell, 2);
  EXPECT_EQ(Snapshots(rig.undo.UndoFolder).size(), 2) << "as many undo steps as before the undo";
  EXPECT_FALSE(rig.undo.CanRedoMore());
}

TEST(UndoRedo, RingSlotsAndANewEditEmptiesTheRedoRing) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  EXPECT_EQ(Snapshots(rig.undo.UndoFolder), QStringList{"_1_.undoredo"});
  Edit(rig, 2);
  int cell = -1;
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(Snapshots(rig.undo.RedoFolder), QStringList{"_0_.undoredo"}) << "each edit leaves the redo top at 24";
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(Snapshots(rig.undo.RedoFolder), (QStringList{"_0_.undoredo", "_1_.undoredo"}));
  EXPECT_TRUE(rig.document.CanRedo());
  Edit(rig, 3);
  EXPECT_TRUE(Snapshots(rig.undo.RedoFolder).isEmpty());
  EXPECT_FALSE(rig.document.CanRedo());
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(Snapshots(rig.undo.RedoFolder), QStringList{"_0_.undoredo"});
}

TEST(UndoRedo, RunModeKeepsBothCommandsDisabled) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  EXPECT_TRUE(rig.document.CanUndo());
  CommandSet commands;
  UpdateUndoRedoCommands(commands, true, true, rig.document.CanUndo(), rig.document.CanRedo());
  EXPECT_FALSE(commands.Item(CommandId::mnuEditUndo).enabled);
  EXPECT_FALSE(commands.Item(CommandId::mnuEditRedo).enabled);
}

// A snapshot that cannot be written turns the history off with one message
// (the folder, the cause, undo off): the ring does not advance, an undo that
// would skip the edits without a snapshot is not offered, and later edits,
// even once the folder takes files again, neither try nor say anything.
TEST(UndoRedo, SnapshotThatCannotBeWrittenTurnsTheHistoryOffOnce) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  std::vector<bool> undoState;
  QObject::connect(&rig.document, &ProgramDocument::undoStateChanged,
                   [&] { undoState.push_back(rig.document.CanUndo()); });
  {
    test::ReadOnlyFolder readOnly(rig.undo.UndoFolder);
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
    for (int n = 2; n <= 4; ++n) Edit(rig, n);
    EXPECT_EQ(rig.prompts.shown(),
              (std::vector<test::ShownPrompt>{{SnapshotFailureText(rig.undo.UndoFolder, readOnly.cause()),
                                               PromptIcon::Warning, PromptButtons::Ok, kProductTitle}}));
  }
  Edit(rig, 5);
  EXPECT_EQ(rig.prompts.shown().size(), 1u);
  EXPECT_EQ(rig.undo.UndoAction, 1);
  EXPECT_EQ(Snapshots(rig.undo.UndoFolder), QStringList{"_1_.undoredo"});
  EXPECT_EQ(undoState, std::vector<bool>(4, false)) << "the commands hear of it at the failing edit";
  EXPECT_FALSE(rig.document.CanUndo());
  EXPECT_FALSE(rig.document.CanRedo());
  int cell = -1;
  EXPECT_FALSE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), 1005) << "the edits stay";
}

TEST(UndoRedo, DamagedSnapshotNeverReplacesTheProgram) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  Edit(rig, 2);
  const QString top = rig.undo.SnapshotPath(rig.undo.UndoFolder, rig.undo.UndoAction);
  QByteArray bytes = ProgramFileBytes(rig.program);
  {
    QFile f(top);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.left(bytes.size() / 2));  // cut off half way
  }
  const QByteArray current = ProgramFileBytes(rig.program);
  int cell = -1;
  EXPECT_FALSE(rig.document.Undo(&cell));
  EXPECT_EQ(ProgramFileBytes(rig.program), current);
  EXPECT_FALSE(rig.undo.CanRedoMore()) << "nothing pushed for a step that did not happen";
  EXPECT_TRUE(rig.prompts.texts().last().startsWith("Unable to open file."));
  // The step before it is still there.
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), kCellEmpty);
}

TEST(UndoRedo, RedoSnapshotThatCannotBeWrittenRefusesTheUndo) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  int cell = -1;
  test::ReadOnlyFolder readOnly(rig.undo.RedoFolder);
  if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
  EXPECT_FALSE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), 1001) << "the current state would be lost for good";
  EXPECT_EQ(rig.prompts.texts(), QStringList{SnapshotFailureText(rig.undo.RedoFolder, readOnly.cause())});
  EXPECT_FALSE(rig.undo.CanUndoMore());
  EXPECT_FALSE(rig.undo.CanRedoMore());
}

// The history's messages in the user's language, folder and cause kept.
TEST(UndoRedo, FolderMessagesReadInEveryLanguage) {
  const QString folder = QStringLiteral("/home/ana/.local/share/Mirvane/Mirvane/Version 1.5.7/Undo");
  const QString cause = QStringLiteral("Permission denied");
  struct Case {
    QString english;
    int language;
    QString expected;
  };
  const Case cases[] = {
      {HistoryFolderFailureText(folder, cause), kLanguagePortuguese,
       QStringLiteral("Erro ao criar as pastas de Desfazer e Refazer.\r\nNão foi possível criar a pasta ") + folder +
           QStringLiteral(": Permission denied\r\nDesfazer e Refazer ficam desativados até que o Mirvane seja "
                          "iniciado novamente.")},
      {HistoryFolderFailureText(folder, cause), kLanguagePolish,
       QStringLiteral("Błąd podczas tworzenia folderów Cofnij i Ponów.\r\nNie można utworzyć folderu ") + folder +
           QStringLiteral(": Permission denied\r\nCofnij i Ponów pozostaną wyłączone do ponownego uruchomienia "
                          "programu Mirvane.")},
      {SnapshotFailureText(folder, cause), kLanguageSpanish,
       QStringLiteral("No se pudo escribir el historial de deshacer en la carpeta ") + folder +
           QStringLiteral(": Permission denied\r\nDeshacer y Rehacer quedan desactivados hasta que se vuelva a "
                          "iniciar Mirvane.")},
      {SnapshotFailureText(folder, cause), kLanguageEnglish,
       QStringLiteral("The undo history could not be written to the folder ") + folder +
           QStringLiteral(": Permission denied\r\nUndo and Redo are off until Mirvane is started again.")},
      {FolderFailureText(folder, cause), kLanguagePolish,
       QStringLiteral("Nie można utworzyć folderu ") + folder + QStringLiteral(": Permission denied")},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageText(c.english, c.language), c.expected) << c.language;
}

TEST(UndoRedo, TwoInstancesKeepTheirFoldersApart) {
  FileHandlingRig first;
  Start(first);
  FileHandlingRig second(first.undo.UserDataFolder);
  Start(second);
  EXPECT_EQ(first.undo.UndoFolder, first.undo.UserDataFolder + "/Undo/Untitled-0");
  EXPECT_EQ(second.undo.UndoFolder, first.undo.UserDataFolder + "/Undo/Untitled-1");
  EXPECT_EQ(second.undo.RedoFolder, first.undo.UserDataFolder + "/Redo/Untitled-1");
  Edit(first, 1);
  Edit(second, 1);
  second.document.ResetHistory();  // the second instance closes
  EXPECT_FALSE(QFileInfo::exists(second.undo.UndoFolder));
  EXPECT_FALSE(QFileInfo::exists(second.undo.RedoFolder));
  EXPECT_TRUE(first.undo.CanUndoMore());
}

TEST(UndoRedo, SaveUnderTheSameTitleMovesToTheNextNumberWithItsHistory) {
  FileHandlingRig rig;
  Start(rig);
  auto ctx = rig.ctx();
  rig.dialogs.QueueFile(rig.doc("Pump.kw6"));
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  EXPECT_TRUE(rig.undo.UndoFolder.endsWith("/Undo/Pump-0"));
  Edit(rig, 1);
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  EXPECT_TRUE(rig.undo.UndoFolder.endsWith("/Undo/Pump-1"));
  EXPECT_FALSE(QFileInfo::exists(rig.undo.UserDataFolder + "/Undo/Pump-0"));
  EXPECT_TRUE(rig.undo.CanUndoMore());
}

}  // namespace
}  // namespace mirvane

namespace mirvane {
namespace {

// The program with a trace of edit n in line 0 and a line comment, so that a
// snapshot mixed up with another one shows.
ProgramData Traced(int n) {
  ProgramData p;
  p.Cell(0, 0) = static_cast<int16_t>(1000 + n);
  p.LineComments[1] = QStringLiteral("edit %1").arg(n);
  return p;
}

// Undo and redo far past the ring's end in both directions, against a model
// of the history kept here: every step brings back exactly the expected state,
// and the commands' states match the model after each step.
TEST(UndoRedo, StepsAcrossTheRingWrapBringBackEachState) {
  FileHandlingRig rig;
  Start(rig);
  std::vector<int> undoStack;  // edit numbers an undo brings back, newest last
  std::vector<int> redoStack;
  int current = 0;
  rig.program = Traced(0);
  auto edit = [&](int n) {
    rig.document.Edit(n, [n](ProgramData& p) { p = Traced(n); });
    undoStack.push_back(current);
    if (undoStack.size() > kUndoRingSize) undoStack.erase(undoStack.begin());
    redoStack.clear();
    current = n;
  };
  auto expectState = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(rig.program.Cell(0, 0), 1000 + current);
    EXPECT_EQ(rig.program.LineComments[1], QStringLiteral("edit %1").arg(current));
    EXPECT_EQ(rig.document.CanUndo(), !undoStack.empty());
    EXPECT_EQ(rig.document.CanRedo(), !redoStack.empty());
    EXPECT_EQ(Snapshots(rig.undo.UndoFolder).size(), static_cast<qsizetype>(undoStack.size()));
    EXPECT_EQ(Snapshots(rig.undo.RedoFolder).size(), static_cast<qsizetype>(redoStack.size()));
  };
  int next = 1;
  int cell = -1;
  // Rounds of edits, then undos, then redos, each of a size that moves the
  // heads to a different place in the ring.
  for (const auto& [edits, undos, redos] : std::vector<std::tuple<int, int, int>>{
           {30, 25, 25}, {7, 3, 1}, {26, 25, 12}, {1, 1, 1}, {24, 10, 10}, {3, 20, 0}, {40, 2, 2}}) {
    for (int i = 0; i < edits; ++i) edit(next++);
    expectState("after the edits");
    for (int i = 0; i < undos && !undoStack.empty(); ++i) {
      ASSERT_TRUE(rig.document.Undo(&cell));
      redoStack.push_back(current);
      current = undoStack.back();
      undoStack.pop_back();
      expectState("after an undo");
    }
    for (int i = 0; i < redos && !redoStack.empty(); ++i) {
      ASSERT_TRUE(rig.document.Redo(&cell));
      undoStack.push_back(current);
      current = redoStack.back();
      redoStack.pop_back();
      expectState("after a redo");
    }
  }
}

// A history folder that holds snapshots already when the program takes it (a
// run that ended without clearing it, or snapshots that another build wrote):
// the files are found and undone and redone like the program's own, and a
// stray snapshot file that no slot names still counts as history, as the
// folder listing always had it.
TEST(UndoRedo, SnapshotsAlreadyInTheFoldersAreFoundAndUsed) {
  FileHandlingRig rig;
  Start(rig);
  const QString undoFolder = rig.undo.UndoFolder;
  const QString redoFolder = rig.undo.RedoFolder;
  // Left in other folders, as a run before this one would have.
  const QString leftUndo = rig.undo.UserDataFolder + "/Undo/Left-0";
  const QString leftRedo = rig.undo.UserDataFolder + "/Redo/Left-0";
  ASSERT_TRUE(QDir().mkpath(leftUndo));
  ASSERT_TRUE(QDir().mkpath(leftRedo));
  for (int slot : {23, 24, 0, 1})
    ASSERT_TRUE(WriteProgramFile(Traced(100 + slot), leftUndo + QStringLiteral("/_%1_.undoredo").arg(slot)));
  ASSERT_TRUE(WriteProgramFile(Traced(200), leftRedo + "/_0_.undoredo"));
  ASSERT_TRUE(WriteProgramFile(Traced(300), leftRedo + "/stray.undoredo"));

  // The program takes them over; its heads are where the old run left them.
  rig.undo.UndoFolder = leftUndo;
  rig.undo.RedoFolder = leftRedo;
  rig.undo.UndoAction = 1;
  rig.undo.RedoAction = 0;
  rig.program = Traced(1);
  EXPECT_TRUE(rig.document.CanUndo());
  EXPECT_TRUE(rig.document.CanRedo());
  int cell = -1;
  ASSERT_TRUE(rig.document.Redo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), 1200);
  EXPECT_TRUE(rig.document.CanRedo()) << "the stray file is still there";
  // First the state the redo replaced, then the old run's snapshots, newest first.
  for (int expected : {1, 101, 100, 124, 123}) {
    ASSERT_TRUE(rig.document.Undo(&cell));
    EXPECT_EQ(rig.program.Cell(0, 0), 1000 + expected);
  }
  EXPECT_FALSE(rig.document.CanUndo());
  // A new edit empties the redo folder, the stray file too.
  Edit(rig, 7);
  EXPECT_TRUE(Snapshots(leftRedo).isEmpty());
  EXPECT_FALSE(rig.document.CanRedo());

  // Back to the program's own folders: known from before, not mixed up with the others.
  rig.undo.UndoFolder = undoFolder;
  rig.undo.RedoFolder = redoFolder;
  EXPECT_FALSE(rig.document.CanUndo());
  EXPECT_FALSE(rig.document.CanRedo());
}

// Files that go away behind the history's back: a removed redo folder and a
// snapshot deleted by hand are no history any more.
TEST(UndoRedo, SnapshotsRemovedOutsideAreNoHistory) {
  FileHandlingRig rig;
  Start(rig);
  Edit(rig, 1);
  Edit(rig, 2);
  int cell = -1;
  ASSERT_TRUE(rig.document.Undo(&cell));
  ASSERT_TRUE(QFile::remove(rig.undo.SnapshotPath(rig.undo.RedoFolder, rig.undo.RedoAction)));
  Edit(rig, 3);  // empties the redo ring, whose one file is gone already
  EXPECT_FALSE(rig.document.CanRedo());
  rig.document.ResetHistory();
  EXPECT_FALSE(rig.document.CanUndo());
  AssignUndoFolders(rig.undo, QStringLiteral("Untitled.kw6"));
  EXPECT_FALSE(rig.document.CanUndo());
  Edit(rig, 4);
  EXPECT_TRUE(rig.document.CanUndo());
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), 1003);
}

}  // namespace
}  // namespace mirvane

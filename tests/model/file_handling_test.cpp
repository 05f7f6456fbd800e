/*
 * Drives opening, saving, releasing and mailing of program files through a FileHandlingRig, then
 * checks the program in memory, the disk, the lock and the prompts. A test queues the dialog files
 * and prompt answers first and then calls the operation, which uses them up in its own order.
 * Starting with a file takes two steps: OpenCommandLineFile takes the lock, and LoadStartupProgram
 * reads the content or sets up an untitled program. An open program is guarded by a companion
 * file, and the tests probe its lock from a separate process. Failed and refused operations are
 * checked for what they must leave alone as much as for their result.
 */
#include "model/FileHandling.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "model/UnholdableTexts.h"
#include "platform/MailSender.h"
#include "support/FifoWatchdog.h"
#include "support/FileHandlingFixture.h"
#include "support/ProgramBuilder.h"
#include "support/ReadOnlyFolder.h"
#include "support/QtPrinters.h"
#include "support/ScopedCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace mirvane {
namespace {

using namespace mirvane::testing;
using test::FileHandlingRig;

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with content that is not empty.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a symbolic link holds, as ln -s wrote it.
QString LinkText(const QString& link) {
  // readlink writes no terminating zero, so the text must be cut at the n it returns. A target
  // longer than the buffer would come back truncated.
  char buf[4096];
  const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
  return n < 0 ? QString() : QFile::decodeName(QByteArray(buf, n));
}

// The ASSERT leaves this helper and not the calling test, which carries on after a failed open.
// The data is flushed when f is destroyed at the end.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A program file on disk with one recognisable rung.
QString MakeProgramFile(FileHandlingRig& rig, const QString& name, int marker = 1) {
  ProgramBuilder b;
  b.line(0).contact(I(marker)).coil(Q(1));
  ProgramData p = b.build();
  p.LineComments[0] = QStringLiteral("program %1").arg(marker);
  const QString path = rig.doc(name);
  EXPECT_TRUE(WriteProgramFile(p, path));
  return path;
}

// Whether a separate process could take the companion's lock right now
// (flock(1) uses the same advisory lock).
bool OtherProcessCanLock(const QString& programPath) {
  // With -n flock gives up at once with a nonzero exit code when the lock is held. It also creates
  // a missing lock file, so a check that the companion is gone has to come before this probe. A
  // flock that cannot be started counts as "cannot lock" too.
  return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), LockCompanionPath(programPath),
                                                     QStringLiteral("true")}) == 0;
}

TEST(FileNameLimits, EachLimitAtItsEdge) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString title84 = QString(80, 'a') + ".kw6";
  struct Case {
    QString title, path, userData;
    bool accepted;
    QString message;
  };
  // A short user data folder keeps the undo path far from its own limit in the cases that test the
  // title and the path.
  const QString shortData = "/u";
  // The cases come in pairs, one length accepted and one character more refused. Title: 80 + 4 for
  // ".kw6" = 84 passes, 85 fails. Path: 1 + 244 + 6 = 251 passes, 252 fails. Undo path: 1 + 235 +
  // 9 = 245 passes, 246 fails.
  const Case cases[] = {
      {title84, "/d/" + title84, shortData, true, {}},
      {"b" + title84, "/d/b" + title84, shortData, false, "File Name can not be greater than 80 characters."},
      {"p.kw6", "/" + QString(244, 'd') + "/p.kw6", shortData, true, {}},
      {"p.kw6", "/" + QString(245, 'd') + "/p.kw6", shortData, false, "File path is too long."},
      // "/Undo/" + title + "-0" without ".kw6": 6 + 1 + 2 = 9 characters after the folder.
      {"p.kw6", "/d/p.kw6", "/" + QString(235, 'u'), true, {}},
      {"p.kw6", "/d/p.kw6", "/" + QString(236, 'u'), false, "File Name/Path is too long."},
  };
  for (const Case& c : cases) {
    // The cases share one rig, so prompts from the case before must go or the count below would be
    // wrong.
    rig.prompts.clear();
    rig.undo.UserDataFolder = c.userData;
    EXPECT_EQ(CheckFileNameLimits(ctx, c.title, c.path), c.accepted) << c.title.size() << " " << c.path.size();
    if (c.accepted) {
      EXPECT_TRUE(rig.prompts.shown().empty());
    } else {
      // ASSERT and not EXPECT, because the lines below index the first prompt.
      ASSERT_EQ(rig.prompts.shown().size(), 1u);
      EXPECT_TRUE(rig.prompts.shown()[0].text.startsWith(c.message)) << rig.prompts.shown()[0].text.toStdString();
      EXPECT_EQ(rig.prompts.shown()[0].icon, PromptIcon::Warning);
    }
  }
}

TEST(CommandLineFile, OpensWithOrWithoutQuotesAndHoldsTheLock) {
  for (const bool quoted : {false, true}) {
    FileHandlingRig rig;
    const QString path = MakeProgramFile(rig, "Pump.kw6", 3);
    auto ctx = rig.ctx();
    // The quotes belong to the argument and not to the name: ProgramPath below must come out
    // without them.
    const QString arg = quoted ? '"' + path + '"' : path;
    ASSERT_EQ(OpenCommandLineFile(ctx, arg), StartupFileResult::Locked);
    // Probed between the two steps, this shows that the lock is already held before
    // LoadStartupProgram reads the file.
    EXPECT_FALSE(OtherProcessCanLock(path)) << "a second process cannot take the program";
    LoadStartupProgram(ctx);
    EXPECT_EQ(rig.program.ProgramPath, path);
    EXPECT_EQ(rig.program.ProgramTitle, "Pump.kw6");
    EXPECT_EQ(rig.program.LineComments[0], "program 3");
    EXPECT_EQ(rig.caption(), "Mirvane      ( Pump.kw6 )  ( " + path + " )");
    EXPECT_TRUE(QFileInfo(rig.undo.UndoFolder).isDir());
    // The undo folder is named after the title without its suffix, so "Pump.kw6" gives "Pump-0".
    EXPECT_TRUE(rig.undo.UndoFolder.endsWith("/Undo/Pump-0"));
  }
}

TEST(CommandLineFile, ProgramOpenElsewhereEndsTheStart) {
  // Both rigs live in this process. A flock lock belongs to the opened file and not to the
  // process, so the second rig is refused just as a second instance would be. The first rig has to
  // stay alive to keep holding it.
  FileHandlingRig first;
  const QString path = MakeProgramFile(first, "Pump.kw6");
  auto a = first.ctx();
  ASSERT_EQ(OpenCommandLineFile(a, path), StartupFileResult::Locked);
  FileHandlingRig second;
  auto b = second.ctx();
  EXPECT_EQ(OpenCommandLineFile(b, path), StartupFileResult::AlreadyOpen);
  EXPECT_EQ(second.prompts.texts(), QStringList{"File already Opened!"});

  // And a program another process holds cannot be opened here either.
  FileHandlingRig third;
  const QString other = MakeProgramFile(third, "Other.kw6");
  // flock takes the lock and then runs cat, which waits on its input pipe. The lock therefore
  // lasts until the write channel is closed below and cat sees the end of its input.
  QProcess holder;
  holder.start("flock", {LockCompanionPath(other), "cat"});
  ASSERT_TRUE(holder.waitForStarted());
  // flock(1) has the lock once cat runs; wait for that without sleeping blindly.
  for (int i = 0; i < 500 && OtherProcessCanLock(other); ++i) QThread::msleep(2);
  auto c = third.ctx();
  EXPECT_EQ(OpenCommandLineFile(c, other), StartupFileResult::AlreadyOpen);
  holder.closeWriteChannel();
  holder.waitForFinished();
}

TEST(CommandLineFile, UnreadableFileLeavesAnUntitledProgramWithoutLock) {
  FileHandlingRig rig;
  const QString path = rig.doc("Broken.kw6");
  WriteBytes(path, "not a program\r\n");
  auto ctx = rig.ctx();
  // Taking the lock does not look at the content, so even a broken file gives Locked. The failure
  // shows up in the load that follows.
  ASSERT_EQ(OpenCommandLineFile(ctx, path), StartupFileResult::Locked);
  LoadStartupProgram(ctx);
  EXPECT_EQ(rig.program.ProgramTitle, "Untitled.kw6");
  EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
  // The load that failed must also give up the lock taken in the first step and remove its
  // companion.
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path)));
  EXPECT_EQ(ReadAll(path), "not a program\r\n");
  // So a plain Save asks where to save instead of overwriting the user's file.
  rig.dialogs.QueueCancel();
  // The empty ProgramPath is what protects the file: a save without a path goes to the dialog, and
  // the queued cancel ends it there with nothing written.
  EXPECT_EQ(SaveProgramFile(ctx, false), kSaveCancelled);
  EXPECT_EQ(rig.dialogs.shown().size(), 1u);
  EXPECT_EQ(ReadAll(path), "not a program\r\n");
}

TEST(OpenProgram, ReadsTheChosenFileAndRefusesTheOneAlreadyOpen) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);  // a new program
  const QString path = MakeProgramFile(rig, "Pump.kw6", 5);
  // The dialog's answer has to be queued before the call, since OpenProgramFile asks for the file
  // while it runs.
  rig.dialogs.QueueFile(path);
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  EXPECT_EQ(rig.program.ProgramPath, path);
  EXPECT_EQ(rig.program.Cell(0, 0), 73);
  EXPECT_EQ(rig.program.LineComments[0], "program 5");
  EXPECT_FALSE(rig.program.ProgramModified);
  EXPECT_TRUE(QFileInfo::exists(LockCompanionPath(path)));
  EXPECT_FALSE(OtherProcessCanLock(path));
  EXPECT_TRUE(rig.view.reenableTimer);
  EXPECT_TRUE(rig.view.calls.contains("opened"));

  // Edit, then open the same file again: refused, program and history kept.
  rig.document.Edit(0, [](ProgramData& p) { p.Cell(1, 0) = 77; });
  // Edit records an undo step, which a direct write to Cell would not show here. Without a step
  // the check after the refusal would prove nothing about the history.
  ASSERT_TRUE(rig.undo.CanUndoMore());
  // The edit also marked the program as modified, so the save question comes before the open
  // dialog. No moves on to the dialog without writing.
  rig.prompts.QueueAnswer(PromptAnswer::No);  // do not save
  rig.dialogs.QueueFile(path);
  // The lock in the way is the rig's own. The refusal has to come before the current program is
  // cleared or released, otherwise the edit, the history and the companion checked below would be
  // lost.
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::LockRefused);
  EXPECT_EQ(rig.prompts.texts().last(), "File already Opened!");
  EXPECT_EQ(rig.program.Cell(1, 0), 77);
  EXPECT_TRUE(rig.undo.CanUndoMore());
  EXPECT_TRUE(QFileInfo::exists(LockCompanionPath(path)));
}

TEST(OpenProgram, UnreadableFileGivesAnUntitledProgramAndReleasesItsLock) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString good = MakeProgramFile(rig, "Good.kw6");
  rig.dialogs.QueueFile(good);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  const QString bad = rig.doc("Bad.kw6");
  // The first line looks like that of a real program file, but the content ends after one short
  // row, so it is the reading that fails and not the locking.
  WriteBytes(bad, "VERSION-1.5.7 : 1.0.0\r\n 0  0  0  0 \r\n");
  rig.dialogs.QueueFile(bad);
  // Unlike a refused lock, a failed read does not bring back the previous program. The rig ends up
  // untitled, and the locks of both files must be gone.
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::ReadFailed);
  EXPECT_EQ(rig.program.ProgramTitle, "Untitled.kw6");
  EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(bad)));
  // This must stay ahead of the probe on the next line, because flock would create the missing
  // companion.
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(good)));
  EXPECT_TRUE(OtherProcessCanLock(good));
  EXPECT_TRUE(rig.prompts.texts().last().startsWith("Unable to open file."));
  EXPECT_EQ(rig.caption(), "Mirvane      ( Untitled.kw6 )  (  )");
}

// Something that is no regular file where a program file is named.
struct NotAFileCase {
  // One kind of obstacle: make puts it at the given path and returns whether that worked, and
  // cause is the English reason the prompt must end with.
  const char* what;
  std::function<bool(const QString&)> make;
  const char* cause;
};
// The list is built on the first call and lives until the program ends, so the reference stays
// valid. In the last case two links point at each other, p to p.other and back, so following them
// never reaches a file.
const std::vector<NotAFileCase>& NotAFileCases() {
  static const std::vector<NotAFileCase> cases = {
      {"a named pipe", [](const QString& p) { return test::MakeFifo(p); }, "This is a named pipe, not a file."},
      {"a folder", [](const QString& p) { return QDir().mkdir(p); }, "This is a folder, not a file."},
      {"a device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/null"), p); },
       "This is a device, not a file."},
      {"a loop of links",
       [](const QString& p) { return QFile::link(p + QStringLiteral(".other"), p) && QFile::link(p, p + ".other"); },
       "Too many levels of symbolic links"},
  };
  return cases;
}

TEST(CommandLineFile, SomethingElseThanAFileIsRefusedWithoutWaitingOnIt) {
  for (const NotAFileCase& c : NotAFileCases()) {
    for (int language : {kLanguageEnglish, kLanguagePolish}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(language));
      // A fresh rig for each round keeps the obstacle, the prompts and the language of one round
      // out of the next.
      FileHandlingRig rig;
      rig.settings.LanguageOffset = language;
      const QString path = rig.doc("Pump.kw6");
      ASSERT_TRUE(c.make(path));
      auto ctx = rig.ctx();
      // Opening a named pipe for reading blocks until somebody opens it for writing. The watchdog
      // bounds that wait to 10 seconds, so a start that waits on the pipe gives a failed check and
      // not a hung test.
      test::FifoWatchdog watchdog(path, std::chrono::seconds(10));
      EXPECT_EQ(OpenCommandLineFile(ctx, path), StartupFileResult::NotAFile);
      // Checked before the load, so it covers the first step on its own: the refusal comes before
      // a companion is created.
      EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path))) << "nothing to lock";
      LoadStartupProgram(ctx);
      EXPECT_FALSE(watchdog.Release()) << "the start waited on the pipe";
      // The prompt is the localised text, the path, a line break and the translated cause.
      // Comparing the whole list also shows that LoadStartupProgram adds no second message for the
      // same path.
      const QString expected = ResText(4226, language) + u' ' + path + QStringLiteral("\r\n") +
                               MessageText(QString::fromLatin1(c.cause), language);
      EXPECT_EQ(rig.prompts.texts(), QStringList{expected});
      EXPECT_EQ(rig.program.ProgramTitle, "Untitled.kw6");
      EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
      // With the name cleared, the refused path is not taken up again by a later step.
      EXPECT_TRUE(rig.session.CommandLineFile.isEmpty());
      // The empty program a start without any file gives.
      FileHandlingRig plain;
      auto plainCtx = plain.ctx();
      LoadStartupProgram(plainCtx);
      EXPECT_EQ(rig.program.LadderGrid, plain.program.LadderGrid);
      EXPECT_EQ(rig.program.LineComments, plain.program.LineComments);
    }
  }
  // In Polish the cause is Polish too.
  EXPECT_EQ(MessageText(QStringLiteral("This is a named pipe, not a file."), kLanguagePolish),
            QStringLiteral("To jest potok nazwany, a nie plik."));
}

TEST(OpenProgram, SomethingElseThanAFileIsRefusedAndTheProgramStays) {
  for (const NotAFileCase& c : NotAFileCases()) {
    // A file reaches OpenProgramFile either from the dialog or from a drop, and the refusal must
    // be the same for both.
    for (const bool dropped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dropped ? " dropped" : " chosen"));
      FileHandlingRig rig;
      auto ctx = rig.ctx();
      const QString good = MakeProgramFile(rig, "Good.kw6", 6);
      rig.dialogs.QueueFile(good);
      ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
      // An unsaved edit is what the open could destroy, and it gives the undo history something to
      // lose.
      rig.document.Edit(0, [](ProgramData& p) { p.Cell(1, 0) = 77; });
      rig.prompts.QueueAnswer(PromptAnswer::No);  // do not save
      const QString path = rig.doc("Other.kw6");
      ASSERT_TRUE(c.make(path));
      if (dropped) {
        // A drop is handed over through the session: the path and a flag that tells
        // OpenProgramFile to take it and skip the dialog.
        rig.session.CommandLineFile = path;
        rig.session.PendingFileFlag = true;
      } else {
        rig.dialogs.QueueFile(path);
      }
      test::FifoWatchdog watchdog(path, std::chrono::seconds(10));
      EXPECT_EQ(OpenProgramFile(ctx), OpenResult::NotAFile);
      EXPECT_FALSE(watchdog.Release()) << "the open waited on the pipe";
      // The first prompt is the save question answered with No, the second is the error. Opening
      // the good file showed none.
      ASSERT_EQ(rig.prompts.shown().size(), 2u);
      EXPECT_EQ(rig.prompts.shown()[1].text, "Unable to open file. " + path + "\r\n" + c.cause);
      EXPECT_EQ(rig.prompts.shown()[1].icon, PromptIcon::Critical);
      // The program on screen, its file, lock and history are as they were.
      EXPECT_EQ(rig.program.ProgramPath, good);
      EXPECT_EQ(rig.program.LineComments[0], "program 6");
      EXPECT_EQ(rig.program.Cell(1, 0), 77);
      EXPECT_TRUE(rig.program.ProgramModified);
      EXPECT_TRUE(rig.undo.CanUndoMore());
      // The old lock may be given up only once the new file is accepted, so it must still be held
      // here.
      EXPECT_FALSE(OtherProcessCanLock(good));
      EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path)));
      EXPECT_TRUE(rig.view.reenableTimer);
    }
  }
}

TEST(OpenProgram, SaveQuestionCancelOrFailedSaveKeepsTheProgram) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  // A direct write to Cell goes past Document's Edit, so the modified flag has to be set by hand.
  // Without it there would be no save question.
  rig.program.Cell(0, 0) = 73;
  rig.program.ProgramModified = true;
  const QString other = MakeProgramFile(rig, "Other.kw6");

  // Cancel ends the open at the question, before a dialog appears, and the ladder must be usable
  // again afterwards.
  rig.prompts.QueueAnswer(PromptAnswer::Cancel);
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::Cancelled);
  EXPECT_TRUE(rig.view.ladderEnabled);

  // Yes starts a save, and an untitled program needs a name, so the queued cancel is used up by
  // the save dialog. The open must then stop, or the unsaved program would be replaced.
  rig.prompts.QueueAnswer(PromptAnswer::Yes);
  rig.dialogs.QueueCancel();  // the save dialog
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::SaveFailed);
  EXPECT_TRUE(rig.view.ladderEnabled);
  EXPECT_EQ(rig.program.Cell(0, 0), 73);
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(rig.dialogs.shown().size(), 1u) << "no open dialog after the cancelled save";
  (void)other;
}

TEST(OpenProgram, ProgramInAReadOnlyFolderOpensWithoutACompanion) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString path = MakeProgramFile(rig, "Sample.kw6", 4);
  // The program file has to be written before this, since nothing can be created in the folder
  // from here on. active() is false where permissions do not bind, for instance when root runs the
  // tests.
  test::ReadOnlyFolder readOnly(rig.docs());
  if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
  rig.dialogs.QueueFile(path);
  // No companion can be created here, so there is no lock to take. That must not be mistaken for a
  // lock somebody else holds, which would give the "already Opened" message.
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  EXPECT_EQ(rig.program.LineComments[0], "program 4");
  EXPECT_FALSE(rig.prompts.texts().contains("File already Opened!"));
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path)));
}

TEST(OpenProgram, DroppedFileSkipsTheDialog) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString path = MakeProgramFile(rig, "Dropped.kw6", 2);
  rig.session.CommandLineFile = path;
  rig.session.PendingFileFlag = true;
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  EXPECT_TRUE(rig.dialogs.shown().empty());
  // The flag serves for one open. Left set, it would make the next open skip the dialog and take
  // the old path again.
  EXPECT_FALSE(rig.session.PendingFileFlag);
  EXPECT_EQ(rig.program.ProgramTitle, "Dropped.kw6");
}

TEST(SaveProgram, UntitledAsksTitledWritesDirectly) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  rig.program.Cell(0, 0) = 73;
  rig.program.ProgramModified = true;
  const QString path = rig.doc("Motor.kw6");
  rig.dialogs.QueueFile(path);
  // Without a path the save asks for one, then takes over the new path and title, locks the new
  // file and updates the caption.
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  ASSERT_EQ(rig.dialogs.shown().size(), 1u);
  EXPECT_TRUE(rig.dialogs.shown()[0].save);
  EXPECT_EQ(rig.dialogs.shown()[0].request.filter, "kw6|*.kw6");
  EXPECT_EQ(rig.program.ProgramPath, path);
  EXPECT_EQ(rig.program.ProgramTitle, "Motor.kw6");
  EXPECT_FALSE(rig.program.ProgramModified);
  EXPECT_FALSE(OtherProcessCanLock(path));
  EXPECT_EQ(rig.caption(), "Mirvane      ( Motor.kw6 )  ( " + path + " )");

  rig.program.Cell(0, 3) = 74;
  rig.program.ProgramModified = true;
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  EXPECT_EQ(rig.dialogs.shown().size(), 1u) << "a titled program is saved without a dialog";
  EXPECT_FALSE(OtherProcessCanLock(path)) << "the lock is taken again after saving to its own path";
  // The file is read into a fresh program, so the check rests on what reached the disk and not on
  // what is still in memory.
  ProgramData back;
  ASSERT_TRUE(ReadProgramFile(back, path));
  EXPECT_EQ(back.Cell(0, 3), 74);
}

TEST(SaveProgram, OldGenerationIsSavedBesideAsCurrent) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString old = rig.doc("Pump.tw6");
  // The sample is copied into the rig's folder because the save writes its new file beside the
  // original.
  ASSERT_TRUE(QFile::copy(MIRVANE_TEST_DATA_DIR "/model/oldest_long.tw6", old));
  const QByteArray before = ReadAll(old);
  rig.dialogs.QueueFile(old);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  EXPECT_EQ(rig.program.Cell(2, 1), 210) << "older number codes converted on load";
  // Cleared after the open, so that the single prompt counted below belongs to the save.
  rig.prompts.clear();
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  ASSERT_EQ(rig.prompts.shown().size(), 1u);
  EXPECT_EQ(rig.prompts.shown()[0].text,
            "This file is in old format(.tw6). The file will now be saved in new file format(.kw6)\r\n"
            "Original file will not be changed ");
  EXPECT_EQ(rig.prompts.shown()[0].icon, PromptIcon::Information);
  EXPECT_EQ(ReadAll(old), before);
  // The program moves to the new file completely: path, title and lock change from Pump.tw6 to
  // Pump.kw6, and the companion of the old file is removed.
  EXPECT_EQ(rig.program.ProgramPath, rig.doc("Pump.kw6"));
  EXPECT_EQ(rig.program.ProgramTitle, "Pump.kw6");
  EXPECT_TRUE(QFileInfo::exists(rig.doc("Pump.kw6")));
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(old)));
  EXPECT_FALSE(OtherProcessCanLock(rig.doc("Pump.kw6")));
}

TEST(SaveProgram, FailedWriteKeepsOldFileIdentityAndModifiedFlag) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString path = MakeProgramFile(rig, "Keep.kw6");
  rig.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  const QByteArray before = ReadAll(path);
  rig.program.Cell(5, 0) = 73;
  rig.program.ProgramModified = true;
  {
    // The guard sits in its own block so that the folder is writable again before the rest of the
    // test runs. Reading the file back does not depend on it.
    test::ReadOnlyFolder readOnly(rig.docs());
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(SaveProgramFile(ctx, false), kSaveWriteFailed);
  }
  EXPECT_EQ(ReadAll(path), before);
  // The flag may be cleared only after a write that succeeded. Otherwise closing the program would
  // lose the change without a question.
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(rig.program.ProgramPath, path);

  // Save As into the read-only folder: nothing moves either.
  const QString undoFolder = rig.undo.UndoFolder;
  {
    test::ReadOnlyFolder readOnly(rig.docs());
    rig.dialogs.QueueFile(rig.doc("Elsewhere.kw6"));
    // Save As has more to undo than a plain save: a new path, title, undo folder and lock. None of
    // them may change before the file is written.
    EXPECT_EQ(SaveProgramFile(ctx, true), kSaveWriteFailed);
  }
  EXPECT_EQ(rig.program.ProgramPath, path);
  EXPECT_EQ(rig.program.ProgramTitle, "Keep.kw6");
  EXPECT_EQ(rig.undo.UndoFolder, undoFolder);
  EXPECT_FALSE(OtherProcessCanLock(path)) << "the open program keeps its lock";
  // A lock taken for the new name must be dropped again when the write fails, and no companion may
  // stay behind.
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(rig.doc("Elsewhere.kw6"))));
}

TEST(SaveProgram, TargetOpenElsewhereIsRefused) {
  FileHandlingRig other;
  const QString path = MakeProgramFile(other, "Shared.kw6");
  // This rig stands for another instance and keeps the target open, and so locked, until the test
  // ends.
  auto o = other.ctx();
  other.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(o), OpenResult::Opened);
  const QByteArray before = ReadAll(path);

  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  rig.program.ProgramModified = true;
  rig.dialogs.QueueFile(path);
  // The refusal must come before the first byte is written, as the target is somebody else's open
  // program. The rig's own program stays untitled and modified, with its history where it was.
  EXPECT_EQ(SaveProgramFile(ctx, true), kSaveLockRefused);
  EXPECT_EQ(rig.prompts.texts().last(), "Can not replace. File already opened!");
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(rig.program.ProgramTitle, "Untitled.kw6");
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(rig.undo.UndoFolder.endsWith("/Untitled-0"));
}

TEST(SaveProgram, SaveAsMovesTheHistoryToTheNewTitle) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  ASSERT_TRUE(rig.undo.UndoFolder.endsWith("/Undo/Untitled-0"));
  // Edit leaves a step in the undo folder, so there is a file whose move can be followed.
  rig.document.Edit(0, [](ProgramData& p) { p.Cell(0, 0) = 73; });
  rig.dialogs.QueueFile(rig.doc("Motor.kw6"));
  ASSERT_EQ(SaveProgramFile(ctx, true), kSaveDone);
  EXPECT_EQ(rig.undo.UndoFolder, rig.undo.UserDataFolder + "/Undo/Motor-0");
  EXPECT_EQ(rig.undo.RedoFolder, rig.undo.UserDataFolder + "/Redo/Motor-0");
  EXPECT_FALSE(QFileInfo::exists(rig.undo.UserDataFolder + "/Undo/Untitled-0"));
  // The recorded step has to travel with the folder. A new, empty Motor-0 would pass the name
  // checks above but lose the history.
  EXPECT_TRUE(QFileInfo::exists(rig.undo.UndoFolder + "/_1_.undoredo"));
  int cell = -1;
  // Undo reads the step from its new place, which shows that the moved history still works and was
  // not just renamed on disk.
  ASSERT_TRUE(rig.document.Undo(&cell));
  EXPECT_EQ(rig.program.Cell(0, 0), kCellEmpty);
}

TEST(SaveProgram, TextsTheCodePageCannotHoldAreNamedAndNoGoesBackUnwritten) {
  FileHandlingRig rig;
  rig.settings.LanguageOffset = kLanguagePolish;
  // The code page decides which characters can be stored and is set apart from the language, which
  // decides the words of the question. Both have to be Polish here.
  test::ScopedCodePage polish(CodePage::Windows1250);
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  // Texts that came in without typing: from a file of a Spanish user, a paste.
  rig.program.Comment(ElementKind::T, 0) = QStringLiteral("Bomba ñ ñ");
  rig.program.Comment(ElementKind::I, 1) = QStringLiteral("Przycisk żółty");  // all Windows-1250
  rig.program.LineComments[2] = QStringLiteral("¿Qué?");
  rig.program.TitleBlock[0] = QStringLiteral("Hala №5 ñ");
  rig.program.ProgramModified = true;
  const QString question = QStringLiteral(
      "Te teksty zawierają znaki, których nie można zapisać w pliku programu w wybranym języku:\n\n"
      "Komentarz T1: \"ñ\"\nKomentarz linii 3: \"¿\"\nProjekt (stopka wydruku): \"№\" \"ñ\"\n\n"
      "Zapisać mimo to, ze znakiem \"?\" w ich miejscu? Wybierz Nie, aby wrócić do programu bez zapisywania.");
  const QString path = rig.doc("Hala.kw6");

  // No: back to the program, before the name is asked; nothing written.
  rig.dialogs.QueueFile(path);
  // With No the dialog is not reached, so the file queued above stays in the queue and serves the
  // second Save As below.
  rig.prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_EQ(SaveProgramFile(ctx, true), kSaveCancelled);
  ASSERT_EQ(rig.prompts.shown().size(), 1u);
  EXPECT_EQ(rig.prompts.shown()[0], (test::ShownPrompt{question, PromptIcon::Warning, PromptButtons::YesNo, "Mirvane"}));
  EXPECT_TRUE(rig.dialogs.shown().empty());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(rig.program.Comment(ElementKind::T, 0), QStringLiteral("Bomba ñ ñ"));

  // Yes: saved, with "?" for what cannot be stored.
  rig.prompts.clear();
  rig.prompts.QueueAnswer(PromptAnswer::Yes);
  ASSERT_EQ(SaveProgramFile(ctx, true), kSaveDone);
  EXPECT_EQ(rig.prompts.texts(), QStringList{question});
  // Splitting at the line feed leaves the carriage return on the lines, and the indexes count from
  // 0.
  const QList<QByteArray> lines = ReadAll(path).split('\n');
  EXPECT_EQ(lines.value(470), QByteArray("Bomba ? ?\r"));
  // The characters that Windows-1250 does hold are stored as its own bytes: ż, ó and ł become BF,
  // F3 and B3. They are untouched by the "?" in the other texts.
  EXPECT_EQ(lines.value(359), QByteArray("Przycisk \xBF\xF3\xB3ty\r"));
  EXPECT_EQ(lines.value(820), QByteArray("Hala ?5 ?\r"));

  // The same question before File > Send's save; No stops the Send.
  rig.prompts.clear();
  rig.prompts.QueueAnswer(PromptAnswer::No);
  // The change exists in memory alone. A row on disk that still holds its old numbers shows that
  // No stopped the Send before writing.
  rig.program.Cell(0, 0) = 73;
  EXPECT_EQ(Save_File_BeforeSend(ctx), kSaveCancelled);
  EXPECT_EQ(rig.prompts.texts(), QStringList{question});
  EXPECT_EQ(ReadAll(path).split('\n').value(4), QByteArray(" 128  128  128  128  128  128  128  128  128  128  128  128 \r"))
      << "the file keeps its ladder";

  // Texts the code page holds save without a word.
  rig.prompts.clear();
  // These replacements take out what Windows-1250 lacks. "Zwłoka" keeps its ł, so the check is
  // about the code page and not about plain ASCII.
  rig.program.Comment(ElementKind::T, 0) = QStringLiteral("Zwłoka");
  rig.program.LineComments[2].clear();
  rig.program.TitleBlock[0] = QStringLiteral("Hala 5");
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  EXPECT_TRUE(rig.prompts.shown().empty());
}

TEST(SaveProgram, TheQuestionNamesTheTextsInEachLanguage) {
  ProgramData p;
  p.Comment(ElementKind::TimeSwitch, 3) = QStringLiteral("€");
  p.LineComments[249] = QString::fromUcs4(U"\U0001F600");
  p.TitleBlock[3] = QStringLiteral("ł");
  p.TitleBlock[5] = QStringLiteral("ł");
  struct Case {
    int language;
    QStringList places;
  } cases[] = {
      {kLanguageEnglish, {"Comment of RTC4", "Comment of line 250", "Approved by (print footer)", "Page no. (print footer)"}},
      {kLanguagePortuguese,
       {"Comentário de RTC4", "Comentário da linha 250", "Aprovado por (rodapé de impressão)",
        "Página nº (rodapé de impressão)"}},
      {kLanguageSpanish,
       {"Comentario de RTC4", "Comentario de la línea 250", "Aprobado por (pie de impresión)",
        "Página n.º (pie de impresión)"}},
  };
  // The language chooses the wording and the code page chooses which texts are listed; the two are
  // passed separately, so the wordings can be tested against both code pages.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The euro sign is in both code pages, "ł" only in Windows-1250, "ñ" only in Windows-1252.
    QStringList places;
    for (const UnholdableText& t : FindUnholdableTexts(p, c.language, CodePage::Windows1252)) places << t.place;
    // Windows-1252 holds the euro sign, so the first place drops out and three remain: the emoji
    // and the two "ł". The order is comments, line comments, title block.
    EXPECT_EQ(places, c.places.mid(1));
    places.clear();
    ProgramData q = p;
    // Both code pages hold the euro sign, so it gives way to "ñ", which Windows-1250 lacks. The
    // two "ł" now fit, which leaves the first two places.
    q.Comment(ElementKind::TimeSwitch, 3) = QStringLiteral("ñ");
    for (const UnholdableText& t : FindUnholdableTexts(q, c.language, CodePage::Windows1250)) places << t.place;
    EXPECT_EQ(places, c.places.mid(0, 2));
  }

  // Past a dozen texts the rest are counted.
  ProgramData many;
  // 15 texts with kMaxNamedTexts of them named leave 3 to be counted, which puts the limit at 12.
  for (int i = 0; i < 15; ++i) many.Comment(ElementKind::M, i) = QStringLiteral("ł");
  const QString english = UnholdableTextsQuestion(FindUnholdableTexts(many, kLanguageEnglish, CodePage::Windows1252),
                                                  kLanguageEnglish);
  QStringList lines;
  for (int i = 0; i < kMaxNamedTexts; ++i) lines << QStringLiteral("Comment of M%1: \"ł\"").arg(i + 1);
  lines << QStringLiteral("... and 3 more");
  EXPECT_EQ(english.toStdString(), QString(QStringLiteral("These texts hold characters that a program file cannot store in the chosen "
                                    "language:\n\n") +
                         lines.join(u'\n') +
                         QStringLiteral("\n\nSave anyway, with \"?\" in their place? Choose No to go back to the "
                                        "program without saving.")).toStdString());
}

// Everything in a folder, hidden files too (a temporary file left behind).
QStringList Entries(const QString& folder) {
  // System adds pipes, devices and links without a target, which a plain listing leaves out.
  // Sorting by name lets the result be compared as a whole list.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SaveProgram, ThroughASymbolicLinkTheTargetGetsTheProgramAndTheLinkStays) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  ASSERT_TRUE(QDir().mkpath(rig.doc("real")));
  const QString target = MakeProgramFile(rig, "real/Pump.kw6", 2);
  const QString link = rig.doc("Pump.kw6");
  // A relative link is resolved from the folder it lies in and not from the current directory, so
  // this also checks that the save finds the right folder.
  ASSERT_TRUE(QFile::link(QStringLiteral("real/Pump.kw6"), link));  // relative, as ln -s makes it
  rig.dialogs.QueueFile(link);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  // The program keeps the path the user chose, and the link is resolved for locking and writing
  // alone.
  EXPECT_EQ(rig.program.ProgramPath, link);
  EXPECT_EQ(rig.program.LineComments[0], "program 2");
  // One file, one lock: the target cannot be opened elsewhere either.
  EXPECT_FALSE(OtherProcessCanLock(target));

  rig.document.Edit(0, [](ProgramData& p) {
    p.Cell(2, 0) = 73;
    p.LineComments[2] = QStringLiteral("saved through the link");
  });
  ASSERT_EQ(SaveProgramFile(ctx, false), kSaveDone);
  EXPECT_TRUE(rig.prompts.shown().empty());
  // Putting a new file in place of the link's name would turn the link into a regular file and
  // leave the target with the old program.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(LinkText(link), "real/Pump.kw6");
  EXPECT_EQ(ReadAll(target), ProgramFileBytes(rig.program));
  EXPECT_EQ(rig.program.ProgramPath, link);
  EXPECT_FALSE(rig.program.ProgramModified);
  // Nothing is left beside the link or the target.
  EXPECT_EQ(Entries(rig.docs()), (QStringList{"Pump.kw6", "real"}));
  // The companion lies beside the target because the program is still open. Placed beside the link
  // it would not stop somebody who opens the target directly.
  EXPECT_EQ(Entries(rig.doc("real")), (QStringList{"Pump.kw6", "Pump.kw6.temp"}));

  // The exit copy goes through the same writer.
  const QString realDef = rig.doc("real/def.txt");
  // The target does not exist yet, as the listing above shows, so the exit copy has to create a
  // file through a link that points to nothing.
  ASSERT_TRUE(QFile::link(realDef, DefTxtPath(rig.session)));
  ASSERT_TRUE(WriteExitCopy(ctx));
  EXPECT_TRUE(QFileInfo(DefTxtPath(rig.session)).isSymLink());
  EXPECT_EQ(ReadAll(realDef), ProgramFileBytes(rig.program));

  // Closed, the companion beside the target goes.
  ReleaseFile(ctx, link);
  // The release is called with the link's path, so it has to resolve the link as the open did or
  // it would miss this companion.
  EXPECT_FALSE(QFileInfo::exists(rig.doc("real/Pump.kw6.temp")));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(ReleaseFile, DeletesCompanionAndSideFilesButNeverTheProgram) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  struct Case {
    const char* name;
    const char* ret;  // expected .ret side file, "" when none
    const char* lad;
  };
  // The suffix is compared with its case for the .ret file, so Pump.KW6 has none. Plan.LAD is the
  // awkward case: its .LAD side file would be the program itself, which must survive.
  const Case cases[] = {{"Pump.kw6", "Pump.ret", "Pump.LAD"},
                        {"Pump.KW6", "", "Pump.LAD"},
                        {"Plan.LAD", "", "Plan.LAD"},
                        {"Old.tw6", "Old.ret", "Old.LAD"}};
  for (const Case& c : cases) {
    const QString path = MakeProgramFile(rig, c.name);
    rig.dialogs.QueueFile(path);
    ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened) << c.name;
    if (*c.ret) WriteBytes(rig.doc(c.ret), "r");
    // For Plan.LAD the side file has the program's own name, and writing it here would overwrite
    // the program under test.
    if (QString(c.lad) != c.name) WriteBytes(rig.doc(c.lad), "l");
    ReleaseFile(ctx, path);
    EXPECT_TRUE(QFileInfo::exists(path)) << c.name;
    EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path))) << c.name;
    if (*c.ret) {
      EXPECT_FALSE(QFileInfo::exists(rig.doc(c.ret))) << c.name;
    }
    if (QString(c.lad) != c.name) {
      EXPECT_FALSE(QFileInfo::exists(rig.doc(c.lad))) << c.name;
    }
    // The rig is reused, so the next case starts with no current file.
    rig.program.ProgramPath.clear();
  }
}

TEST(ReleaseFile, CompanionHeldByAnotherInstanceStays) {
  FileHandlingRig first;
  const QString path = MakeProgramFile(first, "Pump.kw6");
  auto a = first.ctx();
  first.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(a), OpenResult::Opened);
  FileHandlingRig second;
  auto b = second.ctx();
  // The second rig never opened this program and does not hold its lock. If the release deleted
  // the companion, a third instance could create a new one and lock it while the first still had
  // the program open.
  ReleaseFile(b, path);
  EXPECT_TRUE(QFileInfo::exists(LockCompanionPath(path)));
  EXPECT_FALSE(OtherProcessCanLock(path));
}

TEST(LadFile, OnlyTheFileNameSuffixIsReplaced) {
  // A dot in a folder name is no suffix, so "/plant.v2/Pump" just gains ".LAD". With several dots
  // the last part is replaced: "Pump.x.kw6" gives "Pump.x.LAD". An empty path falls back to
  // LAD.LAD in the given folder.
  const struct {
    QString path, lad;
  } cases[] = {
      {"/plant/Pump.kw6", "/plant/Pump.LAD"},
      {"/plant.v2/Pump", "/plant.v2/Pump.LAD"},
      {"/plant.v2/Pump.x.kw6", "/plant.v2/Pump.x.LAD"},
      {"", "/app/LAD.LAD"},
  };
  for (const auto& c : cases) EXPECT_EQ(LadFileName(c.path, "/app"), c.lad) << c.path.toStdString();
  EXPECT_EQ(RetFileName("/p/Pump.jw6"), "/p/Pump.ret");
  // An empty result means that there is no .ret file for this name. The upper-case suffix is not
  // recognised, as in the Pump.KW6 case of the release test.
  EXPECT_EQ(RetFileName("/p/Pump.JW6"), "");
}

TEST(NewProgramFile, ClearsReleasesAndShowsTheUntitledCaption) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString path = MakeProgramFile(rig, "Pump.kw6");
  rig.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  // These values differ from those of a new program, so the checks after NewProgram cannot pass by
  // chance.
  rig.program.DeviceModelIndex = 9;
  rig.program.ExtModuleSelected = {1, 1, 0};
  rig.program.ProgramModified = true;
  rig.program.ProgramTitle = "Untitled.kw6";
  NewProgram(ctx);
  EXPECT_EQ(rig.program.DeviceModelIndex, 0);
  EXPECT_EQ(rig.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rig.program.Cell(0, 0), kCellEmpty);
  // A new program is not zero throughout: this counter field starts at 1, so clearing it to zero
  // would be wrong.
  EXPECT_EQ(rig.program.CounterTable[0][10], 1);
  EXPECT_FALSE(rig.program.ProgramModified);
  EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(LockCompanionPath(path)));
  EXPECT_EQ(rig.caption(), "Mirvane      ( Untitled.kw6 )  (  )");
  EXPECT_TRUE(rig.undo.UndoFolder.endsWith("/Untitled-0"));

  // The device-to-PC transfer keeps the model it set.
  rig.program.DeviceModelIndex = 11;
  // The flag works once. It keeps the model through this call and is cleared by it, so a later New
  // resets the model to 0 again.
  rig.session.KeepModelOnNew = true;
  NewProgram(ctx);
  EXPECT_EQ(rig.program.DeviceModelIndex, 11);
  EXPECT_FALSE(rig.session.KeepModelOnNew);
}

// Stands in for the mail program: it keeps the last message and returns the result the test has
// set. The attachment is read inside Send, so the test sees its content as it was when the mail
// went out.
class FakeMail : public MailSender {
 public:
  MailResult Send(const MailMessage& m) override {
    sent = m;
    attachment = ReadAll(m.attachmentPath);
    return result;
  }
  MailResult result = MailResult::Sent;
  MailMessage sent;
  QByteArray attachment;
};

TEST(SendByMail, NewProgramIsMailedUnderItsTitleWithoutSaving) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  LoadStartupProgram(ctx);
  rig.program.Cell(0, 0) = 73;
  // An untitled program passes this step without a dialog and stays untitled, so mailing it does
  // not force the user to choose a file name first.
  EXPECT_EQ(Save_File_BeforeSend(ctx), kSaveDone);
  EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
  FakeMail mail;
  SendProgramByMail(ctx, mail);
  // The attachment is written under a fixed name in the user data folder. The title travels
  // separately as attachmentName, so the receiver sees "Untitled.kw6".
  EXPECT_EQ(mail.sent.attachmentPath, rig.undo.UserDataFolder + "/Attachment/Attachment.kw6");
  EXPECT_EQ(mail.sent.attachmentName, "Untitled.kw6");
  EXPECT_EQ(mail.sent.subject, "Your message subject");
  EXPECT_TRUE(mail.attachment.startsWith("VERSION-1.5.7"));
  EXPECT_TRUE(rig.prompts.shown().empty());

  // Both results mean that no mail went out, and both must reach the user as one critical prompt.
  for (const auto r : {MailResult::Failed, MailResult::Unavailable}) {
    rig.prompts.clear();
    mail.result = r;
    SendProgramByMail(ctx, mail);
    ASSERT_EQ(rig.prompts.shown().size(), 1u);
    EXPECT_TRUE(rig.prompts.shown()[0].text.startsWith("Unable to complete the current operation."));
    EXPECT_EQ(rig.prompts.shown()[0].icon, PromptIcon::Critical);
  }
  rig.prompts.clear();
  // Cancelling is the user's own choice and no error, so it must stay silent.
  mail.result = MailResult::Cancelled;
  SendProgramByMail(ctx, mail);
  EXPECT_TRUE(rig.prompts.shown().empty());
}

TEST(ExitCopy, DefTxtRestoresTitleAndPathWhenReadFromTheAppFolder) {
  FileHandlingRig rig;
  auto ctx = rig.ctx();
  const QString path = MakeProgramFile(rig, "Pump.kw6");
  rig.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  ASSERT_TRUE(WriteExitCopy(ctx));
  ProgramData back;
  ProgramReadOptions o;
  // The option tells the reader which path is the exit copy. When the file read is that one, title
  // and path are taken from what the copy recorded, so the program comes back as Pump.kw6 and not
  // under the name of def.txt.
  o.defTxtPath = DefTxtPath(rig.session);
  ASSERT_TRUE(ReadProgramFile(back, DefTxtPath(rig.session), o));
  EXPECT_EQ(back.ProgramPath, path);
  EXPECT_EQ(back.ProgramTitle, "Pump.kw6");
}

}  // namespace
}  // namespace mirvane

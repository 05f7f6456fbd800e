/*
 * Opens, creates, saves, locks and mails program files, working on the one FileContext that its
 * functions share. A lock is first taken into NewLockHandle and moved to LockHandle only when the
 * program on screen takes over that file, so a refused lock or failed write to a new path leaves
 * the old file locked. At start-up OpenCommandLineFile runs first and leaves its path in
 * CommandLineFile, from which LoadStartupProgram reads the file or starts a new program. Loads
 * from disk end in FinishLoad, and both kinds of save go through LockAndWrite, which changes the
 * program's path and title only after the write succeeds.
 */
#include "model/FileHandling.h"

#include "model/FileTargets.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "model/ProgramView.h"
#include "model/Settings.h"
#include "model/UnholdableTexts.h"
#include "platform/FileDialogs.h"
#include "platform/MailSender.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirvane {
namespace {

// Text numbers for ResText, which is also given the language offset.
constexpr int kStrTitleTooLong = 113;
constexpr int kStrPathTooLong = 128;
constexpr int kStrUndoPathTooLong = 129;
constexpr int kStrSaveChanges = 4211;

// Longest lengths accepted, in characters: a title of 84 passes and one of 85 is refused.
constexpr int kMaxTitle = 84;
constexpr int kMaxPath = 251;
constexpr int kMaxUndoPath = 245;

const QString kAlreadyOpened = QStringLiteral("File already Opened!");

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the title.
QString FileTitleOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Absolute paths are compared first because that also works for files that do not exist. Canonical
// paths then catch two names that reach one file through a symbolic link. They are empty for a
// missing file, so the empty check keeps two missing files from counting as the same.
bool SamePath(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.absoluteFilePath() == fb.absoluteFilePath()) return true;
  const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

// Deletes a side file unless it is missing or is the program file itself.
void RemoveSideFile(const QString& side, const QString& programPath) {
  if (side.isEmpty() || SamePath(side, programPath) || !QFileInfo::exists(side)) return;
  // Windows refuses to delete a read-only file, so the owner's write permission is added first.
  QFile::setPermissions(side, QFile::permissions(side) | QFileDevice::WriteOwner);
  QFile::remove(side);
}

ProgramReadOptions ReadOptions(FileContext& c) {
  ProgramReadOptions o;
  o.defTxtPath = DefTxtPath(c.session);
  o.languageOffset = c.settings.LanguageOffset;
  return o;
}

void Warn(FileContext& c, int id) {
  AppPrompts().Message(ResText(id, c.settings.LanguageOffset), PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

// The limits, with the path measured as `pathLength` characters.
bool CheckLimits(FileContext& c, const QString& title, qsizetype pathLength) {
  // The title, the path and the undo path are checked in that order, and only the first limit
  // exceeded is reported.
  if (title.size() > kMaxTitle) {
    Warn(c, kStrTitleTooLong);
    return false;
  }
  if (pathLength > kMaxPath) {
    Warn(c, kStrPathTooLong);
    return false;
  }
  // The undo folder is named from the title, so a name that fits as a file can still be too long
  // here. Title pump.kw6 with instance 2 first gives a path ending in /Undo/pump.kw6-2, which is
  // measured as /Undo/pump-2.
  QString undoPath = c.undo.UserDataFolder + QStringLiteral("/Undo/") + title + QLatin1Char('-') +
                     QString::number(c.undo.InstanceNumber);
  undoPath.remove(QStringLiteral(".kw6"));
  if (undoPath.size() > kMaxUndoPath) {
    Warn(c, kStrUndoPathTooLong);
    return false;
  }
  return true;
}

// After a read (or its failure) on every load: the steps from the purge of the
// stored used bits to the purge of unused messages.
void FinishLoad(FileContext& c) {
  // The order matters: codes are converted first, so that the used flags and then the purge work
  // on the converted program.
  ConvertOldElementCodes(c.program);
  // The purge below must never work on stale used flags.
  UpdateBlockUsedFlags(c.program);
  PurgeUnusedTextMessages(c.program);
}

// Old generations are saved under the current extension, beside the original.
void ConvertOldTarget(QString& path, QString& title) {
  struct Old {
    const char* ext;
    const char* notice;
  };
  static constexpr Old kOld[] = {
      {"tw6", "This file is in old format(.tw6). The file will now be saved in new file format(.kw6)"},
      {"jw6", "This file is in old format(.jw6). The file will now be saved in new file format(.kw6)"},
  };
  for (const Old& o : kOld) {
    // The title decides whether the target is old. Only the caller's copies of title and path
    // change here: pump.tw6 becomes pump.kw6, and the program keeps its old identity until a write
    // succeeds.
    if (!title.endsWith(QLatin1String(o.ext), Qt::CaseSensitive)) continue;
    AppPrompts().Message(QLatin1String(o.notice) + QStringLiteral("\r\nOriginal file will not be changed "),
                         PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    title = title.chopped(3) + QStringLiteral("kw6");
    if (path.endsWith(QLatin1String(o.ext), Qt::CaseSensitive)) path = path.chopped(3) + QStringLiteral("kw6");
    return;
  }
}

// Gives the save dialog a name to propose: a.tw6 becomes a.kw6, and any other name, an empty one
// included, passes unchanged.
QString WithCurrentExtension(const QString& name) {
  if (name.endsWith(QLatin1String(".tw6")) || name.endsWith(QLatin1String(".jw6"))) {
    return name.chopped(4) + QStringLiteral(".kw6");
  }
  return name;
}

// Drops a lock just taken for a write that did not happen.
void DropNewLock(FileContext& c) {
  // The companion file is deleted while the lock is still held, as in ReleaseFile, so no other
  // instance can lock a file about to vanish.
  if (c.session.NewLockHandle.held()) QFile::remove(c.session.NewLockHandle.companion());
  c.session.NewLockHandle.Close();
}

// Steps 4 and 5 of a save: lock the target, write, and only then let go of
// the old program's lock and take the new identity.
int LockAndWrite(FileContext& c, const QString& target, const QString& title, bool* lockRefused) {
  ProgramData& p = c.program;
  // On a save over the program's own file the old lock is given up before a new one is taken on
  // the same path. For another target the old lock stays until the write is done.
  const bool samePath = !p.ProgramPath.isEmpty() && p.ProgramPath == target;
  if (samePath) ReleaseFile(c, p.ProgramPath);
  if (!LockFile(c, target)) {
    *lockRefused = true;
    return kSaveLockRefused;
  }
  *lockRefused = false;
  if (!WriteProgramFile(p, target)) {
    // After a failed write the program keeps its old path. If that was also the target, its old
    // lock is already gone, so the new one takes its place; otherwise the new lock is dropped and
    // the old one was never touched.
    if (samePath) c.session.LockHandle = std::move(c.session.NewLockHandle);
    else DropNewLock(c);
    return kSaveWriteFailed;
  }
  // Only now is the old file no longer needed. Releasing it earlier would leave the program
  // without its lock if the write failed.
  if (!p.ProgramPath.isEmpty() && !samePath) ReleaseFile(c, p.ProgramPath);
  c.session.LockHandle = std::move(c.session.NewLockHandle);
  p.ProgramPath = target;
  p.ProgramTitle = title;
  p.ProgramModified = false;
  return kSaveDone;
}

}  // namespace

QString ProgramCaption(const ProgramData& p) {
  return QStringLiteral("Mirvane      ( ") + p.ProgramTitle + QStringLiteral(" )  ( ") + p.ProgramPath +
         QStringLiteral(" )");
}

bool CheckFileNameLimits(FileContext& c, const QString& title, const QString& path) {
  return CheckLimits(c, title, path.size());
}

// Only HeldElsewhere refuses; other outcomes let the caller go on. The lock lands in
// NewLockHandle, and the caller must then move it to LockHandle or drop it.
bool LockFile(FileContext& c, const QString& path) {
  if (path.isEmpty()) return false;
  return c.session.NewLockHandle.Take(path) != ProgramLock::Result::HeldElsewhere;
}

// Gives up the lock on a path and deletes its companion and side files. An empty path does
// nothing, so callers may pass the path of a program that was never saved.
void ReleaseFile(FileContext& c, const QString& path) {
  if (path.isEmpty()) return;
  const QString companion = LockCompanionPath(path);
  ProgramLock& held = c.session.LockHandle;
  if (held.held() && held.companion() == companion) {
    // Delete while still holding it, so nobody takes a lock on a file about to vanish.
    QFile::remove(companion);
    held.Close();
  } else {
    // The held lock, if any, belongs to another path and is closed all the same. A companion file
    // found for this path is then either left over or in use, and the probe tells which: if
    // another instance holds it, the side files stay too.
    held.Close();
    if (QFileInfo::exists(companion)) {
      ProgramLock probe;
      if (probe.Take(path) == ProgramLock::Result::HeldElsewhere) return;  // another instance has it
      QFile::remove(companion);
    }
  }
  RemoveSideFile(RetFileName(path), path);
  RemoveSideFile(LadFileName(path, c.session.AppFolder), path);
}

// Checks and locks the file named at start-up, without reading it. CommandLineFile carries the
// result to LoadStartupProgram, which starts a new program when it is empty.
StartupFileResult OpenCommandLineFile(FileContext& c, const QString& commandLine) {
  c.session.CommandLineFile = commandLine;
  if (commandLine.isEmpty()) return StartupFileResult::None;
  QString unquoted = commandLine;
  unquoted.remove(QLatin1Char('"'));
  const QString title = FileTitleOf(unquoted);
  const QString absolute = QFileInfo(unquoted).absoluteFilePath();
  // Measured as given, quotes included, once made absolute.
  const qsizetype measured = absolute.size() + (commandLine.size() - unquoted.size());
  if (!CheckLimits(c, title, measured)) {
    c.program.ProgramTitle = QString::fromLatin1(kUntitledTitle);
    c.session.CommandLineFile.clear();
    return StartupFileResult::Refused;
  }
  c.session.CommandLineFile = absolute;
  // Nothing to lock: the ladder window's load refuses it and says why.
  if (!NotAFileCause(absolute).isEmpty()) return StartupFileResult::NotAFile;
  // Taken straight into LockHandle, since no earlier program's lock needs to be kept at this
  // point.
  if (c.session.LockHandle.Take(absolute) == ProgramLock::Result::HeldElsewhere) {
    AppPrompts().Message(kAlreadyOpened, PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
    return StartupFileResult::AlreadyOpen;
  }
  return StartupFileResult::Locked;
}

void LoadStartupProgram(FileContext& c) {
  ProgramData& p = c.program;
  if (c.session.CommandLineFile.isEmpty()) {
    p.ProgramTitle = QString::fromLatin1(kUntitledTitle);
    NewProgram(c);
    return;
  }
  ClearProgramData(p);
  c.view.ResetRunState();
  if (ReadProgramFile(p, c.session.CommandLineFile, ReadOptions(c))) {
    // Path and title are set only after a successful read, so a failed one never leaves the
    // program tied to a file it did not load.
    p.ProgramPath = c.session.CommandLineFile;
    p.ProgramTitle = FileTitleOf(p.ProgramPath);
  } else {
    ResetToNewProgram(p);
    // ProgramPath was not set on this branch, so the lock is released by the start-up path.
    ReleaseFile(c, c.session.CommandLineFile);
    c.session.CommandLineFile.clear();
  }
  PurgeUnusedBlocks(p);
  p.ProgramModified = false;
  // The undo folders take their name from the title, which must therefore be settled before this
  // call.
  AssignUndoFolders(c.undo, p.ProgramTitle);
  FinishLoad(c);
}

OpenResult OpenProgramFile(FileContext& c) {
  ProgramData& p = c.program;
  FileSession& s = c.session;
  // The ladder area stays disabled while the open runs. Each way out must enable it again, either
  // directly or through the re-enable timer.
  c.view.SetLadderAreaEnabled(false);
  if (p.ProgramModified) {
    const PromptAnswer a = AppPrompts().Message(ResText(kStrSaveChanges, c.settings.LanguageOffset),
                                                PromptIcon::Warning, PromptButtons::YesNoCancel, kProductTitle);
    if (a == PromptAnswer::Cancel) {
      c.view.SetLadderAreaEnabled(true);
      return OpenResult::Cancelled;
    }
    // A save that did not write the file keeps the program: nothing is discarded.
    if (a == PromptAnswer::Yes && SaveProgramFile(c, false) != kSaveDone) {
      c.view.SetLadderAreaEnabled(true);
      return OpenResult::SaveFailed;
    }
  }

  QString candidate;
  if (s.PendingFileFlag) {
    // The flag is cleared at once, so that a refused name does not keep the next open from showing
    // the dialog.
    s.PendingFileFlag = false;
    QString dropped = s.CommandLineFile;
    dropped.remove(QLatin1Char('"'));
    // The title is checked without quotes, but the path is measured with them, as at start-up.
    if (!CheckFileNameLimits(c, FileTitleOf(dropped), s.CommandLineFile)) {
      c.view.StartReenableTimer();
      return OpenResult::NameRefused;
    }
    candidate = QFileInfo(dropped).absoluteFilePath();
  } else {
    FileDialogRequest r;
    r.filter = QStringLiteral("kw6 (*.kw6)|*.kw6|jw6 (*.jw6)|*.jw6| tw6 (*.tw6)|*.tw6");
    r.defaultExt = QStringLiteral("kw6");
    r.fileMustExist = true;
    r.pathMustExist = true;
    r.overwritePrompt = true;
    const auto chosen = AppFileDialogs().ShowOpen(r);
    if (!chosen) {
      c.view.StartReenableTimer();
      return OpenResult::Cancelled;
    }
    // Remembered even if the name is then refused; the save dialog proposes it later.
    s.LastDialogFile = chosen->fileName;
    if (!CheckFileNameLimits(c, chosen->fileTitle, chosen->fileName)) {
      c.view.StartReenableTimer();
      return OpenResult::NameRefused;
    }
    candidate = chosen->fileName;
  }
  // A folder, pipe, socket or device is refused before anything is touched:
  // the program on screen stays as it was.
  if (const QString cause = NotAFileCause(candidate); !cause.isEmpty()) {
    AppPrompts().Message(UnableToOpenText(candidate, cause, c.settings.LanguageOffset), PromptIcon::Critical,
                         PromptButtons::Ok, kProductTitle);
    c.view.StartReenableTimer();
    return OpenResult::NotAFile;
  }

  OpenResult result = OpenResult::Opened;
  // The new file is locked before the old one is released, so a refusal leaves the current program
  // loaded.
  if (LockFile(c, candidate)) {
    // For the same path both locks share one companion file, and releasing the old would delete
    // the one just taken.
    if (candidate != p.ProgramPath) ReleaseFile(c, p.ProgramPath);
    s.LockHandle = std::move(s.NewLockHandle);
    p.ProgramPath = candidate;
    p.ProgramTitle = FileTitleOf(candidate);
    p.ProgramModified = false;
    ClearProgramData(p);
    c.view.ResetRunState();
    if (!ReadProgramFile(p, p.ProgramPath, ReadOptions(c))) {
      ReleaseFile(c, p.ProgramPath);
      ResetToNewProgram(p);
      result = OpenResult::ReadFailed;
    }
    PurgeUnusedBlocks(p);
  } else {
    AppPrompts().Message(kAlreadyOpened, PromptIcon::None, PromptButtons::Ok, kProductTitle);
    result = OpenResult::LockRefused;
  }

  FinishLoad(c);
  if (result != OpenResult::LockRefused) {
    // The program that stays after a refused lock keeps its history.
    ResetUndoRedo(c.undo);
    AssignUndoFolders(c.undo, p.ProgramTitle);
  }
  c.view.ProgramOpened();
  c.view.StartReenableTimer();
  return result;
}

void NewProgram(FileContext& c) {
  ProgramData& p = c.program;
  FileSession& s = c.session;
  p.ProgramModified = false;
  // KeepModelOnNew holds for one call only: it is cleared below whether or not it was set.
  if (!s.KeepModelOnNew) {
    p.DeviceModelIndex = 0;
  }
  s.KeepModelOnNew = false;
  p.ExtModuleSelected = {0, 0, 0};
  ClearProgramData(p);
  c.view.ResetRunState();
  // An empty folder means that no history has been set up yet, so there is nothing to reset.
  if (!c.undo.UndoFolder.isEmpty()) {
    ResetUndoRedo(c.undo);
  }
  AssignUndoFolders(c.undo, p.ProgramTitle);
  // A program without a path may still hold the lock taken at start-up, so that file is released
  // instead.
  if (!p.ProgramPath.isEmpty()) ReleaseFile(c, p.ProgramPath);
  else if (!s.CommandLineFile.isEmpty()) ReleaseFile(c, s.CommandLineFile);
  // Must run before ProgramPath is cleared, as it compares the two to forget a start-up file that
  // was the open program.
  if (p.ProgramPath == s.CommandLineFile) s.CommandLineFile.clear();
  p.ProgramPath.clear();
  c.view.ProgramRenewed();
}

int SaveProgramFile(FileContext& c, bool saveAs) {
  // Asked before the name, so that going back to fix the texts costs nothing.
  if (!ConfirmUnholdableTexts(c.program, c.settings.LanguageOffset, AppPrompts())) return kSaveCancelled;
  ProgramData& p = c.program;
  QString target = p.ProgramPath;
  QString title = p.ProgramTitle;
  ConvertOldTarget(target, title);

  // A program that is untitled or has a .jw2 title has no file to write back to, so a plain save
  // asks for a name as well.
  const bool untitled = p.ProgramTitle == QLatin1String(kUntitledTitle) || p.ProgramTitle.endsWith(QLatin1String(".jw2"));
  if (saveAs || untitled) {
    FileDialogRequest r;
    r.filter = QStringLiteral("kw6|*.kw6");
    r.defaultExt = QStringLiteral("kw6");
    r.pathMustExist = true;
    r.overwritePrompt = true;
    // A name over the limits shows its warning and brings the dialog back with that name proposed.
    // Only an accepted name or a cancel ends the loop.
    for (;;) {
      r.fileName = WithCurrentExtension(c.session.LastDialogFile);
      const auto chosen = AppFileDialogs().ShowSave(r);
      if (!chosen) return kSaveCancelled;
      c.session.LastDialogFile = chosen->fileName;
      if (!CheckFileNameLimits(c, chosen->fileTitle, chosen->fileName)) continue;
      target = chosen->fileName;
      title = chosen->fileTitle;
      break;
    }
  }

  bool lockRefused = false;
  const int result = LockAndWrite(c, target, title, &lockRefused);
  if (lockRefused) {
    AppPrompts().Message(QStringLiteral("Can not replace. File already opened!"), PromptIcon::None,
                         PromptButtons::Ok, kProductTitle);
  }
  // The history follows the program to its new name; a failed rename keeps it
  // where it is, still usable, so the written file still counts as saved.
  if (result == kSaveDone) RenameUndoFolders(c.undo, title);
  return result;
}

int Save_File_BeforeSend(FileContext& c) {
  // Asked here once for the whole Send: the attachment is the same text.
  if (!ConfirmUnholdableTexts(c.program, c.settings.LanguageOffset, AppPrompts())) return kSaveCancelled;
  QString target = c.program.ProgramPath;
  QString title = c.program.ProgramTitle;
  ConvertOldTarget(target, title);
  // A program never saved has no file to update, and that counts as done: SendProgramByMail writes
  // its attachment from the program in memory.
  if (target.isEmpty()) return kSaveDone;
  bool lockRefused = false;
  const int result = LockAndWrite(c, target, title, &lockRefused);
  // A refused lock also counts as done, without a message, so it does not stop the sending. A
  // failed write is still returned.
  return lockRefused ? kSaveDone : result;
}

void SendProgramByMail(FileContext& c, MailSender& mail) {
  const QString folder = c.undo.UserDataFolder + QStringLiteral("/Attachment");
  QDir().mkpath(folder);
  // One fixed file is reused for each mail; the program's title goes along separately as the
  // attachment's name.
  const QString path = folder + QStringLiteral("/Attachment.kw6");
  if (!WriteProgramFile(c.program, path)) return;  // the writer has said why
  MailMessage m;
  m.subject = QStringLiteral("Your message subject");
  m.body = QStringLiteral("    \r\n");
  m.attachmentPath = path;
  m.attachmentName = c.program.ProgramTitle;
  switch (mail.Send(m)) {
    // Cancelling or a failed logon ends quietly, like success; only the two cases below show a
    // message.
    case MailResult::Sent:
    case MailResult::Cancelled:
    case MailResult::LogonFailed:
      return;
    case MailResult::Unavailable:
      AppPrompts().Message(QStringLiteral("Unable to complete the current operation.\r\n"
                                          "No mail program was found (xdg-email)."),
                           PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
      return;
    case MailResult::Failed:
      AppPrompts().Message(QStringLiteral("Unable to complete the current operation."), PromptIcon::Critical,
                           PromptButtons::Ok, kProductTitle);
      return;
  }
}

// WriteExitCopy writes this file, and ReadOptions hands its path to the program reader.
QString DefTxtPath(const FileSession& s) { return s.AppFolder + QStringLiteral("/def.txt"); }

bool WriteExitCopy(FileContext& c) { return WriteProgramFile(c.program, DefTxtPath(c.session)); }

QString LadFileName(const FileContext& c) { return LadFileName(c.program.ProgramPath, c.session.AppFolder); }

}  // namespace mirvane

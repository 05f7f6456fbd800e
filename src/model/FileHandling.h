#pragma once
// The open program's life as a file: the command-line file, Open (dialog or a
// dropped file), New, Save and Save As (with the conversion of the older
// generations), the save before sending and the mail itself, the name limits,
// the lock companion and side files, the caption and the exit copy def.txt.
// The windows call these; what they need from the windows goes through
// ProgramView, every box through AppPrompts() and every file dialog through
// AppFileDialogs().

#include "model/ProgramData.h"
#include "model/ProgramLock.h"
#include "model/UndoRedo.h"

#include <QString>

namespace mirvane {

class MailSender;
class ProgramView;
struct Settings;

// Results of SaveProgramFile and Save_File_BeforeSend. Only kSaveDone means the
// file was written: callers (Open's and New's save question, exit, the
// device-to-PC transfer) stop on any other value.
constexpr int kSaveDone = 0;
constexpr int kSaveCancelled = 32755;  // the save dialog was cancelled, or the user went back to fix texts
constexpr int kSaveLockRefused = 70;   // another instance holds the target
constexpr int kSaveWriteFailed = 75;   // the write failed; the old file is intact

// State of the open program's file (one per run).
struct FileSession {
  QString CommandLineFile;       // the command-line file, or the file last dropped
  bool PendingFileFlag = false;  // the next Open takes CommandLineFile instead of the dialog
  ProgramLock LockHandle;        // the lock of the open program
  ProgramLock NewLockHandle;     // the lock just taken by LockFile
  bool KeepModelOnNew = false;   // set by the device-to-PC transfer before NewProgram
  QString LastDialogFile;        // the file name last chosen in an open or save dialog
  QString AppFolder;             // the per-user writable application folder (def.txt, LAD.LAD)
};

// Everything the file commands work on; the shell builds one from its context.
struct FileContext {
  ProgramData& program;
  FileSession& session;
  ClassUndoRedo& undo;
  const Settings& settings;
  ProgramView& view;
  const bool& runMode;
};

// "Mirvane      ( <title> )  ( <path> )".
QString ProgramCaption(const ProgramData& p);

// The three name limits in order (title 84, path 251, undo folder path 245
// characters); the first failure shows its message and gives false.
bool CheckFileNameLimits(FileContext& c, const QString& title, const QString& path);

// LockFile: takes the companion into NewLockHandle; false when another
// instance (or this one) holds it. A companion that cannot be made at all (a
// read-only or missing folder) does not refuse: there is nothing to protect,
// and the read or write that follows reports the real problem.
bool LockFile(FileContext& c, const QString& path);
// Closes LockHandle and deletes the companion and the ".ret" and ".LAD" side
// files of `path`. A companion held by another instance ends it silently;
// the program file itself is never deleted.
void ReleaseFile(FileContext& c, const QString& path);

enum class StartupFileResult { None, Locked, Refused, AlreadyOpen, NotAFile };
// At start-up: takes the command-line file (quotes removed, made absolute) and
// its lock. AlreadyOpen: "File already Opened!" was shown and the program ends.
// NotAFile: a folder, pipe, socket or device, kept unlocked for the ladder
// window's load to refuse with its cause.
StartupFileResult OpenCommandLineFile(FileContext& c, const QString& commandLine);

// The ladder window's load: reads CommandLineFile, or starts a new program when
// there is none. A file that cannot be read leaves "Untitled.kw6" with no path
// and no lock, so a plain Save cannot overwrite it with an empty program.
void LoadStartupProgram(FileContext& c);

enum class OpenResult { Opened, ReadFailed, LockRefused, Cancelled, NameRefused, SaveFailed, NotAFile };
// File > Open and dropped files (PendingFileFlag with CommandLineFile). A path
// that is no regular file is refused unopened (NotAFile) and the program stays.
OpenResult OpenProgramFile(FileContext& c);

// A new program; the caller sets ProgramTitle first.
void NewProgram(FileContext& c);

// File > Save (false) and Save As (true); the save question of Open, New, exit
// and the device-to-PC transfer. kSaveDone only when the file was written.
// Texts with characters the code page cannot hold are named first
// (ConfirmUnholdableTexts); going back gives kSaveCancelled.
int SaveProgramFile(FileContext& c, bool saveAs);

// File > Send's save: no dialog; a program without a path (or whose lock is
// held elsewhere) is not saved and gives kSaveDone. The question about texts
// the code page cannot hold comes here, for the file and the attachment alike.
int Save_File_BeforeSend(FileContext& c);

// Writes UserDataFolder/Attachment/Attachment.kw6 and hands it to the mail
// program under the program's title.
void SendProgramByMail(FileContext& c, MailSender& mail);

// The exit copy.
QString DefTxtPath(const FileSession& s);
bool WriteExitCopy(FileContext& c);

// The ".LAD" side file of the open program.
QString LadFileName(const FileContext& c);

}  // namespace mirvane

#pragma once
// The program file: one text form of a whole program, used for saved programs,
// undo snapshots, the mail attachment and def.txt. Text in the active code page
// (model/CodePage.h), CR LF line ends. The reader takes all three generations;
// the writer writes the current one.

#include "model/ProgramData.h"

#include <QByteArray>
#include <QString>

namespace mirvane {

// The version written after "VERSION-1.5.7 : " (major.minor.revision).
QString DefaultAppVersion();

// The whole file as bytes (829 CR LF lines).
QByteArray ProgramFileBytes(const ProgramData& p, const QString& appVersion = DefaultAppVersion());

// Synced: the data reaches the disk before it replaces the target (saved
// programs). Unsynced: for the undo snapshots, written before every edit and
// thrown away at exit, where a disk flush per edit would slow editing down.
enum class WriteDurability { Synced, Unsynced };

// Writes the program to `path`. The text goes to a temporary file beside the
// target, which replaces the target only when everything was written, so a
// failure leaves the old file as it was. Through a symbolic link the target is
// the file the link leads to, and the link stays; a pipe, device or folder of
// that name is refused. A failure is shown (title "Mirvane") and gives false.
bool WriteProgramFile(const ProgramData& p, const QString& path,
                      WriteDurability durability = WriteDurability::Synced,
                      const QString& appVersion = DefaultAppVersion());
// The same write without a message: false with the cause in `fault`.
bool TryWriteProgramFile(const ProgramData& p, const QString& path, WriteDurability durability, QString* fault);

enum class ProgramReadStatus {
  Ok,
  UnsupportedModel,  // model outside 0..15: model and module flags are already stored
  Unreadable,        // missing file, bad token, value out of range, early end, unknown generation
};

struct ProgramReadOptions {
  // Only a file read from this path (the exit copy "def.txt") gives its stored
  // title and path to the program; every other file's are read and dropped.
  QString defTxtPath;
  int languageOffset = 0;
};

// Parses file bytes into `p` without any message. Only what the file's
// generation holds is overwritten; on a fault the tables keep what was read up
// to it, and `fault` gets its cause as an English sentence ("The file ends
// early."). `takeTitleAndPath` stores lines 3 and 4 as title and path.
ProgramReadStatus ParseProgramFile(ProgramData& p, const QByteArray& bytes, bool takeTitleAndPath,
                                   QString* fault = nullptr);

// Reads a file of any generation into `p`; true on success. Only a regular
// file is opened: a folder, pipe, socket or device is refused unopened.
// Failures are shown: the model message (exclamation) or UnableToOpenText
// (critical). The caller applies the model to the windows afterwards.
bool ReadProgramFile(ProgramData& p, const QString& path, const ProgramReadOptions& options = {});

// "Unable to open file.", a blank and the path, then the cause on a line of its
// own: the reader's causes in the chosen language, the system's ("No such file
// or directory") as the system gives them.
QString UnableToOpenText(const QString& path, const QString& cause, int languageOffset);

}  // namespace mirvane

#pragma once
// The common open and save dialogs. Every file dialog goes through the installed
// FileDialogs, so tests script the chosen files and nothing blocks on a modal window.

#include <QString>

#include <optional>

namespace mirvane {

struct FileDialogRequest {
  QString title;             // empty: the toolkit's default caption
  QString filter;            // "kw6 (*.kw6)|*.kw6|jw6 (*.jw6)|*.jw6" pairs: description|pattern
  QString defaultExt;        // without the dot; appended when the typed name has no extension
  QString fileName;          // file name (or full path) shown at first
  QString initialDir;        // empty: the folder of fileName, else the toolkit's choice
  bool fileMustExist = false;
  bool pathMustExist = true;
  bool overwritePrompt = false;
};

struct FileDialogResult {
  QString fileName;   // the full path chosen
  QString fileTitle;  // its file name without the folder
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // nullopt when the user cancelled.
  virtual std::optional<FileDialogResult> ShowOpen(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> ShowSave(const FileDialogRequest& request) = 0;
};

// The process-wide dialogs (the Qt implementation in the program, a scripted one in tests).
// Until one is installed every dialog answers as cancelled.
FileDialogs& AppFileDialogs();
void SetAppFileDialogs(FileDialogs* dialogs);

}  // namespace mirvane

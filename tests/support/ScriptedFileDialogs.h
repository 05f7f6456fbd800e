#pragma once
// File dialogs for tests: records every request and returns scripted choices in order.
// Install with ScopedScriptedFileDialogs so the previous dialogs come back.

#include "platform/FileDialogs.h"

#include <QFileInfo>

#include <deque>
#include <optional>
#include <vector>

namespace mirvane::test {

struct ShownFileDialog {
  bool save = false;
  FileDialogRequest request;
};

class ScriptedFileDialogs : public FileDialogs {
 public:
  std::optional<FileDialogResult> ShowOpen(const FileDialogRequest& r) override { return Next(false, r); }
  std::optional<FileDialogResult> ShowSave(const FileDialogRequest& r) override { return Next(true, r); }

  // The next dialog returns this path (its title is the part after the last "/").
  void QueueFile(const QString& path) { answers_.push_back({false, FileDialogResult{path, QFileInfo(path).fileName()}}); }
  void QueueCancel() { answers_.push_back({true, {}}); }

  const std::vector<ShownFileDialog>& shown() const { return shown_; }

 private:
  std::optional<FileDialogResult> Next(bool save, const FileDialogRequest& r) {
    shown_.push_back({save, r});
    if (answers_.empty()) return std::nullopt;  // nothing scripted: cancelled
    const Answer a = answers_.front();
    answers_.pop_front();
    if (a.cancel) return std::nullopt;
    return a.result;
  }

  // Kept without std::optional: copying an optional of Qt strings out of the
  // queue draws a false "may be used uninitialized" from GCC at -O2.
  struct Answer {
    bool cancel = false;
    FileDialogResult result;
  };

  std::vector<ShownFileDialog> shown_;
  std::deque<Answer> answers_;
};

class ScopedScriptedFileDialogs : public ScriptedFileDialogs {
 public:
  ScopedScriptedFileDialogs() : previous_(&AppFileDialogs()) { SetAppFileDialogs(this); }
  ~ScopedScriptedFileDialogs() override { SetAppFileDialogs(previous_); }

 private:
  FileDialogs* previous_;
};

}  // namespace mirvane::test

#pragma once
// One program with its file session, undo folders, settings and a recording
// view, all under a private temporary folder; prompts and file dialogs scripted.

#include "model/FileHandling.h"
#include "model/ProgramView.h"
#include "model/Settings.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace mirvane::test {

// Records what the file handling asked of the windows.
class RecordingView : public ProgramView {
 public:
  void ApplyModelSelection() override { calls << QStringLiteral("model"); }
  void RefreshLadderScreen(bool check) override { calls << (check ? QStringLiteral("refresh+check") : QStringLiteral("refresh")); }
  void SetCaption(const QString& c) override { caption = c; }
  void SetLadderAreaEnabled(bool e) override { ladderEnabled = e; }
  void StartReenableTimer() override { reenableTimer = true; }
  void ProgramOpened() override { calls << QStringLiteral("opened"); }
  void ProgramRenewed() override { calls << QStringLiteral("renewed"); }
  void SetUndoRedoCommands(bool u, bool r) override {
    undoEnabled = u;
    redoEnabled = r;
  }
  QStringList calls;
  QString caption;
  bool ladderEnabled = true;
  bool reenableTimer = false;
  bool undoEnabled = false;
  bool redoEnabled = false;
};

class FileHandlingRig {
 public:
  // `userData` lets two rigs (two "instances") share one application-data folder.
  explicit FileHandlingRig(const QString& userData = QString()) {
    undo.UserDataFolder = userData.isEmpty() ? root.filePath(QStringLiteral("user")) : userData;
    session.AppFolder = root.filePath(QStringLiteral("app"));
    QDir().mkpath(undo.UserDataFolder);
    QDir().mkpath(session.AppFolder);
    QDir().mkpath(docs());
    CreateUserFolders(undo);
  }
  ~FileHandlingRig() {
    session.LockHandle.Close();
    session.NewLockHandle.Close();
  }

  QString docs() const { return root.filePath(QStringLiteral("docs")); }
  QString doc(const QString& name) const { return docs() + QLatin1Char('/') + name; }

  FileContext ctx() { return FileContext{program, session, undo, settings, view, runMode}; }
  UndoContext undoCtx() { return UndoContext{program, undo, view, runMode}; }

  QTemporaryDir root;
  ProgramData program;
  FileSession session;
  ClassUndoRedo undo;
  Settings settings;
  RecordingView view;
  bool runMode = false;
  ScopedScriptedPrompts prompts;
  ScopedScriptedFileDialogs dialogs;
};

}  // namespace mirvane::test

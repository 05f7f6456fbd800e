#pragma once
// One program with its file session, undo folders, settings and a recording
// view, all under a private temporary folder; prompts and file dialogs scripted.

#include "model/FileHandling.h"
#include "model/ProgramDocument.h"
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
  void SetLadderAreaEnabled(bool e) override { ladderEnabled = e; }
  void StartReenableTimer() override { reenableTimer = true; }
  void ProgramOpened() override { calls << QStringLiteral("opened"); }
  void ProgramRenewed() override { calls << QStringLiteral("renewed"); }
  QStringList calls;
  bool ladderEnabled = true;
  bool reenableTimer = false;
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
  // The main window's caption for the program as it stands.
  QString caption() const { return ProgramCaption(program); }

  QTemporaryDir root;
  // The program and its history as the document holds them; the file
  // handling works on them in place, as inside one of the document's changes.
  ProgramDocument document;
  ProgramData& program = document.unannounced();
  FileSession session;
  ClassUndoRedo& undo = document.history();
  Settings settings;
  RecordingView view;
  bool runMode = false;
  ScopedScriptedPrompts prompts;
  ScopedScriptedFileDialogs dialogs;
};

}  // namespace mirvane::test

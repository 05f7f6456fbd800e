#pragma once
// The main window with the ladder window, its editing and the block dialogs
// installed, over a program of the test's own: block dialogs opened the way a
// user opens them, by a double click on a ladder cell.

#include "shell/ui/BlockDialogHost.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mirvane::test {

class LadderDialogFixture : public ::testing::Test {
 protected:
  // The program the window opens with.
  virtual ProgramData MakeProgram() = 0;

  void SetUp() override {
    SetRegistryFileOverride(registryDir.filePath("registry.ini"));
    ctx.program = MakeProgram();
    main = std::make_unique<frmMain>(ctx);
    main->Load();
    main->resize(1280, 1000);
    main->show();
    form = InstallLadderWindow(*main, ctx);
    InstallLadderEditing(*main, ctx, *form);
    host = InstallBlockDialogs(*main, ctx);
    main->ArrangeChildWindows();
    main->ladderWindow()->SelectFirstContact();
    QApplication::processEvents();
  }
  void TearDown() override {
    main.reset();
    SetRegistryFileOverride(QString());
  }
  // A double click on the comment caption of contact cell `index`.
  void DoubleClickContact(int index) {
    LadderCell* c = form->cell(kKindContact, index);
    const QPointF at(c->width() / 2.0, c->height() - 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, c->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(c, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, c->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(c, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, c->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(c, &dbl);
  }

  QTemporaryDir registryDir;
  ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> main;
  Form1* form = nullptr;
  BlockDialogHost* host = nullptr;
};

}  // namespace mirvane::test

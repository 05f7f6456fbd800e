// The properties of an X coil open the soft text editor of its message.

#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "platform/Registry.h"
#include "shell/ui/frmMain.h"
#include "softtext/ui/run_text_form.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(SoftTextProperties, XCoilOpensTheEditorOfItsMessage) {
  QTemporaryDir registryDir;
  // Points the registry at a file in the temporary folder, so the test neither reads nor changes
  // the user's settings. The folder must outlive the main window.
  SetRegistryFileOverride(registryDir.filePath("registry.ini"));
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  ctx.program.Cell(0, kColCoilMode) = CoilTrigger;
  ctx.program.Cell(0, kColCoilElement) = 88;  // X5
  // Numbers are encoded from 0, so 4 stands for X5. The same index picks SoftTextTable[4], while
  // the window title counts from 1.
  ctx.program.Cell(0, kColCoilNumber) = EncodeNumber(4);
  {
    frmMain main(ctx);
    main.Load();
    main.show();
    Form1* form = InstallLadderWindow(main, ctx);
    InstallLadderEditing(main, ctx, *form);
    main.ArrangeChildWindows();
    form->RefreshLadderScreen(false);
    LadderCell* coil = form->cell(kKindCoil, 0);
    ASSERT_NE(coil, nullptr);
    form->SelectCell(kKindCoil, 0);
    QApplication::processEvents();

    QString title;
    // The editor is modal, so sending F4 doesn't return until it closes. This call has to be
    // queued beforehand and runs inside the editor's own event loop. If no dialog opened, the
    // title stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!w) return;
      title = w->windowTitle();
      // Type a letter and confirm: the message is stored.
      QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
      QApplication::sendEvent(w->findChild<QWidget*>(QStringLiteral("Picture1")), &a);
      w->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(coil, &f4);
    EXPECT_EQ(title, QStringLiteral("Soft Text Message 5"));
    EXPECT_EQ(ctx.program.SoftTextTable[4][0], 'A');
    EXPECT_TRUE(ctx.program.ProgramModified);
  }
  // Removes the override only after the main window is gone, so that its closing still uses the
  // temporary file.
  SetRegistryFileOverride(QString());
}

}  // namespace
}  // namespace mirvane

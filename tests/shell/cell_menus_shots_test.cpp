// Screenshots of the comments dialog, the Find dialog and the cell pop-up
// menus in English, Portuguese and Spanish, written only when
// MIRVANE_SHOT_DIR names a folder (run under a real X server).

#include "cellmenus/ui/frmAllComments.h"
#include "support/CommandPrinters.h"
#include "support/Screenshots.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "editor/ui/frmFind.h"
#include "model/FileHandling.h"
#include "model/ProgramFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Menus and dialogs are windows of their own, so the picture is taken of the whole screen instead
// of a single widget. The event pass delivers pending shows and paints, and the 150 ms wait gives
// the X server time to put them on screen before the grab.
void SaveScreen(const QString& path) {
  QApplication::processEvents();
  QTest::qWait(150);
  QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

TEST(CellMenusShots, DialogsAndMenusInThreeLanguages) {
  const QString out = test::ShotDir();
  if (out.isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  QDir().mkpath(out);
  for (int lang : {0, 900, 2700}) {
    QTemporaryDir dir;
    // Both overrides come before the AppContext is made, so this pass reads and writes registry
    // values and application data in its own temporary folder. A new folder for each language
    // keeps one pass from seeing the settings of the one before.
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    test::ScopedScriptedPrompts prompts;
    AppContext ctx;
    ctx.settings.LanguageOffset = lang;
    ctx.Files.AppFolder = dir.filePath("app");
    ProgramBuilder b;
    b.line(0).contact(I(1)).contactNC(M(2)).coil(M(3), CoilSetRetentive);
    b.line(1).contact(T(2)).coil(T(2), CoilTrigger);
    b.line(2).contact(I(2)).coil(Q(1), CoilContactor);
    ProgramData p = b.build();
    // Comment indexes count from zero while the ladder names count from one: index 0 is I1, index
    // 1 is I2, and index 2 of kind M is M3.
    p.Comment(ElementKind::I, 0) = QStringLiteral("Start button");
    p.Comment(ElementKind::I, 1) = QStringLiteral("Emergency stop, normally closed");
    p.Comment(ElementKind::M, 2) = QStringLiteral("Pump latched on");
    ASSERT_TRUE(WriteProgramFile(p, dir.filePath("shots.kw6")));
    ctx.Files.CommandLineFile = dir.filePath("shots.kw6");

    frmMain w(ctx);
    w.Load();
    w.resize(1100, 800);
    w.move(0, 0);
    w.show();
    {
      FileContext fc = w.fileContext();
      LoadStartupProgram(fc);
    }
    InstallChildWindows(w, ctx);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* form = w.findChild<Form1*>();
    ASSERT_NE(form, nullptr);
    const QString tag = QString::number(lang);

    // The pop-up of the M coil with its Bistable Set sub-menu open.
    LadderCell* coil = form->cell(kKindCoil, 0);
    // The right click is built by hand from a press and a release. The press lists the right
    // button as held, the release lists none, as Qt reports a real click.
    const QPointF at(6, 6);
    QMouseEvent press(QEvent::MouseButtonPress, at, coil->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(coil, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, coil->mapToGlobal(at), Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(coil, &release);
    QMenu* edit = w.menu(CommandId::mnuEdit);
    QApplication::processEvents();
    // The picture needs an open menu, so the menu is popped up directly at the clicked point if
    // the click has not left it visible.
    if (!edit->isVisible()) edit->popup(coil->mapToGlobal(QPoint(6, 6)));
    QApplication::processEvents();
    QAction* set = w.action(CommandId::mnuEditProperties_12);
    edit->setActiveAction(set);
    // The sub-menu is placed by adding a screen position, the Edit menu's top right corner, to the
    // item's offset inside that menu. It therefore opens beside the menu, level with its own item.
    if (set->menu()) set->menu()->popup(edit->geometry().topRight() + edit->actionGeometry(set).topLeft());
    SaveScreen(QDir(out).filePath(QStringLiteral("popup_mcoil_%1.png").arg(tag)));
    if (set->menu()) set->menu()->hide();
    edit->hide();

    // The pop-up of the normally closed M contact.
    LadderCell* contact = form->cell(kKindContact, 1);
    QMouseEvent press2(QEvent::MouseButtonPress, at, contact->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(contact, &press2);
    QMouseEvent release2(QEvent::MouseButtonRelease, at, contact->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                         {});
    QApplication::sendEvent(contact, &release2);
    QApplication::processEvents();
    if (!edit->isVisible()) edit->popup(contact->mapToGlobal(QPoint(6, 6)));
    SaveScreen(QDir(out).filePath(QStringLiteral("popup_contact_%1.png").arg(tag)));
    edit->hide();

    // Find, with a search running.
    w.action(CommandId::mnuEditFind)->trigger();
    auto* find = w.findChild<frmFind*>();
    ASSERT_NE(find, nullptr);
    find->categoryList()->setCurrentIndex(find->categoryList()->findText(QStringLiteral("I")));
    find->numberBox()->setText(QStringLiteral("2"));
    find->findButton()->click();
    // Two pictures are taken: the Find window by itself, then the whole screen with the ladder
    // behind it.
    find->grab().save(QDir(out).filePath(QStringLiteral("find_%1.png").arg(tag)));
    SaveScreen(QDir(out).filePath(QStringLiteral("find_screen_%1.png").arg(tag)));
    find->close();

    // View > Comments, opened modally; shot and closed from inside.
    QTimer::singleShot(300, [&] {
      auto* d = qobject_cast<frmAllComments*>(QApplication::activeModalWidget());
      if (!d) return;
      d->grid()->setCurrentCell(1, 1);
      QTest::keyClicks(d->editBox(), QStringLiteral("Stop"));
      d->grab().save(QDir(out).filePath(QStringLiteral("comments_%1.png").arg(tag)));
      // Tab indexes count from zero, so index 5 is the sixth tab, as the picture's name says.
      d->tabs()->setCurrentIndex(5);
      d->grab().save(QDir(out).filePath(QStringLiteral("comments_tab6_%1.png").arg(tag)));
      d->reject();
    });
    w.action(CommandId::mnuViewComments)->trigger();
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
}

}  // namespace
}  // namespace mirvane

// Screenshots of the ladder window in the three symbol styles, written only
// when MIRVANE_SHOT_DIR names a folder (run under a real X server).

#include "editor/ui/Form1.h"
#include "editor/ui/PrintFooterPanel.h"
#include "support/Screenshots.h"
#include "model/ProgramFile.h"
#include "shell/AppContext.h"
#include "support/LadderShowcase.h"

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(LadderWindowShots, ThreeStyles) {
  const QString dir = test::ShotDir();
  if (dir.isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  AppContext ctx;
  ctx.program = testing::LadderShowcaseProgram();
  WriteProgramFile(ctx.program, QDir(dir).filePath(QStringLiteral("showcase.kw6")));
  Form1 w(LadderWindowContext{ctx.document, ctx.editor, ctx.settings, ctx.RunMode});
  w.show();
  for (int style = 0; style < 3; ++style) {
    ctx.editor.ViewMode = style;
    for (int top : {0, 6}) {
      w.SetTopLine(top);
      w.RefreshLadderScreen(false);
      w.show_new_contact_selection(4);
      w.grab().save(QDir(dir).filePath(QStringLiteral("ladder_style%1_top%2.png").arg(style).arg(top)));
    }
  }
}

// The parts drawn without cell pictures: a pressed line-number button beside
// released ones, a comment box with the focus, the headings, a selected cell;
// and the print-footer panel over the window.
TEST(LadderWindowShots, PartsAndFooterPanel) {
  const QString dir = test::ShotDir();
  if (dir.isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  AppContext ctx;
  ctx.program = testing::LadderShowcaseProgram();
  Form1 w(LadderWindowContext{ctx.document, ctx.editor, ctx.settings, ctx.RunMode});
  w.show();
  w.lineButton(2)->setChecked(true);
  w.SelectRung(2);
  w.show_new_coil_selection(5);
  w.commentBox(1)->setFocus();
  w.grab().save(QDir(dir).filePath(QStringLiteral("ladder_parts.png")));

  PrintFooterPanel footer(&w);
  FooterFields f;
  f.text = {QStringLiteral("Pump station"), QStringLiteral("A. Author"), QStringLiteral("1.2"), QStringLiteral("B. Boss")};
  f.day = 31;
  f.month = 1;
  f.year = 2024;
  f.page = QStringLiteral("1");
  footer.SetFields(f);
  footer.SetPathLine(QStringLiteral("/home/user/pump.kw6"));
  footer.SetShown(true);
  w.grab().save(QDir(dir).filePath(QStringLiteral("ladder_footer.png")));
}

}  // namespace
}  // namespace mirvane

#include "shell/ui/LadderWindowHost.h"
#include "shell/ui/frmMain.h"

#include <QCoreApplication>

namespace mirvane {
namespace {

TEST(LadderWindowShots, InTheMainWindow) {
  const QString dir = test::ShotDir();
  if (dir.isEmpty()) GTEST_SKIP() << "MIRVANE_SHOT_DIR not set";
  AppContext ctx;
  ctx.program = testing::LadderShowcaseProgram();
  frmMain main(ctx);
  main.Load();
  main.resize(1280, 1000);
  main.show();
  InstallLadderWindow(main, ctx);
  main.ArrangeChildWindows();
  main.ladderWindow()->SelectFirstContact();
  for (int style = 0; style < 3; ++style) {
    main.RunCommand(ViewEditModeItem(style));
    QCoreApplication::processEvents();
    main.grab().save(QDir(dir).filePath(QStringLiteral("main_style%1.png").arg(style)));
  }
}

}  // namespace
}  // namespace mirvane

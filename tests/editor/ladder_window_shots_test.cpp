// Screenshots of the ladder window in the three symbol styles, written only
// when MIRVANE_SCREENSHOT_DIR names a folder (run under a real X server).

#include "editor/ui/Form1.h"
#include "support/LadderShowcase.h"

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(LadderWindowShots, ThreeStyles) {
  const QString dir = qEnvironmentVariable("MIRVANE_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "MIRVANE_SCREENSHOT_DIR not set";
  AppContext ctx;
  ctx.program = testing::LadderShowcaseProgram();
  Form1 w(ctx);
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

}  // namespace
}  // namespace mirvane

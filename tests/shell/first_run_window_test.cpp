// The start of a first run as the program does it: the language question,
// then the main window with the splash over it.

#include "model/Config.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

opening_form* VisibleSplash() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* splash = qobject_cast<opening_form*>(w); splash && splash->isVisible()) return splash;
  }
  return nullptr;
}

TEST(FirstRunStart, LanguageAnsweredLateStillLetsTheSplashClose) {
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  test::ScopedScriptedPrompts prompts;
  TimingProfile profile;
  profile.SplashMs = 100;
  SetTiming(&profile);
  {
    AppContext ctx;
    ctx.Files.AppFolder = dir.filePath("app");
    QDir().mkpath(ctx.Files.AppFolder);
    LoadConfig(ctx.settings, SettingsFilePath(), prompts);
    ASSERT_EQ(ctx.settings.LanguageDlg, 0) << "a fresh settings folder is a first run";
    frmMain w(ctx);

    // The user answers the question three splash times after it appeared.
    bool asked = false;
    QTimer::singleShot(3 * profile.SplashMs, [&] {
      auto* question = dynamic_cast<frmSelectLanguage*>(QApplication::activeModalWidget());
      ASSERT_NE(question, nullptr);
      asked = true;
      EXPECT_EQ(VisibleSplash(), nullptr) << "the splash waits for the answer";
      QTest::mouseClick(question->cmdOK, Qt::LeftButton);
    });
    // Watches for the splash on screen after the answer.
    bool splashSeen = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (VisibleSplash()) splashSeen = true;
    });
    watch.start();
    // A splash that never closes by itself would hold the start for good.
    bool stuck = false;
    QTimer::singleShot(10000, [&] {
      if (opening_form* splash = VisibleSplash()) {
        stuck = true;
        splash->reject();
      }
    });

    ShowMainWindowWithSplash(w, ctx, prompts);
    watch.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(splashSeen);
    EXPECT_FALSE(stuck) << "the splash did not close by itself";
    EXPECT_EQ(VisibleSplash(), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(ctx.settings.LanguageDlg, 1);
  }
  SetTiming(nullptr);
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

}  // namespace
}  // namespace mirvane

// The main window's start on a real X display without a window manager
// (Xvfb): nobody applies the maximised state there, yet the window must take
// the screen from its first appearance, with the ladder window whole.
#include "model/FileHandling.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"

#include "support/ScriptedPrompts.h"
#include "support/WindowPolling.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mirvane {
namespace {

void RunEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

std::string SizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// Run by WithoutAWindowManagerTheWindowTakesTheScreenFromTheStart on its Xvfb display.
TEST(MainWindowStart, OnADisplayWithoutWindowManager) {
  if (qEnvironmentVariableIsEmpty("MIRVANE_DISPLAY_WITHOUT_WM")) GTEST_SKIP() << "runs on the display of the test below";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  TimingProfile timing;
  timing.SplashMs = 1500;
  SetTiming(&timing);
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  ctx.settings.LanguageDlg = 1;  // the first-run question was answered
  ctx.Files.AppFolder = dir.filePath("app");
  QDir().mkpath(ctx.Files.AppFolder);
  ctx.WidenEditor = true;

  // As the program starts: Load, shown behind the splash, then the child windows.
  frmMain w(ctx);
  QSize behindSplash;
  test::OnWindow<opening_form>(&w, [&](opening_form*) {
    QTimer::singleShot(500, &w, [&] { behindSplash = w.size(); });
  });
  ShowMainWindowWithSplash(w, ctx, prompts);
  {
    FileContext fc = w.fileContext();
    LoadStartupProgram(fc);
  }
  InstallChildWindows(w, ctx);
  RunEventsFor(400);  // well before any later correction could act

  const QSize screen = w.screen()->availableGeometry().size();
  QMdiSubWindow* ladder = w.ladderSubWindow();
  ASSERT_NE(ladder, nullptr);
  std::printf("screen %s, behind the splash %s, after start %s, ladder %s of %s\n", SizeText(screen).c_str(),
              SizeText(behindSplash).c_str(), SizeText(w.size()).c_str(), SizeText(ladder->size()).c_str(),
              SizeText(ladder->maximumSize()).c_str());
  EXPECT_EQ(SizeText(behindSplash), SizeText(screen));
  EXPECT_EQ(SizeText(w.size()), SizeText(screen));
  // The ladder is whole: its window has the largest size it takes, and all of
  // it lies inside the area that hosts it.
  EXPECT_EQ(SizeText(ladder->size()), SizeText(ladder->maximumSize()));
  const QRect area = ladder->parentWidget()->rect();
  EXPECT_TRUE(area.contains(ladder->geometry()))
      << "ladder at " << ladder->x() << "," << ladder->y() << " " << SizeText(ladder->size()) << " in an area of "
      << SizeText(area.size());

  SetTiming(nullptr);
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

TEST(MainWindowStart, WithoutAWindowManagerTheWindowTakesTheScreenFromTheStart) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb (package xvfb) is part of the set-up";
  QProcess server;
  server.setProcessChannelMode(QProcess::SeparateChannels);
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted(5000));
  QByteArray number;
  for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
    server.waitForReadyRead(100);
    number += server.readAllStandardOutput();
  }
  ASSERT_FALSE(number.trimmed().isEmpty()) << server.readAllStandardError().toStdString();

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("MIRVANE_DISPLAY_WITHOUT_WM"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=MainWindowStart.OnADisplayWithoutWindowManager")});
  const bool finished = child.waitForFinished(60000);
  if (!finished) child.kill();
  const QString output = QString::fromLocal8Bit(child.readAll());
  server.terminate();
  server.waitForFinished(5000);
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

}  // namespace
}  // namespace mirvane

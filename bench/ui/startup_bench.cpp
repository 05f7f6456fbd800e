// Start-up to the main window as the program does it, the splash left out:
// settings read, the main window and its services built and shown, the
// start-up program loaded (a new one, or a full 250-line program named on the
// command line) and the child windows arranged, up to the first paint.

#include "BenchWindow.h"
#include "model/Config.h"
#include "model/FileHandling.h"
#include "model/ProgramFile.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/RandomProgram.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace mirvane {
namespace {

void BM_StartupToMainWindow(benchmark::State& state) {
  bench::BenchEnvironment env;
  const QString appFolder = env.dir.filePath(QStringLiteral("app"));
  QDir().mkpath(appFolder);
  QString commandLine;
  if (state.range(0) != 0) {
    ProgramData p;
    testing::RandomProgramMaker(7).Fill(p);
    commandLine = env.dir.filePath(QStringLiteral("full.kw6"));
    if (!WriteProgramFile(p, commandLine)) {
      state.SkipWithError("could not write the program file");
      return;
    }
  }
  const int promptsBefore = env.prompts.shown;
  for (auto _ : state) {
    {
      auto ctx = std::make_unique<AppContext>();
      LoadConfig(ctx->settings, SettingsFilePath(), env.prompts);
      ctx->settings.LanguageDlg = 1;  // the first-run language question waits for a user
      frmMain w(*ctx);
      ctx->Files.AppFolder = appFolder;
      {
        FileContext fc = w.fileContext();
        OpenCommandLineFile(fc, commandLine);
      }
      w.Load();
      w.show();
      w.LoadViewMode();
      {
        FileContext fc = w.fileContext();
        LoadStartupProgram(fc);
      }
      InstallChildWindows(w, *ctx);
      if (!QTest::qWaitForWindowExposed(&w)) {
        state.SkipWithError("the main window was not shown");
        break;
      }
      QApplication::processEvents();
      state.PauseTiming();
      ctx->program.ProgramModified = false;  // no save question on closing
    }
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (env.prompts.shown != promptsBefore) state.SkipWithError("a message box came up during start-up");
}
BENCHMARK(BM_StartupToMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace mirvane

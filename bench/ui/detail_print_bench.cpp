// A detailed print of a full 250-line program to a PDF file, from the command
// to the last page: 25 pages, the page dialog answered with OK at once. The
// pauses are cut to nothing (they only wait out the timer), so the time is the
// print's own; pages_per_s counts the printed pages.

#include "BenchWindow.h"
#include "editor/ui/Form1.h"
#include "model/ProgramFile.h"
#include "platform/TimingProfile.h"
#include "printing/ui/DetailPrinter.h"
#include "shell/ui/PrintingHost.h"
#include "printing/module/QtPrinting.h"
#include "printing/ui/print_pages_form.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/RandomProgram.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace mirvane {
namespace {

void BM_DetailPrintFullProgramToPdf(benchmark::State& state) {
  bench::BenchEnvironment env;
  TimingProfile timing;
  timing.PrintLayoutPauseMs = 0;
  timing.PrintCapturePauseMs = 0;
  SetTiming(&timing);
  QtPrinterAccess printers;
  const QString pdf = env.dir.filePath(QStringLiteral("detail.pdf"));
  printers.forcedPdf = pdf;
  SetAppPrinters(&printers);
  AppContext ctx;
  ctx.Files.AppFolder = env.dir.filePath(QStringLiteral("app"));
  QDir().mkpath(ctx.Files.AppFolder);
  auto w = std::make_unique<frmMain>(ctx);
  w->Load();
  w->resize(1280, 1000);
  w->show();
  {
    FileContext fc = w->fileContext();
    LoadStartupProgram(fc);
  }
  InstallChildWindows(*w, ctx);
  ctx.document.Replace([](ProgramData& p) { testing::RandomProgramMaker(11).Fill(p); });
  QApplication::processEvents();
  auto* host = w->findChild<PrintingHost*>();
  if (!host) {
    state.SkipWithError("no printing host");
    SetAppPrinters(nullptr);
    SetTiming(nullptr);
    return;
  }
  int pagesOffered = 0;
  host->detail().showPageDialog = [&](print_pages_form& d) {
    d.Form_Activate();
    pagesOffered = d.pageCount();
    d.okButton()->click();
  };
  for (auto _ : state) {
    QFile::remove(pdf);
    w->RunCommand(CommandId::mnuFilePrintDetail);
  }
  if (pagesOffered != 25) state.SkipWithError("the full program did not give 25 pages");
  if (!QFileInfo(pdf).exists()) state.SkipWithError("no PDF was written");
  if (env.prompts.shown != 0) state.SkipWithError("a message box came up during the print");
  state.counters["pdf_kb"] = QFileInfo(pdf).size() / 1024.0;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pagesOffered) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  w.reset();
  SetAppPrinters(nullptr);
  SetTiming(nullptr);
}
BENCHMARK(BM_DetailPrintFullProgramToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace mirvane

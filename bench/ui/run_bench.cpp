// A PC run of a full 250-line program in the real main window: how long the
// Stop command takes to end the run (from the menu item to the editor being
// back), and how much processor time the run costs while nothing changes.

#include "../FullProgram.h"
#include "check/ProgramCheckScheduler.h"
#include "BenchWindow.h"
#include "editor/ui/Form1.h"
#include "model/ProgramFile.h"
#include "shell/ui/RunModeHost.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace mirvane {
namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class RunBench {
 public:
  RunBench() {
    ctx_.Files.AppFolder = env_.dir.filePath(QStringLiteral("app"));
    QDir().mkpath(ctx_.Files.AppFolder);
    w_ = std::make_unique<frmMain>(ctx_);
    w_->Load();
    w_->resize(1280, 1000);
    w_->show();
    {
      FileContext fc = w_->fileContext();
      LoadStartupProgram(fc);
    }
    InstallChildWindows(*w_, ctx_);
    ctx_.document.Replace([](ProgramData& p) { p = benchprog::FullProgram(); });
    w_->checker().RunNow();
    // The benchmark measures the run, not the rules: whatever the check lists stays out of the way.
    ctx_.ProgramErrors.SetRows({}, 0);
    if (auto* form = w_->findChild<Form1*>()) form->SetTopLine(120);
    QApplication::processEvents();
    host_ = MainRunMode(w_.get());
  }
  ~RunBench() { w_.reset(); }

  // Starts With PC; `during` runs inside the run once it has made `warmPasses` passes.
  void Run(int warmPasses, const std::function<void()>& during) {
    QTimer poll;
    poll.setInterval(1);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done || !host_ || host_->controller().Passes() < startPasses_ + warmPasses) return;
      done = true;
      poll.stop();
      during();
    });
    startPasses_ = host_ ? host_->controller().Passes() : 0;
    poll.start();
    w_->action(CommandId::mnuSimulateWithPC)->trigger();
  }

  frmMain& window() { return *w_; }
  RunModeHost* host() { return host_; }
  AppContext& ctx() { return ctx_; }
  int promptsShown() const { return env_.prompts.shown; }

 private:
  bench::BenchEnvironment env_;
  AppContext ctx_;
  std::unique_ptr<frmMain> w_;
  RunModeHost* host_ = nullptr;
  int64_t startPasses_ = 0;
};

void BM_RunStopLatency(benchmark::State& state) {
  RunBench b;
  if (!b.host()) {
    state.SkipWithError("no run host");
    return;
  }
  double worstMs = 0, totalMs = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    QElapsedTimer sinceStop;
    b.Run(20, [&] {
      sinceStop.start();
      b.window().action(CommandId::mnuSimulationEnd)->trigger();
    });
    // With PC returns once the run has ended and the editor is back.
    const double ms = static_cast<double>(sinceStop.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    worstMs = std::max(worstMs, ms);
    totalMs += ms;
    ++runs;
    if (b.ctx().RunMode || b.promptsShown() != 0) {
      state.SkipWithError("the run did not end cleanly");
      return;
    }
  }
  state.counters["stop_ms_mean"] = totalMs / static_cast<double>(std::max<int64_t>(runs, 1));
  state.counters["stop_ms_worst"] = worstMs;
}

void BM_RunIdleCpu(benchmark::State& state) {
  RunBench b;
  if (!b.host()) {
    state.SkipWithError("no run host");
    return;
  }
  double cpuPercent = 0, passesPerSecond = 0;
  for (auto _ : state) {
    b.Run(20, [&] {
      const int64_t passes0 = b.host()->controller().Passes();
      const double cpu0 = CpuSeconds();
      QElapsedTimer wall;
      wall.start();
      QTest::qWait(static_cast<int>(state.range(0)));
      const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
      cpuPercent = 100.0 * (CpuSeconds() - cpu0) / seconds;
      passesPerSecond = static_cast<double>(b.host()->controller().Passes() - passes0) / seconds;
      b.window().action(CommandId::mnuSimulationEnd)->trigger();
    });
  }
  state.counters["cpu_percent"] = cpuPercent;
  state.counters["passes_per_s"] = passesPerSecond;
}

BENCHMARK(BM_RunStopLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunIdleCpu)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvane

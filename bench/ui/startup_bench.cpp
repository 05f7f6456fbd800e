// Start-up to the main window as the program does it, the splash left out:
// settings read, the main window and its services built and shown, the
// start-up program loaded (a new one, or a full 250-line program named on the
// command line) and the child windows arranged, up to the first paint.
//
// BM_StartupToIdle starts the program as a process of its own, up to its idle
// main window, beside a bare Qt main window (menu bar, tool bar, an MDI area
// with one child) built with the same flags and started the same way, and
// reports the ratio of the medians.

#include "BenchWindow.h"
#include "model/Config.h"
#include "model/FileHandling.h"
#include "model/ProgramFile.h"
#include "model/Settings.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/RandomProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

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

struct ProbeRun {
  double ms = 0;
  double cpuMs = 0;       // user and system time of the probe
  int sharedObjects = 0;  // loaded when idle, the program itself included
};

// Starts `probe` with `args` and the environment `env`; times it from the
// spawn to its exit at the idle window. Empty when it failed.
std::optional<ProbeRun> RunProbe(const char* probe, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(probe)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, probe, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return std::nullopt;
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ProbeRun{took.count(), ms(usage.ru_utime) + ms(usage.ru_stime), std::stoi(text)};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_StartupToIdle(benchmark::State& state) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("data"));
  // A settings file of an earlier run: the first-run language question waits for a user.
  Settings settings;
  settings.LanguageDlg = 1;
  const QString config = data + QStringLiteral("/Pellitor/Sandrel/Only Ostrevin/Config.ini");
  QDir().mkpath(QFileInfo(config).absolutePath());
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(ConfigFileText(settings)) < 0) {
    state.SkipWithError("could not write the settings file");
    return;
  }
  file.close();
  std::vector<std::string> args;
  if (state.range(0) != 0) {
    ProgramData p;
    testing::RandomProgramMaker(7).Fill(p);
    const QString program = dir.filePath(QStringLiteral("full.kw6"));
    if (!WriteProgramFile(p, program)) {
      state.SkipWithError("could not write the program file");
      return;
    }
    args.push_back(program.toStdString());
  }
  // Both start in the same clean per-user folders, on the platform this process uses.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_", 0) != 0) env.push_back(v);
  }
  env.push_back("HOME=" + dir.path().toStdString());
  env.push_back("XDG_DATA_HOME=" + data.toStdString());
  env.push_back("XDG_CONFIG_HOME=" + dir.filePath(QStringLiteral("config")).toStdString());
  env.push_back("XDG_CACHE_HOME=" + dir.filePath(QStringLiteral("cache")).toStdString());
  env.push_back("XDG_RUNTIME_DIR=" + dir.filePath(QStringLiteral("runtime")).toStdString());
  QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
  QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");

  constexpr int kRuns = 9;
  std::vector<double> program, bare, programCpu, bareCpu;
  ProbeRun lastProgram, lastBare;
  for (auto _ : state) {
    program.clear();
    bare.clear();
    programCpu.clear();
    bareCpu.clear();
    // One warm-up of each (page cache), then the two in turn.
    for (int i = -1; i < kRuns; ++i) {
      const auto p = RunProbe(MIRVANE_STARTUP_PROBE, args, env);
      const auto b = RunProbe(BARE_WINDOW_PROBE, {}, env);
      if (!p || !b) {
        state.SkipWithError(!p ? "the program probe failed" : "the bare window probe failed");
        return;
      }
      if (i < 0) continue;
      program.push_back(p->ms);
      bare.push_back(b->ms);
      programCpu.push_back(p->cpuMs);
      bareCpu.push_back(b->cpuMs);
      lastProgram = *p;
      lastBare = *b;
    }
  }
  const double programMs = Median(program), bareMs = Median(bare);
  state.counters["program_ms"] = programMs;
  state.counters["bare_ms"] = bareMs;
  state.counters["ratio"] = programMs / bareMs;
  // The processor time as well: on a busy machine the wall time mostly waits for a core.
  const double programCpuMs = Median(programCpu), bareCpuMs = Median(bareCpu);
  state.counters["program_cpu_ms"] = programCpuMs;
  state.counters["bare_cpu_ms"] = bareCpuMs;
  state.counters["cpu_ratio"] = programCpuMs / bareCpuMs;
  state.counters["program_libs"] = lastProgram.sharedObjects;
  state.counters["bare_libs"] = lastBare.sharedObjects;
}
BENCHMARK(BM_StartupToIdle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mirvane

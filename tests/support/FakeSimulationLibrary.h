#pragma once
// A scripted simulation library for the simulator window's tests: it records
// every call (with its variant) and answers with scripted run statuses and
// output bytes.

#include "simulator/SimulationLibrary.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace mirvane::testing {

class FakeSimulationLibrary : public SimulationLibrary {
 public:
  explicit FakeSimulationLibrary(QStringList& log, const char* suffix) : log_(log), suffix_(suffix) {}

  // Statuses RunInfiniteLoopFunction gives, front first; 0 once they are used up.
  std::deque<uint8_t> statuses;
  std::array<int32_t, 4> outputs{};
  int initResult = 0;
  int endResult = 0;
  QString error = QStringLiteral("scripted failure");
  QByteArray initPath;
  int16_t initBody = -1;
  int runs = 0;
  bool logRuns = false;  // the run and output calls are many: logged only on request

  int InitialiseDLL(const QByteArray& path, int16_t bodyCode) override {
    initPath = path;
    initBody = bodyCode;
    Log(QStringLiteral("InitialiseDLL %1").arg(bodyCode));
    return initResult;
  }
  void StartDLLTimer() override { Log(QStringLiteral("StartDLLTimer")); }
  uint8_t RunInfiniteLoopFunction(SimScreen*, int16_t runFlag) override {
    ++runs;
    uint8_t s = 0;
    if (!statuses.empty()) {
      s = statuses.front();
      statuses.pop_front();
    }
    if (logRuns) Log(QStringLiteral("Run %1 -> %2").arg(runFlag).arg(s));
    return s;
  }
  int EndDLLTimer() override {
    Log(QStringLiteral("EndDLLTimer"));
    return endResult;
  }
  int32_t UpdateOutputs(SimModule m) override {
    if (logRuns) Log(QStringLiteral("Outputs %1").arg(m));
    return outputs[static_cast<size_t>(m)];
  }
  void UpdateInputs(SimModule m, uint8_t b) override { Log(QStringLiteral("Inputs %1 %2").arg(m).arg(b)); }
  void UpdateVoltage(SimModule m, int16_t v7, int16_t v8) override {
    Log(QStringLiteral("Voltage %1 %2 %3").arg(m).arg(v7).arg(v8));
  }
  void SetNewKeyCode(uint8_t k) override { Log(QStringLiteral("Set %1").arg(k)); }
  void ResetNewKeyCode(uint8_t k) override { Log(QStringLiteral("Reset %1").arg(k)); }
  QString LastError() const override { return error; }

 private:
  void Log(const QString& s) { log_ << s + QString::fromLatin1(suffix_); }
  QStringList& log_;
  const char* suffix_;
};

// Both variants over one call log; calls of the models 8..15 variant end in " new".
class FakeSimulationLibraries : public SimulationLibraries {
 public:
  QStringList log;
  FakeSimulationLibrary classic{log, ""};
  FakeSimulationLibrary newTimeSwitch{log, " new"};
  SimulationLibrary& Library(SimVariant v) override {
    return v == SimVariant::NewTimeSwitch ? static_cast<SimulationLibrary&>(newTimeSwitch) : classic;
  }
  FakeSimulationLibrary& Fake(SimVariant v) { return v == SimVariant::NewTimeSwitch ? newTimeSwitch : classic; }
};

}  // namespace mirvane::testing

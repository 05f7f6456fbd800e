#pragma once
// Our own simulation library. It loads the program from the simulator's
// image file into a private copy (never the program open in the editor),
// compiles it, and runs it with the system's own scan engine on its own
// clock; it draws the device display and writes the program back into the
// same file when it ends.
//
// What it imitates of the device: the inputs, analog voltages, the outputs,
// the run/stop state of the LED models, and the display with its keys, which
// follow the rules of the Device Screen of a PC run (the same DeviceScreen
// does the work): the active messages by priority, Z2/Z4 paging through them
// with the return to the top message, ALT switching the Z-key mode in which
// Z1..Z4 are the ladder's Z keys (held between a press and its release), and
// DEL, ESC and OK without an effect. The device's own menus, power-cycle
// retention and scan jitter are not imitated.
//
// The start key's release codes mean here: 9 nothing of its own (the run
// flag alone starts and stops the program); 10 the retained values (retentive
// M relays, counters, hour meters) are cleared before the program starts;
// 11 the same, and the device stays stopped.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"
#include "runmode/Scan.h"
#include "simulator/SimulationImageFile.h"
#include "simulator/SimulationLibrary.h"
#include "softtext/DeviceScreen.h"

#include <QDate>

#include <memory>

namespace mirvane {

class QuendraLibrary : public SimulationLibrary {
 public:
  // `clock` null: the library keeps its own system clock. The caller keeps an
  // injected clock alive for the library's lifetime.
  explicit QuendraLibrary(SimVariant variant, RunClock* clock = nullptr);
  ~QuendraLibrary() override;

  int InitialiseDLL(const QByteArray& imageFilePath, int16_t bodyCode) override;
  void StartDLLTimer() override;
  uint8_t RunInfiniteLoopFunction(SimScreen* screen, int16_t runFlag) override;
  int EndDLLTimer() override;
  int32_t UpdateOutputs(SimModule module) override;
  void UpdateInputs(SimModule module, uint8_t inputByte) override;
  void UpdateVoltage(SimModule module, int16_t input7, int16_t input8) override;
  void SetNewKeyCode(uint8_t key) override;
  void ResetNewKeyCode(uint8_t key) override;
  QString LastError() const override { return lastError_; }

  bool Loaded() const { return loaded_; }
  SimVariant Variant() const { return variant_; }
  // The private program, as it goes back into the file.
  const ProgramData& Program() const { return program_; }
  // Changes the private program the way the device's parameter menus would;
  // the run picks the change up at its next scan.
  ProgramData& EditProgram();
  const RunState& Run() const { return run_; }
  // The date shown on the display on the clock's day 0 (default: today).
  void SetClockBaseDate(const QDate& date) { clockBaseDate_ = date; }
  // The message text of the last scan or display update that failed, if any.
  // Such failures become the device's error state, never a message box.
  QString LastScanFault() const { return lastScanFault_; }

 private:

  int Fail(const QString& why);  // unloads; gives the failure status
  void Unload();
  void RefreshRunProgram();
  void StartProgram();
  void StopProgram();
  void DrawScreen(SimScreen& screen, const RunClockReading& now);
  void DrawZKeyScreen(SimScreen& screen) const;
  bool LedModel() const { return bodyCode_ >= 2; }

  SimVariant variant_;
  std::unique_ptr<RunClock> ownClock_;
  RunClock* clock_;
  QDate clockBaseDate_;

  // Loaded program and its file.
  bool loaded_ = false;
  bool started_ = false;
  int16_t bodyCode_ = 0;
  QString path_;
  SimulationImageContents file_;
  ProgramImage packedAtLoad_{};
  ProgramData program_;     // written back at the end
  ProgramData runProgram_;  // program_ with the used flags the scan needs
  bool runProgramStale_ = false;
  CompiledNetwork net_;
  RunState run_;

  // Device state.
  InputArrays inputs_;
  std::unique_ptr<DeviceScreen> display_;
  int heldKey_ = -1;  // the key last pressed and not released yet: its repeats are no new press
  std::array<uint8_t, 4> outputs_{};
  bool running_ = false;
  bool clearRetainedAtStart_ = false;
  int failureCalls_ = 0;
  int64_t lastDrawn_ = -1;  // clock hundredths of the last display update
  QString lastError_;
  QString lastScanFault_;
};

// The two variants behind one clock.
class QuendraLibraries : public SimulationLibraries {
 public:
  explicit QuendraLibraries(RunClock* clock = nullptr)
      : classic_(SimVariant::Classic, clock), newTimeSwitch_(SimVariant::NewTimeSwitch, clock) {}
  SimulationLibrary& Library(SimVariant variant) override {
    return variant == SimVariant::NewTimeSwitch ? static_cast<SimulationLibrary&>(newTimeSwitch_) : classic_;
  }
  QuendraLibrary& Quendra(SimVariant variant) {
    return variant == SimVariant::NewTimeSwitch ? newTimeSwitch_ : classic_;
  }

 private:
  QuendraLibrary classic_;
  QuendraLibrary newTimeSwitch_;
};

// The model the library runs the program as: what the body code and the
// variant say about display, analog inputs and time-switch rules.
int SimRepresentativeModel(SimVariant variant, int16_t bodyCode);

// The first ladder line (0-based) whose element cell holds a code that names
// no element, or -1.
int FindUndefinedElementCode(const ProgramImage& image);

}  // namespace mirvane

// The run control with fake windows and a fake device link: preparation and
// refusal, the PC loop with Stop, the device loop's order, failures and
// reports, the key bits, the output bytes, and the run window list.

#include "check/ProgramCheck.h"
#include "editor/EditorState.h"
#include "platform/TimingProfile.h"
#include "runmode/RunControl.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Drives the run controller with no windows and no device: fakes for the host, the link and the
// device screen record what they are asked, in order. The fixture owns the program, the run state
// and the flags and shares them with the controller, so a test can read them afterwards or end a
// run by changing them. Both run calls return only when the run is over, so anything that must
// happen during a run comes from a Qt timer or from a hook inside a device read. Load has to come
// before the run, because the error list it fills decides whether the run may start.
struct FakeHost : RunHost, LiveCellCanvas, OutputLamps {
  QStringList steps;
  InputArrays inputs;
  std::array<int, 16> lamps{};
  std::array<uint32_t, kScreenContacts> contact{};
  std::array<uint32_t, kVisibleRows> coil{};
  bool panelShown = false;
  bool rowsEnabled = true;
  // A pointer, so that the fake sees the flag's value at the time of the call. Null counts as a
  // closed link, and a newly made host has to be given the pointer again.
  const bool* deviceLinkOpen = nullptr;
  std::array<bool, 32> deviceInputs{};
  std::array<int, 8> deviceAnalog{};
  bool deviceItemVisible = true;
  bool deviceItemChecked = false;

  FakeHost() {
    contact.fill(kContactBack);
    coil.fill(kCoilBack);
    // ShowLamp stores 0 or 1, so -1 tells a lamp that was never written from one that was switched
    // off.
    lamps.fill(-1);
  }
  void ClearLineSelection() override { steps << "ClearLineSelection"; }
  void HideEditorSideWindows() override { steps << "HideSide"; }
  void ShowEditorSideWindows() override { steps << "ShowSide"; }
  void ShowIoPanel() override {
    steps << "ShowIoPanel";
    panelShown = true;
  }
  void UnloadIoPanel() override {
    steps << "UnloadIoPanel";
    panelShown = false;
  }
  void EnableInputRows() override { rowsEnabled = !(deviceLinkOpen && *deviceLinkOpen); }
  const ScanInputSource* PanelInputs() override { return &inputs; }
  // The fake is its own lamp row and its own ladder canvas, so what a run draws ends up in the
  // arrays above.
  OutputLamps* PanelLamps() override { return this; }
  void ShowLamp(int lamp, bool on) override { lamps[static_cast<size_t>(lamp)] = on; }
  void ShowDeviceInput(int input, bool on) override { deviceInputs[static_cast<size_t>(input)] = on; }
  void ShowDeviceAnalog(int channel, int raw) override { deviceAnalog[static_cast<size_t>(channel)] = raw; }
  void ShowDeviceScreenItem(bool visible) override { deviceItemVisible = visible; }
  void CheckDeviceScreenItem(bool checked) override { deviceItemChecked = checked; }
  void DrawSelectionByKind() override { steps << "DrawSelectionByKind"; }
  void SaveSelection() override { steps << "SaveSelection"; }
  void RestoreSelection() override { steps << "RestoreSelection"; }
  void ShowCellContextMenu() override { steps << "ShowCellContextMenu"; }
  void FocusLadder() override { steps << "FocusLadder"; }
  LiveCellCanvas* LadderCanvas() override { return this; }
  uint32_t Background(int kind, int index) const override {
    return kind == kKindContact ? contact[static_cast<size_t>(index)] : coil[static_cast<size_t>(index)];
  }
  void DrawContact(int index, uint32_t back) override { contact[static_cast<size_t>(index)] = back; }
  void DrawCoil(int index, uint32_t back) override { coil[static_cast<size_t>(index)] = back; }
};

// A device that answers from its fields and records what it was asked.
struct FakeDevice : DeviceRunLink {
  QStringList calls;
  bool ethernet = false;
  // The defaults describe a device that accepts a run. With above2 false the run does not ask for
  // the error flag, so tests of that flag must set above2.
  bool modulesOk = true, monitorOk = true, above2 = false, errorFlag = false, portOk = true;
  std::array<uint8_t, 5> digital{};
  std::array<int16_t, 8> analog{};
  int failReadAfter = -1;  // fail the digital read after this many good reads
  // Counts good reads only. Inside onRead it is therefore the number of good reads before the
  // current one.
  int reads = 0;
  std::vector<std::array<uint8_t, 2>> coils;
  int stops = 0;
  std::function<void()> onRead;  // runs inside a read, as window events do during a wait

  bool Ethernet() const override { return ethernet; }
  bool CheckExtensionModulesInDevice() override {
    calls << "Modules";
    return modulesOk;
  }
  bool SendMonitorStart() override {
    calls << "Monitor08";
    return monitorOk;
  }
  bool CheckDeviceVersionAbove2() override {
    calls << "Version";
    return above2;
  }
  bool ReadDeviceErrorFlag() override {
    calls << "ErrorFlag";
    return errorFlag;
  }
  bool OpenCommPort() override {
    calls << "Open";
    return portOk;
  }
  void CloseCommPort() override { calls << "Close"; }
  // The hook runs before the failure test and before the bytes are copied, so it can change the
  // inputs, or stop the run, within the very read that is in progress.
  bool ReadDigitalStates(std::array<uint8_t, 5>& bytes) override {
    calls << "Fn2";
    if (onRead) onRead();
    // With failReadAfter at 2 the first two reads succeed and the third returns false, leaving the
    // caller's bytes untouched; a negative value turns this off.
    if (failReadAfter >= 0 && reads >= failReadAfter) return false;
    ++reads;
    bytes = digital;
    return true;
  }
  bool ReadAnalogValues(std::array<int16_t, 8>& raw) override {
    calls << "Fn4";
    raw = analog;
    return true;
  }
  bool WriteOutputCoils(uint8_t b0, uint8_t b1) override {
    calls << "Fn15";
    coils.push_back({b0, b1});
    return true;
  }
  bool SendDeviceStop() override {
    calls << "Stop";
    ++stops;
    return true;
  }
};

// Records the life of the device screen and its key events. It offers no text step, so a scan has
// nothing here that could ask for a stop; a test that needs one overrides ScanStep.
struct FakeScreen : DeviceScreenHost {
  QStringList events;
  void LoadHidden() override { events << "load"; }
  void SetUpForPc() override { events << "pc"; }
  void SetUpForDevice() override { events << "device"; }
  void Unload() override { events << "unload"; }
  void KeyDown(int k) override { events << QStringLiteral("down%1").arg(k); }
  void KeyUp(int k) override { events << QStringLiteral("up%1").arg(k); }
  SoftTextStep* ScanStep() override { return nullptr; }
};

class RunControlTest : public ::testing::Test {
 protected:
  // Removes the waits between passes. The profile is a member passed by address, so TearDown
  // withdraws it before the fixture goes.
  void SetUp() override {
    timing.RunPassMs = 0;
    timing.RunRepaintMs = 0;
    SetTiming(&timing);
    host.deviceLinkOpen = &DeviceLinkOpen;
  }
  void TearDown() override { SetTiming(nullptr); }

  // Fills the error list along with the program; a run with error rows is refused, so skipping the
  // check would leave the list of an earlier program in force.
  void Load(const ProgramBuilder& b) {
    program = b.build();
    RunProgramCheck(program, 0, errors);
  }
  // Built at first use and then kept, so a test can still ask for the pass count after the run. It
  // works on the fixture's own members and not on copies: clearing RunMode from a timer is what
  // ends its loop.
  RunController& Controller() {
    if (!controller)
      controller = std::make_unique<RunController>(
          RunContext{program, net, errors, run, clock, editor.TopLine, editor.SelectedCell, windows, RunMode,
                     StopRequest, MonitorActive, DeviceLinkOpen, CommErrorReported, CompileOptions{}},
          host);
    return *controller;
  }
  // Runs `during` once the loop runs, then stops the run after `passes` more passes.
  void StopAfter(int passes, std::function<void()> during = {}) {
    // Lives on the heap because it must outlast this call, which returns before the run starts. It
    // is disposed of with deleteLater since that happens inside its own timeout handler.
    auto* t = new QTimer;
    t->setInterval(0);
    // -1 means that the timer has not yet fired during the run. The first tick runs the action and
    // notes the pass count; with passes at 2 and a count of 1 noted, the stop comes once the count
    // reaches 3.
    int seen = -1;
    QObject::connect(t, &QTimer::timeout, [this, t, passes, during, seen]() mutable {
      // The run has ended by itself, for instance through a fault, so the timer goes away without
      // touching the flags.
      if (!RunMode) {
        t->deleteLater();
        return;
      }
      if (seen < 0) {
        if (during) during();
        seen = static_cast<int>(Controller().Passes());
        return;
      }
      if (Controller().Passes() >= seen + passes) {
        // Sets the request and clears both running flags in one step, so the same helper ends PC
        // runs and device runs.
        StopRequest = true;
        RunMode = false;
        MonitorActive = false;
        t->deleteLater();
      }
    });
    t->start();
  }

  TimingProfile timing;
  test::ScopedScriptedPrompts prompts;
  ProgramData program;
  CompiledNetwork net;
  ProgramErrorList errors;
  RunState run;
  ManualRunClock clock{1, 0};
  EditorState editor;
  RunWindowList windows;
  bool RunMode = false, StopRequest = false, MonitorActive = false, DeviceLinkOpen = false,
       CommErrorReported = false;
  FakeHost host;
  // Declared last and so destroyed first, before the host and the state that it refers to.
  std::unique_ptr<RunController> controller;
};

ProgramBuilder InputToOutput() {
  ProgramBuilder b;
  b.model(2);  // no display, no analog inputs
  b.line(0).contact(I(1)).coil(Q(1));
  return b;
}

TEST_F(RunControlTest, PcRunLightsTheLampAndColoursTheRungThenStops) {
  Load(InputToOutput());
  // With no selected cell, conducting elements take the plain on colour that the watcher below
  // compares with.
  editor.SelectedCell = -1;
  bool litDuringRun = false;
  StopAfter(2, [this] { host.inputs.inputs[0] = true; });
  auto* watch = new QTimer;
  watch->setInterval(0);
  // Looks at the lamp, the contact and the coil in the same tick, so they must all be lit at one
  // moment of the run and not merely one after another.
  QObject::connect(watch, &QTimer::timeout, [&, watch] {
    if (host.lamps[0] == 1 && host.contact[0] == kRunOnBack && host.coil[0] == kRunOnBack) litDuringRun = true;
    if (!RunMode) watch->deleteLater();
  });
  watch->start();
  Controller().RunSimulationWithPc();
  EXPECT_TRUE(litDuringRun);
  EXPECT_FALSE(RunMode);
  EXPECT_FALSE(Controller().Active());
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  // The selection is saved before anything else changes and restored after the editor's windows
  // are back; the panel is unloaded before they return.
  EXPECT_EQ(host.steps,
            (QStringList{"SaveSelection", "ClearLineSelection", "HideSide", "ShowIoPanel", "DrawSelectionByKind",
                         "ShowCellContextMenu", "FocusLadder", "ShowCellContextMenu", "UnloadIoPanel", "ShowSide",
                         "RestoreSelection"}));
  EXPECT_FALSE(host.deviceItemVisible);  // a model without a display has no Device Screen item
}

TEST_F(RunControlTest, ARuleErrorRefusesTheRunOnceWithoutAPanel) {
  ProgramBuilder b = InputToOutput();
  b.line(1).contact(I(2)).coil(T(1), CoilReset);  // a timer without a trigger coil
  Load(b);
  // Makes sure that the refusal comes from the program check and not from another cause.
  ASSERT_TRUE(errors.HasErrorRows());
  Controller().RunSimulationWithPc();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.texts().at(0).startsWith("Few errors have been noticed"));
  EXPECT_FALSE(host.steps.contains("ShowIoPanel"));
  EXPECT_TRUE(host.steps.contains("ShowSide"));
  EXPECT_FALSE(RunMode);
  // The refusal comes before the first scan.
  EXPECT_EQ(Controller().Passes(), 0);
}

TEST_F(RunControlTest, AScanThatAsksToStopEndsWithoutRestoringTheSelection) {
  struct StopText : SoftTextStep {
    // A false result is the text step's request to stop the run.
    bool UpdateSoftTextDisplay(RunState&) override { return false; }
  } stop;
  struct Screen : FakeScreen {
    SoftTextStep* step = nullptr;
    SoftTextStep* ScanStep() override { return step; }
  } screen;
  screen.step = &stop;
  windows.DeviceScreen = &screen;
  ProgramBuilder b = InputToOutput();
  b.model(0);  // text display
  Load(b);
  Controller().RunSimulationWithPc();
  // A stop that comes from the scan skips this step, whereas a run ended through StopAfter
  // includes it.
  EXPECT_FALSE(host.steps.contains("RestoreSelection"));
  EXPECT_EQ(screen.events, (QStringList{"load", "pc", "unload"}));
  EXPECT_FALSE(host.deviceItemChecked);
  EXPECT_TRUE(host.deviceItemVisible);
  // The pass whose scan asked for the stop is still counted.
  EXPECT_EQ(Controller().Passes(), 1);
}

TEST_F(RunControlTest, RunWindowsAreRefreshedInOrderAndClosedAtTheEnd) {
  Load(InputToOutput());
  QStringList log;
  int closes = 0;
  const auto params = windows.Add(kRefreshParameters, [&] { log << "P"; return true; }, [&] { ++closes; });
  windows.Add(kRefreshTimerDialog, [&] { log << "T"; return true; }, [&] { ++closes; });
  // A window that closes itself in its refresh does not disturb the others.
  RunWindowList::Handle self = 0;
  // The handle is captured by reference because Add returns it only after the callback has been
  // built; the callback first runs during the run, when the handle is set.
  self = windows.Add(kRefreshCounterDialog, [&] {
    log << "C";
    windows.Remove(self);
    return true;
  });
  StopAfter(2);
  Controller().RunSimulationWithPc();
  ASSERT_GE(log.size(), 3);
  // The parameters window was added first but is refreshed last: the order follows the refresh
  // constants and not the order of adding.
  EXPECT_EQ(log.mid(0, 3), (QStringList{"T", "C", "P"}));
  EXPECT_FALSE(log.mid(3).contains("C"));
  // Only the two windows still listed at the end are closed; the counter window had already
  // removed itself.
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(windows.Contains(params));
  EXPECT_EQ(windows.Count(), 0);
}

TEST_F(RunControlTest, ARefreshThatFailsEndsTheRun) {
  Load(InputToOutput());
  windows.Add(kRefreshParameters, [] { return false; });
  Controller().RunSimulationWithPc();
  // Windows are refreshed after the scan, so the pass has been counted when the failure ends the
  // run.
  EXPECT_EQ(Controller().Passes(), 1);
  EXPECT_FALSE(RunMode);
}

// A counter that counts 0 pulses per unit: its block fault ends the first scan.
ProgramBuilder CounterDividingByZero(int model) {
  ProgramBuilder b;
  b.model(model);
  b.line(0).contact(I(1)).coil(C(1), CoilCount);
  b.line(1).contact(C(1)).coil(Q(1));
  b.data().CounterTable[0] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return b;
}

const test::ShownPrompt kDivisionByZeroBox{QStringLiteral("Division by zero"), PromptIcon::Critical,
                                           PromptButtons::Ok, kProductTitle};

TEST_F(RunControlTest, APcRunShowsABlockFaultOnceAndEnds) {
  Load(CounterDividingByZero(2));
  // The program check does not object to this counter, so the fault has to come from the scan.
  ASSERT_FALSE(errors.HasErrorRows());
  Controller().RunSimulationWithPc();
  EXPECT_EQ(prompts.shown(), std::vector<test::ShownPrompt>{kDivisionByZeroBox});
  EXPECT_EQ(Controller().Passes(), 1);
  EXPECT_FALSE(RunMode);
  EXPECT_FALSE(host.panelShown);
  // After a fault the context menu step follows ShowSide and the selection is not restored; a run
  // stopped by the user has that step before UnloadIoPanel and ends with RestoreSelection.
  EXPECT_EQ(host.steps.mid(host.steps.size() - 3), (QStringList{"UnloadIoPanel", "ShowSide", "ShowCellContextMenu"}));
}

// A scaling that does not fit is shown after every scan, and the run goes on.
TEST_F(RunControlTest, APcRunShowsAScalingFaultEveryPassAndGoesOn) {
  ProgramBuilder b;
  b.model(3);
  b.line(0).contact(A(1)).coil(Q(1));
  b.data().ScalingTable[0] = {0, 3, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};  // max "300500" does not fit
  b.data().AnalogTable[0] = {0, 0, 150, 0x80, 0, 0};
  Load(b);
  ASSERT_FALSE(errors.HasErrorRows());
  StopAfter(2);
  Controller().RunSimulationWithPc();
  ASSERT_GE(Controller().Passes(), 2);
  const test::ShownPrompt overflow{QStringLiteral("Overflow"), PromptIcon::None, PromptButtons::Ok, kProductTitle};
  // One box for each pass: three passes must give three equal boxes. The assertion of at least two
  // passes makes sure that the repeat was really seen.
  EXPECT_EQ(prompts.shown(), std::vector<test::ShownPrompt>(static_cast<size_t>(Controller().Passes()), overflow));
  EXPECT_TRUE(host.steps.contains("RestoreSelection"));  // stopped by the user, not by the fault
}

// ------------------------------------------------------------ device run

TEST_F(RunControlTest, DeviceRunReadsScansWritesAndStopsTheDeviceOnce) {
  ProgramBuilder b;
  b.model(3);  // analog inputs, no display
  b.line(0).contact(I(3)).coil(Q(2));
  Load(b);
  FakeDevice dev;
  // Bit 2 of the first byte, which arrives as deviceInputs[2].
  dev.digital = {0x04, 0, 0, 0, 0};  // I3
  dev.analog = {500, 1200, 0, 0, 0, 0, 0, 0};
  bool rowsDisabled = false;
  // Noted while the run is going, since the fake computes the state from the link flag, which is
  // false again afterwards.
  StopAfter(3, [&] { rowsDisabled = !host.rowsEnabled; });
  Controller().RunSimulationWithDevice(dev);
  EXPECT_TRUE(rowsDisabled);
  EXPECT_TRUE(host.deviceInputs[2]);
  EXPECT_EQ(host.deviceAnalog[0], 500);
  EXPECT_EQ(host.deviceAnalog[1], 1000);  // held at the bar's maximum
  ASSERT_GE(dev.coils.size(), 2u);
  // Bit 1 for the second output, counted from zero like the inputs.
  EXPECT_EQ(dev.coils.back()[0], 0x02);  // Q2
  // The first four calls prepare the run; after that each pass reads the inputs, reads the analog
  // values, scans and writes the outputs, so Fn2 comes round again after Fn15.
  EXPECT_EQ(dev.calls.mid(0, 8),
            (QStringList{"Modules", "Monitor08", "Version", "Open", "Fn2", "Fn4", "Fn15", "Fn2"}));
  EXPECT_EQ(dev.stops, 1);
  // The port used by the loop is closed before the stop command goes out.
  EXPECT_EQ(dev.calls.mid(dev.calls.size() - 2), (QStringList{"Close", "Stop"}));
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  EXPECT_FALSE(DeviceLinkOpen);
  EXPECT_FALSE(MonitorActive);
}

TEST_F(RunControlTest, ADeviceRunShowsABlockFaultOnceAndStopsTheDevice) {
  Load(CounterDividingByZero(3));
  ASSERT_FALSE(errors.HasErrorRows());
  FakeDevice dev;
  Controller().RunSimulationWithDevice(dev);
  EXPECT_EQ(prompts.shown(), std::vector<test::ShownPrompt>{kDivisionByZeroBox});
  EXPECT_EQ(Controller().Passes(), 1);
  // The fault falls between the reads and the write, so no Fn15 is sent: outputs from a broken
  // scan do not reach the device, which is still told to stop.
  EXPECT_EQ(dev.calls, (QStringList{"Modules", "Monitor08", "Version", "Open", "Fn2", "Fn4", "Close", "Stop"}));
  EXPECT_FALSE(RunMode);
  EXPECT_FALSE(DeviceLinkOpen);
}

TEST_F(RunControlTest, DeviceInputsAndOutputsMapBitForBitOnEveryRowAndModule) {
  ProgramBuilder b;
  b.model(9).modules(true, true, true);  // two analog inputs, every module
  b.line(0).contact(I(1)).coil(Q(4));
  b.line(1).contact(J(8)).coil(U(1));
  b.line(2).contact(K(7)).coil(V(2));
  b.line(3).contactNC(L(1)).coil(W(3));  // closed while L1 is off
  Load(b);
  ASSERT_FALSE(errors.HasErrorRows());
  FakeDevice dev;
  dev.digital = {0x01, 0x80, 0x40, 0x80, 0};  // I1, J8, K7, L8
  dev.analog = {-5, 1001, 999, 0, 0, 0, 0, 0};
  SignalImage seen;
  dev.onRead = [&] {
    if (dev.reads == 1) seen = run.Image;  // the second read: the first one's states are in
  };
  StopAfter(2);
  Controller().RunSimulationWithDevice(dev);

  std::array<bool, 32> shown{};
  // The index is 8 * byte + bit: 0x80 in byte 1 is 8 + 7 = 15, and 0x40 in byte 2 is 16 + 6 = 22.
  for (int i : {0, 15, 22, 31}) shown[static_cast<size_t>(i)] = true;
  EXPECT_EQ(host.deviceInputs, shown);
  const int onBase[4] = {kSigI, kSigJ, kSigK, kSigL};
  const int ncBase[4] = {kSigINc, kSigJNc, kSigKNc, kSigLNc};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 8; ++k) {
      const int on = shown[static_cast<size_t>(8 * r + k)] ? 1 : 0;
      EXPECT_EQ(seen[onBase[r] + k], on) << "row " << r << " bit " << k;
      EXPECT_EQ(seen[ncBase[r] + k], 1 - on) << "row " << r << " bit " << k;
    }
  }
  // Held within the analog bars' 0..1000.
  EXPECT_EQ(host.deviceAnalog, (std::array<int, 8>{0, 1000, 999, 0, 0, 0, 0, 0}));
  // Q4 and U1 in the first byte, V2 and W3 in the second.
  ASSERT_FALSE(dev.coils.empty());
  // Each byte holds two groups of four. Q4 is bit 3 and U1 bit 4, together 0x18; V2 is bit 1 and
  // W3 bit 4 + 2 = 6, together 0x42.
  EXPECT_EQ(dev.coils.back(), (std::array<uint8_t, 2>{0x18, 0x42}));
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST_F(RunControlTest, DeviceFailuresAndTheirReports) {
  struct Case {
    const char* name;
    bool transactionReported;  // the link has shown its own message
    bool stopped;              // the user's Stop cut the read short
    int messages;
    int stops;
  };
  const Case cases[] = {
      {"plain failure", false, false, 1, 1},
      {"reported by the transaction", true, false, 1, 0},  // only the transaction's own message
      {"cut short by Stop", false, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    // The cases share one fixture, so each needs a new controller and a new host as well as
    // cleared flags. The old controller goes first because it refers to the host that is replaced
    // next.
    controller.reset();
    host = FakeHost();
    host.deviceLinkOpen = &DeviceLinkOpen;
    CommErrorReported = false;
    StopRequest = false;
    Load(InputToOutput());
    FakeDevice dev;
    dev.failReadAfter = 2;
    dev.onRead = [&] {
      // Waits for two good reads, so the message or the stop falls in the same third read that
      // then fails.
      if (dev.reads < 2) return;
      if (c.transactionReported) {
        AppPrompts().Message("link failure", PromptIcon::Critical);
        CommErrorReported = true;
      }
      if (c.stopped) {
        StopRequest = true;
        RunMode = false;
      }
    };
    Controller().RunSimulationWithDevice(dev);
    // The expected number covers boxes from either side: for a failure the transaction has
    // reported, its own box is the only one and the controller adds none.
    const int expectedBoxes = c.messages;
    EXPECT_EQ(static_cast<int>(prompts.shown().size()), expectedBoxes) << prompts.texts().join("|").toStdString();
    if (!c.transactionReported && !c.stopped) {
      ASSERT_FALSE(prompts.shown().empty());
      EXPECT_EQ(prompts.texts().at(0), DeviceRunFailureText());
    }
    // A reported link failure sends no stop command, while a plain failure and a user's stop each
    // send exactly one.
    EXPECT_EQ(dev.stops, c.stops);
    EXPECT_FALSE(RunMode);
  }
}

TEST_F(RunControlTest, AFailedErrorFlagReadEndsWithoutStopAndWithoutReport) {
  Load(InputToOutput());
  struct Flagging : FakeDevice {
    bool* reported = nullptr;
    // The first read belongs to the preparation and must succeed for the run to begin.
    int flagReads = 0;
    bool ReadDeviceErrorFlag() override {
      calls << "ErrorFlag";
      // The second read (the first pass) fails in the link, which has shown its message.
      if (++flagReads == 2) {
        AppPrompts().Message("link failure", PromptIcon::Warning);
        *reported = true;
      }
      // False is also the answer of a device without an error, so only the reported flag tells the
      // controller that the read failed.
      return false;
    }
  } flagging;
  flagging.above2 = true;
  flagging.reported = &CommErrorReported;
  Controller().RunSimulationWithDevice(flagging);
  EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join("|").toStdString();
  EXPECT_EQ(flagging.stops, 0);
  // The controller clears the flag when it ends, so a later run does not start with an old
  // failure.
  EXPECT_FALSE(CommErrorReported);
  // In a pass the error flag is read before the inputs, so the failure ends the pass before any
  // Fn2.
  EXPECT_FALSE(flagging.calls.contains("Fn2"));
}

TEST_F(RunControlTest, ADeviceReportingALinkErrorGetsNoRun) {
  Load(InputToOutput());
  FakeDevice dev;
  dev.above2 = true;
  dev.errorFlag = true;
  Controller().RunSimulationWithDevice(dev);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.texts().at(0), "Communication error on device.");
  EXPECT_FALSE(dev.calls.contains("Fn2"));
  EXPECT_FALSE(dev.calls.contains("Stop"));  // the link was never held
  // Even a refused run closes the port that it had open.
  EXPECT_EQ(dev.calls.last(), "Close");
}

TEST_F(RunControlTest, APortThatDoesNotOpenEndsTheRunQuietly) {
  Load(InputToOutput());
  FakeDevice dev;
  dev.portOk = false;
  Controller().RunSimulationWithDevice(dev);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_FALSE(dev.calls.contains("Fn2"));
  // No stop command is sent because the link was not opened.
  EXPECT_EQ(dev.stops, 0);
  EXPECT_FALSE(host.panelShown);
}

TEST_F(RunControlTest, HeldDeviceKeysPressOnceAndReleaseOnce) {
  FakeScreen screen;
  windows.DeviceScreen = &screen;
  ProgramBuilder b = InputToOutput();
  b.model(0);
  Load(b);
  FakeDevice dev;
  int pass = 0;
  // Changes the key byte inside the read that delivers it, so each read has a known state whatever
  // the timing of the passes.
  dev.onRead = [&] {
    ++pass;
    // Z1 held over three reads, then OK alone, then nothing.
    if (pass <= 3) dev.digital[4] = 0x01;
    else if (pass == 4) dev.digital[4] = 0x80;
    else dev.digital[4] = 0x00;
  };
  // Runs on well past the fifth read, so that the release of the last key is seen before the end.
  StopAfter(7);
  Controller().RunSimulationWithDevice(dev);
  // The key number is the bit number: 0x01 is key 0 and 0x80 key 7. Three reads with the same bit
  // give one down, and when the keys change in one read the old key goes up before the new one
  // goes down.
  EXPECT_EQ(screen.events, (QStringList{"load", "device", "down0", "up0", "down7", "up7", "unload"}));
}

TEST(RunTiming, DefaultsPaceThePcLoopAndTheDisplay) {
  // A plain test outside the fixture, whose SetUp sets both delays to zero; here the profile keeps
  // its default values.
  const TimingProfile t;
  EXPECT_EQ(t.RunPassMs, 10);
  EXPECT_EQ(t.RunRepaintMs, 20);
}

}  // namespace
}  // namespace mirvane

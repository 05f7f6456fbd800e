#include "simulator/QuendraLibrary.h"

#include "check/Compiler.h"
#include "model/ProgramOps.h"
#include "runmode/SignalImage.h"
#include "softtext/LiveFields.h"
#include "transfer/ImageConverters.h"

namespace mirvane {

namespace {

constexpr int kDrawEveryHundredths = 2;  // the display follows at most 50 times a second
constexpr int64_t kHundredthsPerDay = 8640000;
static_assert(kSoftTextBytes == SimScreen::kCells, "the display is the Device Screen's 3 x 12 cells");

// The Device Screen's key of a display key code; -1 for the start key's codes.
int PadKeyOfCode(uint8_t key) {
  switch (key) {
    case SimKeyZ1: return KeyZ1;
    case SimKeyZ2: return KeyZ2;
    case SimKeyZ3: return KeyZ3;
    case SimKeyZ4: return KeyZ4;
    case SimKeyDel: return KeyDel;
    case SimKeyAlt: return KeyAlt;
    case SimKeyEsc: return KeyEsc;
    case SimKeyOk: return KeyOk;
    default: return -1;
  }
}

// Where the Z-key screen puts the labels Z1..Z4: the key pad's cross.
struct ZLabelPlace {
  int row, column;
};
constexpr ZLabelPlace kZLabels[4] = {{1, 2}, {2, 5}, {1, 8}, {0, 5}};

uint8_t OutputByte(const SignalImage& image, int onBase) {
  uint8_t v = 0;
  for (int k = 0; k < 4; ++k)
    if (image[onBase + k] == 1) v = static_cast<uint8_t>(v | (1u << k));
  return v;
}

}  // namespace

int SimRepresentativeModel(SimVariant variant, int16_t bodyCode) {
  static constexpr int kClassic[4] = {0, 1, 2, 3};
  static constexpr int kNew[4] = {8, 9, 12, 13};
  const int b = bodyCode >= 0 && bodyCode <= 3 ? bodyCode : 0;
  return variant == SimVariant::NewTimeSwitch ? kNew[b] : kClassic[b];
}

int FindUndefinedElementCode(const ProgramImage& image) {
  constexpr int kElementColumns[4] = {0, 3, 6, kColCoilElement};
  for (int line = 0; line < kLadderLines; ++line) {
    for (int column : kElementColumns) {
      const uint8_t b = image[static_cast<size_t>(kLadderBlockOffset + line * kCellsPerLine + column)];
      if (b != kCellEmpty && b != kCellWire && DecodeElementCode(b) == 0) return line;
    }
  }
  return -1;
}

QuendraLibrary::QuendraLibrary(SimVariant variant, RunClock* clock)
    : variant_(variant), clock_(clock), clockBaseDate_(QDate::currentDate()) {
  if (!clock_) {
    auto own = std::make_unique<SystemRunClock>();
    clockBaseDate_ = own->ClockBase();
    ownClock_ = std::move(own);
    clock_ = ownClock_.get();
  } else {
    // Day 0 of an injected clock falls on the weekday the clock gives it, so
    // that the display's weekday and the time switches agree.
    const RunClockReading r = clock_->Read();
    const int64_t days = r.hundredths > 0 ? r.hundredths / kHundredthsPerDay : 0;
    const int day0 = static_cast<int>(((r.weekday - 1 - days) % 7 + 7) % 7) + 1;
    clockBaseDate_ = clockBaseDate_.addDays(-((clockBaseDate_.dayOfWeek() - day0 + 7) % 7));
  }
}

QuendraLibrary::~QuendraLibrary() = default;

int QuendraLibrary::Fail(const QString& why) {
  Unload();
  lastError_ = why;
  return 1;
}

void QuendraLibrary::Unload() {
  loaded_ = false;
  started_ = false;
  running_ = false;
  program_ = ProgramData();
  runProgram_ = ProgramData();
  net_ = CompiledNetwork();
  run_ = RunState();
  display_.reset();
  heldKey_ = -1;
  outputs_.fill(0);
  failureCalls_ = 0;
}

int QuendraLibrary::InitialiseDLL(const QByteArray& imageFilePath, int16_t bodyCode) {
  Unload();
  lastError_.clear();
  lastScanFault_.clear();
  bodyCode_ = bodyCode >= 0 && bodyCode <= 3 ? bodyCode : 0;
  path_ = QString::fromLocal8Bit(imageFilePath);
  const int model = SimRepresentativeModel(variant_, bodyCode_);
  QString error;
  auto contents = ReadSimulationImageFile(path_, ConfigRecordSize(model), &error);
  if (!contents) return Fail(error);
  const int badLine = FindUndefinedElementCode(contents->image);
  if (badLine >= 0) {
    return Fail(QStringLiteral("The simulation image holds an unknown element in line %1.").arg(badLine + 1));
  }
  ProgramData p;
  p.DeviceModelIndex = model;
  p.ExtModuleSelected = ModulesFromMask(contents->ModuleMask());
  UnpackProgramImage(contents->image, p, false);
  ProgramImage repacked{};
  if (const ImageResult r = PackImageTables(p, repacked, false); !r.ok) return Fail(r.error);

  ProgramData runCopy = p;
  UpdateBlockUsedFlags(runCopy);
  CompiledNetwork net;
  const CompileResult compiled = CompileProgram(runCopy, net);
  if (!compiled.ok && compiled.number == kCompileErrNoProgram) {
    net = CompiledNetwork();  // an empty ladder runs, doing nothing
  } else if (!compiled.ok) {
    return Fail(compiled.text.isEmpty() ? QStringLiteral("The program of the simulation image does not compile.")
                                        : compiled.text);
  }
  file_ = *contents;
  packedAtLoad_ = repacked;
  program_ = std::move(p);
  runProgram_ = std::move(runCopy);
  net_ = net;
  runProgramStale_ = false;
  inputs_ = InputArrays();
  // A fresh display every load: the rank starts at 0, so the first update shows the top message.
  display_ = std::make_unique<DeviceScreen>();
  display_->locale = QLocale(QLocale::English);
  heldKey_ = -1;
  clearRetainedAtStart_ = false;
  lastDrawn_ = -1;
  PrepareRunState(runProgram_, run_);
  loaded_ = true;
  return 0;
}

void QuendraLibrary::StartDLLTimer() {
  if (!loaded_) return;
  started_ = true;
  // Display models run from the start; LED models wait for the start key.
  if (!LedModel()) StartProgram();
}

ProgramData& QuendraLibrary::EditProgram() {
  runProgramStale_ = true;
  return program_;
}

void QuendraLibrary::RefreshRunProgram() {
  runProgramStale_ = false;
  // Only parameters change here (the ladder is the one compiled at load).
  const auto grid = runProgram_.LadderGrid;
  runProgram_ = program_;
  runProgram_.LadderGrid = grid;
  UpdateBlockUsedFlags(runProgram_);
  DecodeTimerPresets(runProgram_, run_);
  DecodeCounterPresets(runProgram_, run_);
  DecodeHourMeterPresets(runProgram_, run_);
}

void QuendraLibrary::StartProgram() {
  if (clearRetainedAtStart_) ClearRetainedRunState(run_);
  clearRetainedAtStart_ = false;
  PrepareRunState(runProgram_, run_);
  running_ = true;
}

void QuendraLibrary::StopProgram() {
  running_ = false;
  outputs_.fill(0);
}

uint8_t QuendraLibrary::RunInfiniteLoopFunction(SimScreen* screen, int16_t runFlag) {
  if (!loaded_) return (failureCalls_++ % 2 == 0) ? kSimRunNoProgram : kSimRunError;
  if (!started_) return kSimRunOk;
  if (LedModel()) {
    const bool wanted = runFlag != 0;
    if (wanted && !running_) StartProgram();
    if (!wanted && running_) StopProgram();
    if (!running_) return kSimRunOk;
  }
  if (runProgramStale_) RefreshRunProgram();
  // The display's keys hold the Z entries; a start of the program must not drop a key still held.
  for (int i = 0; i < 4; ++i) run_.Image.SetPair(kSigZ, kSigZNc, i, display_->ZKeyPressed(i));
  const ScanResult scan = SimulateScan(runProgram_, net_, run_, *clock_, ScanModePc, &inputs_);
  if (!scan.Faults().empty()) lastScanFault_ = scan.Faults().back().text;
  if (scan.stop) return kSimRunError;
  outputs_ = {OutputByte(run_.Image, kSigQ), OutputByte(run_.Image, kSigU), OutputByte(run_.Image, kSigV),
              OutputByte(run_.Image, kSigW)};
  if (screen && !LedModel()) {
    const RunClockReading now = clock_->Read();
    if (lastDrawn_ < 0 || now.hundredths - lastDrawn_ >= kDrawEveryHundredths || now.hundredths < lastDrawn_) {
      lastDrawn_ = now.hundredths;
      DrawScreen(*screen, now);
    }
  }
  return kSimRunOk;
}

void QuendraLibrary::DrawScreen(SimScreen& screen, const RunClockReading& now) {
  ScreenMoment moment;
  moment.date = clockBaseDate_.addDays(now.hundredths / kHundredthsPerDay);
  moment.hour = now.hour;
  moment.minute = now.minute;
  // A field that cannot be shown ends the drawing there, as on the Device
  // Screen; the device itself runs on (its text is LastScanFault).
  QString fault;
  if (!display_->UpdateSoftTextDisplay(runProgram_, net_.Coils, run_, moment, true, &fault) && !fault.isEmpty())
    lastScanFault_ = fault;
  SimScreen drawn;
  if (display_->ZKeyMode()) {
    DrawZKeyScreen(drawn);
  } else {
    for (size_t i = 0; i < drawn.cells.size(); ++i) {
      const QString& c = display_->cells[i];
      drawn.cells[i] = c.isEmpty() ? u' ' : c.at(0).unicode();
      drawn.lit[i] = display_->back[i] == kScreenCellLit;
    }
  }
  if (drawn.cells != screen.cells || drawn.lit != screen.lit) {
    screen.cells = drawn.cells;
    screen.lit = drawn.lit;
    ++screen.revision;
  }
}

// The Z-key mode covers the display with the key pad, as the Device Screen's
// key picture does: Z4 on top, Z1 and Z3 at the sides, Z2 below, a held key inverted.
void QuendraLibrary::DrawZKeyScreen(SimScreen& screen) const {
  screen.cells.fill(u' ');
  screen.lit.fill(false);
  for (int k = 0; k < 4; ++k) {
    const auto at = static_cast<size_t>(kZLabels[k].row * SimScreen::kColumns + kZLabels[k].column);
    screen.cells[at] = u'Z';
    screen.cells[at + 1] = static_cast<char16_t>(u'1' + k);
    screen.lit[at] = screen.lit[at + 1] = display_->ZKeyPressed(k);
  }
}

int QuendraLibrary::EndDLLTimer() {
  if (!loaded_) {
    lastError_ = QStringLiteral("No program is loaded.");
    return 1;
  }
  started_ = false;
  running_ = false;
  outputs_.fill(0);
  ProgramImage packed{};
  if (const ImageResult r = PackImageTables(program_, packed, false); !r.ok) {
    lastError_ = r.error;
    return 1;
  }
  // An unchanged program goes back byte for byte as it came.
  SimulationImageContents out = file_;
  if (packed != packedAtLoad_) out.image = packed;
  QString error;
  if (!WriteSimulationImageFile(path_, out, &error)) {
    lastError_ = error;
    return 1;
  }
  return 0;
}

int32_t QuendraLibrary::UpdateOutputs(SimModule module) {
  if (module < SimBase || module > SimExtC) return 0;
  return outputs_[static_cast<size_t>(module)];
}

void QuendraLibrary::UpdateInputs(SimModule module, uint8_t inputByte) {
  if (module < SimBase || module > SimExtC) return;
  for (int i = 0; i < 8; ++i) inputs_.inputs[static_cast<size_t>(8 * module + i)] = (inputByte >> i) & 1;
}

void QuendraLibrary::UpdateVoltage(SimModule module, int16_t input7, int16_t input8) {
  if (module < SimBase || module > SimExtC) return;
  const auto clamp = [](int16_t v) { return v < 0 ? 0 : (v > 1000 ? 1000 : static_cast<int>(v)); };
  inputs_.analog[static_cast<size_t>(2 * module)] = clamp(input7);
  inputs_.analog[static_cast<size_t>(2 * module + 1)] = clamp(input8);
}

void QuendraLibrary::SetNewKeyCode(uint8_t key) {
  const int pad = PadKeyOfCode(key);
  if (pad < 0 || !display_) return;
  // A key held on the PC keyboard repeats its press: one hold is one press,
  // so ALT does not flicker and Z2/Z4 page once.
  if (key == heldKey_) return;
  heldKey_ = key;
  display_->ZKeyDown(pad, run_.Image);
  lastDrawn_ = -1;  // the display answers at the next run
}

void QuendraLibrary::ResetNewKeyCode(uint8_t key) {
  const int pad = PadKeyOfCode(key);
  if (pad >= 0) {
    // Any release ends the hold: the mouse may be released over another key than it pressed.
    heldKey_ = -1;
    if (!display_) return;
    display_->ZKeyUp(pad, run_.Image);
    lastDrawn_ = -1;
    return;
  }
  if (key == SimKeyStartMedium) clearRetainedAtStart_ = true;
  if (key == SimKeyStartLong && loaded_) {
    ClearRetainedRunState(run_);
    clearRetainedAtStart_ = false;
  }
}

}  // namespace mirvane

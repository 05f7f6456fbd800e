#include "simulator/QuendraLibrary.h"

#include "check/Compiler.h"
#include "model/Cp1252.h"
#include "model/ProgramOps.h"
#include "runmode/SignalImage.h"
#include "softtext/LiveFields.h"
#include "softtext/SoftTextEncoding.h"
#include "transfer/ImageConverters.h"

namespace mirvane {

namespace {

constexpr int kDrawEveryHundredths = 2;  // the display follows at most 50 times a second

// Z1..Z4 by key code; -1 for the keys that are not Z keys.
int ZIndexOfKey(uint8_t key) {
  switch (key) {
    case SimKeyZ1: return 0;
    case SimKeyZ2: return 1;
    case SimKeyZ3: return 2;
    case SimKeyZ4: return 3;
    default: return -1;
  }
}

uint8_t OutputByte(const SignalImage& image, int onBase) {
  uint8_t v = 0;
  for (int k = 0; k < 4; ++k)
    if (image[onBase + k] == 1) v = static_cast<uint8_t>(v | (1u << k));
  return v;
}

constexpr const char16_t* kWeekdays[7] = {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"};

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
  outputs_.fill(0);
  failureCalls_ = 0;
}

int QuendraLibrary::InitialiseDLL(const QByteArray& imageFilePath, int16_t bodyCode) {
  Unload();
  lastError_.clear();
  quiet_.last.clear();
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
  zKeys_.fill(false);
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
  for (int i = 0; i < 4; ++i) run_.Image.SetPair(kSigZ, kSigZNc, i, zKeys_[static_cast<size_t>(i)]);
  ScanIo io;
  io.inputs = &inputs_;
  io.prompts = &quiet_;
  if (SimulateScan(runProgram_, net_, run_, *clock_, ScanModePc, io) != kScanContinue) return kSimRunError;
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
  std::array<char16_t, SimScreen::kCells> cells;
  cells.fill(u' ');
  std::array<bool, SimScreen::kCells> lit{};
  const auto put = [&](int row, int col, const char16_t* text) {
    for (int i = 0; text[i] && col + i < SimScreen::kColumns; ++i) cells[static_cast<size_t>(row * 12 + col + i)] = text[i];
  };
  const int count = FindActiveMessage(net_.Coils, run_, 0);
  if (count < 1) {
    put(0, 0, u"I12345678");
    for (int n = 0; n < 8; ++n) lit[static_cast<size_t>(1 + n)] = run_.Image[kSigI + n] == 1;
    const int weekday = now.weekday >= 1 && now.weekday <= 7 ? now.weekday : 1;
    put(1, 10, kWeekdays[weekday - 1]);
    put(2, 0, u"Q1234");
    for (int n = 0; n < 4; ++n) lit[static_cast<size_t>(25 + n)] = run_.Image[kSigQ + n] != 0;
    const QString time = TimeFieldText(now.hour, now.minute);
    for (int i = 0; i < time.size() && 7 + i < 12; ++i) cells[static_cast<size_t>(24 + 7 + i)] = time[i].unicode();
  } else {
    const int message = FindActiveMessage(net_.Coils, run_, 1);
    const auto& bytes = runProgram_.SoftTextTable[static_cast<size_t>(message)];
    ScreenMoment moment;
    moment.date = clockBaseDate_.addDays(now.hundredths / 8640000);
    moment.hour = now.hour;
    moment.minute = now.minute;
    for (int row = 0; row < kSoftTextRows; ++row) {
      const int first = row * kSoftTextColumns;
      int k = 0;
      while (k < kSoftTextColumns) {
        const uint8_t b = bytes[static_cast<size_t>(first + k)];
        if (b != kSoftTextMarker) {
          cells[static_cast<size_t>(first + k)] = b == 0 ? u' ' : Cp1252ToUnicode(b);
          ++k;
          continue;
        }
        const LiveField f = LiveFieldAt(runProgram_, run_, moment, message, first + k);
        if (f.errorId || f.failed || f.stopRow) break;
        for (int i = 0; i < f.cells && k + i < kSoftTextColumns; ++i)
          cells[static_cast<size_t>(first + k + i)] = i < f.text.size() ? f.text[i].unicode() : u' ';
        k += f.cells > 0 ? f.advance : 1;
      }
    }
  }
  if (cells != screen.cells || lit != screen.lit) {
    screen.cells = cells;
    screen.lit = lit;
    ++screen.revision;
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
  const int z = ZIndexOfKey(key);
  if (z >= 0) zKeys_[static_cast<size_t>(z)] = true;
}

void QuendraLibrary::ResetNewKeyCode(uint8_t key) {
  const int z = ZIndexOfKey(key);
  if (z >= 0) {
    zKeys_[static_cast<size_t>(z)] = false;
    return;
  }
  if (key == SimKeyStartMedium) clearRetainedAtStart_ = true;
  if (key == SimKeyStartLong && loaded_) {
    ClearRetainedRunState(run_);
    clearRetainedAtStart_ = false;
  }
}

}  // namespace mirvane

#pragma once
// The simulation library as the device simulator window sees it: thirteen
// entries in two variants, one for models 0..7 and one for models 8..15
// (whose entries carry the `_New_TimeSwitch` suffix). The window talks only
// to this interface, so its tests can put a scripted library behind it.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

enum class SimVariant { Classic, NewTimeSwitch };

constexpr SimVariant SimVariantOf(int deviceModel) {
  return deviceModel >= 8 && deviceModel <= 15 ? SimVariant::NewTimeSwitch : SimVariant::Classic;
}

// The body code handed to InitialiseDLL: 0 display AC, 1 display DC (analog),
// 2 LED AC, 3 LED DC (analog).
constexpr int16_t SimBodyCode(int deviceModel) {
  switch (deviceModel) {
    case 0: case 1: case 2: case 3: return static_cast<int16_t>(deviceModel);
    case 4: case 8: case 10: return 0;
    case 6: case 9: case 11: return 1;
    case 5: case 12: case 14: return 2;
    case 7: case 13: case 15: return 3;
    default: return 0;
  }
}

// The key codes of the device keys. The start key of the LED models sends a
// release code only, chosen by how long it was held.
enum SimKeyCode : uint8_t {
  SimKeyZ3 = 0,  // right
  SimKeyEsc = 1,
  SimKeyZ4 = 2,  // up
  SimKeyDel = 3,
  SimKeyAlt = 4,
  SimKeyZ1 = 5,  // left
  SimKeyOk = 6,
  SimKeyZ2 = 7,  // down
  SimKeyStartShort = 9,   // released after less than 2 s, or while running
  SimKeyStartMedium = 10, // released after 2 s to less than 5 s while stopped
  SimKeyStartLong = 11,   // released after 5 s or more while stopped
};

// Modules in the order of the entries: base, Ext A, Ext B, Ext C.
enum SimModule : int { SimBase = 0, SimExtA = 1, SimExtB = 2, SimExtC = 3 };

// The display the library draws into: the device's 3 x 12 character screen.
// It stands in for the device context of the device picture; the window
// paints it whenever `revision` moved.
struct SimScreen {
  static constexpr int kRows = 3, kColumns = 12, kCells = kRows * kColumns;
  std::array<char16_t, kCells> cells{};  // 0 shows as a blank
  std::array<bool, kCells> lit{};        // cell drawn inverted
  uint32_t revision = 0;                 // moves whenever the library drew something different
};

// Results of RunInfiniteLoopFunction.
constexpr uint8_t kSimRunOk = 0;
constexpr uint8_t kSimRunError = 1;        // the device is in its error state
constexpr uint8_t kSimRunNoProgram = 2;    // no program could be loaded from the image file

class SimulationLibrary {
 public:
  virtual ~SimulationLibrary() = default;

  // Reads and loads the image file. 0 on success; otherwise the library holds
  // no program, LastError says why, and the run function reports the failure.
  virtual int InitialiseDLL(const QByteArray& imageFilePath, int16_t bodyCode) = 0;
  virtual void StartDLLTimer() = 0;
  // One run of the program. `screen` may be null (nothing is drawn).
  virtual uint8_t RunInfiniteLoopFunction(SimScreen* screen, int16_t runFlag) = 0;
  // Writes the program back into the image file. 0 on success.
  virtual int EndDLLTimer() = 0;

  virtual int32_t UpdateOutputs(SimModule module) = 0;
  virtual void UpdateInputs(SimModule module, uint8_t inputByte) = 0;
  // Hundredths of a volt, 0..1000, input 7 then input 8.
  virtual void UpdateVoltage(SimModule module, int16_t input7, int16_t input8) = 0;
  virtual void SetNewKeyCode(uint8_t key) = 0;
  virtual void ResetNewKeyCode(uint8_t key) = 0;

  // Why the last InitialiseDLL or EndDLLTimer failed.
  virtual QString LastError() const = 0;

  // The named entries.
  int32_t UpdateOutputs_Base() { return UpdateOutputs(SimBase); }
  int32_t UpdateOutputs_ExtA() { return UpdateOutputs(SimExtA); }
  int32_t UpdateOutputs_ExtB() { return UpdateOutputs(SimExtB); }
  int32_t UpdateOutputs_ExtC() { return UpdateOutputs(SimExtC); }
  void UpdateInputs_Base(uint8_t b) { UpdateInputs(SimBase, b); }
  void UpdateInputs_ExtA(uint8_t b) { UpdateInputs(SimExtA, b); }
  void UpdateInputs_ExtB(uint8_t b) { UpdateInputs(SimExtB, b); }
  void UpdateInputs_ExtC(uint8_t b) { UpdateInputs(SimExtC, b); }
  void UpdateVoltage_Base(int16_t v7, int16_t v8) { UpdateVoltage(SimBase, v7, v8); }
  void UpdateVoltage_ExtA(int16_t v7, int16_t v8) { UpdateVoltage(SimExtA, v7, v8); }
  void UpdateVoltage_ExtB(int16_t v7, int16_t v8) { UpdateVoltage(SimExtB, v7, v8); }
  void UpdateVoltage_ExtC(int16_t v7, int16_t v8) { UpdateVoltage(SimExtC, v7, v8); }
};

// The two variants, each a library of its own; the window picks one by model.
class SimulationLibraries {
 public:
  virtual ~SimulationLibraries() = default;
  virtual SimulationLibrary& Library(SimVariant variant) = 0;
};

}  // namespace mirvane

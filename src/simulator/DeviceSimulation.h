#pragma once
// The device simulator's own state and handlers, without widgets: the tick
// that runs the library and shows its outputs, the status LEDs of the LED
// models, the input switches and voltage bars with their coupling, and the
// device keys. The window paints this state and forwards its clicks and keys.
// One object per opening of the window, so every opening starts afresh.

#include "simulator/SimulationLibrary.h"
#include "simulator/SimulatorLayout.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

namespace mirvane {

// The nine key shapes in the device picture's pixels (left, top, 17 x 17).
enum SimKeyShape : int { ShapeDel, ShapeAlt, ShapeZ4, ShapeZ1, ShapeZ3, ShapeZ2, ShapeEsc, ShapeOk, ShapeStart };
QRectF SimKeyShapeRect(int shape);
// The key code a display key shape sends.
uint8_t SimKeyCodeOfShape(int shape);
// The display key shape a point hits, in the test order DEL, ALT, OK, ESC,
// Z1, Z2, Z3, Z4 (edges included), or -1.
int HitDisplayKey(QPointF p);
bool HitStartKey(QPointF p);
// The key code of a PC key (Qt key code) on a display model, or -1.
int SimKeyCodeOfQtKey(int qtKey);
// "00.00" .. "10.00" for 0..1000 hundredths of a volt.
QString VoltageLabelText(int hundredths);

class DeviceSimulation {
 public:
  DeviceSimulation(int model, const std::array<int, 3>& extSelected, SimulationLibrary& library);

  int Model() const { return model_; }
  const SimulatorLayout& Layout() const { return layout_; }
  SimulationLibrary& Library() { return lib_; }

  // Called when anything shown changed; `focus` asks for the keyboard focus
  // on the device picture.
  std::function<void()> changed;
  std::function<void()> focusPicture;

  // Starts the start-up repaints (then the tick).
  void Start();
  // Stops every timer; no tick reaches the library afterwards.
  void StopTimers();

  // The ticks (the timers call them; tests call them directly).
  void Timer1Tick();
  void InfinitTick();
  void RefreshOutputs();
  void BlinkRunStopTick() { runLed = !runLed; Changed(); }
  void BlinkPowerTick() { powerLed = !powerLed; Changed(); }
  void BlinkErrorTick() { errorLed = !errorLed; Changed(); }
  void TimeDifferenceTick();
  void ToggleRunStop();

  // Inputs and voltages. `checked` is the switch's new state.
  void InputClick(int module, int input, bool checked);
  // A bar's new Value (0 top = 10.00 V .. 1000 bottom = 0.00 V); the same value raises nothing.
  void SetBarValue(int module, int bar, int value);
  int Voltage(int module, int bar) const { return 1000 - barValue[static_cast<size_t>(module)][static_cast<size_t>(bar)]; }

  // Keys. Auto-repeated releases are dropped.
  void KeyDown(int qtKey, bool autoRepeat = false);
  void KeyUp(int qtKey, bool autoRepeat = false);
  void MouseDown(QPointF p);  // in the device picture's pixels
  void MouseUp(QPointF p);

  // Window state.
  int16_t SimRunFlag = 0;
  double StartKeyHoldTime = 0;
  int16_t StartKeyLongPress = 0;
  int RepaintTickCount = 0;
  std::array<uint8_t, 4> InputByte{};
  std::array<uint8_t, 4> LastOutputs{};
  std::array<std::array<bool, 8>, 4> inputChecked{};
  std::array<std::array<bool, 8>, 4> inputLed{};
  std::array<std::array<bool, 4>, 4> lampOn{};
  std::array<std::array<bool, 4>, 4> outputLed{};
  std::array<std::array<int, 2>, 4> barValue{};
  std::array<std::array<QString, 2>, 4> barLabel;
  bool powerLed = false, runLed = false, errorLed = false;
  std::array<bool, 9> keyShown{};  // by SimKeyShape
  SimScreen screen;
  int repaints = 0;  // start-up repaints asked for

  QTimer Timer1, tmrInfinit, tmrTimeDifferance, tmrBlinkingPowerLEDTimer, tmrBlinkingRunStopLEDTimer,
      tmrBlinkingErrorLEDTimer;

 private:
  void Changed() {
    if (changed) changed();
  }
  void Focus() {
    if (focusPicture) focusPicture();
  }
  void BarChange(int module);
  void SetInputState(int module, int input, bool on);
  void StartKeyPress();
  void StartKeyRelease();
  void SendVoltagesAgain();
  void RestLook();
  bool Led() const { return SimLedModel(model_); }
  bool Analog() const { return SimAnalogModel(model_); }

  int model_;
  std::array<int, 3> ext_;
  SimulationLibrary& lib_;
  SimulatorLayout layout_;
};

}  // namespace mirvane

/*
 * Runs the simulated device from timers and from forwarded clicks and keys, with the library doing
 * the actual simulation. Start() begins a few repaints, after which a steady tick calls the
 * library, reads the outputs back and updates the lamps. Inputs, voltage bars and keys change the
 * public state first or pass straight to the library, and changed() tells the window to paint. LED
 * models have one start key and status LEDs, display models eight keys, and most handlers branch
 * on that. SimRunFlag is -1 while running and 0 while stopped.
 */
#include "simulator/DeviceSimulation.h"

#include "platform/TimingProfile.h"

namespace mirvane {

namespace {

constexpr double kKeySize = 17;
// Indexed by SimKeyShape, as is kShapeCodes below, so the enum and both tables must keep the same
// order. The start key has a place but no code, since its code depends on how long it is held.
constexpr QPointF kShapePlaces[9] = {{166, 100}, {210, 100}, {189, 118}, {168, 143}, {208, 143},
                                     {189, 168}, {166, 201}, {210, 201}, {105, 152}};
constexpr uint8_t kShapeCodes[8] = {SimKeyDel, SimKeyAlt, SimKeyZ4, SimKeyZ1, SimKeyZ3, SimKeyZ2, SimKeyEsc, SimKeyOk};
constexpr int kHitOrder[8] = {ShapeDel, ShapeAlt, ShapeOk, ShapeEsc, ShapeZ1, ShapeZ2, ShapeZ3, ShapeZ4};

// Both far edges count as inside: the DEL square at (166, 100) takes x from 166 to 183 and y from
// 100 to 117.
bool Hit(int shape, QPointF p) {
  const QRectF r = SimKeyShapeRect(shape);
  return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

}  // namespace

QRectF SimKeyShapeRect(int shape) {
  if (shape < 0 || shape > ShapeStart) return {};
  return {kShapePlaces[shape], QSizeF(kKeySize, kKeySize)};
}

uint8_t SimKeyCodeOfShape(int shape) { return shape >= 0 && shape < 8 ? kShapeCodes[shape] : 0; }

int HitDisplayKey(QPointF p) {
  for (int shape : kHitOrder)
    if (Hit(shape, p)) return shape;
  return -1;
}

bool HitStartKey(QPointF p) { return Hit(ShapeStart, p); }

int SimKeyCodeOfQtKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Right: return SimKeyZ3;
    case Qt::Key_Escape: return SimKeyEsc;
    case Qt::Key_Up: return SimKeyZ4;
    case Qt::Key_Delete: return SimKeyDel;
    case Qt::Key_Insert: return SimKeyAlt;
    case Qt::Key_Left: return SimKeyZ1;
    case Qt::Key_Return:
    case Qt::Key_Enter: return SimKeyOk;
    case Qt::Key_Down: return SimKeyZ2;
    default: return -1;
  }
}

QString VoltageLabelText(int v) {
  // Padding to four digits keeps the point in place: 73 becomes 0073 and then 00.73, and 1000
  // becomes 10.00. Negative values show as 00.00.
  const QString digits = QStringLiteral("%1").arg(v < 0 ? 0 : v, 4, 10, QLatin1Char('0'));
  return digits.left(2) + QLatin1Char('.') + digits.mid(2);
}

DeviceSimulation::DeviceSimulation(int model, const std::array<int, 3>& ext, SimulationLibrary& library)
    : model_(model), ext_(ext), lib_(library), layout_(LayoutForModel(model, ext)) {
  const TimingProfile& t = Timing();
  Timer1.setInterval(t.SimRepaintMs);
  tmrInfinit.setInterval(t.SimTickMs);
  tmrTimeDifferance.setInterval(t.SimHoldCountMs);
  tmrBlinkingPowerLEDTimer.setInterval(t.SimBlinkMs);
  tmrBlinkingRunStopLEDTimer.setInterval(t.SimBlinkMs);
  tmrBlinkingErrorLEDTimer.setInterval(t.SimErrorBlinkMs);
  // The lambdas hold this, but the timers are members, so no timeout can outlive the object.
  QObject::connect(&Timer1, &QTimer::timeout, [this] { Timer1Tick(); });
  QObject::connect(&tmrInfinit, &QTimer::timeout, [this] { InfinitTick(); });
  QObject::connect(&tmrTimeDifferance, &QTimer::timeout, [this] { TimeDifferenceTick(); });
  QObject::connect(&tmrBlinkingPowerLEDTimer, &QTimer::timeout, [this] { BlinkPowerTick(); });
  QObject::connect(&tmrBlinkingRunStopLEDTimer, &QTimer::timeout, [this] { BlinkRunStopTick(); });
  QObject::connect(&tmrBlinkingErrorLEDTimer, &QTimer::timeout, [this] { BlinkErrorTick(); });

  // A bar at 1000 stands for 0.00 V, which matches the labels and the inputs, all off at first.
  for (auto& bars : barValue) bars = {1000, 1000};
  for (auto& labels : barLabel) labels = {QStringLiteral("00.00"), QStringLiteral("00.00")};
  if (Led()) {
    powerLed = true;
    runLed = true;
    tmrBlinkingRunStopLEDTimer.start();  // the simulated device starts stopped
  }
  RestLook();
}

// A pressed key is shown by clearing its keyShown entry; this brings every key of the model up
// again and keeps the other model kind's keys hidden.
void DeviceSimulation::RestLook() {
  for (int s = 0; s < 8; ++s) keyShown[static_cast<size_t>(s)] = !Led();
  keyShown[ShapeStart] = Led();
}

void DeviceSimulation::Start() { Timer1.start(); }

void DeviceSimulation::StopTimers() {
  for (QTimer* t : {&Timer1, &tmrInfinit, &tmrTimeDifferance, &tmrBlinkingPowerLEDTimer, &tmrBlinkingRunStopLEDTimer,
                    &tmrBlinkingErrorLEDTimer})
    t->stop();
}

// ------------------------------------------------------------------ ticks

void DeviceSimulation::Timer1Tick() {
  // Ticks 1 to 4 ask for a repaint; the fifth hands over to the simulation tick.
  if (RepaintTickCount < 4) {
    ++repaints;
    Changed();
  } else {
    Timer1.stop();
    tmrInfinit.start();
  }
  ++RepaintTickCount;
}

void DeviceSimulation::InfinitTick() {
  const uint32_t revision = screen.revision;
  if (lib_.RunInfiniteLoopFunction(&screen, SimRunFlag) == 0) {
    RefreshOutputs();
    tmrBlinkingErrorLEDTimer.stop();
    if (errorLed) {
      errorLed = false;
      Changed();
    }
  } else {
    // After a nonzero result the library runs a second time in the same tick, and that second
    // result decides about the error display. During a long hold StartKeyLongPress is -1, which
    // keeps the error display from stopping the blinking power LED.
    const uint8_t second = lib_.RunInfiniteLoopFunction(&screen, SimRunFlag);
    if (second == 1 && StartKeyLongPress == 0 && Led()) {
      runLed = false;
      if (!tmrBlinkingErrorLEDTimer.isActive()) tmrBlinkingErrorLEDTimer.start();
      tmrBlinkingRunStopLEDTimer.stop();
      tmrBlinkingPowerLEDTimer.stop();
      if (SimRunFlag == -1) SimRunFlag = 0;
      Changed();
    }
  }
  if (screen.revision != revision) Changed();
}

void DeviceSimulation::RefreshOutputs() {
  // All four modules are read before any lamp changes, so a value outside 0..255 leaves lamps and
  // LastOutputs as they were.
  std::array<uint8_t, 4> now{};
  for (int m = 0; m < 4; ++m) {
    const int32_t v = lib_.UpdateOutputs(static_cast<SimModule>(m));
    if (v < 0 || v > 255) return;  // abandoned: the next tick tries again
    now[static_cast<size_t>(m)] = static_cast<uint8_t>(v);
  }
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    for (int m = 0; m < 4; ++m) {
      const auto mi = static_cast<size_t>(m);
      if (((1 << i) & LastOutputs[mi]) == now[mi]) continue;
      const bool on = (now[mi] >> i) & 1;
      auto& lamp = lampOn[mi][static_cast<size_t>(i)];
      // This test settles whether a lamp changes; the one before skips just some unchanged bits.
      // With last and new both 3, bit 0 compares 1 with 3 and gets as far as here.
      if (lamp == on) continue;
      lamp = on;
      if (m != SimBase || Led()) outputLed[mi][static_cast<size_t>(i)] = on;
      any = true;
    }
  }
  LastOutputs = now;
  if (any) Changed();
}

// Counts the hold of the start key. While the device is stopped, a count of 2 to 4 turns the run
// LED off, and from 5 the power LED blinks to show that a release now means a long press.
void DeviceSimulation::TimeDifferenceTick() {
  StartKeyHoldTime += 1;
  if (SimRunFlag == 0) {
    if (StartKeyHoldTime >= 2 && StartKeyHoldTime < 5) {
      runLed = false;
      tmrBlinkingRunStopLEDTimer.stop();
    } else if (StartKeyHoldTime >= 5) {
      runLed = false;
      if (!tmrBlinkingPowerLEDTimer.isActive()) tmrBlinkingPowerLEDTimer.start();
      tmrBlinkingRunStopLEDTimer.stop();
      tmrBlinkingErrorLEDTimer.stop();
      StartKeyLongPress = -1;
    }
  }
  Changed();
}

void DeviceSimulation::ToggleRunStop() {
  if (SimRunFlag == -1) {
    SimRunFlag = 0;
    tmrBlinkingRunStopLEDTimer.start();
  } else {
    SimRunFlag = -1;
    tmrBlinkingRunStopLEDTimer.stop();
    // The blinking may have stopped in its dark half, so the LED is set on explicitly.
    runLed = true;
  }
  Changed();
}

// ------------------------------------------------------- inputs, voltages

void DeviceSimulation::SetInputState(int module, int input, bool on) {
  const auto m = static_cast<size_t>(module), i = static_cast<size_t>(input);
  inputChecked[m][i] = on;
  // Sets or clears one bit: input 2 switched on turns 0x01 into 0x05. The indexes are not checked
  // here; InputClick does that first.
  InputByte[m] = static_cast<uint8_t>(on ? (InputByte[m] | (1u << input)) : (InputByte[m] & ~(1u << input)));
  if (module != SimBase || Led()) inputLed[m][i] = on;
}

void DeviceSimulation::InputClick(int module, int input, bool checked) {
  if (module < 0 || module > 3 || input < 0 || input > 7) return;
  tmrInfinit.stop();
  SetInputState(module, input, checked);
  // Moves the bar to fit the switch. Switching on at bar 300 (7.00 V) sets it to 0 (10.00 V), and
  // switching off at 500 (5.00 V) sets it to 1000. The switch state has to be stored before this,
  // or BarChange would find it out of step and call InputClick again.
  if (Analog() && (input == 6 || input == 7)) {
    const int bar = input - 6;
    const int value = barValue[static_cast<size_t>(module)][static_cast<size_t>(bar)];
    if (checked && value > 205) SetBarValue(module, bar, 0);
    else if (!checked && value < 614) SetBarValue(module, bar, 1000);
  }
  lib_.UpdateInputs(static_cast<SimModule>(module), InputByte[static_cast<size_t>(module)]);
  Changed();
  Focus();
  tmrInfinit.start();
}

void DeviceSimulation::SetBarValue(int module, int bar, int value) {
  if (module < 0 || module > 3 || bar < 0 || bar > 1) return;
  value = qBound(0, value, 1000);
  int& v = barValue[static_cast<size_t>(module)][static_cast<size_t>(bar)];
  // Stopping on an equal value also ends the chain of calls between bars and switches.
  if (v == value) return;
  v = value;
  BarChange(module);
}

void DeviceSimulation::BarChange(int module) {
  tmrInfinit.stop();
  const auto m = static_cast<size_t>(module);
  const int v7 = Voltage(module, 0), v8 = Voltage(module, 1);
  barLabel[m] = {VoltageLabelText(v7), VoltageLabelText(v8)};
  lib_.UpdateVoltage(static_cast<SimModule>(module), static_cast<int16_t>(v7), static_cast<int16_t>(v8));
  // An input goes on above 8.18 V and off below 4.09 V; between them it keeps its state, so 6.00 V
  // changes nothing. The voltage is read afresh for each bar because InputClick can move it: bar
  // 600 (4.00 V) switches the input off, and InputClick then takes the bar to 1000.
  for (int k = 0; k < 2; ++k) {
    const int v = Voltage(module, k);
    const int input = 6 + k;
    const bool was = inputChecked[m][static_cast<size_t>(input)];
    if (v < 409 && was) InputClick(module, input, false);
    else if (v > 818 && !was) InputClick(module, input, true);
  }
  Changed();
  Focus();
  tmrInfinit.start();
}

void DeviceSimulation::SendVoltagesAgain() {
  for (int m = 0; m < 4; ++m) {
    // Extension m is entry m - 1 of ext_; those whose entry is not 1 are left out.
    if (m != SimBase && ext_[static_cast<size_t>(m - 1)] != 1) continue;
    lib_.UpdateVoltage(static_cast<SimModule>(m), static_cast<int16_t>(Voltage(m, 0)),
                       static_cast<int16_t>(Voltage(m, 1)));
  }
}

// ------------------------------------------------------------------ keys

void DeviceSimulation::KeyDown(int qtKey, bool) {
  if (Led()) {
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) StartKeyPress();
    return;
  }
  const int code = SimKeyCodeOfQtKey(qtKey);
  if (code >= 0) lib_.SetNewKeyCode(static_cast<uint8_t>(code));
}

void DeviceSimulation::KeyUp(int qtKey, bool autoRepeat) {
  if (autoRepeat) return;  // holding a key is one press and one release
  if (Led()) {
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
      StartKeyRelease();
      RestLook();  // the key comes up again, as after a mouse release
    }
    return;
  }
  const int code = SimKeyCodeOfQtKey(qtKey);
  if (code < 0) return;
  lib_.ResetNewKeyCode(static_cast<uint8_t>(code));
  if (code == SimKeyOk && Analog()) SendVoltagesAgain();
}

void DeviceSimulation::MouseDown(QPointF p) {
  if (Led()) {
    if (HitStartKey(p)) StartKeyPress();
    return;
  }
  const int shape = HitDisplayKey(p);
  if (shape < 0) return;
  keyShown[static_cast<size_t>(shape)] = false;
  Changed();
  lib_.SetNewKeyCode(SimKeyCodeOfShape(shape));
}

void DeviceSimulation::MouseUp(QPointF p) {
  // Done before the hit test, so the key comes up even if the button is released elsewhere.
  RestLook();
  Changed();
  if (Led()) {
    if (HitStartKey(p)) StartKeyRelease();
    return;
  }
  const int shape = HitDisplayKey(p);
  if (shape < 0) return;
  const uint8_t code = SimKeyCodeOfShape(shape);
  lib_.ResetNewKeyCode(code);
  if (code == SimKeyOk && Analog()) SendVoltagesAgain();
}

// Nothing is sent to the library on the press; StartKeyRelease picks the code from the time
// counted in between.
void DeviceSimulation::StartKeyPress() {
  keyShown[ShapeStart] = false;
  StartKeyHoldTime = 0;
  tmrTimeDifferance.start();
  errorLed = false;
  tmrBlinkingErrorLEDTimer.stop();
  StartKeyLongPress = 0;
  Changed();
}

void DeviceSimulation::StartKeyRelease() {
  tmrBlinkingPowerLEDTimer.stop();
  tmrTimeDifferance.stop();
  // A running device takes any hold as a short press and stops. A stopped one starts after a short
  // or medium hold: a count of 3 sends SimKeyStartMedium. From 5 on it sends the long code and
  // stays stopped, with the power LED steady again.
  if (SimRunFlag == -1 || StartKeyHoldTime < 2) {
    lib_.ResetNewKeyCode(SimKeyStartShort);
    ToggleRunStop();
  } else if (StartKeyHoldTime < 5) {
    lib_.ResetNewKeyCode(SimKeyStartMedium);
    ToggleRunStop();
  } else {
    tmrBlinkingPowerLEDTimer.stop();
    powerLed = true;
    lib_.ResetNewKeyCode(SimKeyStartLong);
    StartKeyLongPress = 0;
  }
  if (Analog()) SendVoltagesAgain();
  Changed();
}

}  // namespace mirvane

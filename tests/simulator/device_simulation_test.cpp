// The simulator's layout, tick, inputs and keys over a scripted library.

#include "simulator/DeviceSimulation.h"
#include "support/FakeSimulationLibrary.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using testing::FakeSimulationLibraries;

// Model 4 is a display model without voltage bars, 13 an LED model with two extension modules, 9 a
// display model with one. The second argument flags the three extension slots; in the arrays of
// four, element 0 is the base and 1 to 3 are those slots.
TEST(SimulatorLayout, ModelsAndExpansions) {
  const SimulatorLayout m4 = LayoutForModel(4, {0, 0, 0});
  EXPECT_EQ(m4.baseBody, QStringLiteral("LCD_ACDCModelBase"));
  EXPECT_TRUE(m4.displayKeys);
  EXPECT_FALSE(m4.startKey);
  EXPECT_EQ(m4.voltageBars, (std::array<bool, 4>{false, false, false, false}));
  EXPECT_EQ(m4.moduleShown, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_FALSE(m4.baseDrops);
  EXPECT_EQ(m4.busSegments, (std::array<bool, 6>{}));
  EXPECT_EQ(m4.extDrops, (std::array<bool, 3>{}));
  EXPECT_EQ(m4.supplyPicture, QStringLiteral("AC_ON"));

  const SimulatorLayout m13 = LayoutForModel(13, {1, 0, 1});
  EXPECT_EQ(m13.baseBody, QStringLiteral("LED_DCModelBase"));
  EXPECT_EQ(m13.extBody, QStringLiteral("Tolmere_DCModelExt1"));
  EXPECT_TRUE(m13.startKey);
  EXPECT_FALSE(m13.displayKeys);
  EXPECT_EQ(m13.voltageBars, (std::array<bool, 4>{true, true, false, true}));
  EXPECT_EQ(m13.moduleShown, (std::array<bool, 4>{true, true, false, true}));
  EXPECT_TRUE(m13.baseDrops);
  // The bus reaches to the farthest selected module, two segments for each slot on the way. Slots
  // 1 and 3 are taken here, so slot 2's pair is drawn too, although its drop is not.
  EXPECT_EQ(m13.busSegments, (std::array<bool, 6>{true, true, true, true, true, true}));
  EXPECT_EQ(m13.extDrops, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(m13.supplyPicture, QStringLiteral("DC_ON"));

  const SimulatorLayout m9 = LayoutForModel(9, {0, 1, 0});
  EXPECT_EQ(m9.baseBody, QStringLiteral("Tolmere_DCModelBase1"));
  EXPECT_TRUE(m9.baseDrops);
  EXPECT_EQ(m9.busSegments, (std::array<bool, 6>{true, true, true, true, false, false}));
  EXPECT_EQ(m9.extDrops, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(m9.voltageBars, (std::array<bool, 4>{true, false, true, false}));
}

TEST(SimulatorLayout, EveryModelHasBodiesAndOneKeyKind) {
  for (int m = 0; m < 16; ++m) {
    const SimulatorLayout l = LayoutForModel(m, {1, 1, 1});
    EXPECT_FALSE(l.baseBody.isEmpty()) << m;
    EXPECT_FALSE(l.extBody.isEmpty()) << m;
    EXPECT_NE(l.displayKeys, l.startKey) << m;
  }
}

// The member order matters: sim is built from a library that libs hands out, so libs must be
// constructed first and destroyed last.
struct SimFixture {
  FakeSimulationLibraries libs;
  DeviceSimulation sim;
  explicit SimFixture(int model, std::array<int, 3> ext = {0, 0, 0})
      : sim(model, ext, libs.Library(SimVariantOf(model))) {}
  testing::FakeSimulationLibrary& fake() { return libs.Fake(SimVariantOf(sim.Model())); }
};

TEST(DeviceSimulationTick, OutputsLightTheirLamps) {
  SimFixture f(2, {1, 0, 0});
  // One value per module, base first, with bit 0 for the first output: 0x05 lights lamps 0 and 2,
  // 0x02 lights lamp 1 of the first extension module.
  f.fake().outputs = {0x05, 0x02, 0, 0};
  f.sim.InfinitTick();
  EXPECT_EQ(f.sim.lampOn[0], (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(f.sim.outputLed[0], (std::array<bool, 4>{true, false, true, false})) << "LED model shows base LEDs";
  EXPECT_EQ(f.sim.lampOn[1], (std::array<bool, 4>{false, true, false, false}));
  f.fake().outputs = {0, 0, 0, 0};
  f.sim.InfinitTick();
  EXPECT_EQ(f.sim.lampOn[0], (std::array<bool, 4>{}));
  EXPECT_EQ(f.sim.outputLed[1], (std::array<bool, 4>{}));

  SimFixture d(0, {1, 0, 0});
  d.fake().outputs = {0x0F, 0x01, 0, 0};
  d.sim.InfinitTick();
  EXPECT_EQ(d.sim.lampOn[0], (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(d.sim.outputLed[0], (std::array<bool, 4>{})) << "display model: base LEDs stay dark";
  EXPECT_TRUE(d.sim.outputLed[1][0]);
}

TEST(DeviceSimulationTick, OutputOutOfRangeLeavesEverything) {
  SimFixture f(0);
  // 256 does not fit a byte. The whole set is dropped, not just the bad value, so the base's valid
  // 0x01 lights nothing and LastOutputs keeps its 0.
  f.fake().outputs = {0x01, 256, 0, 0};
  f.sim.InfinitTick();
  EXPECT_FALSE(f.sim.lampOn[0][0]);
  EXPECT_EQ(f.sim.LastOutputs[0], 0);
}

// A tick runs the library twice, as the run count at the end shows, and the error state comes from
// the second status: {2, 1} raises it, {1, 2} does not. Raising it starts the blinking, clears the
// run LED and flag, and skips the lamps.
TEST(DeviceSimulationTick, SecondStatusOneIsTheErrorStateOnLedModelsOnly) {
  SimFixture led(3);
  led.sim.ToggleRunStop();
  ASSERT_EQ(led.sim.SimRunFlag, -1);
  led.fake().outputs = {1, 0, 0, 0};
  led.fake().statuses = {2, 1};
  led.sim.InfinitTick();
  EXPECT_TRUE(led.sim.tmrBlinkingErrorLEDTimer.isActive());
  EXPECT_FALSE(led.sim.runLed);
  EXPECT_EQ(led.sim.SimRunFlag, 0);
  EXPECT_FALSE(led.sim.lampOn[0][0]) << "no refresh in an error tick";
  led.sim.BlinkErrorTick();
  EXPECT_TRUE(led.sim.errorLed);
  led.sim.InfinitTick();  // status 0: the error indication stops
  EXPECT_FALSE(led.sim.tmrBlinkingErrorLEDTimer.isActive());
  EXPECT_FALSE(led.sim.errorLed);
  EXPECT_TRUE(led.sim.lampOn[0][0]);

  SimFixture second2(3);
  second2.fake().statuses = {1, 2};
  second2.sim.InfinitTick();
  EXPECT_FALSE(second2.sim.tmrBlinkingErrorLEDTimer.isActive());

  SimFixture display(1);
  display.fake().statuses = {1, 1};
  display.sim.InfinitTick();
  EXPECT_FALSE(display.sim.tmrBlinkingErrorLEDTimer.isActive());
  EXPECT_EQ(display.sim.SimRunFlag, 0);
  EXPECT_EQ(display.fake().runs, 2);
}

// The first four start-up ticks repaint; the fifth hands over from Timer1 to tmrInfinit. The ticks
// are called directly, without an event loop.
TEST(DeviceSimulationTick, StartUpRepaintsThenTheTick) {
  SimFixture f(0);
  for (int i = 0; i < 4; ++i) f.sim.Timer1Tick();
  EXPECT_EQ(f.sim.repaints, 4);
  EXPECT_FALSE(f.sim.tmrInfinit.isActive());
  f.sim.Timer1.start();
  f.sim.Timer1Tick();
  EXPECT_TRUE(f.sim.tmrInfinit.isActive());
  EXPECT_FALSE(f.sim.Timer1.isActive());
  f.sim.StopTimers();
  EXPECT_FALSE(f.sim.tmrInfinit.isActive());
}

TEST(DeviceSimulationInputs, BarAndInputCoupling) {
  SimFixture f(1);
  // The bar counts downwards in hundredths of a volt: the voltage is 1000 minus the bar value, so
  // 800 gives 200.
  f.sim.SetBarValue(0, 0, 800);  // 2.00 V
  EXPECT_EQ(f.sim.barLabel[0][0], QStringLiteral("02.00"));
  f.libs.log.clear();
  // Input 6 is coupled to the module's first bar. Checking it at 2.00 V pulls the bar to 10.00 V;
  // the library gets the voltage before the input byte, in which bit 6 is 64.
  f.sim.InputClick(0, 6, true);
  EXPECT_EQ(f.sim.Voltage(0, 0), 1000);
  EXPECT_EQ(f.sim.barLabel[0][0], QStringLiteral("10.00"));
  EXPECT_EQ(f.libs.log, (QStringList{QStringLiteral("Voltage 0 1000 0"), QStringLiteral("Inputs 0 64")}));
  EXPECT_TRUE(f.sim.tmrInfinit.isActive());

  // Hysteresis: on above 8.18 V, off below 4.09 V.
  SimFixture h(9, {0, 1, 0});
  // The steps sit on the limits: 818 is not yet above 8.18 V, 819 is; 409 is not yet below 4.09 V,
  // so the input stays on until 300. The bar is the module's second one, coupled to input 7.
  const struct { int volts; bool on; } steps[] = {{600, false}, {818, false}, {819, true}, {409, true}, {300, false}};
  for (const auto& s : steps) {
    h.sim.SetBarValue(2, 1, 1000 - s.volts);
    EXPECT_EQ(h.sim.inputChecked[2][7], s.on) << s.volts;
    EXPECT_EQ(h.sim.inputLed[2][7], s.on) << s.volts;
    EXPECT_EQ(((h.sim.InputByte[2] >> 7) & 1) != 0, s.on) << s.volts;
  }
  EXPECT_EQ(h.sim.Voltage(2, 1), 300) << "a bar that turned its input off from 3.00 V stays";
  h.sim.SetBarValue(2, 1, 0);
  ASSERT_TRUE(h.sim.inputChecked[2][7]);
  h.sim.SetBarValue(2, 1, 600);  // 4.00 V: off, and on to 0.00 V
  EXPECT_FALSE(h.sim.inputChecked[2][7]);
  EXPECT_EQ(h.sim.Voltage(2, 1), 0);
  EXPECT_EQ(h.sim.barLabel[2][1], QStringLiteral("00.00"));

  // A model without analog inputs moves no bar.
  SimFixture n(0);
  n.libs.log.clear();
  n.sim.InputClick(0, 6, true);
  EXPECT_EQ(n.sim.Voltage(0, 0), 0);
  EXPECT_EQ(n.libs.log, QStringList{QStringLiteral("Inputs 0 64")});
  EXPECT_FALSE(n.sim.inputLed[0][6]) << "base input LEDs show on LED models only";
}

// A click leaves the bar alone when its voltage suits the new state. Checking at 8.00 V keeps the
// bar at 200; unchecking at 7.94 V (bar 206) sends it to 1000, which is 0.00 V.
TEST(DeviceSimulationInputs, CheckingAtEightVoltsKeepsTheBar) {
  SimFixture f(6);
  f.sim.SetBarValue(0, 0, 200);  // 8.00 V: still off (not above 8.18 V)
  ASSERT_FALSE(f.sim.inputChecked[0][6]);
  f.sim.InputClick(0, 6, true);
  EXPECT_EQ(f.sim.barValue[0][0], 200);
  f.sim.SetBarValue(0, 0, 206);
  f.sim.InputClick(0, 6, false);
  EXPECT_EQ(f.sim.barValue[0][0], 1000);
}

TEST(DeviceSimulationKeys, DisplayKeysByKeyboard) {
  SimFixture f(9, {0, 1, 0});
  const struct { int key; const char* code; } keys[] = {
      {Qt::Key_Right, "0"}, {Qt::Key_Escape, "1"}, {Qt::Key_Up, "2"},     {Qt::Key_Delete, "3"},
      {Qt::Key_Insert, "4"}, {Qt::Key_Left, "5"},  {Qt::Key_Return, "6"}, {Qt::Key_Down, "7"},
  };
  for (const auto& k : keys) {
    f.libs.log.clear();
    f.sim.KeyDown(k.key);
    f.sim.KeyUp(k.key);
    QStringList want{QStringLiteral("Set %1 new").arg(QLatin1String(k.code)),
                     QStringLiteral("Reset %1 new").arg(QLatin1String(k.code))};
    // Releasing OK also sends the voltages of the base and the selected slot 2, after the key's
    // own code.
    if (k.key == Qt::Key_Return) {
      want << QStringLiteral("Voltage 0 0 0 new") << QStringLiteral("Voltage 2 0 0 new");
    }
    EXPECT_EQ(f.libs.log, want) << k.key;
  }
  // An unknown key sends nothing. A repeated press is passed on, but a repeated release is not, or
  // the library would take a key still held down as let go.
  f.libs.log.clear();
  f.sim.KeyDown(Qt::Key_A);
  f.sim.KeyUp(Qt::Key_A);
  f.sim.KeyDown(Qt::Key_Left, true);
  f.sim.KeyUp(Qt::Key_Left, true);  // auto-repeat release: dropped
  EXPECT_EQ(f.libs.log, QStringList{QStringLiteral("Set 5 new")});
}

// The hit test takes the key's square. A release sends the code of the key under the pointer, not
// of the one pressed: down on Z1 gives Set 5, up on Z3 gives Reset 0. Up at (0, 0) sends nothing
// but still restores the picture of OK.
TEST(DeviceSimulationKeys, DisplayKeysByMouse) {
  SimFixture f(10);
  const QRectF ok = SimKeyShapeRect(ShapeOk);
  f.sim.MouseDown(ok.topLeft());  // the corner of the square, outside the drawn circle
  EXPECT_FALSE(f.sim.keyShown[ShapeOk]);
  f.sim.MouseUp(QPointF(0, 0));
  EXPECT_TRUE(f.sim.keyShown[ShapeOk]);
  f.sim.MouseDown(SimKeyShapeRect(ShapeZ1).center());
  f.sim.MouseUp(SimKeyShapeRect(ShapeZ3).center());
  f.sim.MouseDown(QPointF(5, 5));  // between the keys
  f.sim.MouseUp(QPointF(5, 5));
  EXPECT_EQ(f.libs.log, (QStringList{QStringLiteral("Set 6 new"), QStringLiteral("Set 5 new"),
                                     QStringLiteral("Reset 0 new")}));
}

// The release picks the code by the ticks held: one gives 9, two to four give 10, and five give
// 11, which leaves the device stopped. A running device (-1) gets 9 and stops, even after seven
// ticks.
TEST(DeviceSimulationKeys, StartKeyHoldTimes) {
  struct Row { int16_t runFlag; int ticks; const char* code; int16_t flagAfter; };
  const Row rows[] = {{0, 1, "Reset 9", -1}, {0, 2, "Reset 10", -1}, {0, 4, "Reset 10", -1},
                      {0, 5, "Reset 11", 0},  {-1, 7, "Reset 9", 0}};
  for (const Row& r : rows) {
    SimFixture f(2);
    if (r.runFlag == -1) f.sim.ToggleRunStop();
    f.sim.KeyDown(Qt::Key_Left);  // only Enter works the start key
    f.sim.KeyDown(Qt::Key_Return);
    EXPECT_FALSE(f.sim.keyShown[ShapeStart]);
    for (int t = 0; t < r.ticks; ++t) f.sim.TimeDifferenceTick();
    if (r.ticks >= 5 && r.runFlag == 0) {
      EXPECT_TRUE(f.sim.tmrBlinkingPowerLEDTimer.isActive());
    }
    f.sim.KeyUp(Qt::Key_Return);
    EXPECT_TRUE(f.sim.keyShown[ShapeStart]);
    EXPECT_EQ(f.libs.log, QStringList{QString::fromLatin1(r.code)}) << r.ticks;
    EXPECT_EQ(f.sim.SimRunFlag, r.flagAfter) << r.ticks;
    EXPECT_FALSE(f.sim.tmrBlinkingPowerLEDTimer.isActive());
    EXPECT_TRUE(f.sim.powerLed);
  }
}

// The start key's release sends the voltages as OK does on a display model. Model 7 uses the
// Classic library variant, hence no "new" in the log.
TEST(DeviceSimulationKeys, StartKeyOfAnAnalogLedModelSendsTheSelectedVoltages) {
  SimFixture f(7, {0, 1, 0});
  f.sim.MouseDown(SimKeyShapeRect(ShapeStart).center());
  f.sim.MouseUp(SimKeyShapeRect(ShapeStart).center());
  EXPECT_EQ(f.libs.log, (QStringList{QStringLiteral("Reset 9"), QStringLiteral("Voltage 0 0 0"),
                                     QStringLiteral("Voltage 2 0 0")}));
}

// Hundredths of a volt are padded to four digits before the point goes in: 409 becomes 0409, then
// 04.09.
TEST(VoltageLabelText, FourDigitsWithThePoint) {
  EXPECT_EQ(VoltageLabelText(0), QStringLiteral("00.00"));
  EXPECT_EQ(VoltageLabelText(409), QStringLiteral("04.09"));
  EXPECT_EQ(VoltageLabelText(1000), QStringLiteral("10.00"));
}

}  // namespace
}  // namespace mirvane

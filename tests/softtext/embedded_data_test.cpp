// What the embedded-data dialog offers and the codes its OK produces.

#include "softtext/EmbeddedData.h"


#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(EmbeddedData, ListsOnlyUsedBlocksAndTheChannelsOfTheModules) {
  ProgramData p;
  p.CounterTable[8][0] = kFlagUsed;  // stale: the ladder does not use counter 9
  p.Cell(0, 0) = 67;                 // C3 contact
  // EncodeNumber takes the number from 0, so 2 stands for C3 here and 15 for T16 below; a contact
  // and a coil both count as use.
  p.Cell(0, 1) = EncodeNumber(2);
  p.Cell(1, kColCoilMode) = CoilTrigger;
  p.Cell(1, kColCoilElement) = 84;  // T16 coil
  p.Cell(1, kColCoilNumber) = EncodeNumber(15);
  p.DeviceModelIndex = 1;
  // Modules A and C are selected. Each module owns a fixed pair of channels, so without B the list
  // jumps from V4 to V7 and is not renumbered.
  p.ExtModuleSelected = {1, 0, 1};
  const EmbeddedDataLists l = SetSoftMessageParams(p);
  EXPECT_EQ(l.counters, QStringList{QStringLiteral("3")});
  EXPECT_EQ(l.timers, QStringList{QStringLiteral("16")});
  EXPECT_TRUE(l.hourMeters.isEmpty());
  EXPECT_TRUE(l.analogEnabled);
  EXPECT_EQ(l.analog, (QStringList{"V1 BASE", "V2 BASE", "V3 EXT A", "V4 EXT A", "V7 EXT C", "V8 EXT C"}));

  // The modules stay selected, but model index 0 offers no analog data, and that outranks the
  // module selection.
  p.DeviceModelIndex = 0;
  const EmbeddedDataLists none = SetSoftMessageParams(p);
  EXPECT_FALSE(none.analogEnabled);
  EXPECT_TRUE(none.analog.isEmpty());
}

TEST(EmbeddedData, OptionsAndTheParameterTheyPick) {
  struct Case {
    EmbeddedKind kind;
    int mode;
    std::array<bool, 3> visible;
    std::array<int, 3> ids;
    std::array<int, 3> parameter;  // after clicking option 1, 2, 3 (from 255)
  };
  const Case cases[] = {
      {EmbeddedKind::Counter, -1, {true, true, false}, {4047, 4116, 0}, {0, 1, 255}},
      {EmbeddedKind::HourMeter, -1, {true, true, true}, {4047, 4319, 4320}, {0, 1, 2}},
      {EmbeddedKind::Timer, 5, {true, true, true}, {4134, 4118, 4119}, {2, 1, 0}},
      {EmbeddedKind::Timer, 8, {true, true, false}, {4117, 4118, 0}, {0, 1, 2}},
      {EmbeddedKind::Timer, -1, {false, false, false}, {0, 0, 0}, {255, 1, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.mode);
    const DataOptions o = DataOptionsFor(c.kind, c.mode);
    EXPECT_EQ(o.visible, c.visible);
    EXPECT_EQ(o.captionIds, c.ids);
    // Each option starts from kNoParameter, so a 255 shows that the click picked nothing. Timer
    // mode 5 maps the options to 2, 1, 0, the reverse of the hour meter; the third option of mode
    // 8 is hidden yet still maps to 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ParameterOfOption(c.kind, i, c.mode, kNoParameter), c.parameter[i]);
  }
}

TEST(EmbeddedData, OkCodesAndRefusals) {
  struct Case {
    EmbeddedKind kind;
    const char* number;
    int parameter;
    const char* code;
    int message;
    bool icon;
  };
  const Case cases[] = {
      {EmbeddedKind::Counter, "9", 0, "`2 90", 0, true},
      {EmbeddedKind::Counter, "10", 1, "`2101", 0, true},
      {EmbeddedKind::Counter, "12", 0, "`2120", 0, true},
      {EmbeddedKind::Counter, "", 0, "", 4245, true},
      {EmbeddedKind::Counter, "3", 2, "", 4246, false},
      {EmbeddedKind::Counter, "3", 255, "", 4246, false},
      {EmbeddedKind::Timer, "16", 1, "`1161", 0, true},
      {EmbeddedKind::Timer, "3", 2, "`1 32", 0, true},
      {EmbeddedKind::Timer, "", 1, "", 4247, true},
      {EmbeddedKind::Timer, "3", 255, "", 4246, false},
      {EmbeddedKind::HourMeter, "2", 2, "`8 22", 0, true},
      {EmbeddedKind::HourMeter, "", 2, "", 4318, true},
      {EmbeddedKind::Analog, "V5 EXT B", 255, "`45x", 0, true},
      {EmbeddedKind::Analog, "", 0, "", 4248, true},
      {EmbeddedKind::Date, "", 255, "`7 0", 0, true},
      {EmbeddedKind::Time, "", 1, "`7 1", 0, true},
      {EmbeddedKind::None, "", 1, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A code is "`", the kind, the number right-aligned in two places and the parameter: counter 9
    // with parameter 0 gives "`2 90", counter 10 with parameter 1 gives "`2101". Analog takes just
    // the digit from "V5 EXT B" and needs no parameter, hence 255 is accepted. Counters accept
    // parameters 0 and 1, timers also 2.
    const EmbeddedOkResult r = EmbeddedDataOk(c.kind, QString::fromLatin1(c.number), c.parameter);
    EXPECT_EQ(r.code, QString::fromLatin1(c.code));
    EXPECT_EQ(r.messageId, c.message);
    // A refusal keeps the dialog open with its message. Having no kind chosen is not a refusal: it
    // closes with an empty code.
    EXPECT_EQ(r.close, c.message == 0);
    if (c.message) {
      EXPECT_EQ(r.messageHasIcon, c.icon);
    }
  }
}

}  // namespace
}  // namespace mirvane

#include "blocks/AnalogFunctionParams.h"

#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(AnalogReference, BytesOfTheSignedReference) {
  struct Case {
    int value;
    std::array<uint8_t, 3> bytes;
  } cases[] = {{-32768, {45, 128, 0}}, {0, {0, 0, 0}}, {32767, {0, 127, 255}}, {-5, {45, 0, 5}}, {40000, {0, 127, 255}}};
  for (const Case& c : cases) {
    const auto b = EncodeAnalogReference(c.value);
    EXPECT_EQ(b, c.bytes) << c.value;
    std::array<uint8_t, kAnalogCols> row{};
    row[kAnalogColSign] = b[0];
    row[kAnalogColRefHigh] = b[1];
    row[kAnalogColRefLow] = b[2];
    EXPECT_EQ(DecodeAnalogReference(row), std::clamp(c.value, -32768, 32767));
  }
}

TEST(AnalogReference, TextChecksClampAndDisplay) {
  EXPECT_TRUE(IsValidReferenceText(QStringLiteral("-5")));
  EXPECT_FALSE(IsValidReferenceText(QStringLiteral("5-")));
  EXPECT_FALSE(IsValidReferenceText(QStringLiteral("--5")));
  EXPECT_FALSE(IsValidReferenceText(QStringLiteral("1.5")));
  EXPECT_EQ(ClampReferenceText(QStringLiteral("40000")), QStringLiteral("32767"));
  EXPECT_EQ(ClampReferenceText(QStringLiteral("-40000")), QStringLiteral("-32768"));
  EXPECT_EQ(ClampReferenceText(QStringLiteral("123")), QStringLiteral("123"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("1234"), 2), QStringLiteral("012.34"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("-5"), 2), QStringLiteral("-000.05"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("-5"), 0), QStringLiteral("-00005"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("5-"), 0), QString());
}

TEST(AnalogInputs, InputsByteCaptionsAndModules) {
  EXPECT_EQ(AnalogInputsByte(1, kAnalogVref), 130);
  EXPECT_EQ(AnalogInputsByte(0, 2), 32);
  EXPECT_EQ(AnalogChannelCaption(0), QStringLiteral("V1 Base"));
  EXPECT_EQ(AnalogChannelCaption(2), QStringLiteral("V3  Ext.A"));
  EXPECT_EQ(AnalogChannelCaption(7), QStringLiteral("V8  Ext.C"));
  const std::array<int, 3> none{0, 0, 0}, onlyB{0, 1, 0};
  EXPECT_EQ(AnalogModuleMessageId(2, none), 4216);
  EXPECT_EQ(AnalogModuleMessageId(5, none), 4217);
  EXPECT_EQ(AnalogModuleMessageId(6, none), 4218);
  EXPECT_EQ(AnalogModuleMessageId(4, onlyB), 0);
  EXPECT_EQ(AnalogModuleMessageId(1, none), 0);
}

TEST(AnalogInputs, HysteresisIsFiveCountsInDisplayedUnits) {
  test::ScriptedPrompts prompts;
  ScalingRows scaling{};
  scaling[0] = {2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // dp 2, Max 1000, Min 0
  EXPECT_EQ(AnalogHysteresisText(scaling, 0, prompts), QStringLiteral("0.05"));
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
}  // namespace mirvane

/*
 * Exercises the conversions between a stored analog compare row, the text typed for its reference
 * and the entries of its lists. Typed text passes through ReferenceTextOnLeave and
 * PlainReferenceText before ReferenceValue turns it into a number, which is stored as a sign byte
 * and two magnitude bytes. The input tests work on the packed inputs byte, the module messages and
 * the comparison of two channels' scaling rows. No state is shared, since each test builds its own
 * row or table.
 */
#include "blocks/AnalogFunctionParams.h"

#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(AnalogReference, BytesOfTheSignedReference) {
  struct Case {
    int value;
    // Sign, high byte, low byte. The sign is 45, ASCII '-', or 0, and the other two hold the
    // magnitude, not two's complement: -32768 has magnitude 32768 = 128 * 256 + 0, and -5 gives
    // {45, 0, 5}. 40000 is clamped to 32767 = 127 * 256 + 255 before it is split.
    std::array<uint8_t, 3> bytes;
  } cases[] = {{-32768, {45, 128, 0}}, {0, {0, 0, 0}}, {32767, {0, 127, 255}}, {-5, {45, 0, 5}}, {40000, {0, 127, 255}}};
  for (const Case& c : cases) {
    const auto b = EncodeAnalogReference(c.value);
    EXPECT_EQ(b, c.bytes) << c.value;
    std::array<uint8_t, kAnalogCols> row{};
    row[kAnalogColSign] = b[0];
    row[kAnalogColRefHigh] = b[1];
    row[kAnalogColRefLow] = b[2];
    // Decoding gives back the clamped value, so 40000 returns as 32767 while the values within 16
    // bits survive the round trip unchanged.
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
  // The digits are padded to five before the point goes in: "1234" becomes 01234 and, with two
  // decimals, 012.34. The minus stands in front of the padding and takes none of the five places.
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("1234"), 2), QStringLiteral("012.34"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("-5"), 2), QStringLiteral("-000.05"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("-5"), 0), QStringLiteral("-00005"));
  EXPECT_EQ(ReferenceDisplayText(QStringLiteral("5-"), 0), QString());
}

TEST(AnalogInputs, InputsByteCaptionsAndModules) {
  // The second input's code fills the high four bits and the first input sits in the low four,
  // doubled: 130 = 8 * 16 + 2 for channel index 1 against the reference, and 32 = 2 * 16 + 0 for
  // index 0 against index 2.
  EXPECT_EQ(AnalogInputsByte(1, kAnalogVref), 130);
  EXPECT_EQ(AnalogInputsByte(0, 2), 32);
  EXPECT_EQ(AnalogChannelCaption(0), QStringLiteral("V1 Base"));
  EXPECT_EQ(AnalogChannelCaption(2), QStringLiteral("V3  Ext.A"));
  EXPECT_EQ(AnalogChannelCaption(7), QStringLiteral("V8  Ext.C"));
  const std::array<int, 3> none{0, 0, 0}, onlyB{0, 1, 0};
  // Channel indexes 2 and up belong to extension modules in pairs, so 2 asks for the first module,
  // 5 for the second and 6 for the third. A result of 0 means there is nothing to report: index 4
  // has its module here, and index 1 is a base channel.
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
  // With two decimals the 0 to 1000 span reads 0.00 to 10.00, and the result is 5 in the last
  // displayed place. A readable scaling row must raise no prompt.
  EXPECT_EQ(AnalogHysteresisText(scaling, 0, prompts), QStringLiteral("0.05"));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(AnalogReference, TextOnLeavingAndAsStored) {
  struct Case {
    const char* typed;
    const char* onLeave;
    const char* plain;
    // The value expected after leaving the box and stripping the zeros. Leaving clamps the number
    // but keeps leading zeros, so "-05" stays as typed and turns into "-5" only in the plain text.
    // A lone minus and "-0" both end as an unsigned 0.
    int value;
  } cases[] = {
      {"", "0", "0", 0},          {"-", "0", "0", 0},           {"-0", "0", "0", 0},
      {"007", "007", "7", 7},     {"-05", "-05", "-5", -5},     {"40000", "32767", "32767", 32767},
      {"-40000", "-32768", "-32768", -32768},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromLatin1(c.typed);
    EXPECT_EQ(ReferenceTextOnLeave(typed), QString::fromLatin1(c.onLeave)) << c.typed;
    EXPECT_EQ(PlainReferenceText(ReferenceTextOnLeave(typed)), QString::fromLatin1(c.plain)) << c.typed;
    EXPECT_EQ(ReferenceValue(PlainReferenceText(ReferenceTextOnLeave(typed))), c.value) << c.typed;
  }
  // A misplaced minus is left for OK's check to refuse.
  EXPECT_EQ(ReferenceTextOnLeave(QStringLiteral("5-")), QStringLiteral("5-"));
}

TEST(AnalogInputs, ListEntriesOfDamagedRowsStayInTheLists) {
  std::array<uint8_t, kAnalogCols> row{};
  row[kAnalogColInputs] = 128;  // a cleared block: V1 against the reference
  row[kAnalogColFlags] = 3 << 5;
  row[kAnalogColOperator] = 5;
  AnalogListEntries e = AnalogEntriesOfRow(row);
  // Entry 0 of the second list is the reference, so code 8 in the high four bits gives f2 = 0. The
  // decimals come from the top three bits of the flags byte: 3 << 5 gives 3.
  EXPECT_EQ((std::array<int, 4>{e.f1, e.op, e.f2, e.decimals}), (std::array<int, 4>{0, 5, 0, 3}));
  row[kAnalogColInputs] = AnalogInputsByte(7, 6);
  e = AnalogEntriesOfRow(row);
  EXPECT_EQ(e.f1, 7);
  // A channel in the second list sits one entry below its index because the reference comes first:
  // channel 6 is entry 7.
  EXPECT_EQ(e.f2, 7);
  row[kAnalogColInputs] = 0xF2;  // F2 code 15
  row[kAnalogColOperator] = 9;
  row[kAnalogColFlags] = 7 << 5;
  e = AnalogEntriesOfRow(row);
  // Second-input code 15, operator 9 and decimals 7 have no list entry, so each falls back to
  // entry 0. The first input is still readable: the low four bits hold 2, which is index 1.
  EXPECT_EQ((std::array<int, 4>{e.f1, e.op, e.f2, e.decimals}), (std::array<int, 4>{1, 0, 0, 0}));
}

TEST(AnalogInputs, SameScalingComparesPointMaxAndMinWithTheirSigns) {
  ScalingRows scaling{};
  for (auto& row : scaling) row = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // dp 0, Max 1000, Min 0
  QString error;
  EXPECT_EQ(SameScaling(scaling, 0, 1, &error), std::optional<bool>(true));
  scaling[1][kScalingColMinSign] = 45;  // Min -0000 is still 0
  EXPECT_EQ(SameScaling(scaling, 0, 1, &error), std::optional<bool>(true));
  scaling[1][kScalingColMinSign + 5] = 5;  // Min -5
  EXPECT_EQ(SameScaling(scaling, 0, 1, &error), std::optional<bool>(false));
  scaling[2][kScalingColDecimals] = 1;
  EXPECT_EQ(SameScaling(scaling, 0, 2, &error), std::optional<bool>(false));
  // The digit after the sign counts ten thousands, so 01000 becomes 91000. A bound that cannot be
  // read yields no answer instead of false, and the error text tells the caller why.
  scaling[3][kScalingColMaxSign + 1] = 9;  // Max 91000: beyond 16 bits
  EXPECT_EQ(SameScaling(scaling, 0, 3, &error), std::nullopt);
  EXPECT_FALSE(error.isEmpty());
}

TEST(AnalogInputs, ScalingWarningText) {
  EXPECT_EQ(ScalingWarningText(QStringLiteral("V1 Base"), QStringLiteral("VREF")),
            QStringLiteral("Analog Scaling Values for Channel 'V1 Base' and 'VREF' are not same.\r\n"
                           "Do u want to Continue ?\r\n\r\nSee help for more detail."));
}

}  // namespace
}  // namespace mirvane

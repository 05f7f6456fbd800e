/*
 * Tests the scaling helpers without a dialog: the conversion between box text and the stored sign
 * and digits, the treatment of text on leaving a box, the label with its decimal point, and the
 * reset of channels whose module is missing. Text is tidied by ScalingTextOnLeave and
 * PlainScalingText before ScalingBoundBytes splits it; ScalingBoundBoxText reads it back from the
 * table. The tests share nothing and start from zeroed tables.
 */
#include "blocks/AnalogScalingEdit.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(ScalingEdit, BoundBytesAndBoxTextRoundTrip) {
  struct Case {
    const char* text;
    std::array<uint8_t, 6> bytes;
  } cases[] = {
      {"-32768", {45, 3, 2, 7, 6, 8}}, {"32767", {0, 3, 2, 7, 6, 7}}, {"1000", {0, 0, 1, 0, 0, 0}},
      {"-5", {45, 0, 0, 0, 0, 5}},     {"0", {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ScalingBoundBytes(text), c.bytes) << c.text;
    ScalingRows table{};
    // The same text goes into Max and Min, so the two reads below show that both halves of the row
    // use one layout: sign 45 or 0, then five digits, as in -5 = 45 0 0 0 0 5.
    StoreScalingChannel(table, 5, 2, text, text);
    EXPECT_EQ(table[5][kScalingColDecimals], 2);
    QString error;
    EXPECT_EQ(ScalingBoundBoxText(table, 5, kScalingColMaxSign, &error), std::optional<QString>(text)) << c.text;
    EXPECT_EQ(ScalingBoundBoxText(table, 5, kScalingColMinSign, &error), std::optional<QString>(text)) << c.text;
  }
}

TEST(ScalingEdit, BoxTextsOnLeavingInRangeAndAsStored) {
  struct Case {
    const char* typed;
    const char* onLeave;
    bool inRange;  // as typed, OK pressed without leaving the box
    const char* plain;
  } cases[] = {
      {"", "0", true, "0"},
      {"-", "0", true, "0"},
      {"-0", "0", true, "0"},
      {"007", "007", true, "7"},
      {"40000", "32767", false, "32767"},
      {"-40000", "-32768", false, "-32768"},
      {"12-3", "12-3", true, "12"},
      {"-32768", "-32768", true, "-32768"},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromLatin1(c.typed);
    EXPECT_EQ(ScalingTextOnLeave(typed), QString::fromLatin1(c.onLeave)) << c.typed;
    // Checks the text as typed, before any clamping, so 40000 fails here although leaving the box
    // would turn it into 32767. "12-3" passes, so this check alone does not catch a misplaced
    // minus.
    EXPECT_EQ(ScalingValueInRange(typed), c.inRange) << c.typed;
    // PlainScalingText reads up to the first character that does not fit, so "12-3" gives "12".
    // Callers have to refuse such text before they store it.
    EXPECT_EQ(PlainScalingText(ScalingTextOnLeave(typed)), QString::fromLatin1(c.plain)) << c.typed;
  }
  // "-0" stores no minus.
  EXPECT_EQ(ScalingBoundBytes(PlainScalingText(QStringLiteral("-0")))[0], 0);
}

TEST(ScalingEdit, LabelsPlaceThePoint) {
  struct Case {
    const char* text;
    int decimals;
    const char* label;
  } cases[] = {
      {"1000", 3, "01.000"}, {"1000", 1, "0100.0"}, {"-5", 2, "-000.05"}, {"0", 2, "000.00"},
      {"007", 1, "0000.7"},  {"-32768", 4, "-3.2768"}, {"1000", 0, "1000"}, {"12-3", 2, ""},
      {"-", 0, ""},
  };
  // With a point the digits are padded to five, so "007" with one decimal is 0000.7. Without one
  // the number stands unpadded, and text that is not a number gives an empty label.
  for (const Case& c : cases)
    EXPECT_EQ(ScalingLabelText(QString::fromLatin1(c.text), c.decimals), QString::fromLatin1(c.label))
        << c.text << " " << c.decimals;
}

TEST(ScalingEdit, ChannelsOfMissingModulesGoBackToTheDefault) {
  ScalingRows table{};
  // Each channel starts with values that differ from the default, so one reset by mistake or left
  // out of the reset is noticed.
  for (int ch = 0; ch < kScalingChannels; ++ch) StoreScalingChannel(table, ch, 3, QStringLiteral("-7"), QStringLiteral("9"));
  ResetUnselectedModuleChannels(table, {1, 0, 1});
  const std::array<uint8_t, 13> fresh{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int ch = 0; ch < kScalingChannels; ++ch) {
    // The 0 in the middle of {1, 0, 1} stands for the second module, which owns indexes 4 and 5.
    // Indexes 0 and 1 are base channels and depend on no module.
    if (ch == 4 || ch == 5) {
      EXPECT_EQ(table[ch], fresh) << ch;
    } else {
      EXPECT_EQ(table[ch][kScalingColDecimals], 3) << ch;
    }
  }
}

}  // namespace
}  // namespace mirvane

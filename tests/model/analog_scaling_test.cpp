/*
 * Checks the conversion between raw analog counts and scaled values, where counts 0 to 1000 run
 * from a channel's Min to its Max. The bounds live in a ScalingRows table as a sign byte and five
 * digit bytes, which the helpers here fill either from a number or byte by byte. Results are
 * compared as long decimal texts, so a different order of single-precision steps can show up. The
 * plain functions report a failure in a prompt and return zero, while the Try forms hand back the
 * error text; the decoded bounds must agree with the Try forms.
 */
#include "model/AnalogScaling.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace mirvane {
namespace {

using test::ScopedScriptedPrompts;

// A scaling row with Min and Max stored as sign byte + five digits.
void SetBound(ScalingRows& t, int ch, int signColumn, int value) {
  auto& row = t[static_cast<size_t>(ch)];
  // 45 is the character code of the minus sign; a positive value stores 0, which later reads as a
  // harmless leading zero.
  row[signColumn] = value < 0 ? 45 : 0;
  int m = std::abs(value);
  // Digits are filled from the last column backwards, so short numbers get leading zeros: -100 is
  // stored as 45, 0, 0, 1, 0, 0.
  for (int i = 5; i >= 1; --i) {
    row[signColumn + i] = static_cast<uint8_t>(m % 10);
    m /= 10;
  }
}

// The table starts zeroed, so the bounds of the other channels all read as 0.
ScalingRows Table(int ch, int min, int max) {
  ScalingRows t{};
  SetBound(t, ch, kScalingColMinSign, min);
  SetBound(t, ch, kScalingColMaxSign, max);
  return t;
}

// The value as a 17-significant-digit decimal, so single-precision bits show.
QString Bits(float v) { return QString::number(static_cast<double>(v), 'g', 16); }

// The result is Min plus the count times the step, held within the bounds. For -100 to 400 the
// step is 0.5, so count 500 gives -100 + 250 = 150. A step such as 32.767 has no exact
// single-precision form, which is why 0 to 32767 ends at 32766.998 and not at Max.
TEST(AnalogScaling, ScaledValuesAreBitExactSinglePrecision) {
  struct Case {
    int min, max, raw;
    const char* scaled;
  } cases[] = {
      {0, 1000, 523, "523"},
      {-100, 400, 500, "150"},
      {-100, 400, 1001, "400"},       // clamped to Max
      {400, -100, 200, "300"},        // inverted scaling
      {0, 100, 333, "33.29999923706055"},
      {0, 32767, 1000, "32766.998046875"},
      {-32768, 32767, 1000, "32767"},
      {0, 100, -50, "0"},             // below the range: Min
      {0, 100, 1200, "100"},          // above: Max
      {400, -100, 1200, "-100"},      // inverted, beyond Max
      {400, -100, -5, "400"},         // inverted, beyond Min
      {7, 7, 640, "7"},               // Max = Min
  };
  ScopedScriptedPrompts prompts;
  for (const auto& c : cases) {
    // Channels 0 and 7 are the two ends of the table, so a wrong row offset shows at one of them.
    for (int ch : {0, 7}) {
      const ScalingRows t = Table(ch, c.min, c.max);
      EXPECT_EQ(Bits(ScaleAnalogValue(t, ch, static_cast<int16_t>(c.raw))), QString::fromLatin1(c.scaled))
          << c.min << ".." << c.max << " raw " << c.raw << " channel " << ch;
    }
  }
  // Clamped counts and equal bounds are normal input and must not raise a prompt.
  EXPECT_TRUE(prompts.shown().empty());
}

// The step is (Max - Min) / 1000, so -100 to 400 gives 0.5 and the inverted order gives -0.5.
TEST(AnalogScaling, StepIsSignedAndZeroForEqualBounds) {
  EXPECT_EQ(AnalogScaleStep(Table(2, -100, 400), 2), 0.5f);
  EXPECT_EQ(AnalogScaleStep(Table(2, 400, -100), 2), -0.5f);
  EXPECT_EQ(AnalogScaleStep(Table(2, 9, 9), 2), 0.0f);
  EXPECT_EQ(Bits(AnalogScaleStep(Table(2, 0, 100), 2)), QStringLiteral("0.1000000014901161"));
}

// The count is (value - Min) / step. With 0 to 2000 the step is 2, so value 1 gives 0.5, which
// rounds to 0, and value 3 gives 1.5, which rounds to 2. Equal bounds leave no step to divide by,
// and the value 5 comes back as 5.
TEST(AnalogScaling, UnscaleRoundsTiesToEvenAndDoesNotClamp) {
  struct Case {
    int min, max, value, raw;
  } cases[] = {
      {-100, 400, 150, 500}, {0, 3, 1, 333},     {0, 3, 2, 667},   {0, 2000, 1, 0},
      {0, 2000, 3, 2},       {0, 0, 5, 5},       {400, -100, 300, 200},
      {0, 100, 150, 1500},  // beyond Max: a count above 1000
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnscaleAnalogValue(Table(4, c.min, c.max), 4, static_cast<int16_t>(c.value)), c.raw)
        << c.min << ".." << c.max << " value " << c.value;
  }
}

// Max of channel 1 from a raw sign byte and five raw digit bytes.
std::optional<int16_t> MaxFrom(std::array<uint8_t, 6> bytes, QString* error) {
  ScalingRows t{};
  for (int i = 0; i < 6; ++i) t[1][static_cast<size_t>(kScalingColMaxSign + i)] = bytes[static_cast<size_t>(i)];
  return ReadScalingBound(t, 1, kScalingColMaxSign, error);
}

// Each byte is written out in decimal and the pieces are joined before the number is read, so a
// byte of 10 adds two characters instead of carrying. The result must fit 16 bits: -32768 is
// accepted, 32768 is not.
TEST(AnalogScaling, BoundIsReadAsItsDecimalText) {
  QString error;
  EXPECT_EQ(MaxFrom({0, 0, 0, 1, 2, 3}, &error), int16_t{123});   // "000123": sign 0 leads with "0"
  EXPECT_EQ(MaxFrom({45, 0, 0, 0, 1, 0}, &error), int16_t{-10});
  EXPECT_EQ(MaxFrom({0, 0, 0, 1, 10, 0}, &error), int16_t{1100});  // "0001" "10" "0"
  EXPECT_EQ(MaxFrom({3, 0, 0, 0, 0, 1}, &error), std::nullopt);       // "300001"
  EXPECT_EQ(error, QStringLiteral("Overflow"));
  EXPECT_EQ(MaxFrom({3, 0, 0, 0, 0, 0}, &error), std::nullopt);       // "300000"
  EXPECT_EQ(MaxFrom({0, 1, 2, 12, 0, 0}, &error), std::nullopt);      // "0121200"
  EXPECT_EQ(MaxFrom({0, 0, 0, 0, 0, 0}, &error), int16_t{0});
  EXPECT_EQ(MaxFrom({0, 3, 2, 7, 6, 7}, &error), int16_t{32767});
  EXPECT_EQ(MaxFrom({0, 3, 2, 7, 6, 8}, &error), std::nullopt);
  EXPECT_EQ(MaxFrom({45, 3, 2, 7, 6, 8}, &error), int16_t{-32768});
  EXPECT_EQ(MaxFrom({45, 3, 2, 7, 6, 9}, &error), std::nullopt);
}

// The bounds read once scale to the same bits as the table forms, for bounds
// of either order, equal bounds, odd digit bytes and every raw value.
TEST(AnalogScaling, DecodedBoundsGiveTheTableFormsBits) {
  // The six pairs fill channels 0 to 5, channel 6 is given an unreadable Max below, and channel 7
  // stays at zero bounds.
  ScalingRows t{};
  const std::array<std::pair<int, int>, 6> bounds = {{{0, 1000}, {-100, 400}, {400, -100}, {7, 7}, {-32768, 32767}, {3, 29}}};
  for (int ch = 0; ch < 6; ++ch) {
    SetBound(t, ch, kScalingColMinSign, bounds[static_cast<size_t>(ch)].first);
    SetBound(t, ch, kScalingColMaxSign, bounds[static_cast<size_t>(ch)].second);
  }
  // The pair was 3 and 29; with 12 in place of the 2, Max reads as 129.
  t[5][static_cast<size_t>(kScalingColMaxSign + 4)] = 12;  // a digit byte above 9: Max reads "0000" "12" "9"
  t[6][static_cast<size_t>(kScalingColMaxSign)] = 3;       // "300000": no bounds
  DecodedScaling d;
  d.Refresh(t);
  for (int ch = 0; ch < kScalingChannels; ++ch) {
    SCOPED_TRACE(ch);
    QString error;
    const auto step = TryAnalogScaleStep(t, ch, &error);
    // Both ways of reading must agree on failure first, since the bounds are dereferenced further
    // down.
    ASSERT_EQ(d.bounds[static_cast<size_t>(ch)].has_value(), step.has_value());
    EXPECT_EQ(d.errors[static_cast<size_t>(ch)], step ? QString() : error);
    if (!step) continue;
    EXPECT_EQ(Bits(ScaleStep(*d.bounds[static_cast<size_t>(ch)])), Bits(*step));
    // The range goes five counts past each end to cover the clamping too.
    for (int raw = -5; raw <= 1005; ++raw) {
      const auto v = TryScaleAnalogValue(t, ch, static_cast<int16_t>(raw), &error);
      ASSERT_TRUE(v);
      ASSERT_EQ(Bits(ScaleWithin(*d.bounds[static_cast<size_t>(ch)], static_cast<int16_t>(raw))), Bits(*v)) << raw;
    }
  }
  EXPECT_EQ(d.errors[6], QStringLiteral("Overflow"));

  // A changed table is read again.
  SetBound(t, 0, kScalingColMaxSign, 500);
  d.Refresh(t);
  EXPECT_EQ(d.bounds[0]->max, 500.0f);
}

// Each of the five calls fails and shows its own prompt. The first three meet a Max one above the
// 16-bit limit, the last two a channel outside 0 to 7, which has a different message.
TEST(AnalogScaling, FailuresAreShownOnceAndGiveZero) {
  ScopedScriptedPrompts prompts;
  ScalingRows t{};
  t[3] = {0, 0, 3, 2, 7, 6, 8, 0, 0, 0, 0, 0, 0};  // Max 32768
  EXPECT_EQ(ScaleAnalogValue(t, 3, 500), 0.0f);
  EXPECT_EQ(UnscaleAnalogValue(t, 3, 5), 0);
  EXPECT_EQ(AnalogScaleStep(t, 3), 0.0f);
  EXPECT_EQ(AnalogScaleStep(t, 8), 0.0f);  // no such channel
  EXPECT_EQ(ScaleAnalogValue(t, -1, 5), 0.0f);
  // The count must hold before the entries are indexed.
  ASSERT_EQ(prompts.shown().size(), 5u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Overflow"));
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Mirvane"));
  EXPECT_EQ(prompts.shown()[3].text, QStringLiteral("Subscript out of range"));
}

}  // namespace
}  // namespace mirvane

// The hour meter dialog's arithmetic: preset forms, units, normalisation,
// the strict reading of a preset and the run panel's texts.

#include "blocks/HourMeterParams.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

const QChar kDot = u'.';
const QChar kComma = u',';

// The units 0, 1 and 2 have two, one and no decimal places. A switch keeps the five digits, so the
// time they stand for grows tenfold with each step up: 12.30 h, 123.0 h, 1230 h.
TEST(HourMeterParams, UnitSwitchKeepsTheCountAndMovesThePoint) {
  QString t = QStringLiteral("012.30");
  t = SwitchHourMeterUnitText(t, 0, 1, kDot);
  EXPECT_EQ(t, QStringLiteral("0123.0"));
  t = SwitchHourMeterUnitText(t, 1, 2, kDot);
  EXPECT_EQ(t, QStringLiteral("01230"));
  EXPECT_EQ(SwitchHourMeterUnitText(t, 2, 0, kDot), QStringLiteral("012.30"));
  EXPECT_EQ(SwitchHourMeterUnitText(QString(), 0, 2, kDot), QString()) << "an empty box stays empty";
  // The text is first brought to the form of its old unit, 012.00, and only then loses its point;
  // moving the point in the raw text would give 00012.
  EXPECT_EQ(SwitchHourMeterUnitText(QStringLiteral("12"), 0, 2, kDot), QStringLiteral("01200"))
      << "an unnormalised 12 h is 1200 counts of 36 s";
}

TEST(HourMeterParams, NormalisedFormsOfEachUnit) {
  const struct {
    const char* text;
    int unit;
    QChar separator;
    const char* want;
  } cases[] = {
      {"", 0, kDot, "000.00"},       {"", 1, kDot, "0000.0"},        {"", 2, kDot, "00000"},
      {"12.3", 0, kDot, "012.30"},   {"1234", 0, kDot, "999.99"},    {"99999.96", 1, kDot, "9999.9"},
      {"7", 2, kDot, "00007"},       {"2.5", 2, kDot, "00003"},      {"0.004", 0, kDot, "000.00"},
      {"0.005", 0, kDot, "000.01"},  {"12,5", 1, kComma, "0012.5"},  {"12.5", 1, kComma, "0012.5"},
      {"12,5", 1, kDot, "12,5"},     {"abc", 0, kDot, "abc"},         {".", 0, kDot, "."},
  };
  // Values are rounded to the unit's last place, halves upward, and cut at its maximum: 2.5 whole
  // hours give 00003 and 0.005 gives 000.01. A point is accepted even where the separator is a
  // comma, but a comma is not accepted where it is a point. Text that cannot be read comes back
  // unchanged, so a later check can still refuse it.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeHourMeterPreset(QString::fromLatin1(c.text), c.unit, c.separator), QString::fromLatin1(c.want))
        << c.text << " unit " << c.unit;
}

TEST(HourMeterParams, OnlyTheExactFormGivesDigits) {
  using D = std::array<uint8_t, 5>;
  EXPECT_EQ(HourMeterPresetDigits(QStringLiteral("012.30"), 0), (D{0, 1, 2, 3, 0}));
  EXPECT_EQ(HourMeterPresetDigits(QStringLiteral("0123.0"), 1), (D{0, 1, 2, 3, 0}));
  EXPECT_EQ(HourMeterPresetDigits(QStringLiteral("01230"), 2), (D{0, 1, 2, 3, 0}));
  EXPECT_EQ(HourMeterPresetDigits(QStringLiteral("999.99"), 0), (D{9, 9, 9, 9, 9}));
  // What used to become character codes minus 48 is refused.
  for (const auto& [text, unit] : std::vector<std::pair<const char*, int>>{
           {"01a.30", 0}, {"012.30", 2}, {"0123.0", 0}, {"12.3", 0}, {"0123,0", 1}, {"-1230", 2}, {"01230", 3}}) {
    // The result is empty unless length, point position and digits all fit the unit. So 12.3 is
    // refused although it is a valid number, as is a comma or a unit of 3.
    EXPECT_FALSE(HourMeterPresetDigits(QString::fromLatin1(text), unit)) << text << " unit " << unit;
  }
  // The way back from digits to text: the same five digits give three texts, depending on the unit
  // alone.
  EXPECT_EQ(HourMeterPresetFromDigits(D{0, 1, 2, 3, 0}, 0), QStringLiteral("012.30"));
  EXPECT_EQ(HourMeterPresetFromDigits(D{0, 1, 2, 3, 0}, 1), QStringLiteral("0123.0"));
  EXPECT_EQ(HourMeterPresetFromDigits(D{0, 1, 2, 3, 0}, 2), QStringLiteral("01230"));
  EXPECT_EQ(HourMeterMaxText(0), QStringLiteral("999.99"));
  EXPECT_EQ(HourMeterMaxText(1), QStringLiteral("9999.9"));
  EXPECT_EQ(HourMeterMaxText(2), QStringLiteral("99999"));
}

TEST(HourMeterParams, PresetKeysAndReading) {
  // The result is the key to let through, or 0 to swallow it. The box's present text is passed in
  // because a separator is allowed only once; Backspace, 8, passes as a control key.
  EXPECT_EQ(HourMeterPresetKeyAscii('5', QStringLiteral("12"), kDot), '5');
  EXPECT_EQ(HourMeterPresetKeyAscii(8, QStringLiteral("12"), kDot), 8);
  EXPECT_EQ(HourMeterPresetKeyAscii('.', QStringLiteral("12"), kDot), '.');
  EXPECT_EQ(HourMeterPresetKeyAscii('.', QStringLiteral("12.3"), kDot), 0) << "a second point";
  EXPECT_EQ(HourMeterPresetKeyAscii(',', QStringLiteral("12"), kComma), ',');
  EXPECT_EQ(HourMeterPresetKeyAscii('.', QStringLiteral("12,"), kComma), 0);
  EXPECT_EQ(HourMeterPresetKeyAscii(',', QStringLiteral("12"), kDot), 0);
  for (char c : {'a', '-', '+', 'e', ' '}) EXPECT_EQ(HourMeterPresetKeyAscii(c, QString(), kDot), 0) << c;

  // The reading is optional and is dereferenced here, so these texts must parse. A trailing point
  // is accepted, and 5. reads as 5.
  EXPECT_DOUBLE_EQ(*ParseHourMeterPreset(QStringLiteral("012.30"), kDot), 12.3);
  EXPECT_DOUBLE_EQ(*ParseHourMeterPreset(QStringLiteral("12,5"), kComma), 12.5);
  EXPECT_DOUBLE_EQ(*ParseHourMeterPreset(QStringLiteral("5."), kDot), 5.0);
  // Exponents, signs, spaces, inf and nan are refused, though general number parsers often take
  // some of them.
  for (const char* bad : {"", ".", "1e5", "inf", "nan", "1.2.3", "-1", "12,5", " 1"})
    EXPECT_FALSE(ParseHourMeterPreset(QString::fromLatin1(bad), kDot)) << bad;
}

TEST(HourMeterParams, RunPanelTimesAndStatusLines) {
  EXPECT_EQ(HourMeterTimeBoxText(45000, 0, kComma), QStringLiteral("012.50")) << "36 s always with '.'";
  EXPECT_EQ(HourMeterTimeBoxText(45000, 1, kComma), QStringLiteral("0012,5"));
  // 45000 s is 12.5 h, and whole hours are cut off, not rounded, so 12 is shown.
  EXPECT_EQ(HourMeterTimeBoxText(45000, 2, kComma), QStringLiteral("00012"));
  // 35.4 s rounds to 35, which is less than one count of 36 s; 35.6 s rounds to 36 and makes
  // exactly one count.
  EXPECT_EQ(HourMeterTimeBoxText(35.4, 0, kDot), QStringLiteral("000.00"));
  EXPECT_EQ(HourMeterTimeBoxText(35.6, 0, kDot), QStringLiteral("000.01")) << "seconds are rounded first";
  EXPECT_EQ(HourMeterTimeBoxText(3600.0 * 100004, 2, kDot), QStringLiteral("100004")) << "hours have no limit";
  // 200000 counts would need six digits, so the box stops at its largest value.
  EXPECT_EQ(HourMeterTimeBoxText(36.0 * 200000, 0, kDot), QStringLiteral("999.99"));

  CoilTables coils;
  coils.EH.fill(kNoRung);
  coils.RH.fill(kNoRung);
  coils.AH.fill(kNoRung);
  RunState run;
  EXPECT_EQ(HourMeterEnableStatusId(coils, run, 1), 4311);
  EXPECT_EQ(HourMeterResetStatusId(coils, run, 1), 4175);
  EXPECT_EQ(HourMeterResetAllStatusId(coils, run, 1), 4314);
  // Each coil table gives the rung whose Or3State decides the line. Rungs 3 and 5 are on and rung
  // 4 is left as constructed, so Reset gets a different kind of answer from the other two.
  coils.EH[1] = 3;
  coils.RH[1] = 4;
  coils.AH[1] = 5;
  run.Or3State[3] = 1;
  run.Or3State[5] = 1;
  EXPECT_EQ(HourMeterEnableStatusId(coils, run, 1), 4309);
  EXPECT_EQ(HourMeterResetStatusId(coils, run, 1), 4174);
  EXPECT_EQ(HourMeterResetAllStatusId(coils, run, 1), 4312);
  EXPECT_EQ(HourMeterOutputStatusId(run, 1), 4169);
  // Meter 1 reads this slot of the image and meter 0 another, so only the first changes its line.
  run.Image[241] = 1;
  EXPECT_EQ(HourMeterOutputStatusId(run, 1), 4168);
  EXPECT_EQ(HourMeterOutputStatusId(run, 0), 4169);
}

}  // namespace
}  // namespace mirvane

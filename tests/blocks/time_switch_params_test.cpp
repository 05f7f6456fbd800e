// The time switch dialog's arithmetic: day-mask texts, time boxes and the
// bars of the weekly graph.

#include "blocks/TimeSwitchParams.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mirvane {
namespace {

// The leftmost character is Sunday and carries bit 6, the rightmost is Monday and carries bit 0.
// So "1000001" is 64 + 1 = 65, Sunday and Monday, and "0011111" is 31, Monday to Friday.
TEST(TimeSwitchParams, DayMaskTextsSundayFirst) {
  const struct {
    const char* text;
    int mask;
  } cases[] = {{"0011111", 31}, {"1000001", 65}, {"1000000", 64}, {"0000001", 1}, {"0000000", 0}, {"1111111", 127}};
  for (const auto& c : cases) {
    EXPECT_EQ(BinaryToDec(QString::fromLatin1(c.text)), c.mask) << c.text;
    EXPECT_EQ(DecToBinary(static_cast<uint8_t>(c.mask)), QString::fromLatin1(c.text)) << c.mask;
  }
  EXPECT_EQ(DecToBinary(128 + 31), QStringLiteral("0011111")) << "bit 7 is ignored";
  for (int m = 0; m < 128; ++m) EXPECT_EQ(BinaryToDec(DecToBinary(static_cast<uint8_t>(m))), m);
  // A wrong length or a character other than 0 and 1 throws instead of giving a partial mask.
  for (const char* bad : {"001111", "00111111", "0011a11", "0011211", ""})
    EXPECT_THROW(BinaryToDec(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(TimeSwitchParams, TimeBoxesClampOnChangeAndTakeTwoDigitsWhenLeft) {
  // The second argument is the box's highest value, 23 for hours and 59 for minutes. While the
  // user types, a larger number is replaced, but a single digit or an empty box stays as it is,
  // because padding "5" to "05" here would get in the way of the next digit.
  EXPECT_EQ(ClampClockBoxText(QStringLiteral("99"), 23), QStringLiteral("23"));
  EXPECT_EQ(ClampClockBoxText(QStringLiteral("99"), 59), QStringLiteral("59"));
  EXPECT_EQ(ClampClockBoxText(QStringLiteral("24"), 23), QStringLiteral("23"));
  EXPECT_EQ(ClampClockBoxText(QStringLiteral("5"), 23), QStringLiteral("5")) << "typing goes on";
  EXPECT_EQ(ClampClockBoxText(QString(), 23), QString());
  // On leaving, the text is completed: one digit gets a leading zero, an empty box becomes "00",
  // and the limit is applied once more, so 77 minutes end as 59.
  EXPECT_EQ(TwoDigitClockText(QStringLiteral("5"), 59), QStringLiteral("05"));
  EXPECT_EQ(TwoDigitClockText(QString(), 23), QStringLiteral("00"));
  EXPECT_EQ(TwoDigitClockText(QStringLiteral("30"), 59), QStringLiteral("30"));
  EXPECT_EQ(TwoDigitClockText(QStringLiteral("77"), 59), QStringLiteral("59"));
}

TEST(TimeSwitchParams, AllFourTimesPassOrNoneIsTaken) {
  using Texts = std::array<QString, 4>;
  // The four texts are hour, minute, hour, minute, so boxes 0 and 2 go up to 23 and boxes 1 and 3
  // up to 59. An empty box counts as 0 and one digit is enough.
  const auto ok = ClockTimesFromTexts(Texts{QStringLiteral("07"), QStringLiteral("30"), QStringLiteral("23"),
                                            QStringLiteral("59")});
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (std::array<uint8_t, 4>{7, 30, 23, 59}));
  EXPECT_EQ(*ClockTimesFromTexts(Texts{QString(), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("00")}),
            (std::array<uint8_t, 4>{0, 5, 0, 0}));
  // Any one bad box refuses the whole switch: the text a paste or a damaged
  // value could leave must never reach a byte column.
  for (const char* bad : {"24", "-5", "5a", "123", " 5", "\xd9\xa5"}) {
    for (int box = 0; box < 4; ++box) {
      Texts t{QStringLiteral("08"), QStringLiteral("00"), QStringLiteral("17"), QStringLiteral("00")};
      t[static_cast<size_t>(box)] = QString::fromUtf8(bad);
      if (QString::fromUtf8(bad) == QStringLiteral("24") && box % 2 == 1) continue;  // 24 is a valid minute
      EXPECT_FALSE(ClockTimesFromTexts(t)) << bad << " in box " << box;
    }
  }
  EXPECT_FALSE(ClockTimesFromTexts(Texts{QStringLiteral("08"), QStringLiteral("60"), QString(), QString()}));
}

struct BarCase {
  const char* name;
  std::vector<GraphBar> got;
  std::vector<GraphBar> want;
};

// A bar is a day row with its start and end in minutes of the day, 1440 being the midnight that
// ends it. The weekday layout repeats ON and OFF on each chosen day; the day-mask layout stays on
// from an ON day to the next OFF day. Hence 08:00 to 08:00 gives an overnight pair in the first
// and no bar in the second.
TEST(TimeSwitchParams, GraphBarsOfBothLayouts) {
  // Row numbers and day masks differ: Wednesday is row 2 but mask 1 << 2 = 4. For the weekday
  // layout, -1 means that no day is chosen.
  constexpr int Mon = 0, Tue = 1, Wed = 2, Fri = 4, Sat = 5, Sun = 6;
  const uint8_t kMon = 1, kWed = 4, kWorkdays = 31, kAll = 127;
  const std::vector<BarCase> cases = {
      {"weekday Friday to Monday 22:00-06:00: own bars and their spill-over",
       WeekdayGraphBars(Fri, Mon, 22 * 60, 6 * 60),
       {{Fri, 1320, 1440}, {Sat, 0, 360}, {Sat, 1320, 1440}, {Sun, 0, 360}, {Sun, 1320, 1440}, {Mon, 0, 360},
        {Mon, 1320, 1440}, {Tue, 0, 360}}},
      {"weekday Monday to Friday 08:00-17:00", WeekdayGraphBars(Mon, Fri, 480, 1020),
       {{0, 480, 1020}, {1, 480, 1020}, {2, 480, 1020}, {3, 480, 1020}, {4, 480, 1020}}},
      {"weekday only From chosen", WeekdayGraphBars(Wed, -1, 480, 1020), {{Wed, 480, 1020}}},
      {"weekday only To chosen", WeekdayGraphBars(-1, Fri, 480, 1020), {{Fri, 480, 1020}}},
      {"weekday nothing chosen", WeekdayGraphBars(-1, -1, 480, 1020), {}},
      {"weekday late start drawn from 23:51", WeekdayGraphBars(Sun, Sun, 23 * 60 + 55, 23 * 60 + 59),
       {{Sun, 1431, 1439}}},
      {"weekday equal times: an overnight pair", WeekdayGraphBars(Sun, Sun, 480, 480), {{Sun, 480, 1440}, {Mon, 0, 480}}},
      {"weekday OFF at midnight: nothing spills", WeekdayGraphBars(Mon, Mon, 1200, 0), {{Mon, 1200, 1440}}},
      {"mask Monday 22:00 to Wednesday 06:00", DayMaskGraphBars(kMon, 22, 0, kWed, 6, 0),
       {{Mon, 1320, 1440}, {Tue, 0, 1440}, {Wed, 0, 360}}},
      {"mask equal times on the same days: never on", DayMaskGraphBars(kWorkdays, 8, 0, kWorkdays, 8, 0), {}},
      {"mask workdays 08:00-17:00", DayMaskGraphBars(kWorkdays, 8, 0, kWorkdays, 17, 0),
       {{0, 480, 1020}, {1, 480, 1020}, {2, 480, 1020}, {3, 480, 1020}, {4, 480, 1020}}},
      {"mask every night: two bars a day, fourteen in all", DayMaskGraphBars(kAll, 22, 0, kAll, 6, 0),
       {{0, 0, 360}, {0, 1320, 1440}, {1, 0, 360}, {1, 1320, 1440}, {2, 0, 360}, {2, 1320, 1440}, {3, 0, 360},
        {3, 1320, 1440}, {4, 0, 360}, {4, 1320, 1440}, {5, 0, 360}, {5, 1320, 1440}, {6, 0, 360},
        {6, 1320, 1440}}},
      {"mask ON at 23:59 runs to the end of the row", DayMaskGraphBars(kMon, 23, 59, kWed, 0, 0),
       {{Mon, 1439, 1440}, {Tue, 0, 1440}}},
  };
  for (const BarCase& c : cases) {
    // Vectors compare in order, so the sequence of the bars counts too: from Friday to Monday the
    // weekday bars run on past Sunday, each followed by its spill-over, while the mask bars come
    // sorted by day.
    EXPECT_EQ(c.got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace mirvane

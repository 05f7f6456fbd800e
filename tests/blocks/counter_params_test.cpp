/*
 * Checks the arithmetic behind the counter dialogs: cutting a five-digit set point at its decimal
 * point, limits on scaling and pulses, run status lines and packed compare rows. In the set point
 * checks the digits stay as they are and only the number of decimal places decides the cut. The
 * compare row checks reuse one row through several stores, so their order matters.
 */
#include "blocks/CounterParams.h"
#include "runmode/RunState.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(CounterSetPoint, SplitNormaliseAndResplit) {
  const uint8_t digits[5] = {0, 1, 2, 3, 4};
  EXPECT_EQ(SplitSetPoint(digits, 2), std::make_pair(QStringLiteral("012"), QStringLiteral("34")));
  EXPECT_EQ(SplitSetPoint(digits, 0), std::make_pair(QStringLiteral("01234"), QString()));
  // The two texts are joined and cut again, so 012 and 34 with three places become 01 and 234,
  // with no digit lost or rounded.
  EXPECT_EQ(ResplitSetPoint(QStringLiteral("012"), QStringLiteral("34"), 3),
            std::make_pair(QStringLiteral("01"), QStringLiteral("234")));
  EXPECT_EQ(ResplitSetPoint(QStringLiteral("012"), QStringLiteral("34"), 0),
            std::make_pair(QStringLiteral("01234"), QString()));
  EXPECT_EQ(ResplitSetPoint(QString(), QString(), 1), std::make_pair(QStringLiteral("0000"), QStringLiteral("0")));

  struct Frac {
    const char* in;
    int p;
    const char* out;
  } fractions[] = {{"5", 3, "500"}, {"25", 3, "250"}, {"05", 3, "050"}, {"", 2, "00"}, {"0", 4, "0000"}, {"7", 1, "7"}};
  // A fraction is filled with zeros on the right, since 5 with three places means .500; the
  // integer part below is filled on the left.
  for (const Frac& f : fractions)
    EXPECT_EQ(NormalizeSetPointFraction(QString::fromLatin1(f.in), f.p), QString::fromLatin1(f.out)) << f.in;
  EXPECT_EQ(NormalizeSetPointInteger(QStringLiteral("7"), 2), QStringLiteral("007"));
  EXPECT_EQ(NormalizeSetPointInteger(QString(), 0), QStringLiteral("00000"));

  struct Scale {
    const char* in;
    const char* out;
  } scaling[] = {{"", "00001"}, {"0", "00001"}, {"70000", "65535"}, {"42", "00042"}, {"65535", "65535"}};
  // Empty and 0 are raised to 1, and 70000 is cut to 65535.
  for (const Scale& s : scaling) EXPECT_EQ(NormalizeScaling(QString::fromLatin1(s.in)), QString::fromLatin1(s.out));

  using D = std::array<uint8_t, 5>;
  EXPECT_EQ(SetPointDigits(QStringLiteral("012"), QStringLiteral("34")), (D{0, 1, 2, 3, 4}));
  EXPECT_EQ(SetPointDigits(QStringLiteral("99999"), QString()), (D{9, 9, 9, 9, 9}));
}

TEST(CounterSetPoint, PulseLimitRule) {
  struct Case {
    int p;
    const char* units;
    const char* pulses;
    bool ok;
  } cases[] = {{0, "1", "42951", false}, {0, "1", "42950", true}, {1, "1", "65535", true},
               {0, "2", "65535", true},  {0, "", "65535", true},  {0, "00001", "50000", false}};
  // The units are read as a number, so 00001 meets the same limit as 1.
  for (const Case& c : cases)
    EXPECT_EQ(CounterPulseLimitOk(c.p, QString::fromLatin1(c.units), QString::fromLatin1(c.pulses)), c.ok)
        << c.p << " " << c.units << " " << c.pulses;
}

TEST(CounterRunLines, StatusIdsAndCompareLines) {
  CoilTables coils;
  RunState run;
  EXPECT_EQ(CounterCountStatusId(coils, run, 1), 4172);
  EXPECT_EQ(CounterDirectionStatusId(coils, run, 1), 4178);
  // The coil tables hold rung numbers that index Or3State: CC[1] leads to rung 3, left as
  // constructed, and DC[1] to rung 5, set to 1.
  coils.CC[1] = 3;
  coils.DC[1] = 5;
  run.Or3State[5] = 1;
  EXPECT_EQ(CounterCountStatusId(coils, run, 1), 4171);
  EXPECT_EQ(CounterDirectionStatusId(coils, run, 1), 4176);
  EXPECT_EQ(CounterOutputStatusId(run, 1), 4169);
  EXPECT_EQ(CompareCounterLine(2, 2, 12.5), QStringLiteral("C3 :- 012.50"));
  EXPECT_EQ(CompareCounterLine(0, 0, 42), QStringLiteral("C1 :- 00042"));
  EXPECT_EQ(CompareReferenceLine(7), QStringLiteral("AbsVsl :-  00007"));
}

TEST(CompareRow, StoreAndLoad) {
  CompareRow row{};
  row[kCompareColFlags] = 128;  // never set
  CompareFields f = LoadCompareFields(row);
  EXPECT_EQ(f.f1, 0);
  EXPECT_EQ(f.f2, 1) << "a fresh compare counter reads C1 > C1";
  EXPECT_EQ(f.op, 0);

  StoreCompareFields(row, CompareFields{2, 2, 5, 0}, true, false);  // C3 >= C5
  // F1 counts from 0 and F2 from 1, so C3 and C5 pack as 4 * 16 + 2 = 66.
  EXPECT_EQ(row[kCompareColOperands], 66);
  EXPECT_EQ(row[kCompareColFlags], 2 << 4);

  StoreCompareFields(row, CompareFields{15, 5, 0, 250}, true, true);  // C16 <> Abs.Value 250
  EXPECT_EQ(row[kCompareColOperands], 15);
  EXPECT_EQ(row[kCompareColFlags], (5 << 4) | kCompareFlagAbsolute | kFlagLocked);
  // The reference is kept as one decimal digit per byte, highest first, so 250 is 0, 0, 2, 5, 0.
  EXPECT_EQ((std::array<uint8_t, 5>{row[1], row[2], row[3], row[4], row[5]}), (std::array<uint8_t, 5>{0, 0, 2, 5, 0}));
  f = LoadCompareFields(row);
  EXPECT_EQ(f.reference, 250);
  EXPECT_EQ(f.f2, 0);
  EXPECT_EQ(f.f1, 15);

  row[kCompareColFlags] |= kFlagUsed;
  StoreCompareFields(row, CompareFields{1, 1, 3, 0}, false, false);  // run mode keeps Locked and the used bit
  EXPECT_EQ(row[kCompareColFlags], (1 << 4) | kFlagLocked | kFlagUsed);
  EXPECT_EQ(row[kCompareColOperands], 2 * 16 + 1);
  EXPECT_EQ(row[3], 0) << "a counter as F2 stores a zero reference";
}

}  // namespace
}  // namespace mirvane

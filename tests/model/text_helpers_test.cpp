/*
 * Checks the text helpers behind number entry, the search for an element in the ladder grid and
 * the table of Windows names. The number helpers are plain functions run on short inputs,
 * including those they refuse by returning 0 or false or by throwing. The search tests share a
 * fixture with an empty grid and scripted prompts, so they can check both the cell found and
 * whether the user was told of a bad start.
 */
#include "model/ProgramData.h"
#include "model/TextHelpers.h"

#include "support/ScriptedPrompts.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(DigitsOnlyKeyAscii, PassesDigitsAndBackspaceOnly) {
  for (int16_t k : {int16_t('0'), int16_t('7'), int16_t('9'), int16_t(8)}) EXPECT_EQ(DigitsOnlyKeyAscii(k), k);
  // The characters '/' and ':' sit directly before '0' and after '9' in ASCII, so they catch a
  // range check that is off by one.
  for (int16_t k : {int16_t('-'), int16_t('.'), int16_t('a'), int16_t('/'), int16_t(':'), int16_t(13), int16_t(0)})
    EXPECT_EQ(DigitsOnlyKeyAscii(k), 0) << k;
}

TEST(InsertText, JoinsAndRefusesPositionsBeyondTheText) {
  EXPECT_EQ(InsertText("00150", ".", 3), "001.50");
  EXPECT_EQ(InsertText("abc", "X", 0), "Xabc");
  // A position equal to the length appends; only one past that throws.
  EXPECT_EQ(InsertText("abc", "X", 3), "abcX");
  EXPECT_THROW(InsertText("abc", "X", 4), std::out_of_range);
  EXPECT_THROW(InsertText("abc", "X", -1), std::out_of_range);
}

TEST(FixedPointText, Cases) {
  struct Case {
    int decimals;
    const char* in;
    const char* out;
  };
  // The result has five digits, with a minus in front if needed. For 2 decimals, 1.5 becomes 150,
  // then 00150, then 001.50. Too many digits lose the leading ones: 123456 with 1 decimal is
  // 1234560, whose last five give 3456.0. With 0 decimals the value is rounded, so 12.6 gives
  // 00013.
  const Case cases[] = {
      {0, "7", "00007"},      {0, "123", "00123"},    {0, "12.6", "00013"},    {2, "1.5", "001.50"},
      {1, "0", "0000.0"},     {2, "0", "000.00"},     {2, "-1.5", "-001.50"},  {1, "123456", "3456.0"},
      {3, "2", "02.000"},     {4, "0.0001", "0.0001"}, {1, "99999", "9999.0"},
  };
  for (const auto& c : cases) {
    // Needs a variable of its own, since the function also writes the result into its argument.
    QString number = c.in;
    const QString result = FixedPointText(c.decimals, number);
    EXPECT_EQ(result, c.out) << c.decimals << " " << c.in;
    EXPECT_EQ(number, c.out) << "stored back";
  }
  QString empty;
  EXPECT_THROW(FixedPointText(2, empty), std::out_of_range);
}

TEST(IsSignedNumberText, OneLeadingMinusAtMost) {
  EXPECT_TRUE(IsSignedNumberText("-12"));
  EXPECT_TRUE(IsSignedNumberText("12"));
  // A lone minus and an empty text pass, so a true result does not mean that the text can be
  // converted to a number.
  EXPECT_TRUE(IsSignedNumberText("-"));
  EXPECT_TRUE(IsSignedNumberText(""));
  EXPECT_FALSE(IsSignedNumberText("1-2"));
  EXPECT_FALSE(IsSignedNumberText("--1"));
  EXPECT_FALSE(IsSignedNumberText("12-"));
}

class FindElement : public ::testing::Test {
 protected:
  ProgramData p;
  test::ScriptedPrompts prompts;
  int Find(const char* kind, int number, int direction, int start) {
    return FindElementCell(p.LadderGrid, kind, number, direction, start, prompts);
  }
};

TEST_F(FindElement, ForwardBackwardAndAnyNumber) {
  EXPECT_EQ(Find("T", 209, -1, 0), -1);  // empty grid
  // A contact takes two cells, a kind code and then its number, where 212 is 210 + 2 for T3. The
  // search returns the index of the first of them, and 209, one below the first number, matches
  // any number.
  p.LadderGrid[12] = 84;                  // T3 contact
  p.LadderGrid[13] = 212;
  EXPECT_EQ(Find("T", 212, -1, 0), 12);
  EXPECT_EQ(Find("T", 213, -1, 0), -1);
  EXPECT_EQ(Find("T", 209, -1, 0), 12);
  EXPECT_EQ(Find("T", 212, 1, 11), -1);  // backward from 11 does not see 12
  EXPECT_EQ(Find("T", 212, 1, 12), 12);  // the start cell is examined first
  EXPECT_EQ(Find("T", 212, 0, 2000), 12);  // any direction but -1 is backward
  EXPECT_EQ(Find("T", 212, -1, 13), -1);
  p.LadderGrid[100] = 110;  // normally closed T3
  p.LadderGrid[101] = 212;
  EXPECT_EQ(Find("T", 212, -1, 13), 100);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FindElement, TimeSwitchesBothWaysAndUnknownKinds) {
  p.LadderGrid[24] = 146;
  p.LadderGrid[25] = 210;
  p.LadderGrid[48] = 156;
  p.LadderGrid[49] = 211;
  EXPECT_EQ(Find("RTC", 209, -1, 0), 24);
  EXPECT_EQ(Find("RTC", 211, -1, 0), 48);
  EXPECT_EQ(Find("Y", 209, -1, 0), -1);
  EXPECT_EQ(Find("t", 209, -1, 0), -1);  // kinds are case-sensitive
}

TEST_F(FindElement, CoilModeCellMatchesOnlyAnyNumber) {
  // Count mode (67) in the coil-mode column, followed by the coil letter C (67).
  p.Cell(3, kColCoilMode) = CoilCount;
  p.Cell(3, kColCoilElement) = 67;
  p.Cell(3, kColCoilNumber) = 210;
  // The search for any number stops at the mode cell because its value equals the code for C. With
  // 210 the cell after it must match too; that cell holds 67, so the search goes on to the real
  // coil.
  EXPECT_EQ(Find("C", 209, -1, 0), CellIndex(3, kColCoilMode));
  EXPECT_EQ(Find("C", 210, -1, 0), CellIndex(3, kColCoilElement));
}

TEST_F(FindElement, StartOutsideTheGridReportsAndGivesMinusOne) {
  // The valid start cells end at 2999. A start outside them gives the same -1 as a failed search,
  // and only the prompt tells the two apart.
  EXPECT_EQ(Find("T", 209, -1, 3000), -1);
  EXPECT_EQ(Find("T", 209, 1, -1), -1);
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

TEST(GetOsName, NamesOfTheTable) {
  EXPECT_EQ(OsNameFor(OsPlatform::Windows9x, 4, 0, 950), "Windows 95");
  EXPECT_EQ(OsNameFor(OsPlatform::Windows9x, 4, 10, 1998), "Windows 98");
  // Version 4.10 covers two names, so the build number has to decide: 1998 against 2183.
  EXPECT_EQ(OsNameFor(OsPlatform::Windows9x, 4, 10, 2183), "Windows 98 SE");
  EXPECT_EQ(OsNameFor(OsPlatform::Windows9x, 4, 90, 3000), "Windows Millennium Edition");
  EXPECT_EQ(OsNameFor(OsPlatform::Windows9x, 4, 20, 0), "");
  EXPECT_EQ(OsNameFor(OsPlatform::WindowsNT, 3, 51, 0), "Windows NT 3.51");
  EXPECT_EQ(OsNameFor(OsPlatform::WindowsNT, 5, 1, 0), "Windows XP");
  EXPECT_EQ(OsNameFor(OsPlatform::WindowsNT, 5, 2, 0), "Windows Server 2003");
  // A version outside the table gives an empty string, whereas GetOsName has a text of its own for
  // an unknown system.
  EXPECT_EQ(OsNameFor(OsPlatform::WindowsNT, 6, 1, 0), "");
  EXPECT_EQ(GetOsName(), "Unknown OS");
}

}  // namespace
}  // namespace mirvane

// The counted pages of the text prints: where the footer falls, what it holds,
// the closing sequence, the file-name wrap and the fixed-point formatter.

#include "printing/RecordingSurface.h"
#include "printing/TextPages.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Prints lines through a TextPrint onto a recording surface and reads the pages back as string
// lists, so the layout is checked by line index. A page holds 66 counted lines; the footer comes
// after them, and a following page opens with four empty lines that do count. Tests of a whole
// document close it with ClosePrint before they read the last footer or the page total. The wrap
// and formatter tests call their functions without any surface.
ProgramData Titled(const QString& path) {
  ProgramData p;
  // The slots are not in footer order: 0, 1 and 3 get lines of their own, then 2 and 4 share one.
  p.TitleBlock[0] = QStringLiteral("Pump");
  p.TitleBlock[1] = QStringLiteral("Ann");
  p.TitleBlock[2] = QStringLiteral("1.2");
  p.TitleBlock[3] = QStringLiteral("Bob");
  p.TitleBlock[4] = QStringLiteral("15/12/2026");
  p.ProgramPath = path;
  return p;
}

// Gives the first match at or after from, or -1 when there is none, so a missing line fails the
// comparison with the expected index.
int IndexOf(const QStringList& lines, const QString& start, int from = 0) {
  for (int i = from; i < lines.size(); ++i)
    if (lines[i].startsWith(start)) return i;
  return -1;
}

TEST(TextPages, SixtySixLinesGiveTwoPagesAndNoThirdSheet) {
  const ProgramData p = Titled(QStringLiteral("/p/a.kw6"));
  RecordingSurface s;
  TextPrint t(s, p);
  for (int i = 1; i <= 66; ++i) PrintLine(t, QStringLiteral("line %1").arg(i));
  EXPECT_EQ(t.PageNumber, 2);
  EXPECT_EQ(t.LineCounter, 4) << "the four empty top lines of page 2 are counted";
  ClosePrint(t);
  EXPECT_TRUE(s.ended);
  ASSERT_EQ(s.PageCount(), 2);

  const QStringList page1 = s.Texts(0);
  EXPECT_EQ(page1[65], QStringLiteral("line 66")) << "the footer follows line 66";
  EXPECT_EQ(page1[66], QString(96, QLatin1Char('_')));
  EXPECT_EQ(s.lines[66].currentX, 1200);
  EXPECT_EQ(page1.mid(67), (QStringList{QString(), QStringLiteral("\t\tPage         : 1"), QString(),
                                        QStringLiteral("\t\tProject      : Pump"), QStringLiteral("\t\tAuthor       : Ann"),
                                        QStringLiteral("\t\tApproved by  : Bob"),
                                        QStringLiteral("\t\tVersion      : 1.2\t\tDate         : 15/12/2026"),
                                        QStringLiteral("\t\tFile Name    : /p/a.kw6")}));

  const QStringList page2 = s.Texts(1);
  // The closing footer stands one line higher than that of a full page, at index 65 instead of 66,
  // because closing pads only until 65 lines are counted.
  EXPECT_EQ(IndexOf(page2, QString(96, QLatin1Char('_'))), 65) << "4 top lines and 61 padding lines";
  EXPECT_TRUE(page2.contains(QStringLiteral("\t\tPage         : 2")));
}

// Lines kept together start a new page when fewer are left on this one; a
// block longer than a page is printed where it stands.
TEST(TextPages, LinesKeptTogetherMoveWholeToTheNextPage) {
  const ProgramData p = Titled(QString());
  // A new page has 66 - 4 = 62 lines to give. With 60 printed, 6 are left, so a block of 7 moves
  // and starts at index 4. With 10 printed, 56 are left, but 63 would not fit on a new page
  // either, so it stays.
  struct Case {
    const char* name;
    int before, keep;
    int page, at;  // page and place of the first kept line
  } cases[] = {
      {"the last seven lines of a page", 59, 7, 0, 59},
      {"one line short", 60, 7, 1, 4},
      {"the last line", 65, 1, 0, 65},
      {"a fresh page takes a whole page's lines", 0, 66, 0, 0},
      {"more than a new page takes", 10, 63, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface s;
    TextPrint t(s, p);
    for (int i = 0; i < c.before; ++i) PrintLine(t, QStringLiteral("before"));
    EXPECT_EQ(LinesLeftOnPage(t), 66 - c.before);
    KeepLinesTogether(t, c.keep);
    PrintLine(t, QStringLiteral("kept"));
    const QStringList page = s.Texts(c.page);
    EXPECT_EQ(page.indexOf(QStringLiteral("kept")), c.at);
    // Only empty lines stand between the last line before and the kept one.
    if (c.page == 1) {
      EXPECT_EQ(s.Texts(0).mid(c.before, 66 - c.before), QStringList(66 - c.before, QString()));
      EXPECT_EQ(page.mid(0, c.at), QStringList(c.at, QString()));
    }
  }
}

TEST(TextPages, ALastLineAtSixtyFiveClosesWithoutPadding) {
  const ProgramData p = Titled(QString());
  RecordingSurface s;
  TextPrint t(s, p);
  for (int i = 1; i <= 65; ++i) PrintLine(t, QStringLiteral("x"));
  ClosePrint(t);
  const QStringList page = s.Texts(0);
  EXPECT_EQ(page[64], QStringLiteral("x"));
  EXPECT_EQ(page[65], QString(96, QLatin1Char('_')));
  EXPECT_EQ(page.last(), QStringLiteral("\t\tFile Name    : ")) << "a program never saved";
  EXPECT_EQ(s.PageCount(), 1);
}

TEST(TextPages, NothingCountedEndsAnEmptyDocument) {
  const ProgramData p;
  RecordingSurface s;
  TextPrint t(s, p);
  // With the counter still at zero there is no page to finish, so neither padding nor a footer is
  // printed.
  ClosePrint(t);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(s.PageCount(), 0);
}

TEST(TextPages, ASurfaceThatIsNoPrinterGetsNoPageBreak) {
  const ProgramData p;
  RecordingSurface s(false);
  TextPrint t(s, p);
  for (int i = 0; i < 140; ++i) PrintLine(t, QStringLiteral("x"));
  ClosePrint(t);
  EXPECT_EQ(s.newPageCalls, 0);
  // Counting goes on without page breaks: 140 lines fill two pages and begin a third, and the
  // closing footer moves the number on to 4.
  EXPECT_EQ(t.PageNumber, 4);
}

TEST(TextPages, FileNameWrapsAfterThirtyEightCharactersThenFiftyOne) {
  const QString p38(38, QLatin1Char('a'));
  EXPECT_EQ(FooterFileNameLines(p38), QStringList{QStringLiteral("\t\tFile Name    : ") + p38});
  const QString p39 = p38 + QLatin1Char('b');
  EXPECT_EQ(FooterFileNameLines(p39),
            (QStringList{QStringLiteral("\t\tFile Name    : ") + p38 + QStringLiteral(" - "), QStringLiteral("\t\t\t\tb")}));
  // 38 + 51 + 1 characters need three lines; the " - " mark after a cut is not part of the 38 or
  // 51.
  const QString p90 = p38 + QString(51, QLatin1Char('c')) + QLatin1Char('d');
  const QStringList lines = FooterFileNameLines(p90);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("\t\t\t\t") + QString(51, QLatin1Char('c')) + QStringLiteral(" - "));
  EXPECT_EQ(lines[2], QStringLiteral("\t\t\t\td"));
}

TEST(TextPages, FormatSignedFixedPoint) {
  // Zeros fill the number up to five digits and the decimals place the point, so 1234 with 2 gives
  // 012.34; a minus is an extra character in front. Longer numbers keep their digits, text that is
  // no number counts as zero, and 9 decimals put the point before the five digits.
  const struct {
    int decimals;
    const char* text;
    const char* expected;
  } cases[] = {{1, "7", "0000.7"},     {0, "-12", "-00012."}, {2, "-5", "-000.05"}, {2, "1234", "012.34"},
               {0, "123456", "123456."}, {4, "0", "0.0000"},  {2, "abc", "000.00"}, {9, "12", ".00012"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatSignedFixedPoint(c.decimals, QLatin1String(c.text)), QLatin1String(c.expected))
        << c.decimals << " " << c.text;
}

TEST(TextPages, Headings) {
  const ProgramData p;
  RecordingSurface s;
  TextPrint t(s, p);
  PrintBlockHeader(t, QStringLiteral("Timer Block Parameters"));
  PrintSectionHeader(t, QStringLiteral("Inputs                 "));
  EXPECT_EQ(s.Texts(), (QStringList{QString(), QString(), QString(), QStringLiteral("\t\tTimer Block Parameters"),
                                    QStringLiteral("\t\t") + QString(95, QLatin1Char('_')), QString(), QString(),
                                    QString(), QString(),
                                    QStringLiteral("\t\t\t\tInputs                 \t\t\t\tComments"),
                                    QStringLiteral("\t\t\t\t") + QString(95, QLatin1Char('_')), QString()}));
  // Blank lines and rules count like text, so all 12 recorded lines are in the counter.
  EXPECT_EQ(t.LineCounter, 12);
}

}  // namespace
}  // namespace mirvane

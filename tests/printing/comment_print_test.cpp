// The comment print: which elements are listed, the line-comment wrap and
// splits, and the command's guards.

#include "model/ProgramOps.h"
#include "printing/CommentPrint.h"
#include "printing/PrinterSetup.h"
#include "printing/RecordingSurface.h"
#include "recording_printer.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Runs the whole comment print in memory and returns its lines in printing order, empty ones
// included. The used flags are refreshed first because the listing goes by which elements the
// ladder uses, not by which have a comment. The refresh writes to the program, so it is taken by
// non-const reference.
QStringList Print(ProgramData& p) {
  UpdateBlockUsedFlags(p);
  RecordingSurface s;
  TextPrint t(s, p);
  PrintCommentSections(t);
  ClosePrint(t);
  return s.Texts();
}

TEST(CommentPrint, ListsUsedElementsWithTheirCommentsAndSkipsUnusedOnes) {
  ProgramBuilder b;
  b.line(0).contact(M(7)).contactNC(I(2)).coil(Q(3));
  b.line(1).contact(Z(1)).coil(T(5));
  b.line(2).contact(K(8)).coilOnly(U(1));
  ProgramData p = b.build();
  // Comment slots count from zero while element names count from one: slot 0 is I1, slot 2 is Q3
  // and slot 4 is T5. I1 stands nowhere on the ladder, so its text must not appear.
  p.Comment(ElementKind::I, 0) = QStringLiteral("never used");
  p.Comment(ElementKind::Q, 2) = QStringLiteral("Pump on");
  p.Comment(ElementKind::T, 4) = QStringLiteral("Delay");
  const QStringList lines = Print(p);
  const QString all = lines.join(QLatin1Char('\n'));

  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tInputs                 \t\t\t\tComments")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tI2\t - \t\t"))) << "used, empty comment";
  // The tab after the name ends the match, so a name such as I10 could not be taken for I1.
  EXPECT_FALSE(all.contains(QStringLiteral("I1\t"))) << "a comment alone does not list an input";
  EXPECT_FALSE(all.contains(QStringLiteral("never used")));
  // The order also proves that K8 is listed: indexOf returns -1 for a missing line, which would
  // make this comparison fail.
  EXPECT_LT(lines.indexOf(QStringLiteral("\t\t\t\tI2\t - \t\t")), lines.indexOf(QStringLiteral("\t\t\t\tK8\t - \t\t")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tQ3\t - \t\tPump on")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tU1\t - \t\t"))) << "a coil alone";
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tM7\t - \t\t"))) << "the very first cell of the ladder";
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tZ1\t - \t\t")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tT5\t - \t\tDelay")));
  EXPECT_FALSE(all.contains(QStringLiteral("Counters"))) << "a section without listed elements prints nothing";
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tProgram Lines           \t\t\t\tComments")))
      << "printed even without line comments";
}

TEST(CommentPrint, LineCommentsWrapAtFiftyFiveAndSplitAtLineBreaks) {
  const QString c120(120, QLatin1Char('x'));
  // The ladder line is passed counting from zero, so 4 prints as "Line - 5 : ". That prefix has 11
  // characters and counts towards the 55, which leaves 44 for the comment; then come 55 and 21,
  // and 44 + 55 + 21 = 120. The leading tabs and the " - " that marks a continued line are not
  // counted.
  const QStringList wrapped = LineCommentLines(4, c120);
  ASSERT_EQ(wrapped.size(), 3);
  EXPECT_EQ(wrapped[0], QStringLiteral("\t\t\t\tLine - 5 : ") + QString(44, QLatin1Char('x')) + QStringLiteral(" - "));
  EXPECT_EQ(wrapped[1], QStringLiteral("\t\t\t\t") + QString(55, QLatin1Char('x')) + QStringLiteral(" - "));
  EXPECT_EQ(wrapped[2], QStringLiteral("\t\t\t\t") + QString(21, QLatin1Char('x')));

  // The 11 characters of "Line - 1 : " and 44 of comment make 55, the longest text that still
  // stays on one line.
  EXPECT_EQ(LineCommentLines(0, QString(44, QLatin1Char('y'))).size(), 1) << "exactly 55 characters";
  // A carriage return and line feed together count as one break, and the empty line between two
  // breaks is kept as a line of tabs only.
  EXPECT_EQ(LineCommentLines(6, QStringLiteral("first\r\n\r\nthird")),
            (QStringList{QStringLiteral("\t\t\t\tLine - 7 : first"), QStringLiteral("\t\t\t\t"),
                         QStringLiteral("\t\t\t\tthird")}));

  ProgramData p;
  p.LineComments[6] = QStringLiteral("Only comment");
  const QStringList lines = Print(p);
  const int at = static_cast<int>(lines.indexOf(QStringLiteral("\t\t\t\tLine - 7 : Only comment")));
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines[at + 1], QString()) << "an empty line after each comment";
  // A heading block opens with three empty lines, so the first title of the print has index 3.
  // Finding the line comments' title there proves that no other section came before it.
  EXPECT_EQ(lines[3], QStringLiteral("\t\t\t\tProgram Lines           \t\t\t\tComments")) << "the only section";
}

// A section heading never sits alone at the foot of a page: when it and its
// first row do not both fit, empty lines close the page and the heading opens
// the next one with its row.
TEST(CommentPrint, AHeadingStaysWithItsFirstRow) {
  const QString title = QStringLiteral("\t\t\t\tTime Switch          \t\t\t\tComments");
  const QString rule = QStringLiteral("\t\t\t\t") + QString(kHeadingRuleLength, QLatin1Char('_'));
  const QString row = QStringLiteral("\t\t\t\tRTC1\t - \t\tMorning");
  // The block that must stay together has seven lines: three empty ones, the title, the rule,
  // another empty line and the first row.
  const QStringList heading{QString(), QString(), QString(), title, rule, QString(), row};
  struct Case {
    const char* name;
    int inputs, relays;  // the sections before: inputs, the 16 outputs, relays
    int linesBefore;     // what they fill of page 1
    bool moves;
  } cases[] = {
      {"heading and row fill the page to its last line", 31, 0, 59, false},
      {"the row one line past the page", 32, 0, 60, true},
      {"the heading's title on the last line", 24, 4, 62, true},
  };
  const Element inputs[4][8] = {{I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)},
                                {J(1), J(2), J(3), J(4), J(5), J(6), J(7), J(8)},
                                {K(1), K(2), K(3), K(4), K(5), K(6), K(7), K(8)},
                                {L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8)}};
  const Element outputs[16] = {Q(1), Q(2), Q(3), Q(4), U(1), U(2), U(3), U(4),
                               V(1), V(2), V(3), V(4), W(1), W(2), W(3), W(4)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramBuilder b;
    for (int n = 0; n < 16; ++n) {
      auto& line = b.line(n);
      // Each of the 16 lines takes two inputs, so all 32 fit. With 31, the last line gets only the
      // first of its two.
      for (int k = 2 * n; k < 2 * n + 2; ++k)
        if (k < c.inputs) line.contact(inputs[k / 8][k % 8]);
      if (n < c.relays) line.contact(M(n + 1));
      line.coil(outputs[n]);
    }
    // Q1 is already among the 16 outputs, so this line adds only the time switch's row and leaves
    // the line count before its heading unchanged.
    b.line(16).contact(TS(1)).coil(Q(1));
    ProgramData p = b.build();
    p.Comment(ElementKind::TimeSwitch, 0) = QStringLiteral("Morning");
    UpdateBlockUsedFlags(p);
    RecordingSurface s;
    TextPrint t(s, p);
    PrintCommentSections(t);
    ClosePrint(t);
    const std::vector<QStringList> pages = PageBodies(s);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 66);
    if (!c.moves) {
      // Taking everything from linesBefore to the end of the page also proves that nothing follows
      // the row.
      EXPECT_EQ(pages[0].mid(c.linesBefore), heading);
    } else {
      EXPECT_EQ(pages[0].mid(c.linesBefore), QStringList(66 - c.linesBefore, QString()))
          << "empty lines close the page";
      // Page 2 opens with four empty lines of its own before the block. Page 1 has none, as its
      // line counts show.
      EXPECT_EQ(pages[1].mid(0, 4 + 7), QStringList(4, QString()) + heading);
    }
  }
}

TEST(CommentPrint, NothingToPrintOnlyWithoutLaddersAndLineComments) {
  test::ScopedScriptedPrompts prompts;
  RecordingPrinter printers;
  ProgramData p;
  PrintAllComments(p, printers, prompts, 0);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Nothing to Print! ")});
  EXPECT_EQ(static_cast<int>(printers.documents.size()), 0);
  prompts.clear();
  p.LineComments[249] = QStringLiteral("last");
  PrintAllComments(p, printers, prompts, 0);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(static_cast<int>(printers.documents.size()), 1);
  EXPECT_EQ(printers.orientation, PrintOrientation::Portrait);
}

}  // namespace
}  // namespace mirvane

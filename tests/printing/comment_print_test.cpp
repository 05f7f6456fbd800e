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
  p.Comment(ElementKind::I, 0) = QStringLiteral("never used");
  p.Comment(ElementKind::Q, 2) = QStringLiteral("Pump on");
  p.Comment(ElementKind::T, 4) = QStringLiteral("Delay");
  const QStringList lines = Print(p);
  const QString all = lines.join(QLatin1Char('\n'));

  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tInputs                 \t\t\t\tComments")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\tI2\t - \t\t"))) << "used, empty comment";
  EXPECT_FALSE(all.contains(QStringLiteral("I1\t"))) << "a comment alone does not list an input";
  EXPECT_FALSE(all.contains(QStringLiteral("never used")));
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
  const QStringList wrapped = LineCommentLines(4, c120);
  ASSERT_EQ(wrapped.size(), 3);
  EXPECT_EQ(wrapped[0], QStringLiteral("\t\t\t\tLine - 5 : ") + QString(44, QLatin1Char('x')) + QStringLiteral(" - "));
  EXPECT_EQ(wrapped[1], QStringLiteral("\t\t\t\t") + QString(55, QLatin1Char('x')) + QStringLiteral(" - "));
  EXPECT_EQ(wrapped[2], QStringLiteral("\t\t\t\t") + QString(21, QLatin1Char('x')));

  EXPECT_EQ(LineCommentLines(0, QString(44, QLatin1Char('y'))).size(), 1) << "exactly 55 characters";
  EXPECT_EQ(LineCommentLines(6, QStringLiteral("first\r\n\r\nthird")),
            (QStringList{QStringLiteral("\t\t\t\tLine - 7 : first"), QStringLiteral("\t\t\t\t"),
                         QStringLiteral("\t\t\t\tthird")}));

  ProgramData p;
  p.LineComments[6] = QStringLiteral("Only comment");
  const QStringList lines = Print(p);
  const int at = static_cast<int>(lines.indexOf(QStringLiteral("\t\t\t\tLine - 7 : Only comment")));
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines[at + 1], QString()) << "an empty line after each comment";
  EXPECT_EQ(lines[3], QStringLiteral("\t\t\t\tProgram Lines           \t\t\t\tComments")) << "the only section";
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

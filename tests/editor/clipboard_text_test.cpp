#include "editor/ClipboardText.h"

#include "support/ClipboardEntries.h"
#include "support/ProgramBuilder.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Counts what a paste asks of the windows.
struct CountingHooks : PasteHooks {
  int undo = 0, refresh = 0, pause = 0;
  void RecordUndoStep() override { ++undo; }
  void RefreshLadderScreen(bool) override { ++refresh; }
  void PauseAfterPaste() override { ++pause; }
};

ProgramData LineI1WiresQ1() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilContactor);
  return b.build();
}

const QString kExampleText = QStringLiteral(
    " OrlixCutCopyPaste: Line: Number of Elements: 12, c1+0: 73, c1+1: 210, c1+2: 133, c1+3: 133, c1+4: 133,"
    " c1+5: 133, c1+6: 133, c1+7: 133, c1+8: 133, c1+9: 148, c1+10: 81, c1+11: 210");

TEST(ClipboardText, CopyOfTheExampleLineIsTheDocumentedText) {
  ProgramData p = LineI1WiresQ1();
  EXPECT_EQ(CopyLineToText(p, 0, false), kExampleText);
  EXPECT_EQ(p.Cell(0, 0), 73);  // copy leaves the line
}

TEST(ClipboardText, LinePasteRecreatesTheLineElsewhereWithOneUndoStep) {
  ProgramData p = LineI1WiresQ1();
  const QString text = CopyLineToText(p, 0, false);
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  EXPECT_TRUE(PasteFromText(p, 40, 40 * 12, 0, text, false, hooks, prompts));
  for (int col = 0; col < 12; ++col) EXPECT_EQ(p.Cell(40, col), p.Cell(0, col)) << col;
  EXPECT_EQ(hooks.undo, 1);
  EXPECT_EQ(hooks.refresh, 1);
  EXPECT_EQ(hooks.pause, 1);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(ClipboardText, CommentWithCommasKeysAndLineBreaksRoundTrips) {
  const QString comments[] = {
      QStringLiteral("pump, then valve: open"),
      QStringLiteral("first line\r\nsecond, c1+3: 99, line"),
      QStringLiteral("   leading blanks stay"),
  };
  for (const QString& comment : comments) {
    ProgramData p = LineI1WiresQ1();
    p.LineComments[0] = comment;
    const QString text = CopyLineToText(p, 0, false);
    EXPECT_TRUE(text.contains(QStringLiteral("Number of Elements: 13,")));
    // Through the clipboard's bytes as well.
    const QString back = ClipboardTextOfBytes(ClipboardBytes(text));
    CountingHooks hooks;
    test::ScriptedPrompts prompts;
    ASSERT_TRUE(PasteFromText(p, 7, 7 * 12, 0, back, false, hooks, prompts));
    EXPECT_EQ(p.LineComments[7], comment);
    EXPECT_EQ(p.Cell(7, 0), 73);
  }
}

TEST(ClipboardText, EntryBytesAreInTheCodePageOfTheFiles) {
  // A line comment read from a file in Polish holds what Windows-1250 holds.
  const QString text = kExampleText + QStringLiteral(", Comment: Śluza ń");
  {
    test::ScopedCodePage polish(CodePage::Windows1250);
    EXPECT_TRUE(ClipboardBytes(text).endsWith(", Comment: \x8Cluza \xF1"));
    EXPECT_EQ(ClipboardTextOfBytes(ClipboardBytes(text)), text);
  }
  EXPECT_TRUE(ClipboardBytes(text).endsWith(", Comment: ?luza ?"));
}

TEST(ClipboardText, TrailingBlanksOfACommentAreLostAndLongCommentsAreCut) {
  ProgramData p = LineI1WiresQ1();
  p.LineComments[0] = QStringLiteral("ends with blanks   ");
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  PasteFromText(p, 1, 12, 0, CopyLineToText(p, 0, false), false, hooks, prompts);
  EXPECT_EQ(p.LineComments[1], QStringLiteral("ends with blanks"));

  const QString text = kExampleText.left(kExampleText.indexOf(QStringLiteral("12,"))) +
                       QStringLiteral("13") + kExampleText.mid(kExampleText.indexOf(QStringLiteral(","))) +
                       QStringLiteral(", c1+12: ") + QString(900, u'x');
  PasteFromText(p, 2, 24, 0, text, false, hooks, prompts);
  EXPECT_EQ(p.LineComments[2].size(), kLineCommentMaxLength);
}

TEST(ClipboardText, CutLineEmptiesCellsAndComment) {
  ProgramData p = LineI1WiresQ1();
  p.LineComments[0] = QStringLiteral("c");
  const QString text = CopyLineToText(p, 0, true);
  EXPECT_TRUE(text.endsWith(QStringLiteral("c1+12: c")));
  for (int col = 0; col < 12; ++col) EXPECT_EQ(p.Cell(0, col), kCellEmpty);
  EXPECT_TRUE(p.LineComments[0].isEmpty());
}

TEST(ClipboardText, ElementTextOfContactAndCoil) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilContactor);
  b.line(1).contact(I(2)).contact(M(5)).coil(C(3), CoilReset);
  ProgramData p = b.build();
  // Contact 1 of line 0: nothing before it.
  EXPECT_EQ(CopyElementToText(p, 0, 0, false),
            QStringLiteral(" OrlixCutCopyPaste: Element: Number of Elements: 8, c1+0: 0, c1+1: 0, c1+2: 0, "
                           "c1+3: 0, c1+4: 73, c1+5: 210, c1+6: 133, c1+7: 133"));
  // Coil of line 1: field 3 its mode, 4 and 5 letter and number.
  const QString coil = CopyElementToText(p, 22, 2, false);
  EXPECT_TRUE(coil.contains(QStringLiteral("c1+0: 2, c1+1: 133, c1+2: 133, c1+3: 82, c1+4: 67, c1+5: 212, c1+6: ")));

  // Cut of a coil empties its mode, letter and number; links stay.
  CopyElementToText(p, 22, 2, true);
  EXPECT_EQ(p.Cell(1, 9), kCellEmpty);
  EXPECT_EQ(p.Cell(1, 10), kCellEmpty);
  EXPECT_EQ(p.Cell(1, 11), kCellEmpty);
  EXPECT_EQ(p.Cell(1, 8), 133);
}

TEST(ClipboardText, ElementPasteOnlyOntoItsOwnKind) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(C(3), CoilReset);
  b.line(1).contact(I(2)).coil(T(4), CoilTrigger);
  ProgramData p = b.build();
  const QString coilText = CopyElementToText(p, 10, 2, false);
  const QString contactText = CopyElementToText(p, 0, 0, false);

  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  // A coil text on a contact is ignored: no undo step, no redraw.
  EXPECT_FALSE(PasteFromText(p, 0, 12, 0, coilText, true, hooks, prompts));
  EXPECT_EQ(hooks.undo + hooks.refresh, 0);
  // Onto the timer coil: mode, letter and number.
  EXPECT_TRUE(PasteFromText(p, 0, 22, 2, coilText, true, hooks, prompts));
  EXPECT_EQ(p.Cell(1, 9), CoilReset);
  EXPECT_EQ(p.Cell(1, 10), 67);
  EXPECT_EQ(p.Cell(1, 11), 212);
  // A contact text onto contact 3 of line 1.
  EXPECT_TRUE(PasteFromText(p, 0, 18, 0, contactText, true, hooks, prompts));
  EXPECT_EQ(p.Cell(1, 6), 73);
  EXPECT_EQ(p.Cell(1, 7), 210);
  EXPECT_EQ(hooks.undo, 2);
}

TEST(ClipboardText, PlainOrForeignTextIsIgnored) {
  const QString texts[] = {
      QString(),
      QStringLiteral("hello"),
      QStringLiteral(" OrlixCutCopyPaste: Line: no count here"),
      QStringLiteral(" OrlixCutCopyPaste: Line: Number of Elements: 2, c1+0: 73, "),  // key c1+1 missing
      QStringLiteral(" orlixcutcopypaste: line: Number of Elements: 1, c1+0: 73"),  // case differs
  };
  for (const QString& t : texts) {
    ProgramData p = LineI1WiresQ1();
    const ProgramData before = p;
    CountingHooks hooks;
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(PasteFromText(p, 0, 0, 0, t, false, hooks, prompts)) << t.toStdString();
    EXPECT_EQ(p.LadderGrid, before.LadderGrid);
    EXPECT_EQ(hooks.undo + hooks.refresh, 0);
    EXPECT_TRUE(prompts.shown().empty());
  }
}

TEST(ClipboardText, MalformedTextIsReportedAndChangesNothing) {
  const QString head = QStringLiteral(" OrlixCutCopyPaste: Line: Number of Elements: ");
  const QString texts[] = {
      head + QStringLiteral("2"),                               // no comma after the count
      head + QStringLiteral("2, c1+0: 73 c1+1: 210"),           // no comma after a field that is not last
      head + QStringLiteral("2, c1+0: 40000, c1+1: 210"),       // beyond 16 bits
  };
  for (const QString& t : texts) {
    ProgramData p = LineI1WiresQ1();
    const ProgramData before = p;
    CountingHooks hooks;
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(PasteFromText(p, 0, 0, 0, t, false, hooks, prompts));
    EXPECT_EQ(p.LadderGrid, before.LadderGrid);
    EXPECT_EQ(hooks.undo, 0);
    EXPECT_EQ(prompts.shown().size(), 1u) << t.toStdString();
  }
}

// Cell values that fit no column: the whole paste is dropped, no undo step.
TEST(ClipboardText, EveryCellIsCheckedAgainstItsColumn) {
  struct Case {
    int field;
    int value;
  };
  const Case cases[] = {
      {0, 55},    // no element code
      {1, 218},   // I9: inputs have 8
      {1, 0},     // no number
      {2, 200},   // link beyond its four arms
      {3, 77},    // M with ...
      {4, 210 + 64},  // ... M65
      {9, 84},    // trigger mode on an output coil
      {10, 73},   // an input is no coil
      {11, 214},  // Q5
      {9, 128},   // a coil without mode
  };
  for (const Case& c : cases) {
    ProgramData p = LineI1WiresQ1();
    std::array<int16_t, 12> cells{};
    for (int k = 0; k < 12; ++k) cells[k] = p.Cell(0, k);
    cells[c.field] = static_cast<int16_t>(c.value);
    if (c.field == 3) cells[4] = 214;  // M5: a valid pair for the first M case
    QString text = QStringLiteral(" OrlixCutCopyPaste: Line: Number of Elements: 12");
    for (int k = 0; k < 12; ++k) text += QStringLiteral(", c1+%1: %2").arg(k).arg(cells[k]);
    const ProgramData before = p;
    CountingHooks hooks;
    test::ScriptedPrompts prompts;
    const bool written = PasteFromText(p, 5, 60, 0, text, false, hooks, prompts);
    if (c.field == 3) {
      EXPECT_TRUE(written) << "M5 is a valid contact";
      continue;
    }
    EXPECT_FALSE(written) << c.field << " " << c.value;
    EXPECT_EQ(p.LadderGrid, before.LadderGrid);
    EXPECT_EQ(hooks.undo, 0);
  }
}

TEST(ClipboardText, ElementPasteChecksTheCellsItWrites) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(2), CoilTrigger);
  ProgramData p = b.build();
  const QString head = QStringLiteral(" OrlixCutCopyPaste: Element: Number of Elements: 8, c1+0: 2, c1+1: 0, c1+2: 0, ");
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  // A timer coil in an output mode.
  EXPECT_FALSE(PasteFromText(p, 0, 10, 2, head + QStringLiteral("c1+3: 148, c1+4: 84, c1+5: 211, c1+6: 0, c1+7: 0"),
                             true, hooks, prompts));
  // Only a new number, which the timer has no room for (T17).
  EXPECT_FALSE(PasteFromText(p, 0, 10, 2, head + QStringLiteral("c1+3: 0, c1+4: 0, c1+5: 226, c1+6: 0, c1+7: 0"),
                             true, hooks, prompts));
  EXPECT_EQ(hooks.undo, 0);
  EXPECT_EQ(p.Cell(0, 11), 211);
  // A valid new number alone.
  EXPECT_TRUE(PasteFromText(p, 0, 10, 2, head + QStringLiteral("c1+3: 0, c1+4: 0, c1+5: 225, c1+6: 0, c1+7: 0"),
                            true, hooks, prompts));
  EXPECT_EQ(p.Cell(0, 11), 225);
  EXPECT_EQ(p.Cell(0, 9), CoilTrigger);
}

TEST(ClipboardText, PartialCountsAndReadingRules) {
  ProgramData p = LineI1WiresQ1();
  p.LineComments[3] = QStringLiteral("kept");
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  // Count 3 with extra text before the marker: contact 1 only, the comment stays.
  EXPECT_TRUE(PasteFromText(
      p, 3, 36, 0,
      QStringLiteral("junk OrlixCutCopyPaste: Line: Number of Elements: 3, c1+0: 99abc, c1+1: 211.4, c1+2: 133   "),
      false, hooks, prompts));
  EXPECT_EQ(p.Cell(3, 0), 99);
  EXPECT_EQ(p.Cell(3, 1), 211);
  EXPECT_EQ(p.Cell(3, 2), 133);
  EXPECT_EQ(p.LineComments[3], QStringLiteral("kept"));
  // Count 0: nothing written, no undo step, still a redraw.
  hooks = {};
  EXPECT_FALSE(PasteFromText(p, 3, 36, 0, QStringLiteral(" OrlixCutCopyPaste: Line: Number of Elements: 0, "), false,
                             hooks, prompts));
  EXPECT_EQ(hooks.undo, 0);
  EXPECT_EQ(hooks.refresh, 1);
}

TEST(ClipboardText, NumberReading) {
  EXPECT_EQ(ClipboardNumber(QStringLiteral("  210")), 210);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("12abc")), 12);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("abc")), 0);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("2.5")), 2);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("3.5")), 4);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("1e2")), 100);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("-32768")), -32768);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("32768")), std::nullopt);
  EXPECT_EQ(ClipboardNumber(QStringLiteral("1e400")), std::nullopt);
}

// Every line of a full program, each with the longest comment the editor
// keeps, goes through the clipboard's bytes and back unchanged.
TEST(ClipboardText, EveryLineOfAFullProgramPastes) {
  const ProgramData full = FullProgramWithLongestComments();
  const std::vector<QByteArray> entries = LineEntries(full);
  ProgramData p;
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  qsizetype largest = 0;
  for (int line = 0; line < kLadderLines; ++line) {
    const QByteArray& entry = entries[static_cast<size_t>(line)];
    largest = std::max(largest, entry.size());
    // Onto the mirrored line, so no line lands on itself.
    const int target = kLadderLines - 1 - line;
    ASSERT_TRUE(PasteFromText(p, target, target * 12, 0, ClipboardTextOfBytes(entry), false, hooks, prompts))
        << line;
    for (int col = 0; col < 12; ++col) EXPECT_EQ(p.Cell(target, col), full.Cell(line, col)) << line << " " << col;
    EXPECT_EQ(p.LineComments[static_cast<size_t>(target)], full.LineComments[static_cast<size_t>(line)]);
  }
  EXPECT_EQ(hooks.undo, kLadderLines);
  EXPECT_TRUE(prompts.shown().empty());
  // The bound leaves a wide margin over the largest real entry.
  EXPECT_LT(largest * 50, kMaxClipboardTextLength);
}

// Entries of our own type announcing 32,767 fields: too large ones are
// refused before they are read, smaller ones read only the fields a paste
// uses. A refused or unusable entry changes nothing and takes no undo step.
TEST(ClipboardText, EntriesAnnouncingThousandsOfFields) {
  struct Case {
    const char* name;
    QByteArray entry;
    bool writes;
  };
  const Case cases[] = {
      {"480 KB", HostileLineEntry(480 * 1024), false},
      {"2.5 MB", HostileLineEntry(2560 * 1024), false},
      {"480 KB ending in the last key", HostileLineEntry(480 * 1024, true), false},
      {"just over the bound", HostileLineEntry(kMaxClipboardTextLength + 1, true), false},
      {"within the bound, last key missing", HostileLineEntry(60 * 1024), false},
      {"within the bound, ending in the last key", HostileLineEntry(60 * 1024, true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData p = LineI1WiresQ1();
    p.LineComments[0] = QStringLiteral("before");
    const ProgramData before = p;
    CountingHooks hooks;
    test::ScriptedPrompts prompts;
    // Through the bytes, as the window reads them, and as text.
    const QString viaBytes = ClipboardTextOfBytes(c.entry);
    const QString asText = QString::fromLatin1(c.entry);
    for (const QString& text : {viaBytes, asText}) {
      const bool written = PasteFromText(p, 0, 0, 0, text, false, hooks, prompts);
      EXPECT_EQ(written, c.writes);
      if (!c.writes) {
        EXPECT_EQ(p.LadderGrid, before.LadderGrid);
        EXPECT_EQ(p.LineComments, before.LineComments);
        EXPECT_EQ(hooks.undo + hooks.refresh + hooks.pause, 0);
      }
    }
    EXPECT_TRUE(prompts.shown().empty());
    if (c.writes) {
      EXPECT_EQ(p.Cell(0, 0), kCellEmpty);  // the twelve cells of the entry: an empty line
      EXPECT_EQ(p.Cell(0, 10), kCellEmpty);
      EXPECT_EQ(p.LineComments[0], QStringLiteral("last field"));
    }
  }
}

// Keys are found in order, each after the one before; fields between the
// twelfth and the last are not read.
TEST(ClipboardText, KeysAreReadInTheirOrder) {
  ProgramData p = LineI1WiresQ1();
  CountingHooks hooks;
  test::ScriptedPrompts prompts;
  // Count 14: field 12 is skipped, field 13 (the last) is the comment.
  QString text = kExampleText;
  text.replace(QStringLiteral("Elements: 12"), QStringLiteral("Elements: 14"));
  text += QStringLiteral(", c1+12: skipped, c1+13: the comment, c1+12: not a key here");
  ASSERT_TRUE(PasteFromText(p, 4, 48, 0, text, false, hooks, prompts));
  EXPECT_EQ(p.Cell(4, 0), 73);
  EXPECT_EQ(p.Cell(4, 11), 210);
  EXPECT_EQ(p.LineComments[4], QStringLiteral("the comment, c1+12: not a key here"));
  // An element text announcing more fields reads its numbers and nothing after them.
  ProgramData q = LineI1WiresQ1();
  const QString element =
      CopyElementToText(q, 0, 0, false).replace(QStringLiteral("Elements: 8"), QStringLiteral("Elements: 40")) +
      QStringLiteral(", c1+8: 0, c1+9: 0, c1+10: 0, c1+11: 0, c1+12: no more keys");
  EXPECT_TRUE(PasteFromText(q, 2, 24, 0, element, true, hooks, prompts));
  EXPECT_EQ(q.Cell(2, 0), 73);
  EXPECT_EQ(q.Cell(2, 1), 210);
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
}  // namespace mirvane

// The toolbox's class table, rows, marks, pick and comment slots.

#include "editor/ToolboxClasses.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

namespace mirvane::testing {
namespace {

// Codes are compared as three-digit text, so 73 reads "073". For classes 0 and 3 the code also
// depends on the module: class 0 gives "073" with module 0 and "076" with module 3. Class 6 has no
// row here because SelectElementClass refuses it.
TEST(ToolboxClasses, CodeTextAndRowsOfEveryClass) {
  struct Case {
    int cls, module;
    const char* code;
    int rows;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {0, 0, "073", 8, "I-1", "I-8"},     {0, 3, "076", 8, "L-1", "L-8"},    {1, 0, "084", 16, "T-1", "T-16"},
      {2, 0, "067", 16, "C-1", "C-16"},   {3, 2, "086", 4, "V-1", "V-4"},    {4, 0, "065", 12, "A-1", "A-12"},
      {5, 0, "146", 16, "\u00D8-1", "\u00D8-16"}, {7, 0, "077", 16, "M-1", "M-16"},
      {8, 0, "090", 4, "Z-1", "Z-4"},     {9, 0, "088", 16, "X-1", "X-16"},  {10, 0, "080", 16, "P-1", "P-16"},
      {11, 0, "072", 4, "H-1", "H-4"},
  };
  ProgramData p;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    EditorState s;
    // The module goes into the state before the class is selected and the list is built, since the
    // rows shown depend on it.
    s.ToolboxModule = k.module;
    ASSERT_TRUE(SelectElementClass(s, k.cls));
    const ToolboxList list = ShowElementNumberPicker(s, p, 0);
    EXPECT_EQ(s.PickedCodeText, k.code);
    EXPECT_EQ(list.pageBarVisible, k.cls == 7);
    EXPECT_EQ(list.modulePanelVisible, k.cls == 0 || k.cls == 3);
    EXPECT_EQ(list.rows[0].label, QString::fromUtf8(k.first));
    EXPECT_EQ(list.rows[static_cast<size_t>(k.rows - 1)].label, QString::fromUtf8(k.last));
    // The list has kToolboxRows entries whatever the class; the ones past its last number are
    // hidden, not removed.
    for (int r = 0; r < kToolboxRows; ++r) EXPECT_EQ(list.rows[static_cast<size_t>(r)].visible, r < k.rows) << r;
  }
}

// Slot 2 of Q gets a different text, so a comment taken from the wrong kind would show. This class
// has four rows, which makes row 4 the first one beyond it.
TEST(ToolboxClasses, OutputsOfExtBShowTheirCommentsAndEmptyRowsBeyond) {
  ProgramData p;
  p.Comment(ElementKind::V, 2) = "valve";
  p.Comment(ElementKind::Q, 2) = "not this";
  EditorState s;
  s.ToolboxModule = 2;
  SelectElementClass(s, 3);
  const ToolboxList list = ShowElementNumberPicker(s, p, 0);
  EXPECT_EQ(list.rows[2].comment, "valve");
  EXPECT_TRUE(list.rows[4].label.isEmpty());
  EXPECT_TRUE(list.rows[4].comment.isEmpty());
  EXPECT_FALSE(list.rows[4].visible);
}

// Pages hold 16 numbers, so page 2 starts at 2 * 16 + 1 = 33, and the comment of M33 sits at index
// 32. M40 falls on row 40 - 33 = 7, used as a coil, while M33 is used as a normally closed
// contact.
TEST(ToolboxClasses, RelayPagesShowTheirNumbersCommentsAndMarks) {
  ProgramBuilder b;
  b.line(0).contact(M(1)).coil(M(40));
  b.line(1).contactNC(M(33)).coil(Q(1));
  ProgramData p = b.build();
  p.Comment(ElementKind::M, 32) = "m33";
  EditorState s;
  SelectElementClass(s, 7);
  const ToolboxList list = ShowElementNumberPicker(s, p, 2);
  EXPECT_EQ(list.rows[0].label, "M-33");
  EXPECT_EQ(list.rows[15].label, "M-48");
  EXPECT_EQ(list.rows[0].comment, "m33");
  EXPECT_TRUE(list.rows[0].used);
  EXPECT_TRUE(list.rows[7].used);
  int marks = 0;
  for (const auto& r : list.rows) marks += r.used;
  EXPECT_EQ(marks, 2) << "M1 on page 0 marks nothing here";
}

TEST(ToolboxClasses, MarksFollowContactsOfBothFormsCoilsAndOldNumbers) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coilOnly(T(3), CoilReset);
  b.line(1).contactNC(I(5)).coil(Q(1));
  b.line(2).cell(0, 73).cell(1, 49 + 6);  // I7 in the older number encoding
  ProgramData p = b.build();
  EditorState s;
  // The category is written straight into the state, as the marks are worked out from it and the
  // program.
  s.ToolboxCategory = 1;
  auto marks = MarkUsedNumbersInToolbox(s, p, false, 0);
  EXPECT_TRUE(marks[2]);
  EXPECT_FALSE(marks[0]);
  s.ToolboxCategory = 0;
  marks = MarkUsedNumbersInToolbox(s, p, false, 0);
  EXPECT_TRUE(marks[0]);
  EXPECT_TRUE(marks[4]);
  // In the older encoding number 1 is 49, so 49 + 6 is number 7 and marks row 6.
  EXPECT_TRUE(marks[6]);
  EXPECT_FALSE(marks[8]) << "rows beyond the class stay clear";
  s.ToolboxCategory = 6;
  marks = MarkUsedNumbersInToolbox(s, p, false, 0);
  EXPECT_EQ(marks, (std::array<bool, kToolboxRows>{}));
}

// A refused class leaves both the category and the pick alone. An accepted one drops the pick even
// when it is the class already selected.
TEST(ToolboxClasses, ClassSixChangesNothingAndOtherClassesDropThePick) {
  EditorState s;
  s.ToolboxCategory = 1;
  s.PickedRow = 3;
  EXPECT_FALSE(SelectElementClass(s, 6));
  EXPECT_EQ(s.ToolboxCategory, 1);
  EXPECT_EQ(s.PickedRow, 3);
  EXPECT_TRUE(SelectElementClass(s, 1));
  EXPECT_EQ(s.PickedRow, kNoPick);
}

TEST(ToolboxPick, PickedNumberAndCode) {
  struct Case {
    int cls, page, row;
    bool pageBar;
    int code, number;
  };
  // With the page bar the number is 210 + 16 * page + row, so page 3, row 15 gives 210 + 48 + 15 =
  // 273. Without it the page is ignored: class 1, row 2 gives 212 on page 0 and on page 3.
  const Case cases[] = {{7, 3, 15, true, 77, 273}, {7, 0, 0, true, 77, 210}, {7, 1, 0, true, 77, 226},
                        {1, 0, 2, false, 84, 212}, {1, 3, 2, false, 84, 212}, {5, 0, 0, false, 146, 210}};
  ProgramData p;
  for (const Case& k : cases) {
    EditorState s;
    s.SelectedCellKind = kKindContact;
    SelectElementClass(s, k.cls);
    ShowElementNumberPicker(s, p, k.page);
    // Selecting the class has dropped any pick, so there is no former row to repaint and -1 comes
    // back.
    EXPECT_EQ(PickToolboxRow(s, k.row, true, k.pageBar, k.page), -1);
    EXPECT_EQ(s.PickedRow, k.row);
    EXPECT_EQ(s.PickedCode, k.code);
    EXPECT_EQ(s.PickedNumber, k.number);
    EXPECT_EQ(s.SelectedCellKind, kKindNone);
  }
  EditorState s;
  SelectElementClass(s, 1);
  ShowElementNumberPicker(s, p, 0);
  PickToolboxRow(s, 4, true, false, 0);
  EXPECT_EQ(PickToolboxRow(s, 6, true, false, 0), 4) << "the former row is repainted";
  EXPECT_EQ(PickToolboxRow(s, 12, false, false, 0), -1) << "a hidden row picks nothing";
  EXPECT_EQ(s.PickedRow, 6);
}

// The index is zero-based and counts through the pages: page 2, row 5 gives 2 * 16 + 5 = 37. Row
// 12 of class 4 lies past its 12 rows and has no slot.
TEST(ToolboxComments, SlotsAndRefusedCharacters) {
  struct Case {
    int cls, module, page, row;
    std::optional<ElementKind> kind;
    int index;
  };
  const Case cases[] = {{0, 1, 0, 3, ElementKind::J, 3},   {3, 3, 0, 1, ElementKind::W, 1},
                        {7, 0, 2, 5, ElementKind::M, 37},  {5, 0, 0, 15, ElementKind::TimeSwitch, 15},
                        {4, 0, 0, 12, std::nullopt, 0},    {6, 0, 0, 0, std::nullopt, 0},
                        {12, 0, 0, 0, std::nullopt, 0}};
  for (const Case& k : cases) {
    const auto slot = ToolboxCommentSlot(k.cls, k.module, k.page, k.row);
    // This must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(slot.has_value(), k.kind.has_value()) << k.cls;
    if (!slot) continue;
    EXPECT_EQ(slot->kind, *k.kind);
    EXPECT_EQ(slot->index, k.index);
  }
  EXPECT_FALSE(ToolboxCommentCharAllowed(u','));
  EXPECT_FALSE(ToolboxCommentCharAllowed(u'&'));
  EXPECT_TRUE(ToolboxCommentCharAllowed(u'a'));
  // Character 8 is the backspace; refusing it would keep the user from deleting text.
  EXPECT_TRUE(ToolboxCommentCharAllowed(QChar(8)));
  // The key is matched with this exact spelling, so it can only be changed together with the keys
  // the callers pass.
  EXPECT_EQ(ToolboxClassOfKey("Auxilury Relay"), 7);
  EXPECT_EQ(ToolboxClassOfKey("Hide"), std::nullopt);
}

}  // namespace
}  // namespace mirvane::testing

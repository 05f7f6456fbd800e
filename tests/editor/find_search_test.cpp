#include "editor/FindSearch.h"

#include "model/Language.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// A ladder window reduced to its selection.
struct FakeLadder {
  int selected = 0;
  int captionId = kFindStrFind;
  // The three callbacks capture this, so the FakeLadder has to outlive the target made from it.
  // They are, in order, read the selection, move it, and set the button caption.
  FindTarget target() {
    return {[this] { return selected; },
            [this](int cell) {
              if (cell < 0 || cell > 2998) return false;
              selected = cell;
              return true;
            },
            [this](int id) { captionId = id; }};
  }
};

TEST(FindSearch, TwoMatchesThenWrapWithTheWholeDocumentMessage) {
  ProgramBuilder b;
  b.line(2).contact(I(1)).coil(Q(1));
  b.line(5).wire().contactNC(I(1)).coil(Q(2));
  b.line(8).contact(I(2)).coil(Q(3));
  const ProgramData p = b.build();
  FakeLadder ladder;
  ladder.selected = 1;
  FindState s;
  test::ScriptedPrompts prompts;
  const QString cat = QStringLiteral("I"), num = QStringLiteral("1");

  EXPECT_TRUE(PressFind(s, p, cat, num, 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(2, 0));
  // The caption is held twice, in the window and in the search state, and the two must agree, or
  // the button would offer something other than what the next press does.
  EXPECT_EQ(ladder.captionId, kFindStrFindNext);
  EXPECT_EQ(s.ButtonCaptionId(), kFindStrFindNext);

  EXPECT_TRUE(PressFind(s, p, cat, num, 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(5, 3));  // the normally closed one
  EXPECT_TRUE(prompts.shown().empty());

  // The third press comes back to the match the search began with, cell 24. That return is what
  // brings up the notice and ends the search, so the caption goes back to Find and FindFirstCell
  // to -1.
  EXPECT_TRUE(PressFind(s, p, cat, num, 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(2, 0));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(kFindStrSearchedAll, 0));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
  EXPECT_EQ(ladder.captionId, kFindStrFind);
  EXPECT_EQ(s.FindFirstCell, -1);
}

TEST(FindSearch, OnlyMatchIsTheSelectedCellAndCoilsAreFoundByLetter) {
  ProgramBuilder b;
  b.line(249).contact(I(4)).coil(T(1), CoilTrigger);  // mode 84 in column 9 is no timer T
  b.line(3).contact(T(1)).coil(Q(1));
  const ProgramData p = b.build();
  FakeLadder ladder;
  // This is cell 2998, the highest one the ladder accepts, so there is nothing left to search
  // below it.
  ladder.selected = CellIndex(249, 10);
  FindState s;
  test::ScriptedPrompts prompts;
  // From the last coil the search continues at the top.
  EXPECT_TRUE(PressFind(s, p, QStringLiteral("T"), QStringLiteral("1"), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(3, 0));
  EXPECT_TRUE(PressFind(s, p, QStringLiteral("T"), QStringLiteral("1"), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(249, 10));
  // Only Q1 matches; it is selected: found again through the wrap, twice.
  FindState q;
  ladder.selected = CellIndex(3, 10);
  EXPECT_TRUE(PressFind(q, p, QStringLiteral("Q"), QStringLiteral("1"), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(3, 10));
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(PressFind(q, p, QStringLiteral("Q"), QStringLiteral("1"), 0, ladder.target(), prompts));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(kFindStrSearchedAll, 0));
}

// Every refused press must leave exactly one notice, the old selection and no running search. The
// entries cover a missing category, numbers outside a class's range at either end (I 0, M 65), an
// empty number, and a valid number that the program doesn't use (I 3).
TEST(FindSearch, WrongEntriesAndAbsentElements) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  b.line(1).contact(TS(3)).coil(Q(2));
  const ProgramData p = b.build();
  struct Case {
    const char* category;
    const char* number;
    int message;
  };
  const Case cases[] = {
      {"", "1", kFindStrSelectCategory}, {"I", "9", kFindStrBadNumber},  {"A", "13", kFindStrBadNumber},
      {"Q", "5", kFindStrBadNumber},     {"M", "65", kFindStrBadNumber}, {"I", "0", kFindStrBadNumber},
      {"I", "", kFindStrBadNumber},      {"I", "3", kFindStrNotFound},
  };
  for (const Case& c : cases) {
    FakeLadder ladder;
    ladder.selected = CellIndex(1, 10);
    FindState s;
    test::ScriptedPrompts prompts;
    // The offset 2700 goes to PressFind and to the expected ResText alike, so a notice taken from
    // another language's texts would fail the comparison.
    EXPECT_FALSE(PressFind(s, p, QString::fromLatin1(c.category), QString::fromLatin1(c.number), 2700,
                           ladder.target(), prompts));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, ResText(c.message, 2700)) << c.category << c.number;
    EXPECT_EQ(prompts.shown()[0].icon,
              c.message == kFindStrBadNumber ? PromptIcon::Warning : PromptIcon::Information);
    EXPECT_EQ(ladder.selected, CellIndex(1, 10));  // the selection stays
    EXPECT_EQ(s.FindFirstCell, -1);
  }
  // "RTC" 3 finds the time switch contact.
  FakeLadder ladder;
  FindState s;
  test::ScriptedPrompts prompts;
  EXPECT_TRUE(PressFind(s, p, QStringLiteral("RTC"), QStringLiteral("3"), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, CellIndex(1, 0));
}

TEST(FindSearch, ChangingTheEntriesEndsASearch) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  b.line(1).contact(I(2)).coil(Q(2));
  const ProgramData p = b.build();
  FakeLadder ladder;
  FindState s;
  test::ScriptedPrompts prompts;
  // Cell 5 lies behind the only I1, at cell 0, so the first press already goes round the end. It
  // stays silent, and the notice counted at the end comes from the second press.
  ladder.selected = 5;
  ASSERT_TRUE(PressFind(s, p, QStringLiteral("I"), QStringLiteral("1"), 0, ladder.target(), prompts));
  // A running search is not validated again: the entries it started with count.
  ASSERT_TRUE(PressFind(s, p, QStringLiteral(""), QStringLiteral(""), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, 0);
  s.EndSearch();
  EXPECT_EQ(s.ButtonCaptionId(), kFindStrFind);
  ASSERT_TRUE(PressFind(s, p, QStringLiteral("I"), QStringLiteral("2"), 0, ladder.target(), prompts));
  EXPECT_EQ(ladder.selected, 12);
  ASSERT_EQ(prompts.shown().size(), 1u);  // the wrap of the first search
}

TEST(FindSearch, CategoryListOrder) {
  QStringList texts;
  for (const auto& c : FindCategories()) texts << QString::fromLatin1(c.text);
  // Comparing one joined string checks the content and the order together. The order is not
  // alphabetical: RTC stands between Q and T, and X comes last.
  EXPECT_EQ(texts.join(u' '), QStringLiteral("A C H I J K L M P Q RTC T U V W Z X"));
}

}  // namespace
}  // namespace mirvane

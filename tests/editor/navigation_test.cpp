/*
 * Checks the arithmetic that ties the ten visible rows to the 250 grid lines, without a window. A
 * selection is kept both as a grid cell and as a kind with a screen index; the screen index
 * depends on the top line, so it must be worked out again after a scroll. Keys, the wheel and a
 * jump to a cell yield a new top line, or nothing when there is no move. The last tests cover line
 * numbers, help contexts and popup captions.
 */
#include "editor/LadderNavigation.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The top line must be set before the cell is selected, because SelectCellValues uses it to turn
// the screen index into a grid cell.
EditorState Selected(int kind, int index, int topLine) {
  EditorState s;
  s.TopLine = topLine;
  SelectCellValues(s, kind, index);
  return s;
}

// Contacts are looked at first, then links, then coils, whatever the order of painting: link 7
// wins over coil 4, and contact 29 over both. With nothing painted the remembered cell is kept.
TEST(LadderSelection, RememberedSelectionIsTheFirstPaintedCell) {
  EditorState s;
  s.SavedSelectionKind = 2;
  s.SavedSelectionIndex = 5;
  RememberPaintedSelection(s);  // nothing painted: the memory stays
  EXPECT_EQ(s.SavedSelectionKind, 2);
  EXPECT_EQ(s.SavedSelectionIndex, 5);
  s.Painted.coil[4] = true;
  s.Painted.link[7] = true;
  RememberPaintedSelection(s);
  EXPECT_EQ(s.SavedSelectionKind, 2);
  EXPECT_EQ(s.SavedSelectionIndex, 7);
  s.Painted.contact[29] = true;
  RememberPaintedSelection(s);
  EXPECT_EQ(s.SavedSelectionKind, 1);
  EXPECT_EQ(s.SavedSelectionIndex, 29);
  // Contact 29 would go on winning, so the marks are cleared before the coil is tried alone.
  s.Painted.Clear();
  s.Painted.coil[4] = true;
  RememberPaintedSelection(s);
  EXPECT_EQ(s.SavedSelectionKind, 3);
  EXPECT_EQ(s.SavedSelectionIndex, 4);
}

TEST(LadderSelection, ScreenIndexMapsToGridCells) {
  EditorState s = Selected(kKindContact, 7, 20);  // row 2, column 1 -> line 22
  EXPECT_EQ(s.SelectedCell, 22 * 12 + 3);
  EXPECT_EQ(s.SelectedLineStart, 22 * 12);
  EXPECT_EQ(s.CoilCellSelected, 0);

  s = Selected(kKindLink, 8, 20);
  EXPECT_EQ(s.SelectedCell, 22 * 12 + 8);
  EXPECT_EQ(s.CoilCellSelected, 0);  // a link leaves the flag as it was

  s = Selected(kKindCoil, 9, 240);
  EXPECT_EQ(s.SelectedCell, 249 * 12 + 10);
  EXPECT_EQ(s.SelectedLineStart, 249 * 12);
  EXPECT_EQ(s.CoilCellSelected, 1);
  s.TopLine = 0;
  // The coil flag is still 1 from the coil before; selecting a link neither sets nor clears it.
  SelectCellValues(s, kKindLink, 0);
  EXPECT_EQ(s.CoilCellSelected, 1);
  EXPECT_EQ(s.SelectedCellKind, kKindLink);

  // Another kind changes no cell value.
  EditorState t = Selected(kKindContact, 4, 0);
  SelectCellValues(t, 7, 2);
  EXPECT_EQ(t.SelectedCell, 15);
  EXPECT_EQ(t.SelectedCellKind, 7);
}

TEST(LadderSelection, ReselectionAfterScrollFollowsTheGridColumn) {
  const int line = 15;
  struct Case { int column; ScreenCell cell; };
  const Case cases[] = {
      {0, {kKindContact, 15}}, {1, {kKindContact, 15}}, {2, {kKindLink, 15}}, {3, {kKindContact, 16}},
      {4, {kKindContact, 16}}, {5, {kKindLink, 16}},    {6, {kKindContact, 17}}, {7, {kKindContact, 17}},
      {8, {kKindLink, 17}},    {9, {kKindCoil, 5}},     {10, {kKindCoil, 5}},   {11, {kKindCoil, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(ScreenCellOfSelection(line * 12 + c.column, 10), c.cell);
  }
  EXPECT_FALSE(ScreenCellOfSelection(line * 12, 16).has_value());
  EXPECT_FALSE(ScreenCellOfSelection(line * 12, 5).has_value());
  EXPECT_TRUE(ScreenCellOfSelection(line * 12, 6).has_value());
}

// A page is ten lines and the result is held between 0 and 240, so 235 gives 240 and not 245. Home
// and End need Ctrl, and no page or jump key names a cell to select.
TEST(LadderKeys, PageAndJumpKeys) {
  struct Case { int top; int key; bool ctrl; std::optional<int> expected; };
  const Case cases[] = {
      {235, kKeyPageDown, false, 240}, {5, kKeyPageUp, false, 0},   {100, kKeyPageDown, false, 110},
      {100, kKeyPageUp, false, 90},    {37, kKeyEnd, true, 240},    {37, kKeyHome, true, 0},
      {37, kKeyEnd, false, std::nullopt}, {37, kKeyHome, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EditorState s;  // nothing selected: page keys work all the same
    s.TopLine = c.top;
    const auto m = NavigateKey(s, c.key, c.ctrl);
    SCOPED_TRACE(c.key);
    ASSERT_EQ(m.has_value(), c.expected.has_value());
    if (m) {
      EXPECT_EQ(m->topLine, *c.expected);
      EXPECT_FALSE(m->select.has_value());
    }
  }
}

TEST(LadderKeys, ArrowsWalkTheCellsAndScrollAtTheEdges) {
  struct Case { int kind, index, top, key; std::optional<KeyMove> expected; };
  using SC = ScreenCell;
  const Case cases[] = {
      // contacts
      {kKindContact, 4, 50, kKeyDown, KeyMove{50, SC{kKindContact, 7}}},
      {kKindContact, 28, 50, kKeyDown, KeyMove{51, std::nullopt}},
      {kKindContact, 28, 240, kKeyDown, std::nullopt},
      {kKindContact, 4, 50, kKeyUp, KeyMove{50, SC{kKindContact, 1}}},
      {kKindContact, 1, 50, kKeyUp, KeyMove{49, std::nullopt}},
      {kKindContact, 1, 0, kKeyUp, std::nullopt},
      {kKindContact, 0, 0, kKeyLeft, std::nullopt},
      {kKindContact, 0, 10, kKeyLeft, KeyMove{9, SC{kKindContact, 2}}},
      {kKindContact, 5, 10, kKeyLeft, KeyMove{10, SC{kKindContact, 4}}},
      {kKindContact, 29, 20, kKeyRight, KeyMove{21, SC{kKindContact, 27}}},
      {kKindContact, 29, 240, kKeyRight, std::nullopt},
      // links move among links
      {kKindLink, 0, 10, kKeyLeft, KeyMove{9, SC{kKindLink, 2}}},
      {kKindLink, 3, 10, kKeyRight, KeyMove{10, SC{kKindLink, 4}}},
      {kKindLink, 27, 10, kKeyDown, KeyMove{11, std::nullopt}},
      // coils move up and down only
      {kKindCoil, 3, 10, kKeyDown, KeyMove{10, SC{kKindCoil, 4}}},
      {kKindCoil, 9, 10, kKeyDown, KeyMove{11, std::nullopt}},
      {kKindCoil, 9, 240, kKeyDown, std::nullopt},
      {kKindCoil, 0, 10, kKeyUp, KeyMove{9, std::nullopt}},
      {kKindCoil, 0, 0, kKeyUp, std::nullopt},
      {kKindCoil, 5, 10, kKeyLeft, std::nullopt},
      {kKindCoil, 5, 10, kKeyRight, std::nullopt},
      // nothing selected: arrows do nothing
      {kKindNone, 0, 10, kKeyDown, std::nullopt},
  };
  for (const Case& c : cases) {
    EditorState s;
    s.TopLine = c.top;
    s.SelectedCellKind = c.kind;
    s.SelectedScreenIndex = c.index;
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.index << " top " << c.top << " key " << c.key);
    EXPECT_EQ(NavigateKey(s, c.key, false), c.expected);
  }
}

TEST(LadderKeys, DownAtTheBottomRowKeepsTheCellSelectedOneRowHigher) {
  EditorState s = Selected(kKindContact, 28, 100);  // line 109, column 1
  const auto m = NavigateKey(s, kKeyDown, false);
  ASSERT_TRUE(m);
  EXPECT_EQ(ScreenCellOfSelection(s.SelectedCell, m->topLine), (ScreenCell{kKindContact, 25}));  // row 8
}

// The sign alone sets the direction, so 360 moves no further than 120. A delta of zero counts as
// downwards.
TEST(LadderWheel, OneLinePerMessageWithinTheRange) {
  EXPECT_EQ(WheelTopLine(10, -120), 11);
  EXPECT_EQ(WheelTopLine(10, -240), 11);
  EXPECT_EQ(WheelTopLine(10, 0), 11);
  EXPECT_EQ(WheelTopLine(10, 120), 9);
  EXPECT_EQ(WheelTopLine(10, 360), 9);
  EXPECT_EQ(WheelTopLine(0, 120), 0);
  EXPECT_EQ(WheelTopLine(240, -120), 240);
  EXPECT_EQ(WheelTopLine(239, -120), 240);
}

TEST(LadderWheel, MessageValues) {
  EXPECT_EQ(MakeWheelMessage(120, 100, 200, false, false, false, false, false), (WheelMessage{0, 120, 100, 200}));
  // The x position is reduced to its low 16 bits, 65536 - 10 = 65526, while y keeps its sign.
  EXPECT_EQ(MakeWheelMessage(-120, -10, -5, false, false, false, false, false), (WheelMessage{0, -120, 65526, -5}));
  EXPECT_EQ(MakeWheelMessage(240, 0, 0, false, true, false, false, false).keys, 8);
  EXPECT_EQ(MakeWheelMessage(240, 0, 0, true, false, false, false, false).keys, 4);
  // Each key or button adds its own bit, and all five together give 1 + 2 + 4 + 8 + 16 = 31.
  EXPECT_EQ(MakeWheelMessage(240, 0, 0, true, true, true, true, true).keys, 31);
}

// Small deltas are summed until they reach 120. Sixteen steps of 15 make 240 and therefore two
// messages, while a delta of several notches in one event passes through as it came.
TEST(LadderWheel, FineGrainedWheelsGiveOneMessagePerNotch) {
  WheelNotches n;
  EXPECT_EQ(n.Add(120), 120);
  EXPECT_EQ(n.Add(240), 240);   // two notches reported together: one message
  EXPECT_EQ(n.Add(-120), -120);
  int messages = 0;
  for (int i = 0; i < 16; ++i)
    if (n.Add(15)) ++messages;  // a high-resolution wheel: 8 events per notch
  EXPECT_EQ(messages, 2);
  // The 60 is held back. The turn to -60 discards it, so the next -60 completes -120; a plain sum
  // would stand at -60 and give nothing.
  EXPECT_FALSE(n.Add(60));
  EXPECT_FALSE(n.Add(-60));     // turning back starts afresh
  EXPECT_EQ(n.Add(-60), -120);
  EXPECT_FALSE(n.Add(0));
}

TEST(LadderView, GoToCellScrollsOnlyWhenTheLineIsHidden) {
  EXPECT_EQ(TopLineToShow(5, 20), 0);
  EXPECT_EQ(TopLineToShow(9, 20), 0);
  EXPECT_EQ(TopLineToShow(10, 20), 10);
  EXPECT_EQ(TopLineToShow(245, 0), 240);
  EXPECT_EQ(TopLineToShow(25, 20), std::nullopt);
  EXPECT_EQ(TopLineToShow(29, 20), std::nullopt);
  EXPECT_EQ(TopLineToShow(30, 20), 30);
}

// Captions count from one and are padded to two digits, so three-digit numbers simply grow: top
// 90, row 9 is 90 + 9 + 1 = 100.
TEST(LadderView, LineNumberCaptions) {
  EXPECT_EQ(LineNumberCaption(0, 0), "01");
  EXPECT_EQ(LineNumberCaption(0, 9), "10");
  EXPECT_EQ(LineNumberCaption(240, 0), "241");
  EXPECT_EQ(LineNumberCaption(240, 9), "250");
  EXPECT_EQ(LineNumberCaption(90, 8), "99");
  EXPECT_EQ(LineNumberCaption(90, 9), "100");
}

}  // namespace
}  // namespace mirvane

namespace mirvane {
namespace {

// Several codes share a page: 76 and 102 both lead to 40, 81 and 113 to 50. The codes from 128 to
// 148 tried here get 10, whereas 156 has a page of its own.
TEST(LadderView, HelpContextOfTheSelectedElement) {
  const std::pair<int, int> cases[] = {{65, 110}, {93, 80}, {98, 21}, {76, 40}, {102, 40}, {103, 60}, {106, 100},
                                       {113, 50}, {81, 50}, {110, 70}, {114, 119}, {116, 130}, {156, 90}, {128, 10},
                                       {133, 10}, {141, 10}, {148, 10}};
  for (auto [code, id] : cases) EXPECT_EQ(CellHelpContext(code), id) << code;
}

// The offset chooses the language. The ampersands are part of the expected text, and the
// Portuguese captions have none.
TEST(LadderView, LinePopupCaptionsByLanguage) {
  EXPECT_EQ(LineBarCaptionsFor(900).lineDelete, "Excluir Linha");
  EXPECT_EQ(LineBarCaptionsFor(900).lineInsert, "Inserir Linha");
  EXPECT_EQ(LineBarCaptionsFor(2700).paste, QString::fromUtf8("&Pegar Línea"));
  EXPECT_EQ(LineBarCaptionsFor(1800).lineDelete, "Line &Delete");  // Polish reads English
  EXPECT_EQ(LineBarCaptionsFor(0).cut, "Cu&t Line");
}

}  // namespace
}  // namespace mirvane

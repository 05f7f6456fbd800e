// The soft text editor's cells, cursor, items and drawing from the table.

#include "softtext/SoftTextEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

// Joins one row of cells into a string and shows an empty cell as a space, so a row compares the
// same whether a free cell holds an empty string or a blank. Tests that care about that difference
// read cells directly.
QString Row(const SoftTextEditor& e, int row) {
  QString s;
  for (int c = 0; c < kSoftTextColumns; ++c) {
    const QString& t = e.cells[row * kSoftTextColumns + c];
    s += t.isEmpty() ? QStringLiteral(" ") : t;
  }
  return s;
}

// Sends each character as KeyDown and then KeyPress. The Ctrl state given to KeyDown decides
// whether the following KeyPress is taken, so it must come first. The code passed is the Unicode
// value, which suits plain letters but not the euro sign, whose code is 128 and not 0x20AC.
void Type(SoftTextEditor& e, const QString& text) {
  for (QChar ch : text) {
    e.KeyDown(SoftKey::Other, false);
    e.KeyPress(ch.unicode(), ch);
  }
}

// Writes raw bytes into message m from position at onwards and leaves its other bytes as they
// were. Nothing checks the range, so at plus the number of bytes must stay within the message.
void Put(ProgramData& p, int m, int at, const std::vector<int>& bytes) {
  for (int b : bytes) p.SoftTextTable[m][at++] = static_cast<uint8_t>(b);
}

TEST(SoftTextEditor, CounterItemStoredAtItsCellsAndDrawnBack) {
  ProgramData p;
  p.CounterTable[11][0] = kFlagUsed;
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  // Column 2 of row 1 is cell 1 * 12 + 2 = 14. The counter takes seven cells, 14 to 20, which
  // leaves the cursor on 21.
  e.MoveCursor(2, 1);
  ASSERT_EQ(e.InsertEmbeddedItem(QStringLiteral("`2121"), p), InsertResult::Inserted);
  EXPECT_EQ(e.labels[2].caption, QStringLiteral("C  12 :-   PV"));
  EXPECT_TRUE(e.labels[2].visible);
  EXPECT_EQ(e.labels[2].back, kSoftLabelSelected);
  for (int c = 14; c <= 20; ++c) EXPECT_TRUE(e.IsProtected(c)) << c;
  EXPECT_EQ(e.CursorIndex(), 21);
  ASSERT_TRUE(e.Store(p, 0));
  // The marker 96 and type 2 come first, the digit cells 1 and 2 join into the single byte 12, and
  // parameter 1 follows. The fifth byte and the two cells that only the label covers are stored as
  // blanks.
  EXPECT_EQ(std::vector<int>(p.SoftTextTable[0].begin() + 14, p.SoftTextTable[0].begin() + 21),
            (std::vector<int>{96, 2, 12, 1, 32, 32, 32}));
  EXPECT_TRUE(p.ProgramModified);

  SoftTextEditor again;
  again.ShowSoftTextMessage(p, 0);
  // Drawn from the table the caption has one space before PV, where the insertion above gave
  // three. The two paths build their text differently, so each needs its own expected string.
  EXPECT_EQ(again.labels[2].caption, QStringLiteral("C  12 :- PV"));
  EXPECT_EQ(Row(again, 1), QStringLiteral("  `2121     "));
  EXPECT_EQ(again.caption, QStringLiteral("Soft Text Message 1"));
  EXPECT_TRUE(again.ClearAllEnabled);
}

TEST(SoftTextEditor, LabelCaptionsDrawnFromTheTable) {
  // The field red is a width in cells and is checked three ways: as the width of the label, as the
  // number of protected cells and as the cell where the cursor starts.
  struct Case {
    const char* name;
    std::vector<int> bytes;
    int timerMode;
    const char* caption;
    int red;
  };
  // The fourth byte selects the wording, and for type 7 also the width: 0 gives a date of 8 cells,
  // 1 a time of 5. A timer with parameter 0 reads SP OFF in mode 5 but SP in mode 0, while
  // parameter 1 reads PV even in mode 5.
  const Case cases[] = {
      {"timer two presets", {96, 1, 3, 0, 32}, 5, "T  03 :- SP OFF", 5},
      {"timer one preset", {96, 1, 3, 0, 32}, 0, "T  03 :- SP", 5},
      {"timer running value", {96, 1, 3, 1, 32}, 5, "T  03 :- PV", 5},
      {"counter set point", {96, 2, 7, 0, 32}, 0, "C  07 :-  SP", 7},
      {"hour meter operate time", {96, 8, 2, 2, 32}, 0, "H  02 :- OT", 7},
      {"hour meter set point", {96, 8, 2, 0, 32}, 0, "H  02 :-  SP", 7},
      {"analog channel", {96, 4, 2, 32}, 0, "V  02", 8},
      {"date", {96, 7, 32, 0, 32, 32, 32, 32}, 0, " Date :", 8},
      {"time", {96, 7, 32, 1, 32}, 0, " Time", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData p;
    // The items name timer 3, whose row in the table is index 2. Its mode must be set before the
    // message is shown, because the caption is made then.
    p.TimerTable[2][2] = static_cast<uint8_t>(c.timerMode);
    Put(p, 4, 0, c.bytes);
    SoftTextEditor e;
    e.ShowSoftTextMessage(p, 4);
    EXPECT_EQ(e.labels[0].caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(e.labels[0].width, c.red);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(e.IsProtected(i), i < c.red) << i;
    // The cursor starts on the first cell that no item protects, not simply on cell 0.
    EXPECT_EQ(e.CursorIndex(), c.red);
  }
}

// Showing a message of zeros already writes blanks into the table, before Store is called. Neither
// that rewrite nor a Store without edits counts as a change to the program.
TEST(SoftTextEditor, NewMessageDrawsBlanksAndRewritesZeros) {
  ProgramData p;  // all 0
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 3);
  EXPECT_FALSE(e.ClearAllEnabled);
  EXPECT_EQ(e.CursorIndex(), 0);
  for (uint8_t b : p.SoftTextTable[3]) EXPECT_EQ(b, 32);
  ASSERT_TRUE(e.Store(p, 3));
  EXPECT_FALSE(p.ProgramModified);
}

// Each row has two labels, so row 1 owns labels 2 and 3. The timer fills cells 12 to 16 and the
// time item starts right behind it at 17, while the labels of row 0 stay hidden.
TEST(SoftTextEditor, TwoItemsOfARowTakeItsLabelsInOrder) {
  ProgramData p;
  Put(p, 0, 12, {96, 1, 3, 1, 32, 96, 7, 32, 1, 32});
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  EXPECT_EQ(e.labels[2].cell, 12);
  EXPECT_EQ(e.labels[3].cell, 17);
  EXPECT_FALSE(e.labels[0].visible);
}

TEST(SoftTextEditor, TypingWrapsAndRefusesTheMarkerAndHighCodes) {
  ProgramData p;
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  Type(e, QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(Row(e, 0), QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(e.CursorCol, 0);
  EXPECT_EQ(e.CursorRow, 1);

  // A typed 96 would look like the start of an item when the message is read back, so the marker
  // can only come from an insertion. The codes 129 and -1 are refused as well and leave the row
  // blank.
  e.KeyPress(96, QChar(u'`'));
  e.KeyPress(129, QChar(u'?'));
  e.KeyPress(-1, QChar(0x4E2D));
  EXPECT_EQ(Row(e, 1), QStringLiteral("            "));
  e.KeyPress(128, QChar(0x20AC));  // the euro sign is code 128
  EXPECT_EQ(e.cells[12], QString(QChar(0x20AC)));

  e.KeyDown(SoftKey::Other, true);  // Ctrl held: the letter is dropped
  e.KeyPress('x', QChar(u'x'));
  EXPECT_EQ(e.cells[13], QStringLiteral(" "));

  // Cell 35 is the last one. The y lands there and the cursor has nowhere to go, so the z replaces
  // it instead of wrapping to the start.
  e.MoveCursor(11, 2);
  Type(e, QStringLiteral("yz"));
  EXPECT_EQ(e.cells[35], QStringLiteral("z"));
  EXPECT_EQ(e.CursorIndex(), 35);

  // A typed space overwrites the E with an empty string, not with a blank character. Store turns
  // the empty cell into 32, so the table doesn't show the difference.
  e.MoveCursor(4, 0);
  Type(e, QStringLiteral(" "));
  EXPECT_TRUE(e.cells[4].isEmpty());
  ASSERT_TRUE(e.Store(p, 0));
  EXPECT_EQ(p.SoftTextTable[0][4], 32);
  EXPECT_TRUE(p.ProgramModified);
}

TEST(SoftTextEditor, InsertRoomAndOccupiedCells) {
  ProgramData p;
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  // Counter 5 with a blank in the tens cell and parameter 1. It needs seven cells on the display
  // although the code has five characters, so column 5 is the last that fits: 5 + 7 = 12.
  const QString counter = QStringLiteral("`2 51");
  e.MoveCursor(6, 0);
  EXPECT_EQ(e.InsertEmbeddedItem(counter, p), InsertResult::NoRoom);  // 6 + 7 > 12
  e.MoveCursor(5, 0);
  EXPECT_EQ(e.InsertEmbeddedItem(counter, p), InsertResult::Inserted);
  EXPECT_EQ(e.CursorCol, 0);
  EXPECT_EQ(e.CursorRow, 1);

  // The A lands in cell 14, inside the cells 12 to 18 that the counter would need. The two spaces
  // before it don't make their cells occupied.
  Type(e, QStringLiteral("  A"));
  e.MoveCursor(0, 1);
  EXPECT_EQ(e.InsertEmbeddedItem(counter, p), InsertResult::Occupied);
  e.MoveCursor(6, 1);
  Type(e, QStringLiteral("B"));
  e.MoveCursor(6, 1);  // the item is too wide and the cursor cell holds a character
  EXPECT_EQ(e.InsertEmbeddedItem(QStringLiteral("`45x"), p), InsertResult::Occupied);
  // Here the cursor cell is free, so the width decides: 7 + 8 is more than 12. One column earlier
  // the same item was too wide too, but the occupied cell was reported first.
  e.MoveCursor(7, 1);
  EXPECT_EQ(e.InsertEmbeddedItem(QStringLiteral("`45x"), p), InsertResult::NoRoom);
  EXPECT_EQ(e.InsertEmbeddedItem(QString(), p), InsertResult::Nothing);

  // The band of a counter past its stored span shows no character but is not free.
  e.MoveCursor(0, 2);
  ASSERT_EQ(e.InsertEmbeddedItem(counter, p), InsertResult::Inserted);
  // The counter stores cells 24 to 28 but its band reaches cell 30. A time item from column 5
  // would start on cell 29 and gets 1 for occupied. From column 7 it starts on cell 31 and gets 5,
  // its own width, as 7 + 5 just fits the row.
  EXPECT_EQ(e.CheckEmbeddedSpace(QStringLiteral("`7 1"), 5, 2), 1);
  EXPECT_EQ(e.CheckEmbeddedSpace(QStringLiteral("`7 1"), 7, 2), 5);
}

TEST(SoftTextEditor, CursorKeysStopAtItemsAndEdges) {
  ProgramData p;
  // The timer covers cells 3 to 7, so the cursor can move freely only over cells 0 to 2 at the
  // start of the row.
  Put(p, 0, 3, {96, 1, 3, 1, 32});
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  EXPECT_EQ(e.CursorIndex(), 0);
  e.KeyDown(SoftKey::Left, false);
  e.KeyDown(SoftKey::Up, false);
  EXPECT_EQ(e.CursorIndex(), 0);
  e.KeyDown(SoftKey::Right, false);
  e.KeyDown(SoftKey::Right, false);
  EXPECT_EQ(e.CursorIndex(), 2);
  e.KeyDown(SoftKey::Right, false);  // next to the item's first cell
  EXPECT_EQ(e.CursorIndex(), 2);
  // Enter goes to the first cell of the next row and so gets past an item that Right can't cross.
  e.KeyDown(SoftKey::Enter, false);
  EXPECT_EQ(e.CursorIndex(), 12);
  e.CellClick(4);  // inside the item: ignored
  EXPECT_EQ(e.CursorIndex(), 12);

  Type(e, QStringLiteral("AB"));
  e.KeyDown(SoftKey::Backspace, false);  // clears B's cell... the cursor cell, then left
  EXPECT_EQ(e.CursorIndex(), 13);
  EXPECT_EQ(e.cells[14], QString());
  EXPECT_EQ(e.cells[13], QStringLiteral("B"));
  // Delete clears the cursor cell and stays there, while Backspace clears it and then steps left.
  // That is why the B survived the Backspace and goes only now.
  e.KeyDown(SoftKey::Delete, false);
  EXPECT_TRUE(e.cells[13].isEmpty());
  EXPECT_EQ(e.CursorIndex(), 13);
}

TEST(SoftTextEditor, DeletingAnItemFreesItsCellsAndKeepsTheOther) {
  ProgramData p;
  // The counter covers cells 12 to 18 and the time item cells 19 to 23, so the row is full and the
  // two items touch.
  Put(p, 0, 12, {96, 2, 5, 1, 32, 32, 32, 96, 7, 32, 1, 32});
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  e.LabelClick(2);
  EXPECT_TRUE(e.DeleteEnabled);
  e.KeyDown(SoftKey::Backspace, false);  // an item is selected: Backspace does nothing
  e.DeleteEmbeddedItem();
  // All seven cells the counter showed are freed, not just the five that hold its stored bytes.
  for (int c = 12; c < 19; ++c) {
    EXPECT_TRUE(e.cells[c].isEmpty()) << c;
    EXPECT_FALSE(e.IsProtected(c)) << c;
  }
  EXPECT_EQ(e.CursorIndex(), 12);
  EXPECT_FALSE(e.labels[2].visible);
  EXPECT_TRUE(e.labels[3].visible);
  EXPECT_TRUE(e.IsProtected(19));
  EXPECT_FALSE(e.DeleteEnabled);
  ASSERT_TRUE(e.Store(p, 0));
  // Deleting doesn't close the gap: the time item keeps its place at cell 19 and its bytes are
  // stored unchanged.
  EXPECT_EQ(std::vector<int>(p.SoftTextTable[0].begin() + 12, p.SoftTextTable[0].begin() + 24),
            (std::vector<int>{32, 32, 32, 32, 32, 32, 32, 96, 7, 32, 1, 32}));
}

TEST(SoftTextEditor, ClearAllThenStoreGivesBlanks) {
  ProgramData p;
  Put(p, 2, 0, {65, 66, 96, 1, 3, 1, 32});
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 2);
  // Clears the cells and labels of the editor only. The table receives its blanks from the Store
  // below.
  e.ClearAll();
  EXPECT_FALSE(e.ClearAllEnabled);
  for (const auto& l : e.labels) EXPECT_FALSE(l.visible);
  ASSERT_TRUE(e.Store(p, 2));
  for (uint8_t b : p.SoftTextTable[2]) EXPECT_EQ(b, 32);
  EXPECT_TRUE(p.ProgramModified);
}

TEST(SoftTextEditor, BlinkTogglesOnlyTheFreeCursorCell) {
  ProgramData p;
  Put(p, 0, 0, {96, 1, 3, 1, 32});
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  ASSERT_EQ(e.CursorIndex(), 5);
  e.BlinkTick();
  // The blink is an exclusive or with the cursor mask, so a second tick brings back the normal
  // colour. The protected cell keeps its own colour throughout.
  EXPECT_EQ(e.back[5], kSoftCellNormal ^ kSoftCursorMask);
  EXPECT_EQ(e.back[0], kSoftCellProtected);
  e.BlinkTick();
  EXPECT_EQ(e.back[5], kSoftCellNormal);
}

TEST(SoftTextEditor, VirtualEraseClearsAndStepsLeft) {
  ProgramData p;
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  Type(e, QStringLiteral("AB"));
  e.MoveCursor(1, 0);
  e.VirtualErase();
  EXPECT_TRUE(e.cells[1].isEmpty());
  EXPECT_EQ(e.CursorIndex(), 0);
  // The first of these two calls clears the A in cell 0, and the second finds the cursor at the
  // start and leaves it there.
  e.VirtualErase();
  e.VirtualErase();
  EXPECT_EQ(e.CursorIndex(), 0);
  EXPECT_TRUE(e.cells[0].isEmpty());
}

TEST(SoftTextEditor, DamagedItemPastTheLastCellStopsTheDrawing) {
  ProgramData p;
  // From cell 33 the item would run to cell 37, beyond the last cell 35. The cells before it are
  // still drawn, but not even its marker appears.
  Put(p, 0, 33, {96, 2, 1});  // a counter needs five bytes
  SoftTextEditor e;
  e.ShowSoftTextMessage(p, 0);
  EXPECT_EQ(e.cells[32], QStringLiteral(" "));
  EXPECT_NE(e.cells[33], QStringLiteral("`"));
  EXPECT_TRUE(e.cells[34].isEmpty());
}

}  // namespace
}  // namespace mirvane

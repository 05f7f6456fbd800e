// Editor cells to stored message bytes, item code strings and item widths.

#include "softtext/SoftTextEncoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

// Fills the whole message with rest and then sets one cell per text from at onwards. The texts are
// UTF-8, so a character of several bytes still takes a single cell.
SoftTextCells Cells(int at, const std::vector<const char*>& texts, const char* rest = " ") {
  SoftTextCells cells;
  cells.fill(QString::fromUtf8(rest));
  for (const char* t : texts) cells[at++] = QString::fromUtf8(t);
  return cells;
}

// Copies count stored bytes of message m for comparison. The range must lie within the message, as
// it isn't checked here.
std::vector<uint8_t> Stored(const ProgramData& p, int m, int from, int count) {
  return {p.SoftTextTable[m].begin() + from, p.SoftTextTable[m].begin() + from + count};
}

struct StoreCase {
  const char* name;
  int at;
  std::vector<const char*> cells;
  std::vector<int> bytes;  // stored from `at`
};

TEST(StoreSoftTextMessage, WorkedItems) {
  // An item's two number cells become one byte, and the cell this saves shows up as the blank
  // fifth byte: cells 1 and 2 give 12, then 1, then 32. An analog item has a single digit, so its
  // span is four and the A after it is stored as plain 65. A marker without a known type stays an
  // ordinary 96, and a character outside the code page becomes 63, a question mark.
  const StoreCase cases[] = {
      {"counter 12 present value at row 1 column 2", 14, {"`", "2", "1", "2", "1", " ", " "}, {96, 2, 12, 1, 32, 32, 32}},
      {"timer 3 with a blank tens cell", 0, {"`", "1", " ", "3", "0"}, {96, 1, 3, 0, 32}},
      {"hour meter 4 operating time", 24, {"`", "8", " ", "4", "2", " ", " "}, {96, 8, 4, 2, 32, 32, 32}},
      {"analog channel 3 and the next plain cell", 2, {"`", "4", "3", "x", "A"}, {96, 4, 3, 32, 65}},
      {"date", 4, {"`", "7", " ", "0", " ", " ", " ", " "}, {96, 7, 32, 0, 32, 32, 32, 32}},
      {"time", 31, {"`", "7", " ", "1", " "}, {96, 7, 32, 1, 32}},
      {"grave accent with no type after it", 0, {"`", "A", "2", "1"}, {96, 65, 50, 49}},
      {"empty cells are blanks", 0, {"", "", "a"}, {32, 32, 97}},
      {"code page characters", 0, {"\xC3\xA9", "\xE2\x82\xAC", "\xC4\x89", "~"}, {233, 128, 63, 126}},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData p;
    SoftTextCells cells = Cells(c.at, c.cells);
    ASSERT_TRUE(StoreSoftTextMessage(cells, p, 5, true));
    std::vector<uint8_t> want(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Stored(p, 5, c.at, static_cast<int>(want.size())), want);
    EXPECT_TRUE(p.ProgramModified);
    // Everything outside the listed bytes must be a blank, which shows that an item writes nothing
    // beyond its own span.
    for (int i = 0; i < kSoftTextBytes; ++i) {
      if (i < c.at || i >= c.at + static_cast<int>(want.size())) {
        EXPECT_EQ(p.SoftTextTable[5][i], 32) << i;
      }
    }
  }
}

TEST(StoreSoftTextMessage, UneditedNewMessageBecomesBlanksWithoutMarkingTheProgram) {
  ProgramData p;
  ASSERT_EQ(p.SoftTextTable[0][0], 0);
  SoftTextCells cells;  // all empty, as shown for a message of zeros
  // The last argument says whether the message was edited. With false the table is still written,
  // but ProgramModified stays as it was.
  ASSERT_TRUE(StoreSoftTextMessage(cells, p, 0, false));
  for (uint8_t b : p.SoftTextTable[0]) EXPECT_EQ(b, 32);
  EXPECT_FALSE(p.ProgramModified);
  // The cells are changed along with the table: empty ones come back holding a blank.
  for (const QString& c : cells) EXPECT_EQ(c, QStringLiteral(" "));
}

TEST(StoreSoftTextMessage, ItemRunningPastTheEndStopsThere) {
  // Each item starts inside the message but ends past byte 35: the counter would reach 37, the
  // analog channel 36 and the date 37.
  struct Row { int at; std::vector<const char*> cells; } rows[] = {
      {33, {"`", "2", "1"}},
      {33, {"`", "4", "1"}},
      {30, {"`", "7", " ", "0", " ", " "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    ProgramData p;
    p.SoftTextTable[7].fill(0);
    SoftTextCells cells = Cells(row.at, row.cells, "b");
    EXPECT_FALSE(StoreSoftTextMessage(cells, p, 7, true));
    // The bytes before the item are written and stay, while those from its marker onwards keep
    // their old 0. Since the call failed, the program isn't marked as modified.
    for (int i = 0; i < row.at; ++i) EXPECT_EQ(p.SoftTextTable[7][i], 'b');
    for (int i = row.at; i < kSoftTextBytes; ++i) EXPECT_EQ(p.SoftTextTable[7][i], 0);
    EXPECT_FALSE(p.ProgramModified);
  }
}

TEST(StoreSoftTextMessage, MessageOutsideTheTableIsRefused) {
  ProgramData p;
  SoftTextCells cells;
  // Messages are numbered 0 to 15, so 16 is the first number past the end.
  EXPECT_FALSE(StoreSoftTextMessage(cells, p, 16, true));
  EXPECT_FALSE(StoreSoftTextMessage(cells, p, -1, true));
  EXPECT_FALSE(p.ProgramModified);
}

// What the embedded-data dialog hands over, placed in the cells and stored.
TEST(EmbeddedItemCode, CodesStoreAsTheirItems) {
  struct Row {
    uint8_t type;
    int number, parameter;
    const char* code;
    std::vector<int> stored;
  } rows[] = {
      {ItemCounter, 5, 1, "`2 51", {96, 2, 5, 1, 32}},
      {ItemCounter, 16, 0, "`2160", {96, 2, 16, 0, 32}},
      {ItemTimer, 9, 2, "`1 92", {96, 1, 9, 2, 32}},
      {ItemHourMeter, 4, 1, "`8 41", {96, 8, 4, 1, 32}},
      {ItemAnalog, 8, 0, "`48x", {96, 4, 8, 32}},
      {ItemDateTime, 0, kDateTimeDate, "`7 0", {96, 7, 32, 0, 32, 32, 32, 32}},
      {ItemDateTime, 0, kDateTimeTime, "`7 1", {96, 7, 32, 1, 32}},
  };
  for (const Row& row : rows) {
    // A number below 10 gets a blank tens character, an analog code has one digit and an x, and a
    // date or time has a blank in place of the number.
    const QString code = EmbeddedItemCode(row.type, row.number, row.parameter);
    EXPECT_EQ(code, QString::fromLatin1(row.code));
    SoftTextCells cells;
    // The code is placed one character per cell and the rest stays empty. A date code has only
    // four characters, so the last four of its eight stored bytes come from those empty cells.
    for (int i = 0; i < code.size(); ++i) cells[12 + i] = code.mid(i, 1);
    ProgramData p;
    ASSERT_TRUE(StoreSoftTextMessage(cells, p, 0, false));
    std::vector<uint8_t> want(row.stored.begin(), row.stored.end());
    EXPECT_EQ(Stored(p, 0, 12, static_cast<int>(want.size())), want) << row.code;
    EXPECT_EQ(static_cast<int>(want.size()), SoftTextStoredSpan(row.type, static_cast<uint8_t>(row.parameter)));
  }
}

// Width is what an item covers on the display and span is what it takes in the table. They differ
// for a counter, 7 against 5, and for an analog channel, 8 against 4. An unknown type gives 0 for
// both, and the selector tells a date from a time.
TEST(SoftTextItemSizes, DisplayWidthAndStoredSpanByType) {
  struct Row { uint8_t type, selector; int width, span; } rows[] = {
      {ItemCounter, 0, 7, 5}, {ItemTimer, 0, 5, 5}, {ItemHourMeter, 0, 7, 5}, {ItemAnalog, 0, 8, 4},
      {ItemDateTime, 0, 8, 8}, {ItemDateTime, 1, 5, 5}, {3, 0, 0, 0}, {0, 0, 0, 0}, {96, 0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SoftTextDisplayWidth(r.type, r.selector), r.width) << int(r.type);
    EXPECT_EQ(SoftTextStoredSpan(r.type, r.selector), r.span) << int(r.type);
  }
  EXPECT_TRUE(IsSoftTextBlank(0));
  EXPECT_TRUE(IsSoftTextBlank(32));
  EXPECT_FALSE(IsSoftTextBlank(128));
}

}  // namespace
}  // namespace mirvane

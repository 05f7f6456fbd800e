#pragma once
// The soft text editor's model: the 36 cells of one message with their
// colours (a red cell belongs to an embedded item and is protected), the six
// overlay labels that describe the items, the cursor and its blink, and every
// edit the window offers. The window only paints this state and forwards its
// events, so the editing rules are tested without a window.

#include "model/BlockTables.h"
#include "model/ProgramData.h"
#include "softtext/SoftTextEncoding.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr uint32_t kSoftCellNormal = 0xC0FFC0;
constexpr uint32_t kSoftCellProtected = 0xFF;
constexpr uint32_t kSoftCursorMask = 0x80800F;
constexpr uint32_t kSoftLabelNormal = 0xFFFFFF;
constexpr uint32_t kSoftLabelSelected = 0xFFFF00;
constexpr int kSoftTextLabels = 6;  // two per row

// Texts of the editor and its messages.
constexpr int kStrSoftTextCaption = 4133;   // "Soft Text Message"
constexpr int kStrSoftNoRoom = 4294;        // "String Length  is more than Characters available"
constexpr int kStrSoftOccupied = 4323;      // "Unable to insert a data on present data."

struct SoftTextLabel {
  bool visible = false;
  int cell = 0;   // the item's marker cell
  int width = 0;  // cells the label covers
  QString caption;
  uint32_t back = kSoftLabelNormal;
};

enum class SoftKey { Backspace, Enter, Left, Up, Right, Down, Delete, Other };

enum class InsertResult {
  Nothing,   // no item was chosen
  Inserted,
  NoRoom,    // kStrSoftNoRoom
  Occupied,  // kStrSoftOccupied
};

class SoftTextEditor {
 public:
  explicit SoftTextEditor(int languageOffset = 0) : languageOffset_(languageOffset) { Clear(); }

  // Every cell empty and normal, every label hidden, nothing changed.
  void Clear();

  // Draws message `message` into the cells and labels and places the cursor on
  // the first free cell. Blank 0 bytes of the message become 32 in the table.
  // The timer table gives the label of a timer item (one or two presets).
  void ShowSoftTextMessage(ProgramData& p, int message);

  // OK: the cells into the table (ProgramModified only when something was edited).
  bool Store(ProgramData& p, int message);

  // --- cursor
  int CursorIndex() const { return CursorRow * kSoftTextColumns + CursorCol; }
  bool IsProtected(int cell) const { return cell >= 0 && cell < kSoftTextBytes && back[cell] == kSoftCellProtected; }
  // Whether the cursor may stand on the cell: never inside an item's stored
  // span; enables Delete embedded data on a marker cell, else disables it.
  bool CanPlaceCursor(int col, int row);
  void MoveCursor(int col, int row);
  void PlaceCursorAtFirstFreeCell();
  // One blink step of the 300 ms timer.
  void BlinkTick();

  // --- events
  // A key went down. `ctrlOnly`: Ctrl was the only modifier. True when consumed.
  bool KeyDown(SoftKey key, bool ctrlOnly);
  // A typed character (its Windows-1252 code, or -1 when the code page has
  // none). True when consumed.
  bool KeyPress(int code, QChar ch);
  void CellClick(int cell);
  void LabelClick(int label);
  // The on-screen keyboard's erase key.
  void VirtualErase();

  // --- commands
  // 0 no room, 1 cells occupied, otherwise the item's display width; sets InsertColumn.
  int CheckEmbeddedSpace(const QString& code, int col, int row);
  // Inserts the item of `code` (from the embedded-data dialog) at the cursor.
  InsertResult InsertEmbeddedItem(const QString& code, const ProgramData& p);
  void DeleteEmbeddedItem();
  void ClearAll();

  // --- item geometry in the cells
  int ItemDisplayWidth(int row, int col) const;
  bool RowHasIrregularItem(int col, int row) const;
  int CellsToNextItem(int col, int row) const;

  // The cells (texts of zero or one character) and their colours.
  SoftTextCells cells;
  std::array<uint32_t, kSoftTextBytes> back{};
  std::array<SoftTextLabel, kSoftTextLabels> labels;
  QString caption;  // the window caption

  int CursorCol = 0, CursorRow = 0;
  bool MessageChanged = false;
  int InsertColumn = 0;
  int NewItemLabel = 0;
  int SelectedItemLabel = 0;
  bool CtrlHeld = false;
  bool DeleteEnabled = false;
  bool ClearAllEnabled = false;
  bool BlinkRunning = false;

 private:
  QString Text(int id) const;
  bool IsMarker(int cell) const { return cell >= 0 && cell < kSoftTextBytes && cells[cell] == QStringLiteral("`"); }
  int FirstHiddenLabel(int row) const;
  void PlaceLabel(int label, int cell, int width, const QString& text);
  void ClampCursor();
  void LabelsWhite();

  int languageOffset_;
};

// Captions of the overlay label of an item. `number` is the block number
// (the channel for analog inputs); `timerMode` the timer's mode (timer items only).
QString ItemCaptionFromTable(uint8_t type, int number, int parameter, int timerMode, int languageOffset);
QString ItemCaptionAtInsert(uint8_t type, int number, int parameter, int timerMode, int languageOffset);

// The mode of timer `number` (1-based) in the timer table, -1 outside 1..16.
int TimerModeOf(const ProgramData& p, int number);

}  // namespace mirvane

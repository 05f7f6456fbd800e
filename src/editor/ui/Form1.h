#pragma once
// The ladder window: ten of the 250 lines from TopLine on, each with three
// contact cells, a link cell after each, a coil cell, a line-comment box and a
// line-number button; the scroll bars, the selection, keyboard and wheel
// navigation, the line-number bar and dropped files. Cells paint from their
// own back buffers; the selection is kept in EditorState, never read back
// from colours.

#include "editor/ClipboardText.h"
#include "editor/EditorState.h"
#include "editor/LadderNavigation.h"
#include "editor/ui/LadderCell.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

class QLabel;
class QMimeData;
class QScrollBar;
class QTimer;

namespace mirvane {

class Form1;


// A line-comment box (Text1 of its row).
class LineCommentBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  LineCommentBox(Form1* owner, int row, QWidget* parent);
  int row() const { return row_; }
  // Grey background in a thin grey box, as the boxes are built.
  void ApplyGreyLook();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  Form1* owner_;
  int row_;
};

// A line-number button (Command2 of its row): a graphical option button.
class LineNumberButton : public QPushButton {
  Q_OBJECT
 public:
  LineNumberButton(int row, QWidget* parent);
  int row() const { return row_; }

 Q_SIGNALS:
  void released(int row, Qt::MouseButton button);

 protected:
  void nextCheckState() override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int row_;
};

// What the ladder window works on; the main window hands it over.
struct LadderWindowContext {
  ProgramDocument& document;
  EditorState& editor;
  const Settings& settings;  // the language of the captions and messages
  const bool& runMode;       // a run edits nothing
};

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(const LadderWindowContext& c, QWidget* parent = nullptr);
  ~Form1() override;

  // In print-footer mode the grid takes no keys.
  void SetPrintFooterActive(bool active) { printFooterActive_ = active; }

 Q_SIGNALS:
  // A full redraw asked for the program check.
  void programCheckRequested();
  // A program file was dropped on the window (already accepted as one).
  void fileDropped(const QString& path);
  // The line-number bar's menu: its line items and captions, then the pop-up itself.
  void lineMenuItemsWanted(int languageOffset);
  void editMenuWanted(const QPoint& globalPos);
  // The clipboard commands now act on the window (true) or not (false).
  void clipboardCommandsEnabled(bool enabled);
  // The window became the active one (caption, Undo and Redo on) or stopped being it.
  void activated();
  void deactivated();
  // A selected link has no property items.
  void cellPropertyItemsHidden();
  // RestoreSelection repeats the click on the contact or coil it selects again.
  void cellClicked(int kind, int index);

 public:

  // --- drawing
  void RefreshLadderScreen(bool check);
  // The same, then the cell that was shown as selected is shown so again (a
  // change of symbol style keeps it).
  void RefreshKeepingSelection(bool check);
  // Redraws the visible rows of lines firstLine..lastLine (their cells and
  // element comments), each cell in the background it is shown with.
  void RefreshLines(int firstLine, int lastLine);
  // The comment boxes of the visible lines firstLine..lastLine.
  void ShowLineComments(int firstLine, int lastLine);
  void ShowLineNumbersAndComments();
  void ShowElementComments();
  void ShowElementComments(int row);
  void DrawContactCell(int n, uint32_t back);
  void DrawLinkCell(int n, uint32_t back);
  // False when the coil's function has no picture (the cell stays as it was).
  bool DrawCoilCell(int row, uint32_t back);

  // --- selection
  void SelectCell(int kind, int index);
  void DeselectPresentCell();
  void show_new_contact_selection(int i);
  void show_new_connect_selection(int i);
  void show_new_coil_selection(int i);
  // One of the three above by kind (any kind but contact and link: a coil).
  void ShowNewSelection(int kind, int index);
  void SaveSelection();
  void RestoreSelection();
  // Contact 0 selected, remembered, given the focus and clicked.
  void SelectFirstContact();
  // The selected cell gets the keyboard focus / is clicked (its cell items built).
  void FocusSelectedCell();
  void ClickSelectedCell();
  bool GoToCell(int cell);
  int helpContextId() const { return helpContextId_; }

  // --- scrolling and keys
  void SetTopLine(int line);  // as setting VScroll1's value
  void MouseWheel(int keys, int rotation, int x, int y);
  // True when the key was used.
  bool Form_KeyDown(int keyCode, Qt::KeyboardModifiers modifiers);
  void Form_Activate();
  void Form_Deactivate();

  // --- line-number bar and window clipboard
  void SelectRung(int row);
  void HighlightRung(int row, int mode);
  void Diselect_NumberBar();
  void PerformCutCopy(bool cut, bool line);
  void PerformPaste(bool line);

  // --- file drops and the grid's enabled state during an open
  void OpenDroppedFiles(const QMimeData* data);
  void SetLadderAreaEnabled(bool enabled);
  void StartReenableTimer();

  // --- line comments
  void Text1_Change(int row);
  void CommentBoxFocus(int row, bool in);
  void CommentBoxKeyUp(int row);

  // --- parts, for the other windows and the tests
  LadderCell* cell(int kind, int index) const;
  LineNumberButton* lineButton(int row) const { return Command2[row]; }
  LineCommentBox* commentBox(int row) const { return Text1[row]; }
  QScrollBar* verticalScrollBar() const { return VScroll1; }
  QScrollBar* horizontalScrollBar() const { return HScroll1; }
  QWidget* gridArea() const { return Picture4; }
  ProgramData& program() { return program_; }
  bool runMode() const { return runMode_; }
  int languageOffset() const;
  int symbolStyle() const;
  double drawScale() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildControls();
  void VScroll1_Change(int value);
  void HScroll1_Change(int value);
  void CellPressed(int kind, int index, Qt::MouseButton button);
  void Command2_MouseUp(int row, Qt::MouseButton button);
  void SetCellHelpContext();
  // Whether a cell lies on the line picked with the line-number bar.
  bool InSelectedRung(int kind, int index) const;
  // Paints every cell shown selected, but (kind, index) and the picked line,
  // in its normal colour: one cell at a time shows the selection.
  void ClearOtherSelectedCells(int kind, int index);
  DrawContext MakeDrawContext(const LadderCell* c) const;
  void HandleWheelDelta(QWheelEvent* e);
  // The clipboard commands, as one change of the program each.
  void CutCopy(bool cut, bool line);
  void Paste(bool line);
  void RecordUndoStep();

  ProgramDocument& doc_;
  ProgramData& program_;  // changed in place where the window announces nothing
  const Settings& settings_;
  const bool& runMode_;
  EditorState& ed_;
  bool printFooterActive_ = false;
  bool focusWhenEnabled_ = false;  // the selected cell takes the focus when the grid is enabled again

  QWidget* Picture4 = nullptr;
  QWidget* picRungNum = nullptr;
  QLabel* Command1 = nullptr;
  std::array<LineNumberButton*, kVisibleRows> Command2{};
  QWidget* picHScroll = nullptr;
  std::array<QLabel*, 8> Command3{};
  std::array<LadderCell*, kScreenContacts> Pict_contact{};
  std::array<LadderCell*, kScreenContacts> Pict_connect{};
  std::array<LadderCell*, kVisibleRows> Pict_coil{};
  std::array<LineCommentBox*, kVisibleRows> Text1{};
  QScrollBar* VScroll1 = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QTimer* tmrScroller = nullptr;
  QTimer* BlinkTimer = nullptr;

  QString CommentTextBeforeEdit;
  bool settingCommentText_ = false;  // the window itself is replacing a box's text
  int helpContextId_ = 10;
  bool FirstActivationPending = true;
  WheelNotches notches_;
};

}  // namespace mirvane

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
#include "shell/AppContext.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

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

 private:
  int row_;
};

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(AppContext& ctx, QWidget* parent = nullptr);
  ~Form1() override;

  // What the window asks of the main window and of the editing code. Every
  // member may stay empty; the window then skips that step.
  struct Hooks {
    std::function<int()> symbolStyle;                        // the ticked Edit Mode item
    std::function<void()> runProgramCheck;                   // RunProgramCheck and the error list
    std::function<void(const QString& path)> openDroppedFile;
    std::function<void(int languageOffset)> showLinePopupItems;  // line items and captions of the Edit menu
    std::function<void(const QPoint& globalPos)> popupEditMenu;
    std::function<void(bool enabled)> enableClipboardCommands;
    std::function<void(bool enabled)> updateUndoRedoCommands;
    std::function<void()> updateCaption;
    std::function<void()> hideCellPropertyItems;
    std::function<bool()> printFooterActive;
    // Cell mouse handling; without it a left press selects the cell.
    std::function<void(int kind, int index, Qt::MouseButton button)> cellPressed;
    std::function<void(int kind, int index)> cellClicked;    // the click RestoreSelection repeats
    // The clipboard text of lines and elements and the line operations.
    std::function<void()> recordUndoStep;
    std::function<QString(int line, bool cut)> copyLineToText;
    std::function<QString(bool cut)> copyElementToText;
    std::function<void(int line, const QString& text, bool element)> pasteFromText;
    std::function<void()> deleteLine;
  };
  Hooks hooks;

  // --- drawing
  void RefreshLadderScreen(bool check);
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
  AppContext& context() { return ctx_; }
  int symbolStyle() const;
  double drawScale() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildControls();
  void VScroll1_Change(int value);
  void HScroll1_Change(int value);
  void CellPressed(int kind, int index, Qt::MouseButton button);
  void Command2_MouseUp(int row, Qt::MouseButton button);
  void SetCellHelpContext();
  DrawContext MakeDrawContext(const LadderCell* c) const;
  void HandleWheelDelta(QWheelEvent* e);
  // The clipboard commands, as one change of the program each.
  void CutCopy(bool cut, bool line);
  void Paste(bool line);

  AppContext& ctx_;
  EditorState& ed_;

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

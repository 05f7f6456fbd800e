#pragma once
// The function toolbox: a vertical bar of element classes, the elements of
// the chosen class with their used marks and comments, the module chooser of
// the inputs and outputs, the page bar of the auxiliary relays and the pick
// that the next click on a ladder cell places.

#include "editor/ToolboxClasses.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace mirvane {

struct AppContext;

// What the toolbox asks of the main window and the ladder window. Every member
// may stay empty; the step is then skipped.
struct ToolboxLinks {
  std::function<void()> ShowElementComments;  // comment labels under the ladder cells
  std::function<void()> SaveSelection;
  std::function<void()> RestoreSelection;
  std::function<void()> LadderActivate;       // keeps the ladder's scroll bar left of the toolbox
  std::function<void(bool)> SetViewItemTicked;  // View > Function Toolbox
  std::function<int()> MainInnerWidth;        // pixels
  std::function<int()> MainHeight;            // pixels
  std::function<int()> LadderWidth;           // pixels, -1 when the ladder window is hidden
  std::function<void(int width)> DockLadder;  // ladder at 0,0 with this width
  std::function<void(int width)> SetLadderWidth;
  std::function<void(int contextId)> SetHelpContext;
  std::function<bool()> WidenEditor;          // the ladder takes the room the toolbox leaves
};

class FunctionToolbox : public QWidget {
  Q_OBJECT

 public:
  explicit FunctionToolbox(AppContext& ctx, QWidget* parent = nullptr);

  ToolboxLinks& links() { return links_; }

  // The load steps that need the main window (language, place, collapsed).
  void Load();

  // Presses "Inputs" and runs its click: the inputs listed, the toolbox expanded.
  void OpenToolBar();
  void toolBarIOFunction_ButtonClick(const QString& key);
  void ShowDetails(bool expand);
  bool Expanded() const;

  void p3_common(int row);
  void Picture5_Click(int unit) { p5_common(unit); }
  void p5_common(int unit);
  void Command1_Click();  // "Cancel Selection"
  void Form_Activate();
  void Form_Resize();

  // The class procedures over this window.
  void SelectElementClass(int cls);
  void ShowElementNumberPicker();
  void MarkUsedNumbersInToolbox();
  // Fills the comment boxes of the rows shown again (after a block reset).
  void RefillComments();
  // The row of the pick back to white.
  void ClearPickedRow(int row);
  // 1-based index of the pressed class button, 0 when none is.
  int PressedToolboxButton() const;
  QString ButtonKey(int index) const;  // 1-based, "" beyond the buttons

  // Model-dependent parts.
  void SetAnalogButtonEnabled(bool enabled);
  void SetDisplayButtonsEnabled(bool enabled);  // "Text Display" and "Z Keys"
  void SetModelLabel(const QString& text);
  void ShowModulePicture(int module, bool shown);

  void ApplyLanguage(int languageOffset);

  // Whether the main window is closing (the close then goes through).
  void SetClosingForGood(bool closing) { closingForGood_ = closing; }

  // For the windows around it and tests.
  int HelpContextId() const { return helpContextId_; }
  int Page() const;
  bool PageBarVisible() const;
  bool RowVisible(int row) const;
  QString RowLabel(int row) const;
  QString RowComment(int row) const;
  bool RowMarked(int row) const;
  bool RowPicked(int row) const;
  bool ModulePanelVisible() const;
  bool ModulePictureVisible(int module) const;
  bool NoteVisible() const;
  QString NoteText() const;
  QLineEdit* commentBox(int row) const { return rows_[static_cast<size_t>(row)].text; }
  QScrollBar* pageBar() const { return vscroll_; }
  QToolButton* button(const QString& key) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QLabel* mark = nullptr;       // CheckMark
    QWidget* back = nullptr;      // Picture2
    QLabel* label = nullptr;      // lblElement
    QLineEdit* text = nullptr;    // Text1
  };

  void BuildToolbar();
  void BuildDetails();
  void SelectToolCategory(const QString& key);
  void SetToggle(const QString& key);
  void PaintRow(int row, uint32_t bgr);
  void PaintModule(int module, uint32_t bgr);
  void CommentChanged(int row);
  QWidget* Frame() const;

  AppContext& ctx_;
  ToolboxLinks links_;
  QToolBar* toolbar_ = nullptr;
  QButtonGroup* classGroup_ = nullptr;
  std::vector<QToolButton*> buttons_;  // class buttons top to bottom, then the toggle
  QToolButton* toggle_ = nullptr;
  QString toggleKey_ = QStringLiteral("Hide");
  QWidget* details_ = nullptr;         // picDetailControls
  QLabel* modelLabel_ = nullptr;       // Label7
  QWidget* modules_ = nullptr;         // Picture6
  std::array<QLabel*, 4> modulePics_{};
  std::array<QLabel*, 4> moduleCaptions_{};
  QWidget* list_ = nullptr;            // Picture8
  QLabel* heading_ = nullptr;
  std::array<Row, kToolboxRows> rows_{};
  QScrollBar* vscroll_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* notePic_ = nullptr;
  QLabel* noteText_ = nullptr;
  int noteId_ = 0;
  int languageOffset_ = 0;
  int helpContextId_ = 30;
  bool resizing_ = false;
  bool closingForGood_ = false;
};

}  // namespace mirvane

#pragma once
// The function toolbox: a vertical bar of element classes, the elements of
// the chosen class with their used marks and comments, the module chooser of
// the inputs and outputs, the page bar of the auxiliary relays and the pick
// that the next click on a ladder cell places.

#include "editor/ToolboxClasses.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace mirvane {

class ProgramDocument;
struct EditorState;
struct Settings;

// What the toolbox works on; the main window hands it over.
struct ToolboxContext {
  ProgramDocument& document;
  EditorState& editor;
  const Settings& settings;  // the language
};

// The room the toolbox docks in: the main window's client area beside the
// ladder window. Without one the toolbox keeps to its own frame.
class ToolboxPlacement {
 public:
  virtual ~ToolboxPlacement() = default;
  virtual int InnerWidth() const = 0;   // pixels
  virtual int OuterHeight() const = 0;  // the main window's height, pixels
  virtual int LadderWidth() const = 0;  // pixels, -1 when the ladder window is hidden
  virtual void DockLadder(int width) = 0;  // ladder at 0,0 with this width
  virtual void SetLadderWidth(int width) = 0;
  virtual bool WidenEditor() const = 0;  // the ladder takes the room the toolbox leaves
};

class FunctionToolbox : public QWidget {
  Q_OBJECT

 public:
  explicit FunctionToolbox(const ToolboxContext& c, QWidget* parent = nullptr);

  void SetPlacement(ToolboxPlacement* placement) { placement_ = placement; }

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

 Q_SIGNALS:
  // Shown (true) or closed (false): View > Function Toolbox follows.
  void shownChanged(bool shown);
  // Expanded by "Show": the ladder keeps its scroll bar left of the toolbox.
  void expandedByShow();
  // "Cancel Selection" is about to drop the pick, and has dropped it: the
  // ladder keeps its selected cell across it.
  void pickCancelling();
  void pickCancelled();
  // An element comment was typed: the labels under the ladder cells follow.
  void elementCommentEdited();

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
  void ShowProgramModules();
  static void ShowComment(QLineEdit* box, const QString& text);
  void SelectToolCategory(const QString& key);
  void SetToggle(const QString& key);
  void PaintRow(int row, uint32_t bgr);
  void PaintModule(int module, uint32_t bgr);
  void CommentChanged(int row);
  QWidget* Frame() const;

  ProgramData& program_;  // comments are changed in place
  EditorState& editor_;
  const Settings& settings_;
  ToolboxPlacement* placement_ = nullptr;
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

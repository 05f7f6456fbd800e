#pragma once
// The program-error list window ("Program Errors"): a read-only table of the
// rows of the last program check, below the ladder editor and as wide as the
// editor up to the function toolbox. The table reads the rows through a model
// that only resets when a check gave other rows than the last one. It lives for the whole run: a close
// request hides it, and only the main window's end destroys it.
//
// The main window hosts it as an MDI sub-window (the widget or its frame);
// the geometry rules work on the hosting frame when there is one.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableView;
class QToolButton;

namespace mirvane {

class ErrorListModel;
class ProgramErrorList;

class ErrorListWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHelpContextId = 460;
  static constexpr int kMinimumSideTwips = 480;
  static constexpr int kTwipsPerPixel = 15;

  explicit ErrorListWindow(ProgramErrorList& list, QWidget* parent = nullptr);

  // The neighbours whose geometry the list keeps tied to its own (the ladder
  // editor above it, the function toolbox on its right). Widgets or their frames.
  void SetEditorWindow(QWidget* editor);
  void SetToolboxWindow(QWidget* toolbox);

  // Caption and column headers in the language (string table).
  void ApplyLanguage(int languageOffset);

  // Lets close requests really close the window (the main window's end);
  // otherwise a close request only hides it.
  void SetCloseAllowed(bool allowed) { closeAllowed_ = allowed; }

  // The hiding half of View > Program Errors and of a close request: hide,
  // clear the tick, give the space to the editor.
  void HideList();
  // The showing half: set the tick and show again.
  void ShowList();

  // The frame that is placed in the MDI area (the host sub-window, else this).
  QWidget* Frame();
  QTableView* grid() const { return grid_; }

 Q_SIGNALS:
  // The View > Program Errors tick must follow: false when the list hid
  // itself or went away, true when it was shown again.
  void ViewTickChanged(bool checked);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Refill();
  void WatchFrame();
  // Resize, Show and Hide of the frame (the sub-window, or this window alone).
  void FrameEvent(QEvent* e);
  void FrameResized();
  // Whether a close request may really close the window.
  bool CloseAllowed() const;

  ProgramErrorList& list_;
  QLabel* caption_ = nullptr;
  QToolButton* closeButton_ = nullptr;
  QTableView* grid_ = nullptr;
  ErrorListModel* model_ = nullptr;
  QPointer<QWidget> editor_;
  QPointer<QWidget> toolbox_;
  QPointer<QWidget> watchedFrame_;
  int languageOffset_ = 0;
  bool closeAllowed_ = false;
  bool inResize_ = false;  // our own change of the editor's size must not come back here
};

}  // namespace mirvane

#pragma once
// The comments dialog: one tab per element kind, a two-column grid of the
// elements with their comments and an edit box floating over the current
// comment cell. Edits go to working copies; Apply and OK write them back.

#include "cellmenus/CommentTabs.h"
#include "model/ProgramData.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace mirvane {

class frmAllComments : public QDialog {
  Q_OBJECT

 public:
  // Apply and OK store the comments as a change of `document`: the ladder
  // follows its announcement.
  frmAllComments(ProgramDocument& document, const Settings& settings, const ScaleFactors& scale,
                 QWidget* parent = nullptr);

  // What OK refreshes elsewhere; may stay empty.
  std::function<void()> selectElementClass;  // the toolbox's current class again

  void ShowComment(int position);
  void StoreGridComments(int position);
  void SetCommentsDirty(bool dirty);

  // Parts, for tests.
  QTabBar* tabs() const { return tabComments; }
  QTableWidget* grid() const { return grdComment; }
  QLineEdit* editBox() const { return txtComment; }
  QPushButton* okButton() const { return OKButton; }
  QPushButton* applyButton() const { return ApplyButton; }
  QPushButton* cancelButton() const { return CancelButton; }
  const CommentWorkCopies& workCopies() const { return work_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tabComments_Click();
  void EnterCell();
  void HideEditBox();
  void LeaveCell(int row, int column);
  void txtComment_Change();
  void OKButton_Click();
  void ApplyButton_Click();
  bool IsCommentCell(int row, int column) const;
  void SaveCommentWorkCopies();

  ProgramDocument& document_;
  const Settings& settings_;
  const ScaleFactors& scale_;
  QTabBar* tabComments = nullptr;
  QTableWidget* grdComment = nullptr;
  QLineEdit* txtComment = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* CancelButton = nullptr;
  CommentWorkCopies work_;
  int shownTab_ = 1;  // 1-based position of the tab the grid holds
};

}  // namespace mirvane

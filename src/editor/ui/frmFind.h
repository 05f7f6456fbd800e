#pragma once
// The Find dialog: a category and a number; each press of Find goes to the
// next cell holding that element, wrapping at the end of the ladder.

#include "editor/EditorState.h"
#include "editor/FindSearch.h"
#include "model/ProgramData.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mirvane {

class Prompts;

class frmFind : public QDialog {
  Q_OBJECT

 public:
  frmFind(ProgramData& program, const EditorState& editor, const Settings& settings, const ScaleFactors& scale,
          Prompts& prompts, QWidget* owner = nullptr);

  // The ladder window's GoToCell, and its SaveSelection + RestoreSelection
  // when the dialog closes (the editor takes the focus back).
  std::function<bool(int cell)> goToCell;
  std::function<void()> reselectEditorCell;

  void btnFind_Click();

  QComboBox* categoryList() const { return cmbFind; }
  QLineEdit* numberBox() const { return txtFindVal; }
  QPushButton* findButton() const { return btnFind; }
  QPushButton* closeButton() const { return btnClose; }
  const FindState& state() const { return state_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;
  void done(int result) override;

 private:
  void EndSearch();
  void SetFindCaption(int id);

  ProgramData& program_;
  const EditorState& editor_;
  const Settings& settings_;
  const ScaleFactors& scale_;
  Prompts& prompts_;
  QComboBox* cmbFind = nullptr;
  QLineEdit* txtFindVal = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnClose = nullptr;
  FindState state_;
};

}  // namespace mirvane

#pragma once
// "Password Selection": which of the two password levels to set or remove.

#include <QDialog>

class QLabel;
class QRadioButton;

namespace mirvane {

class frmPasswordSelection : public QDialog {
  Q_OBJECT
 public:
  frmPasswordSelection(bool setting, int languageOffset, QWidget* parent = nullptr);

  // 1 level 1, 2 level 2, 3 both; 0 when cancelled or closed.
  int PasswordLevelChoice() const { return choice_; }

  QRadioButton* optOnlylvlOnePass() const { return one_; }
  QRadioButton* optOnlylvlTwoPass() const { return two_; }
  QRadioButton* optBothPass() const { return both_; }

  void OkClicked();

 private:
  int choice_ = 0;
  QLabel* label_;
  QRadioButton* one_;
  QRadioButton* two_;
  QRadioButton* both_;
};

// ShowMessage: asks modally and gives PasswordLevelChoice.
int AskPasswordLevel(QWidget* parent, bool setting, int languageOffset);

}  // namespace mirvane

#pragma once
// The model dialog: the device model of the program and its expansion modules.

#include "shell/AppContext.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace mirvane {

class config_form : public QDialog {
  Q_OBJECT

 public:
  config_form(AppContext& ctx, QWidget* parent = nullptr);

  QTableWidget* gd1() const { return grid_; }
  QCheckBox* Check1(int i) const { return checks_[i]; }
  QPushButton* Command1() const { return ok_; }
  QPushButton* Command2() const { return cancel_; }

  // Grid row 1..4 of the current cell.
  int CurrentRow() const;
  void SetCurrentRow(int row);

  // The window-side steps of OK once the choice is stored (toolbox, check,
  // model features, View menu); set by the main window.
  std::function<void()> afterStore;

  void Command1_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  AppContext& ctx_;
  QTableWidget* grid_;
  QCheckBox* checks_[3];
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace mirvane

#pragma once
// The page choice of the detailed print: one box per page of ten lines, Select
// all, Deselect all, OK and Cancel. Loaded at its first use and afterwards only
// hidden and shown; every showing starts with all the print's pages ticked.

#include "platform/WindowScaling.h"
#include "printing/DetailPrint.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace mirvane {

class print_pages_form : public QDialog {
  Q_OBJECT
 public:
  print_pages_form(int languageOffset, const ScaleFactors& scale, QWidget* parent = nullptr);

  // DetailPageCount of the print about to ask.
  void SetPageCount(int pages) { pageCount_ = pages; }
  int pageCount() const { return pageCount_; }
  // 0 after OK, 1 after Cancel, Esc or the close box.
  int PrintPagesCancelled = 1;

  PageBoxes Enabled() const;
  PageBoxes Ticked() const;
  void UpdateSelectButtons();

  QCheckBox* box(int i) const { return Check1[static_cast<size_t>(i)]; }
  QPushButton* selectAllButton() const { return Command1; }
  QPushButton* deselectAllButton() const { return Command4; }
  QPushButton* okButton() const { return Command3; }
  QPushButton* cancelButton() const { return Command2; }

  // The Activate steps (run whenever the dialog shows).
  void Form_Activate();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void SelectAll();
  void DeselectAll();

  QGroupBox* Frame1 = nullptr;
  std::array<QCheckBox*, kDetailMaxPages> Check1{};
  QPushButton* Command1 = nullptr;  // Select all
  QPushButton* Command2 = nullptr;  // Cancel
  QPushButton* Command3 = nullptr;  // OK
  QPushButton* Command4 = nullptr;  // Deselect all
  int pageCount_ = 0;
};

}  // namespace mirvane

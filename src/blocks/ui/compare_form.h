#pragma once
// The compare counter dialog: Locked, F1 (a counter), the operator, F2 (a
// counter or a fixed reference count) and the comment; during a run the live
// values of both sides.

#include "blocks/ui/BlockParameterDialog.h"

#include <array>

class QLabel;

namespace mirvane {

class compare_form : public BlockParameterDialog {
  Q_OBJECT

 public:
  compare_form(const BlockDialogContext& ctx, int compare, QWidget* parent = nullptr);

  void UpdateFieldsInRealTime();
  void RefreshFromRun() override { UpdateFieldsInRealTime(); }

  QComboBox* ComboF1 = nullptr;        // Combo1: C1..C16
  QComboBox* ComboOp = nullptr;        // Combo3: the six operators
  QComboBox* ComboF2 = nullptr;        // Combo2: "Abs.Value", C1..C16
  QGroupBox* ReferenceFrame = nullptr; // Frame4
  QLineEdit* Text2 = nullptr;          // reference count
  std::array<QLabel*, 2> Label3{};     // live values of F1 and F2

 protected:
  void LoadBlock() override;
  void WriteBlock() override;
  uint8_t& FlagsByte() override;
  bool CheckOk() override;
  void AfterOk() override;
  void ApplyRunState() override;

 private:
  void ListChosen();
  bool SameCounter() const;
};

}  // namespace mirvane

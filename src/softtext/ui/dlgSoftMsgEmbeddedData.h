#pragma once
// The Embedded Data dialog: the user picks a counter, timer or hour meter
// with the value it shows, an analog channel, the date or the time; OK leaves
// the item's code in result() (empty when nothing was chosen or on Cancel).

#include "softtext/EmbeddedData.h"
#include "softtext/ui/SoftTextContext.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace mirvane {

class Prompts;

class dlgSoftMsgEmbeddedData : public QDialog {
 public:
  dlgSoftMsgEmbeddedData(const SoftTextContext& ctx, Prompts& prompts, QWidget* owner = nullptr);

  const QString& result() const { return code_; }
  int parameter() const { return parameter_; }

  void OKButton_Click();
  // Tests drive the dialog as a user does.
  void ChooseKind(EmbeddedKind kind);
  void PickNumber(EmbeddedKind kind, int index);
  void ClickOption(int option);

  QComboBox* list(EmbeddedKind kind) const;
  QRadioButton* kindOption(EmbeddedKind kind) const;
  QRadioButton* dataOption(int option) const { return options_[static_cast<size_t>(option)]; }
  QGroupBox* optionFrame() const { return frame_; }

 private:
  void ShowDataOptions();
  void ForgetParameter();
  int PickedTimerMode() const;

  SoftTextContext ctx_;
  Prompts& prompts_;
  EmbeddedKind kind_ = EmbeddedKind::None;
  int parameter_ = kNoParameter;
  QString code_;
  std::array<QRadioButton*, 6> kinds_{};
  std::array<QLabel*, 6> rowLabels_{};
  std::array<QComboBox*, 4> lists_{};  // counter, timer, analog, hour meter
  std::array<QRadioButton*, 3> options_{};
  QButtonGroup* optionGroup_ = nullptr;
  QGroupBox* frame_ = nullptr;
};

}  // namespace mirvane

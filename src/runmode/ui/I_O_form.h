#pragma once
// The simulated I/O panel: one row per unit (base, Ext A, Ext B, Ext C) with
// the unit's eight inputs as check boxes, on analog models its two analog
// bars with their values, and its four output lamps. A PC run reads the
// inputs and bars from here; a device run writes the device's inputs here.

#include "runmode/IoPanelRules.h"
#include "runmode/RunState.h"
#include "runmode/Scan.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QSlider;

namespace mirvane {

struct ScaleState;

// A lamp: a small filled circle, red while its output is on.
class OutputLamp : public QWidget {
 public:
  explicit OutputLamp(QWidget* parent);
  void SetOn(bool on);
  bool on() const { return on_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool on_ = false;
};

class I_O_form : public QWidget, public ScanInputSource, public OutputLamps {
  Q_OBJECT

 public:
  // `analog`: the shared raw values 0..1000 of V1..V8, kept equal to the bars.
  // `monitorActive` / `deviceLinkOpen`: the run's flags.
  I_O_form(std::array<int16_t, 8>& analog, const bool& monitorActive, const bool& deviceLinkOpen, int languageOffset,
           QWidget* owner);

  // Which rows and bars show: the model's analog inputs and the selected modules.
  void SetModel(bool analogModel, const std::array<int, 3>& extSelected);
  // Places the panel along the bottom of `main`, above its status bar.
  void DockTo(const QWidget* main, int statusBarHeight);
  // Rows enabled exactly when no device run holds the link.
  void EnableInputRows();
  // Bars to their minimum, so every analog value ends at 0.
  void ResetBars();

  // ScanInputSource
  bool InputOn(int k) const override;
  int AnalogRaw(int channel) const override;
  // OutputLamps
  void ShowLamp(int lamp, bool on) override;

  // What a device run read.
  void SetInput(int input, bool on);
  void SetBar(int bar, int value);

  // Parts, for the run and the tests.
  QCheckBox* input(int i) const { return Check1[static_cast<size_t>(i)]; }
  QSlider* bar(int b) const { return HScroll1[static_cast<size_t>(b)]; }
  QLabel* barLabel(int b) const { return Label1[static_cast<size_t>(b)]; }
  OutputLamp* lamp(int i) const { return Shape1[static_cast<size_t>(i)]; }
  QWidget* row(int r) const { return Picture1[static_cast<size_t>(r)]; }

  // Shift+F5: ends the run as the Stop command does.
  std::function<void()> stopRun;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Check1_Click(int i);
  void HScroll1_Change(int b);
  void Activate();

  std::array<int16_t, 8>& analog_;
  const bool& monitorActive_;
  const bool& deviceLinkOpen_;
  bool analogModel_ = false;
  std::array<int, 3> ext_{};
  bool positioned_ = false;

  QWidget* Picture2 = nullptr;
  std::array<QWidget*, 4> Picture1{};
  std::array<QCheckBox*, kPanelInputs> Check1{};
  std::array<QSlider*, kPanelBars> HScroll1{};
  std::array<QLabel*, kPanelBars> Label1{};
  std::array<OutputLamp*, kPanelLamps> Shape1{};
  std::array<QLabel*, kPanelLamps> Label2{};
};

}  // namespace mirvane

#pragma once
// The "Device Simulator" window: the picture of the program's device model
// with its expansion modules, input switches, voltage bars and output lamps,
// inside a scroll area. It paints the simulator's state and passes clicks
// and keys on; the opening and closing sequence is the host's.

#include "simulator/DeviceSimulation.h"

#include <QFont>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace mirvane {

// The wiring picture (1017 x 737 pixels at design size).
class SimulatorCanvas : public QWidget {
 public:
  explicit SimulatorCanvas(DeviceSimulation& sim, QWidget* parent = nullptr);
  void SyncControls();  // bars and labels from the state

  // Geometry of the picture, in canvas pixels.
  static QRectF BodyRect(int module);
  static QRectF SwitchRect(int module, int input);
  static QRectF LampRect(int module, int output);
  static QRectF SupplySwitchRect();
  static QRectF OutputSupplySwitchRect();
  static QRect VoltageBarRect(int module, int k);    // k 0: input 7, 1: input 8
  static QRect VoltageLabelRect(int module, int k);
  // Where the names of the input switches ("I1") and output lamps ("Q1") are drawn.
  static QRectF InputLabelRect(int module, int input);
  static QRectF OutputLabelRect(int module, int output);
  // The font of the picture's own texts.
  static QFont LabelFont();

  // The wiring of a layout, as it is drawn.
  struct Wire {
    QColor colour;
    QLineF line;
  };
  static std::vector<Wire> Wires(const SimulatorLayout& l);

  // The name on the base's plate: the model's.
  const QString& BaseName() const { return baseName_; }
  QScrollBar* VoltageBar(int module, int k) const { return bars_[static_cast<size_t>(module)][static_cast<size_t>(k)]; }
  QLabel* VoltageLabel(int module, int k) const { return labels_[static_cast<size_t>(module)][static_cast<size_t>(k)]; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void PaintWiring(QPainter& p);
  void PaintBase(QPainter& p);
  void PaintScreen(QPainter& p, const QRectF& body);

  DeviceSimulation& sim_;
  QString baseName_;
  bool pressInBody_ = false;
  std::array<std::array<QScrollBar*, 2>, 4> bars_{};
  std::array<std::array<QLabel*, 2>, 4> labels_{};
};

class frmDevSimulation : public QWidget {
 public:
  frmDevSimulation(int model, const std::array<int, 3>& extSelected, SimulationLibrary& library, int languageOffset,
                   QWidget* parent = nullptr);
  ~frmDevSimulation() override;

  DeviceSimulation& simulation() { return *sim_; }
  SimulatorCanvas* canvas() const { return canvas_; }
  // Runs the host's close sequence; the window closes whatever it does.
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  std::unique_ptr<DeviceSimulation> sim_;
  QScrollArea* scroll_ = nullptr;
  SimulatorCanvas* canvas_ = nullptr;
  bool closing_ = false;
};

}  // namespace mirvane

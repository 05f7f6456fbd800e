#pragma once
// What both device utilities windows share: the Device group (Start, Stop),
// the Backlight mode group (Auto, On, Off, Set mode) shown on models with a
// display, the Comm Port Settings and Close buttons, and their commands.

#include "utilities/DeviceCommandStart.h"

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace mirvane {

class DeviceUtilitiesBase : public QDialog {
  Q_OBJECT
 public:
  DeviceUtilitiesBase(UtilityLink& link, int deviceModelIndex, int languageOffset, QWidget* parent);
  ~DeviceUtilitiesBase() override;

  QWidget* BacklightGroup() const { return backlight_; }
  QWidget* DeviceGroup() const { return device_; }
  QRadioButton* OptAuto() const { return auto_; }
  QRadioButton* optOn() const { return on_; }
  QRadioButton* optOff() const { return off_; }
  QPushButton* SetModeButton() const { return setMode_; }
  QPushButton* btnDeviceStart() const { return start_; }
  QPushButton* btnDeviceStop() const { return stop_; }
  QPushButton* Command1() const { return comm_; }
  QPushButton* Command3() const { return close_; }
  bool Busy() const { return busy_; }

  void StartClicked();
  void StopClicked();
  void SetModeClicked();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // The controls of the window on and off; the windows add their own.
  virtual void EnableDeviceControls(bool enabled);
  // Whether the backlight and device groups may be used now.
  virtual bool GroupsUsable() const { return true; }
  virtual void DiscardState() {}
  void SetBusy(bool busy);
  // A heading with its rule, as the windows' groups carry.
  static QWidget* Heading(const QString& name, const QString& text, const QString& ruleName, QLabel** label,
                          QWidget* parent);

  UtilityLink& u_;
  int model_;
  int lang_;

 private:
  void RunStop(bool run);
  void SetBacklightMode(int deviceType);

  bool busy_ = false;
  QWidget* backlight_;
  QWidget* device_;
  QRadioButton* auto_;
  QRadioButton* on_;
  QRadioButton* off_;
  QPushButton* setMode_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* comm_;
  QPushButton* close_;
};

// Options > Device Utilities: the window for the program's model, modal.
void ShowDeviceUtilities(UtilityLink& link, int deviceModelIndex, int languageOffset, QWidget* parent);

}  // namespace mirvane

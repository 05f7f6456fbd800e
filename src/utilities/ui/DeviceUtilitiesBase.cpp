/*
 * Builds the controls shared by the utilities windows and runs the start, stop and backlight
 * commands on the connected device. Each command returns at once while busy, holds the port, lets
 * StartDeviceCommand probe the link, sends its requests and ends the busy state. The busy_ flag
 * ties this together: SetBusy pairs the wait cursor with disabled controls, and both ways of
 * closing the window test it. ShowDeviceUtilities picks the derived window by model and runs it
 * modally.
 */
#include "utilities/ui/DeviceUtilitiesBase.h"

#include "comm/MonitorRequests.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "platform/Twips.h"
#include "platform/ui/HelpKey.h"
#include "platform/ui/KeyboardReturn.h"
#include "utilities/DeviceConfigRecord.h"
#include "utilities/DeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace mirvane {
namespace {

constexpr int kHelpContext = 370;

// At least the layout's width (wider where a translation needs it), so a
// caption keeps the style's room at its edges.
QPushButton* NewButton(const QString& name, const QString& caption, double widthTwips, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setMinimumHeight(32);
  b->setMinimumWidth(TwipsToPixels(widthTwips));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // one by accident.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The returned box owns the label and the rule. The label is handed back only when the caller
// passes a pointer for it; null is accepted.
QWidget* DeviceUtilitiesBase::Heading(const QString& name, const QString& text, const QString& ruleName,
                                      QLabel** label, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* l = new QLabel(text, box);
  l->setObjectName(name);
  auto* rule = new QFrame(box);
  rule->setObjectName(ruleName);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(l);
  v->addWidget(rule);
  if (label) *label = l;
  return box;
}

// CustomizeWindowHint drops the default title bar hints and only the title is asked back, so no
// close button is requested in the frame.
DeviceUtilitiesBase::DeviceUtilitiesBase(UtilityLink& link, int deviceModelIndex, int lang, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      u_(link),
      model_(deviceModelIndex),
      lang_(lang) {
  setWindowTitle(ResText(4125, lang));
  SetHelpContextId(this, kHelpContext);
  // Esc closes the window also after a message or the communication error dialog.
  ReturnKeyboardAfterChildWindows(this);

  backlight_ = new QWidget(this);
  backlight_->setObjectName(QStringLiteral("BacklightGroup"));
  auto* bl = new QVBoxLayout(backlight_);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(Heading(QStringLiteral("Label6"), ResText(4079, lang), QStringLiteral("Line2"), nullptr, backlight_));
  auto_ = new QRadioButton(ResText(4080, lang), backlight_);
  auto_->setObjectName(QStringLiteral("OptAuto"));
  auto_->setChecked(true);
  on_ = new QRadioButton(ResText(4081, lang), backlight_);
  on_->setObjectName(QStringLiteral("optOn"));
  off_ = new QRadioButton(ResText(4082, lang), backlight_);
  off_->setObjectName(QStringLiteral("optOff"));
  // The three buttons share backlight_ as parent, which makes them mutually exclusive; the row
  // layouts only indent them.
  for (auto* o : {auto_, on_, off_}) {
    auto* row = new QHBoxLayout;
    row->addSpacing(8);
    row->addWidget(o);
    bl->addLayout(row);
  }
  bl->addStretch();
  setMode_ = NewButton(QStringLiteral("SetModeButton"), ResText(4083, lang), 1695, backlight_);
  bl->addWidget(setMode_);

  device_ = new QWidget(this);
  device_->setObjectName(QStringLiteral("DeviceGroup"));
  auto* dl = new QVBoxLayout(device_);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(Heading(QStringLiteral("Label1"), ResText(281, lang), QStringLiteral("Line3"), nullptr, device_));
  start_ = NewButton(QStringLiteral("btnDeviceStart"), ResText(282, lang), 1695, device_);
  stop_ = NewButton(QStringLiteral("btnDeviceStop"), ResText(283, lang), 1695, device_);
  dl->addWidget(start_);
  dl->addWidget(stop_);
  dl->addStretch();

  // As wide as the Set password button above it in the window of the other models.
  comm_ = NewButton(QStringLiteral("Command1"), ResText(118, lang), 2250, this);
  close_ = NewButton(QStringLiteral("Command3"), ResText(4086, lang), 1695, this);

  // Models without a display have no backlight.
  const bool display = IsDisplayModel(model_);
  backlight_->setVisible(display);
  // Disabling the group itself matters: EnableDeviceControls later enables the controls inside it,
  // but a child of a disabled widget stays disabled.
  backlight_->setEnabled(display);

  connect(start_, &QPushButton::clicked, this, &DeviceUtilitiesBase::StartClicked);
  connect(stop_, &QPushButton::clicked, this, &DeviceUtilitiesBase::StopClicked);
  connect(setMode_, &QPushButton::clicked, this, &DeviceUtilitiesBase::SetModeClicked);
  connect(comm_, &QPushButton::clicked, this, [this] {
    if (u_.showPortSettings) u_.showPortSettings();
  });
  connect(close_, &QPushButton::clicked, this, &DeviceUtilitiesBase::reject);
}

DeviceUtilitiesBase::~DeviceUtilitiesBase() {
  // The override cursor belongs to the whole application, so a window destroyed while busy must
  // take its own off.
  if (busy_) QApplication::restoreOverrideCursor();
}

void DeviceUtilitiesBase::EnableDeviceControls(bool enabled) {
  // The device controls also need GroupsUsable(), while the port settings and Close buttons follow
  // `enabled` alone and stay usable when the groups are not.
  const bool groups = enabled && GroupsUsable();
  for (QWidget* w : std::initializer_list<QWidget*>{setMode_, auto_, on_, off_, start_, stop_})
    w->setEnabled(groups);
  comm_->setEnabled(enabled);
  close_->setEnabled(enabled);
}

void DeviceUtilitiesBase::SetBusy(bool busy) {
  // Repeated calls must do nothing: override cursors stack, so two sets and one restore would
  // leave the wait cursor on.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  EnableDeviceControls(!busy);
}

void DeviceUtilitiesBase::reject() {
  // Never closed while a command waits for the device.
  if (busy_ || !close_->isEnabled() || u_.link.state.WaitActive) return;
  DiscardState();
  QDialog::reject();
}

void DeviceUtilitiesBase::closeEvent(QCloseEvent* e) {
  if (busy_ || !close_->isEnabled() || u_.link.state.WaitActive) {
    e->ignore();
    return;
  }
  // QDialog::closeEvent calls reject() on a visible dialog, so DiscardState can run twice on this
  // path and an override must bear that.
  DiscardState();
  QDialog::closeEvent(e);
}

void DeviceUtilitiesBase::RunStop(bool run) {
  if (busy_) return;
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  CommandSteps steps;
  steps.busy = [this](bool on) { SetBusy(on); };
  // On success the busy state is still on and has to be ended below; on failure it is already off.
  if (!StartDeviceCommand(u_, steps)) return;
  if (run) SendDeviceRun(u_.link, u_.hooks);
  else SendDeviceStop(u_.link, u_.hooks);
  SetBusy(false);
}

void DeviceUtilitiesBase::StartClicked() { RunStop(true); }
void DeviceUtilitiesBase::StopClicked() { RunStop(false); }

void DeviceUtilitiesBase::SetModeClicked() {
  if (busy_) return;
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  CommandSteps steps;
  steps.busy = [this](bool on) { SetBusy(on); };
  if (!StartDeviceCommand(u_, steps)) return;
  // Every return from here on must go through end(), or the controls stay disabled. The refusals
  // call it before their message, so the wait cursor is gone while the user reads.
  auto end = [this] { SetBusy(false); };
  auto message = [this](int id, PromptIcon icon) {
    AppPrompts().Message(ResText(id, lang_), icon, PromptButtons::Ok, kProductTitle);
  };
  // Everything that can refuse is asked before the device is stopped: a user
  // without the password cannot stop a protected device.
  const int type = ReadDeviceModelCode(u_.link);
  if (type == kModelCodeUnknown || !CheckDevicePassword(u_.link, u_.hooks)) return end();
  // A type 5 device has no display, so it is refused when the program's model is 8.
  if (!DeviceFitsModelGroup(type, model_)) {
    end();
    return message(4296, PromptIcon::Information);
  }
  if (!auto_->isChecked() && !on_->isChecked() && !off_->isChecked()) {
    end();
    return message(4240, PromptIcon::Information);
  }
  if (!BacklightWritable(type)) {
    end();
    return message(716, PromptIcon::Warning);
  }
  // The stop request goes out only after the user agrees. Declining and a failed stop end the same
  // way, with CommErrorReported cleared and nothing written.
  if (!ConfirmLeaveRunMode(lang_) || !SendDeviceStop(u_.link, u_.hooks)) {
    u_.link.state.CommErrorReported = false;
    return end();
  }
  SetBacklightMode(type);
  end();
}

// Reads the whole record, changes one field and writes it all back, so the passwords and carried
// bytes are preserved. A failed read returns before anything is written.
void DeviceUtilitiesBase::SetBacklightMode(int deviceType) {
  DeviceConfigRecord record;
  if (!ReadDeviceConfig(u_.link, deviceType, record)) return;
  // Off is what remains when neither Auto nor On is checked; SetModeClicked has already made sure
  // that one of the three is.
  record.BacklightMode = auto_->isChecked() ? 0 : on_->isChecked() ? 1 : 2;
  QThread::msleep(static_cast<unsigned long>(Timing().BacklightPauseMs));
  const bool ok = WriteDeviceConfig(u_.link, record);
  // The record holds the passwords, so it is wiped whether or not the write succeeded, and before
  // the message box waits for the user.
  WipeConfigRecord(record);
  if (ok)
    AppPrompts().Message(ResText(4239, lang_), PromptIcon::Information, PromptButtons::Ok, kProductTitle);
}

// The window lives on the stack and exec() blocks until it closes, so `link`, which the window
// keeps by reference, must outlive this call.
void ShowDeviceUtilities(UtilityLink& link, int deviceModelIndex, int languageOffset, QWidget* parent) {
  if (deviceModelIndex >= 8 && deviceModelIndex <= 11) {
    frmDeviceUtilities w(link, deviceModelIndex, languageOffset, parent);
    w.exec();
  } else {
    frmDeviceUtilities_Other w(link, deviceModelIndex, languageOffset, parent);
    w.exec();
  }
}

}  // namespace mirvane

/*
 * Puts the password panel beside the base class's Backlight and Device groups and links the two by
 * callbacks. The panel switches the base's controls while it works, and the base's own enabling is
 * passed on to the panel by an override. The window also asks the panel whether an entry is open.
 */
#include "utilities/ui/frmDeviceUtilities_Other.h"

#include "model/ui/ApplyLanguage.h"
#include "utilities/ui/PasswordPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirvane {

frmDeviceUtilities_Other::frmDeviceUtilities_Other(UtilityLink& link, int model, int lang, QWidget* parent)
    : DeviceUtilitiesBase(link, model, lang, parent) {
  setObjectName(QStringLiteral("frmDeviceUtilities_Other"));
  setWindowTitle(QStringLiteral("Device Utilities"));
  panel_ = new PasswordPanel(link, lang, this);
  // Names the base version on purpose: the override would hand the panel's own request back to the
  // panel.
  panel_->enableHostControls = [this](bool on) { DeviceUtilitiesBase::EnableDeviceControls(on); };
  // Setting a password always leaves the backlight choice at Auto.
  panel_->onSetPasswordStarted = [this] { OptAuto()->setChecked(true); };
  // An entry that changes while a command runs must not give the controls back early, so it is
  // passed over then.
  connect(panel_, &PasswordPanel::EntryChanged, this, [this] {
    if (!Busy()) DeviceUtilitiesBase::EnableDeviceControls(true);
  });

  auto* top = new QHBoxLayout;
  top->setSpacing(28);
  top->addWidget(panel_);
  top->addWidget(BacklightGroup());
  top->addWidget(DeviceGroup());
  BacklightGroup()->setMinimumWidth(120);
  DeviceGroup()->setMinimumWidth(120);
  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Line6"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Command1());
  bottom->addWidget(Command3());
  bottom->addStretch();
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(14, 10, 14, 12);
  main->addLayout(top);
  main->addSpacing(6);
  main->addWidget(rule);
  main->addLayout(bottom);
  main->setSizeConstraint(QLayout::SetFixedSize);
  TranslateCaptions(this, lang);
}

// Here the request comes from the window's side, so both halves follow it.
void frmDeviceUtilities_Other::EnableDeviceControls(bool enabled) {
  DeviceUtilitiesBase::EnableDeviceControls(enabled);
  panel_->EnablePasswordControls(enabled);
}

// An open password entry in the panel makes the groups unusable.
bool frmDeviceUtilities_Other::GroupsUsable() const { return !panel_ || !panel_->EntryActive(); }

void frmDeviceUtilities_Other::DiscardState() { panel_->DiscardEntry(); }

}  // namespace mirvane

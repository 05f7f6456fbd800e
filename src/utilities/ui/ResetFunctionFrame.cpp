/*
 * Shows and changes which password level the device wants before its reset function runs. Both
 * buttons begin with Start, which refuses unsuitable models and firmware and reads the
 * configuration record. Reading turns the record's configuration bits into one of three radio
 * buttons; configuring first asks for a password where one is required, then stops the device and
 * sends the selected number. Start returns true with busy still on, so its caller has to switch it
 * off on every way out.
 */
#include "utilities/ui/ResetFunctionFrame.h"

#include "comm/DeviceRequests.h"
#include "comm/MonitorRequests.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "utilities/DeviceUtilities.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirvane {

ResetFunctionFrame::ResetFunctionFrame(UtilityLink& link, int lang, QWidget* parent)
    : QGroupBox(ResText(723, lang), parent), u_(link), lang_(lang) {
  setObjectName(QStringLiteral("framePasswordENDISResetFunction"));
  auto* select = new QGroupBox(ResText(711, lang), this);
  select->setObjectName(QStringLiteral("frmSelectConf"));
  // The three radio buttons share the parent select, which makes them exclusive: checking one
  // clears the others. Until a read succeeds, the checked one is just the starting choice, not the
  // device's setting.
  level1_ = new QRadioButton(ResText(187, lang), select);
  level1_->setObjectName(QStringLiteral("radLevel1Password"));
  level1_->setChecked(true);
  level2_ = new QRadioButton(ResText(188, lang), select);
  level2_->setObjectName(QStringLiteral("radLevel2Password"));
  none_ = new QRadioButton(ResText(708, lang), select);
  none_->setObjectName(QStringLiteral("radNoPassword"));
  read_ = new QPushButton(ResText(724, lang), select);
  read_->setObjectName(QStringLiteral("btnRead"));
  read_->setMinimumHeight(30);
  configure_ = new QPushButton(ResText(709, lang), select);
  configure_->setObjectName(QStringLiteral("btnOK"));
  configure_->setMinimumHeight(30);

  auto* note = new QLabel(ResText(710, lang), this);
  note->setObjectName(QStringLiteral("lblNote"));
  QFont bold = note->font();
  bold.setBold(true);
  bold.setPointSizeF(12);
  note->setFont(bold);
  auto* description = new QLabel(ResText(712, lang), this);
  description->setObjectName(QStringLiteral("lblNoteDescription"));
  description->setWordWrap(true);
  description->setFrameShape(QFrame::StyledPanel);
  description->setMargin(4);
  description->setMinimumWidth(260);

  auto* options = new QVBoxLayout;
  options->addWidget(level1_);
  options->addWidget(level2_);
  options->addWidget(none_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(read_);
  buttons->addWidget(configure_);
  buttons->addStretch();
  auto* inner = new QHBoxLayout(select);
  inner->addLayout(options, 1);
  inner->addLayout(buttons);
  auto* main = new QVBoxLayout(this);
  main->addWidget(select);
  main->addWidget(note);
  main->addWidget(description);
  main->addStretch();

  connect(read_, &QPushButton::clicked, this, &ResetFunctionFrame::ReadClicked);
  connect(configure_, &QPushButton::clicked, this, &ResetFunctionFrame::ConfigureClicked);
}

void ResetFunctionFrame::SetBusy(bool busy) {
  // Keeps the application's cursor stack even: one push per command and one pop, however often the
  // same value is passed.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  if (enableWindowControls) enableWindowControls(!busy);
}

void ResetFunctionFrame::Warn(int id) {
  AppPrompts().Message(ResText(id, lang_), PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

// On false, the failures found after the command has started have already switched busy off, so
// callers simply return. A refusal shows its own message; an unknown model or a failed record read
// adds none here.
bool ResetFunctionFrame::Start(DeviceConfigRecord& record) {
  CommandSteps steps;
  steps.busy = [this](bool on) { SetBusy(on); };
  if (!StartDeviceCommand(u_, steps)) return false;
  const int type = ReadDeviceModelCode(u_.link);
  int refusal = 0;
  if (type == kModelCodeUnknown) {
    SetBusy(false);
    return false;
  }
  // The model is judged before the firmware, so a one-level device gets message 716 whatever its
  // firmware text says. A refusal of 0 means go on.
  if (!HasTwoPasswordLevels(type)) refusal = 716;
  else refusal = ResetFirmwareRefusal(u_.link.state.ReportedFirmwareText);
  if (refusal != 0) {
    // Busy ends before the message, so that the wait cursor does not stand over it.
    SetBusy(false);
    Warn(refusal);
    return false;
  }
  if (!ReadDeviceConfig(u_.link, type, record)) {
    SetBusy(false);
    return false;
  }
  return true;
}

void ResetFunctionFrame::ReadClicked() {
  if (busy_) return;
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  DeviceConfigRecord record;
  if (!Start(record)) return;
  const int current = ResetRequirement(record.ConfigBits);
  // Just the requirement number is needed from here on, so the record with its passwords is wiped
  // at once.
  WipeConfigRecord(record);
  (current == 1 ? level1_ : current == 2 ? level2_ : none_)->setChecked(true);
  SetBusy(false);
}

void ResetFunctionFrame::ConfigureClicked() {
  if (busy_) return;
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  DeviceConfigRecord record;
  if (!Start(record)) return;
  // This number is also the value sent to the device at the end: 1 or 2 for a level, 3 for no
  // password.
  const int selected = level1_->isChecked() ? 1 : level2_->isChecked() ? 2 : 3;
  // A level counts as protected only if its flag is on and its number is not 0; an enabled level
  // holding 0 is treated as having no password.
  const bool l1 = PasswordEnabled(record.PasswordFlags1) && record.Password1 != 0;
  const bool l2 = PasswordEnabled(record.PasswordFlags2) && record.Password2 != 0;
  const ResetProof proof = ResetRequirementProof(selected, ResetRequirement(record.ConfigBits), l1, l2);
  // Copied out because the record is wiped before the user is asked.
  const uint16_t p1 = record.Password1, p2 = record.Password2;
  WipeConfigRecord(record);
  auto end = [this] { SetBusy(false); };
  if (proof == ResetProof::Refused718 || proof == ResetProof::Refused719) {
    end();
    Warn(proof == ResetProof::Refused718 ? 718 : 719);
    return;
  }
  if (proof != ResetProof::None) {
    // A missing hook is treated like a cancelled question: the command ends without a message and
    // nothing is sent.
    const std::optional<int> entered = u_.hooks.AskPassword ? u_.hooks.AskPassword() : std::nullopt;
    if (!entered) {
      end();
      return;
    }
    // With Either, p1 = 1234 and p2 = 5678, an entry of 5678 fails match1 but passes match2 and
    // goes on. With Level1 the same entry fails both and gives message 4256.
    const bool match1 = (proof == ResetProof::Level1 || proof == ResetProof::Either) && *entered == p1;
    const bool match2 = (proof == ResetProof::Level2 || proof == ResetProof::Either) && *entered == p2;
    if (!match1 && !match2) {
      end();
      Warn(4256);
      return;
    }
  }
  // Comes after the password check, so a wrong entry does not stop a running device.
  if (!ConfirmLeaveRunMode(lang_) || !SendDeviceStop(u_.link, u_.hooks)) {
    end();
    return;
  }
  // SetConfigFlags opens and closes the serial port itself.
  const bool ok = SetConfigFlags(u_.link, static_cast<uint8_t>(selected));
  end();
  // A failed write gets no message here.
  if (ok)
    AppPrompts().Message(ResText(selected == 1 ? 713 : selected == 2 ? 714 : 715, lang_), PromptIcon::Information,
                         PromptButtons::Ok, kProductTitle);
}

}  // namespace mirvane

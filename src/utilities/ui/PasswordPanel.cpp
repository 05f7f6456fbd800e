/*
 * Builds the panel that sets or removes a device's passwords and carries the change through to its
 * configuration record. Opening an entry reads that record into current_ and notes the action, the
 * level choice and the boxes to show in entry_. Ok checks the typed text against this copy, stops
 * the device, reads the record afresh, checks again and writes the changed result. Cancel and a
 * successful write both end in DiscardEntry, which wipes the copy and brings the Set and Remove
 * buttons back. entryActive_ tells whether an entry is open and busy_ whether a command is
 * running.
 */
#include "utilities/ui/PasswordPanel.h"

#include "comm/MonitorRequests.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "utilities/ui/PasswordBox.h"
#include "utilities/ui/frmPasswordSelection.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvane {
namespace {

// The three arrays share one index with labels_, boxes_ and entry_.Text: new, confirm and old of
// level 1, then the same three of level 2. LayoutPasswordPanel derives row and column from that
// order, so a name or caption moved in one array must move in the others.
const char* const kBoxNames[kPasswordBoxCount] = {"txtNewPass",     "txtConfirmPass",     "txtOldPass",
                                                  "txtNewPasslvl2", "txtConfirmPasslvl2", "txtOldPasslvl2"};
const char* const kLabelNames[kPasswordBoxCount] = {"lblNewPassword", "lblConfirmPassword", "lblOldPassword",
                                                    "lblNewPasslvl2", "lblConfirmPasslvl2", "lblOldPassLvl2"};
const int kCaptionIds[kPasswordBoxCount] = {4076, 4077, 4078, 168, 169, 170};

// At least the given width, so a caption keeps the style's room at its edges.
QPushButton* NewButton(const QString& name, const QString& caption, double widthTwips, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setMinimumHeight(30);
  b->setMinimumWidth(TwipsToPixels(widthTwips));
  return b;
}

}  // namespace

PasswordPanel::PasswordPanel(UtilityLink& link, int languageOffset, QWidget* parent)
    : QWidget(parent), u_(link), lang_(languageOffset) {
  setObjectName(QStringLiteral("PasswordPanel"));
  // window() is looked up when the question is asked, not here, so the dialog gets the top-level
  // window the panel belongs to by then.
  askLevel = [this](bool setting) { return AskPasswordLevel(window(), setting, lang_); };

  auto* heading = new QLabel(ResText(4075, lang_), this);
  heading->setObjectName(QStringLiteral("Label3"));
  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(10);
  grid_->setColumnMinimumWidth(2, 12);
  for (int i = 0; i < kPasswordBoxCount; ++i) {
    labels_[static_cast<size_t>(i)] = new QLabel(ResText(kCaptionIds[i], lang_), this);
    labels_[static_cast<size_t>(i)]->setObjectName(QLatin1String(kLabelNames[i]));
    boxes_[static_cast<size_t>(i)] = NewPasswordBox(QLatin1String(kBoxNames[i]), this);
    // Lets a mnemonic in the caption move the focus to its box.
    labels_[static_cast<size_t>(i)]->setBuddy(boxes_[static_cast<size_t>(i)]);
    labels_[static_cast<size_t>(i)]->hide();
    boxes_[static_cast<size_t>(i)]->hide();
  }

  // Set and OK share a place, wider than the layout's 1695 twips for
  // "Establecer contraseña"; Remove and Cancel share the next.
  set_ = NewButton(QStringLiteral("SetPasswordButton"), ResText(4126, lang_), 2250, this);
  remove_ = NewButton(QStringLiteral("RemovePassswordButton"), ResText(4127, lang_), 2175, this);
  ok_ = NewButton(QStringLiteral("OKPasswordButton"), ResText(4084, lang_), 2250, this);
  cancel_ = NewButton(QStringLiteral("CancelPasswordButton"), ResText(4085, lang_), 2175, this);
  ok_->hide();
  cancel_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(set_);
  buttons->addWidget(ok_);
  buttons->addWidget(remove_);
  buttons->addWidget(cancel_);
  buttons->addStretch();

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->addWidget(heading);
  main->addWidget(rule);
  main->addSpacing(4);
  main->addLayout(grid_);
  main->addStretch();
  main->addLayout(buttons);

  connect(set_, &QPushButton::clicked, this, &PasswordPanel::SetPasswordClicked);
  connect(remove_, &QPushButton::clicked, this, &PasswordPanel::RemovePasswordClicked);
  connect(ok_, &QPushButton::clicked, this, &PasswordPanel::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &PasswordPanel::CancelClicked);
  // Puts the labels and boxes into the still empty grid; with entryActive_ false they stay hidden.
  LayoutPasswordPanel();
}

// The override cursor belongs to the whole application, so a panel destroyed during a command has
// to take its own off again or the wait cursor would stay.
PasswordPanel::~PasswordPanel() {
  WipeConfigRecord(current_);
  if (busy_) QApplication::restoreOverrideCursor();
}

void PasswordPanel::EnablePasswordControls(bool enabled) {
  for (auto* b : boxes_) b->setEnabled(enabled);
  for (auto* b : {set_, remove_, ok_, cancel_}) b->setEnabled(enabled);
  if (enableHostControls) enableHostControls(enabled);
}

void PasswordPanel::SetBusy(bool busy) {
  // Override cursors stack, so a repeated call with the same value must not push or pop a second
  // time.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  EnablePasswordControls(!busy);
}

void PasswordPanel::Inform(int id, bool warning) {
  AppPrompts().Message(ResText(id, lang_), warning ? PromptIcon::Warning : PromptIcon::Information,
                       PromptButtons::Ok, kProductTitle);
}

// Reads the device's model and record, settles which level is meant and only then replaces the
// entry. A failed read or an unanswered level question leaves an entry that was already open as it
// is.
void PasswordPanel::OpenEntry(bool setting) {
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  CommandSteps steps;
  steps.busy = [this](bool on) { SetBusy(on); };
  if (setting && onSetPasswordStarted) steps.beforeProbe = [this] {
    onSetPasswordStarted();
    return true;
  };
  if (!StartDeviceCommand(u_, steps)) return;
  const int type = ReadDeviceModelCode(u_.link);
  if (type == kModelCodeUnknown) {
    SetBusy(false);
    return;
  }
  DeviceConfigRecord record;
  if (!ReadDeviceConfig(u_.link, type, record)) {
    if (!entryActive_) ShowPasswordEntry(false);
    SetBusy(false);
    return;
  }
  const bool two = HasTwoPasswordLevels(type);
  // A one-level model counts as having level 2 off, whatever its second flags hold.
  const bool on1 = PasswordEnabled(record.PasswordFlags1), on2 = two && PasswordEnabled(record.PasswordFlags2);
  // 0 means no level chosen, 1 and 2 a single level, 3 both. Setting on a two-level model asks
  // each time; removing asks only if both levels are on. With just level 2 on, choice becomes 2
  // without a question.
  int choice = 0;
  if (setting) {
    if (two) choice = askLevel ? askLevel(true) : 0;
  } else if (two) {
    if (on1 && on2) choice = askLevel ? askLevel(false) : 0;
    else if (on1) choice = 1;
    else if (on2) choice = 2;
  }
  const bool nothingToRemove = !setting && (two ? !on1 && !on2 : !on1);
  // On a two-level model, choice 0 with a password present means the question went unanswered: the
  // command ends without a message.
  if (nothingToRemove || (two && choice == 0)) {
    WipeConfigRecord(record);
    if (nothingToRemove) {
      DiscardEntry();
      Inform(4234, false);
    }
    SetBusy(false);
    return;
  }
  // The previous copy is wiped before it is overwritten, and the local one right after the
  // assignment, so current_ is the one this method leaves behind.
  WipeConfigRecord(current_);
  current_ = record;
  WipeConfigRecord(record);
  deviceType_ = type;
  entry_ = PasswordEntry{};
  entry_.Setting = setting;
  entry_.TwoLevels = two;
  entry_.Choice = two ? choice : 0;
  entry_.Visible = EntryBoxes(setting, two, entry_.Choice, current_);
  for (auto* b : boxes_) b->clear();
  entryActive_ = true;
  // Busy must end before the focus is set below, because a disabled box cannot take it.
  SetBusy(false);
  ShowPasswordEntry(true);
  // New-password boxes come first, so an entry that shows none of them starts in an old-password
  // box.
  for (int i : {static_cast<int>(kBoxNew), static_cast<int>(kBoxNew2), static_cast<int>(kBoxOld),
                static_cast<int>(kBoxOld2)}) {
    if (entry_.Visible[static_cast<size_t>(i)]) {
      Box(i)->setFocus();
      break;
    }
  }
}

// show picks the buttons only; the boxes follow entryActive_, which callers must therefore set
// beforehand.
void PasswordPanel::ShowPasswordEntry(bool show) {
  set_->setVisible(!show);
  remove_->setVisible(!show);
  ok_->setVisible(show);
  cancel_->setVisible(show);
  LayoutPasswordPanel();
  Q_EMIT EntryChanged();
}

void PasswordPanel::LayoutPasswordPanel() {
  const bool show = entryActive_;
  if (entry_.TwoLevels) {
    labels_[kBoxNew]->setText(ResText(171, lang_));
    labels_[kBoxConfirm]->setText(ResText(172, lang_));
    labels_[kBoxOld]->setText(ResText(173, lang_));
  } else {
    labels_[kBoxNew]->setText(CaptionText(QStringLiteral("New Password :"), lang_));
    labels_[kBoxConfirm]->setText(CaptionText(QStringLiteral("Confirm Password :"), lang_));
    labels_[kBoxOld]->setText(CaptionText(QStringLiteral("Old Password :"), lang_));
  }
  // Level 2 alone takes the level-1 column's place; both levels stand side by side.
  const bool level2First = show && entry_.TwoLevels && entry_.Choice == 2;
  for (int i = 0; i < kPasswordBoxCount; ++i) {
    grid_->removeWidget(labels_[static_cast<size_t>(i)]);
    grid_->removeWidget(boxes_[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < kPasswordBoxCount; ++i) {
    // With both levels open, i = 4 gives row 1, label in column 3, box in column 4. With level 2
    // alone the same pair goes to columns 0 and 1, the cells of i = 1, so only one of the two
    // pairs may be visible.
    const bool level2 = i >= kBoxNew2;
    const int row = i % 3;
    const int col = (level2 && !level2First) ? 3 : 0;
    grid_->addWidget(labels_[static_cast<size_t>(i)], row, col);
    grid_->addWidget(boxes_[static_cast<size_t>(i)], row, col + 1);
    const bool visible = show && entry_.Visible[static_cast<size_t>(i)];
    labels_[static_cast<size_t>(i)]->setVisible(visible);
    boxes_[static_cast<size_t>(i)]->setVisible(visible);
  }
  const bool twoCols = TwoColumns();
  grid_->setColumnMinimumWidth(2, twoCols ? 24 : 0);
  // The empty column 5 takes the spare width and keeps the boxes at the left.
  grid_->setColumnStretch(5, 1);
}

void PasswordPanel::Report(const EntryProblem& p) {
  Inform(p.MessageId, p.Warning);
  // A negative FocusBox means the problem belongs to no box. Selecting the text lets the next
  // digit typed replace it.
  if (p.FocusBox >= 0 && Box(p.FocusBox)->isVisible()) {
    Box(p.FocusBox)->setFocus();
    Box(p.FocusBox)->selectAll();
  }
}

void PasswordPanel::OkClicked() {
  if (!entryActive_ || busy_) return;
  PortHold hold(u_.link);  // one open of the serial device for the whole command
  SetBusy(true);
  for (int i = 0; i < kPasswordBoxCount; ++i) entry_.Text[static_cast<size_t>(i)] = Box(i)->text();
  // Each return below runs this before its result message. It empties the typed copies and enables
  // the boxes, which Report needs to set the focus; the boxes keep their text for correction.
  auto end = [this] {
    for (auto& t : entry_.Text) {
      t.fill(QLatin1Char('0'));
      t.clear();
    }
    SetBusy(false);
  };
  // Every box is checked against the record read at the opening before the
  // device is asked to leave Run mode: a typing mistake never stops the machine.
  EntryProblem problem = CheckEntryBoxes(entry_);
  if (!problem) problem = CheckEntryAgainstRecord(entry_, current_);
  if (problem) {
    end();
    Report(problem);
    return;
  }
  // Declining the question skips the stop request, and the entry stays open either way.
  if (!ConfirmLeaveRunMode(lang_) || !SendDeviceStop(u_.link, u_.hooks)) {
    end();
    return;
  }
  const int type = ReadDeviceModelCode(u_.link);
  if (type == kModelCodeUnknown) {
    end();
    return;
  }
  const int failId = entry_.Setting ? 4237 : 4238;
  DeviceConfigRecord fresh;
  // Another device on the link keeps its record: the entry was made for this one's form.
  if (type != deviceType_ || !ReadDeviceConfig(u_.link, type, fresh)) {
    end();
    Inform(failId, true);
    return;
  }
  // The record may have changed since the entry opened, so the old passwords are checked once more
  // against what the device holds now.
  problem = CheckEntryAgainstRecord(entry_, fresh);
  if (problem) {
    WipeConfigRecord(fresh);
    end();
    Report(problem);
    return;
  }
  // Built from the fresh record, not current_, so that other settings changed in the meantime are
  // not written back with old values.
  DeviceConfigRecord next = ApplyPasswordEntry(entry_, fresh);
  WipeConfigRecord(fresh);
  const bool written = WriteDeviceConfig(u_.link, next);
  WipeConfigRecord(next);
  end();
  // After a failed write the entry stays open, ready for another Ok.
  if (!written) return;
  Inform(entry_.Setting ? 4232 : 4233, false);
  DiscardEntry();
}

void PasswordPanel::CancelClicked() {
  if (busy_) return;
  DiscardEntry();
}

// Clears entryActive_ first, because the layout run by ShowPasswordEntry reads it. It may also be
// called with no entry open, as OpenEntry does when there is nothing to remove.
void PasswordPanel::DiscardEntry() {
  entryActive_ = false;
  WipeConfigRecord(current_);
  for (auto* b : boxes_) b->clear();
  for (auto& t : entry_.Text) t.clear();
  ShowPasswordEntry(false);
}

}  // namespace mirvane

/*
 * Carries a block parameter dialog from setup to store: the block list, lock choice, comment and
 * buttons are handled here, while the block's own values pass through LoadBlock and WriteBlock.
 * FinishLoad has to run before the first show, because Activate selects an entry of the list it
 * fills. Edits set changed_, and SaveParams stores only when it is set. In run mode OK applies the
 * values and leaves the dialog open; otherwise it stores and closes.
 */
#include "blocks/ui/BlockParameterDialog.h"

#include "blocks/ui/ValueBoxes.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace mirvane {

// The block is limited to the list: 20 of 16 blocks becomes 15. The inner max keeps the upper
// bound from falling below 0 with no blocks, which std::clamp does not allow. The count is read
// from values_ because the parameter has been moved from.
BlockParameterDialog::BlockParameterDialog(const BlockDialogContext& ctx, BlockFrameValues values, int block, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ctx_(ctx),
      values_(std::move(values)),
      current_(std::clamp(block, 0, std::max(0, values_.blockCount - 1))) {}

BlockParameterDialog::~BlockParameterDialog() = default;

bool BlockParameterDialog::runMode() const { return ctx_.RunMode; }
ProgramData& BlockParameterDialog::program() { return ctx_.program; }
int BlockParameterDialog::language() const { return ctx_.settings.LanguageOffset; }
bool BlockParameterDialog::lockedChosen() const { return LockedYes && LockedYes->isChecked(); }

void BlockParameterDialog::Message(const QString& text) {
  AppPrompts().Message(text, PromptIcon::None, PromptButtons::Ok, kProductTitle);
}

// textChanged also fires when code sets the text, so loading a block reaches MarkChanged too;
// LoadCurrentBlock therefore clears changed_ at its end.
ValueBoxFilter* BlockParameterDialog::AddValueBox(QLineEdit* box, BoxKeyFilter filter) {
  ValueBoxFilter* f = InstallValueBox(box, std::move(filter));
  connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  return f;
}

void BlockParameterDialog::FinishLoad() {
  const int lang = language();
  ApplyLanguage(this, lang);
  SetHelpContextId(this, values_.helpContextId);

  const QString prefix = CaptionText(values_.listPrefix, lang);
  for (int i = 0; i < values_.blockCount; ++i) Combo1->addItem(prefix + QString::number(i + 1));
  // activated fires only for a user's choice, so the setCurrentIndex calls in Activate and
  // SelectBlock do not come back into SelectBlock.
  connect(Combo1, &QComboBox::activated, this, [this](int index) { SelectBlock(index); });
  for (QRadioButton* option : {LockedYes, LockedNo})
    connect(option, &QRadioButton::clicked, this, [this] { MarkChanged(); });
  UsedInProgram->setEnabled(false);

  CommentBox->setMaxLength(kElementCommentMax);
  ValueBoxFilter* commentFilter =
      AddValueBox(CommentBox, [](int16_t key, const QString&) { return CommentKeyAscii(key); });
  // The comment goes to the program file: what the code page cannot hold stays
  // out, and what a paste keeps still goes through the comment's own filter.
  InstallCodePageGuard(CommentBox, [this] { return language(); },
                       [commentFilter](const QString& text) { commentFilter->PasteFiltered(text); });
  AddEditControl(Combo1);
  AddEditControl(LockedYes);
  AddEditControl(LockedNo);
  AddEditControl(CommentBox);

  OkButton->setDefault(true);
  // Without this a focused button would take over as default; Enter is meant to stay with OK.
  OkButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  connect(OkButton, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClicked(); });

  ScaleFormToScreen(this, ctx_.scale);
  ScaleFormToDPI(this, ctx_.scale);
  // Centring follows the scaling because it needs the final size.
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Edit mode hides the status frame, so the form shrinks by the height that frame has beyond the
// comment frame: 2400 and 900 give a cut of 1500. fitted_ stops a second call from cutting again.
void BlockParameterDialog::FitEditModeHeight(QWidget* commentFrame) {
  if (fitted_ || runMode() || !StatusFrame || !commentFrame) return;
  fitted_ = true;
  const double cut = TwipGeometry(StatusFrame).height() - TwipGeometry(commentFrame).height();
  if (cut <= 0) return;
  for (QWidget* b : {static_cast<QWidget*>(OkButton), static_cast<QWidget*>(CancelButton)}) {
    QRectF r = TwipGeometry(b);
    r.moveTop(r.top() - cut);
    SetTwipGeometry(b, r);
  }
  QRectF w = TwipGeometry(this);
  w.setHeight(w.height() - cut);
  SetTwipGeometry(this, w);
  ApplyTwipGeometry(this);
}

void BlockParameterDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

// Runs once, at the first show. A later show event must not reload the block, as that would
// discard unsaved edits.
void BlockParameterDialog::Activate() {
  if (activated_) return;
  activated_ = true;
  changed_ = false;
  Combo1->setCurrentIndex(current_);
  LoadCurrentBlock();
  ApplyModeToControls();
  changed_ = false;
}

void BlockParameterDialog::ApplyModeToControls() {
  const bool run = runMode();
  const int lang = language();
  // Everything is disabled first; the run-mode controls are then released below unless the block
  // is locked. That reads LockedYes, so the block must be loaded before.
  for (QWidget* w : editControls_) w->setEnabled(!run);
  if (StatusFrame) {
    StatusFrame->setVisible(run);
    if (run) StatusFrame->raise();
  }
  if (run) {
    OkButton->setText(ResText(4105, lang));
    OkButton->setEnabled(false);
    CancelButton->setText(ResText(4086, lang));
    for (QWidget* w : runEditable_) w->setEnabled(!lockedChosen());
  } else {
    OkButton->setText(ResText(4084, lang));
    CancelButton->setText(ResText(4085, lang));
    OkButton->setEnabled(true);
    for (QWidget* w : runEditable_) w->setEnabled(true);
  }
  ApplyRunState();
}

void BlockParameterDialog::LoadCurrentBlock() {
  // SelectBlock calls this with loading_ already set, so the previous value is restored instead of
  // false.
  const bool wasLoading = loading_;
  loading_ = true;
  LoadBlock();
  const bool locked = FlagsByte() & kFlagLocked;
  LockedYes->setChecked(locked);
  LockedNo->setChecked(!locked);
  CommentBox->setText(ctx_.program.Comment(values_.kind, current_));
  UsedInProgram->setChecked(IsBlockUsedInProgram(ctx_.program, values_.kind, current_));
  loading_ = wasLoading;
  changed_ = false;
}

void BlockParameterDialog::SelectBlock(int index) {
  if (index < 0 || index >= values_.blockCount || index == current_) return;
  if (!CheckBlockSwitch()) {
    // The list already shows the new choice when the switch is refused, so it is set back.
    Combo1->setCurrentIndex(current_);
    return;
  }
  loading_ = true;
  // current_ still names the old block here, so the edits are stored where they were typed.
  // Answering No drops them, as the load below overwrites the controls.
  if (changed_) {
    const QString question = SaveQuestionText(ResText(values_.saveQuestionId, language()), current_);
    if (AppPrompts().Message(question, PromptIcon::None, PromptButtons::YesNo, kProductTitle) == PromptAnswer::Yes)
      SaveParams();
  }
  current_ = index;
  Combo1->setCurrentIndex(current_);
  LoadCurrentBlock();
  changed_ = false;
  loading_ = false;
}

bool BlockParameterDialog::SaveParams() {
  return ctx_.document.Change([this](ProgramData& program) {
    // Comes before the test of changed_, so a text it corrects in a value box is signalled like a
    // typed one.
    NormalizeValues();
    if (!changed_) return false;
    // Must precede the first write, so that the step is recorded while the program still holds the
    // old values.
    if (recordUndoStep) recordUndoStep();
    program.ProgramModified = true;
    changed_ = false;
    uint8_t& flags = FlagsByte();
    // Replaces only the lock bit and keeps the other flags.
    flags = static_cast<uint8_t>(lockedChosen() ? (flags | kFlagLocked) : (flags & ~kFlagLocked));
    WriteBlock();
    program.Comment(values_.kind, current_) = CommentBox->text().left(kElementCommentMax);
    if (onStored) onStored(current_);
    return true;
  });
}

// A failed check leaves the dialog open with nothing stored. When nothing was changed SaveParams
// writes nothing, yet OK still closes the dialog.
void BlockParameterDialog::OkClicked() {
  if (runMode()) {
    if (!CheckUpdate()) return;
    SaveParams();
    AfterUpdate();
    return;
  }
  if (!CheckOk()) return;
  SaveParams();
  AfterOk();
  accept();
}

// Closes without asking. Blocks already stored while switching stay stored.
void BlockParameterDialog::CancelClicked() { reject(); }

}  // namespace mirvane

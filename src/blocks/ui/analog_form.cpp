/*
 * Edits one row of the analog table and, during a run, shows its live state. The constructor
 * builds the controls and connects them; LoadBlock fills them from the row, and WriteBlock packs
 * them back into it. In between, the list and text handlers keep the reference frame, display
 * value and hysteresis in step and mark changes, while OkChecks decides whether the input may be
 * stored. In run mode the lists also switch the OK button through RunListRule, and
 * UpdateFieldsInRunTime refreshes the labels from the program and the run state.
 */
#include "blocks/ui/analog_form.h"

#include "blocks/AnalogFunctionParams.h"
#include "blocks/ui/UpDownButtons.h"
#include "model/DevIds.h"
#include "model/Language.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "runmode/ParameterTexts.h"
#include "runmode/RunState.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace mirvane {

namespace {

constexpr int kHelpAnalog = 110;
const QString kVref = QStringLiteral("VREF");

void Boxed(QLabel* l) {
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  l->setStyleSheet(QStringLiteral("QLabel { background: white; color: #0000C0; }"));
}

// The run refresh calls this again and again; a label whose text is unchanged is left alone.
void SetIfDifferent(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

}  // namespace

analog_form::analog_form(const BlockDialogContext& ctx, int analog, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::A, kAnalogs, kHelpAnalog, 4214, QStringLiteral("A")},
                           analog, parent) {
  setObjectName(QStringLiteral("analog_form"));
  FormKit kit(this, 7350, 5205, QStringLiteral("Analog Functions"), QStringLiteral("4070"));

  auto* frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1_0"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame2);
  LockedNo = kit.Option(QStringLiteral("Option1_1"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame2);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1"), {2520, 300, 2415, 255}, QStringLiteral("Used In Program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo4"), {5790, 240, 1440, 315});

  auto* frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 780, 7110, 1275}, QStringLiteral("Comparator Selection"),
                           QStringLiteral("4001"));
  QLabel* f1 = kit.Label(QStringLiteral("Label1_0"), {240, 270, 2295, 255}, QStringLiteral("F&1"),
                         QStringLiteral("323"), frame1);
  ComboF1 = kit.ComboBox(QStringLiteral("Combo1"), {240, 540, 2295, 315}, frame1);
  QLabel* op = kit.Label(QStringLiteral("Label1_1"), {2700, 270, 1335, 255}, QStringLiteral("O&P"),
                         QStringLiteral("322"), frame1);
  ComboOp = kit.ComboBox(QStringLiteral("Combo3"), {2700, 540, 1335, 315}, frame1);
  QLabel* f2 = kit.Label(QStringLiteral("Label1_2"), {4200, 270, 2295, 255}, QStringLiteral("F&2"),
                         QStringLiteral("324"), frame1);
  ComboF2 = kit.ComboBox(QStringLiteral("Combo2"), {4200, 540, 2295, 315}, frame1);
  f1->setBuddy(ComboF1);
  op->setBuddy(ComboOp);
  f2->setBuddy(ComboF2);
  kit.Label(QStringLiteral("Label6"), {240, 930, 1815, 255}, QStringLiteral("Hysteresis value"), QString(), frame1);
  lblHysteresis = kit.Label(QStringLiteral("lblHysteresis"), {2100, 930, 1935, 255}, QString(), QString(), frame1);

  ReferenceFrame = kit.Frame(QStringLiteral("Frame3"), {120, 2160, 7110, 1095},
                             QStringLiteral("Enter &Reference Values"), QStringLiteral("4002"));
  QLabel* refLabel = kit.Label(QStringLiteral("Label2"), {240, 300, 1815, 255}, QStringLiteral("Reference Count"),
                               QString(), ReferenceFrame);
  Text1 = kit.TextBox(QStringLiteral("Text1"), {240, 570, 1575, 315}, QStringLiteral("0000"), ReferenceFrame);
  UpDown1 = kit.Place(new UpDownButtons(Text1, -32768, 32767, ReferenceFrame), QStringLiteral("UpDown1"),
                      {1815, 570, 255, 315});
  QLabel* dpLabel = kit.Label(QStringLiteral("Label5"), {2400, 300, 1455, 255}, QStringLiteral("Decimal Point"),
                              QString(), ReferenceFrame);
  cboDecimalPos = kit.ComboBox(QStringLiteral("cboDecimalPos"), {2400, 570, 1095, 315}, ReferenceFrame);
  kit.Label(QStringLiteral("Label7"), {4200, 300, 2295, 255}, QStringLiteral("Display Value"), QString(),
            ReferenceFrame);
  lblDisplayValue = kit.Label(QStringLiteral("lblDisplayValue"), {4200, 570, 2295, 315}, QString(), QString(),
                              ReferenceFrame);
  Boxed(lblDisplayValue);
  refLabel->setBuddy(Text1);
  dpLabel->setBuddy(cboDecimalPos);

  auto* frame4 = kit.Frame(QStringLiteral("Frame4"), {120, 3360, 7110, 735}, QStringLiteral("&Comment"),
                           QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text20"), {120, 270, 6870, 315}, {}, frame4);

  StatusFrame = kit.Frame(QStringLiteral("analog_running"), {120, 3360, 7110, 1215}, QStringLiteral("Current Status"),
                          QStringLiteral("4003"));
  Label4 = kit.Label(QStringLiteral("Label4"), {240, 300, 6630, 255}, QString(), QString(), StatusFrame);
  for (int i = 0; i < 2; ++i) {
    QLabel* l = kit.Label(QStringLiteral("Label3_%1").arg(i), {240.0 + 3435 * i, 630, 3195, 435}, QString(),
                          QString(), StatusFrame);
    Boxed(l);
    Label3[static_cast<size_t>(i)] = l;
  }

  OkButton = kit.Button(QStringLiteral("Command2"), {4710, 4680, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command1"), {6075, 4680, 1155, 405}, QStringLiteral("&Cancel"),
                            QStringLiteral("4085"));

  for (int ch = 0; ch < 8; ++ch) ComboF1->addItem(AnalogChannelCaption(ch));
  for (int o = 0; o <= 5; ++o) ComboOp->addItem(OperatorText(o));
  // The reference comes first, so a channel's index in ComboF2 is one higher than in ComboF1.
  // f2Channel, ReferenceChosen and SameChannel all rely on this order.
  ComboF2->addItem(kVref);
  for (int ch = 0; ch < 8; ++ch) ComboF2->addItem(AnalogChannelCaption(ch));
  for (int d = 0; d <= 4; ++d) cboDecimalPos->addItem(QString::number(d));
  // Typed characters never pick a channel or an operator.
  for (QComboBox* list : {ComboF1, ComboOp, ComboF2}) list->installEventFilter(this);

  // Six characters are just enough for -32768, the longest value in the range of the arrow
  // buttons.
  Text1->setMaxLength(6);
  Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The minus sign is let through at any position; the rule looks only at the character, so the
  // text as a whole is dealt with in ReferenceChanged and OkChecks.
  AddValueBox(Text1, [](int16_t key, const QString&) { return key == '-' ? key : DigitsOnlyKeyAscii(key); });
  connect(Text1, &QLineEdit::textChanged, this, [this] { ReferenceChanged(); });
  // Tidies the text when the box loses focus. A changed text also passes through ReferenceChanged
  // by way of textChanged.
  Text1->installEventFilter(new FocusOutHook(Text1, [this] {
    const QString t = ReferenceTextOnLeave(Text1->text());
    if (t != Text1->text()) Text1->setText(t);
    DisplayRefresh();
  }));
  UpDown1->onChange = [this] { DisplayRefresh(); };

  // A locked block keeps its decimal point during a run too.
  for (QWidget* w : {static_cast<QWidget*>(ComboF1), static_cast<QWidget*>(ComboOp),
                     static_cast<QWidget*>(ComboF2), static_cast<QWidget*>(Text1),
                     static_cast<QWidget*>(cboDecimalPos)})
    AddRunEditable(w);
  // `activated` is emitted only when the user picks an entry, so the setCurrentIndex calls in
  // LoadBlock do not mark the block as changed.
  connect(ComboF1, &QComboBox::activated, this, [this] { F1Chosen(); });
  connect(ComboF2, &QComboBox::activated, this, [this] { F2Chosen(); });
  connect(ComboOp, &QComboBox::activated, this, [this] { OperatorChosen(); });
  connect(cboDecimalPos, &QComboBox::activated, this, [this] {
    MarkChanged();
    if (runMode()) OkButton->setEnabled(true);
    DisplayRefresh();
  });

  // Comes last, when every control, value box and connection above is in place.
  FinishLoad();
}

uint8_t& analog_form::FlagsByte() { return program().AnalogTable[currentBlock()][kAnalogColFlags]; }

// With no entry selected the index is -1; it is raised to 0 because the result is used directly as
// an index into the scaling table.
int analog_form::f1Channel() const { return std::max(0, ComboF1->currentIndex()); }
int analog_form::f2Channel() const { return ComboF2->currentIndex() - 1; }
bool analog_form::ReferenceChosen() const { return ComboF2->currentIndex() <= 0; }
// Channel 2 has index 2 in ComboF1 and index 3 in ComboF2, and 3 == 2 + 1 reports a match. VREF at
// index 0 matches no channel picked in F1.
bool analog_form::SameChannel() const { return ComboF2->currentIndex() == ComboF1->currentIndex() + 1; }

// A combo box picks entries by typed characters, so printable keys are swallowed here. Arrow keys
// carry no printable text and still move the selection.
bool analog_form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (!k->text().isEmpty() && k->text()[0].isPrint()) return true;
  }
  return BlockParameterDialog::eventFilter(watched, event);
}

// In edit mode this lets everything pass, as CheckOk compares the channels later. In a run it
// switches the OK button at once, and on false the callers return without marking a change.
bool analog_form::RunListRule() {
  if (!runMode()) return true;
  const bool same = SameChannel();
  OkButton->setEnabled(!same);
  return !same;
}

void analog_form::F1Chosen() {
  if (!RunListRule()) return;
  MarkChanged();
  ShowHysterisisVal();
}

// The frame and the reference box follow the list even when the rule then rejects the choice, so
// the dialog matches what is selected.
void analog_form::F2Chosen() {
  ReferenceFrame->setVisible(ReferenceChosen());
  if (runMode()) Text1->setEnabled(ReferenceChosen() && !lockedChosen());
  if (!RunListRule()) return;
  MarkChanged();
}

// The operator cannot make the channels equal, but while they are equal a new operator must not be
// marked as a change either.
void analog_form::OperatorChosen() {
  if (!RunListRule()) return;
  MarkChanged();
}

// Runs on every text change, by the user or by code. While loading it only refreshes the display:
// the OK button stays as it is, and LoadBlock does the clamping itself.
void analog_form::ReferenceChanged() {
  if (loading()) {
    DisplayRefresh();
    return;
  }
  if (runMode()) OkButton->setEnabled(true);
  const QString clamped = ClampReferenceText(Text1->text());
  if (clamped != Text1->text()) {
    Text1->setText(clamped);  // comes back here with the clamped text
    // The nested call has already refreshed the display for the clamped text.
    return;
  }
  DisplayRefresh();
}

void analog_form::DisplayRefresh() {
  SetIfDifferent(lblDisplayValue, ReferenceDisplayText(Text1->text(), std::max(0, cboDecimalPos->currentIndex())));
}

void analog_form::ShowReferenceDisplayValue() { DisplayRefresh(); }

void analog_form::LoadBlock() {
  const auto& row = program().AnalogTable[currentBlock()];
  const AnalogListEntries e = AnalogEntriesOfRow(row);
  cboDecimalPos->setCurrentIndex(e.decimals);
  Text1->setText(QString::number(DecodeAnalogReference(row)));
  // A reference beyond the range (a damaged file) shows as the value it will be stored as.
  Text1->setText(ClampReferenceText(Text1->text()));
  ComboF1->setCurrentIndex(e.f1);
  ComboOp->setCurrentIndex(e.op);
  ComboF2->setCurrentIndex(e.f2);
  ReferenceFrame->setVisible(ReferenceChosen());
  // Needed even after the setText calls: if the new text equals the old one, textChanged is not
  // emitted, though the decimal places may differ.
  DisplayRefresh();
}

// Acts only on a changed block. The second module check is skipped once the first fails, so at
// most one message appears, and ClearChanged then drops the edit.
void analog_form::NormalizeValues() {
  if (!changed()) return;
  const QString clamped = ClampReferenceText(Text1->text());
  if (clamped != Text1->text()) Text1->setText(clamped);
  // A channel of a missing module is never stored (the message says why).
  if (!CheckExtModuleSelected(0) || !CheckExtModuleSelected(1)) ClearChanged();
}

void analog_form::WriteBlock() {
  auto& row = program().AnalogTable[currentBlock()];
  const int dp = std::max(0, cboDecimalPos->currentIndex());
  // The decimal places live in bits 5 to 7 and the mask keeps the five flags below them. With 3
  // places, a byte of 0x45 becomes 0x05 | 0x60 = 0x65.
  row[kAnalogColFlags] = static_cast<uint8_t>((row[kAnalogColFlags] & 0x1F) | (dp << 5));
  // The reference is stored in three bytes, a sign and a high and low part, and is written even
  // when F2 is a channel.
  const auto ref = EncodeAnalogReference(ReferenceValue(Text1->text()));
  row[kAnalogColSign] = ref[0];
  row[kAnalogColRefHigh] = ref[1];
  row[kAnalogColRefLow] = ref[2];
  row[kAnalogColInputs] = AnalogInputsByte(f1Channel(), ReferenceChosen() ? kAnalogVref : f2Channel());
  row[kAnalogColOperator] = static_cast<uint8_t>(std::max(0, ComboOp->currentIndex()));
}

// A message id of 0 means that the channel may be used. Any other id is shown to the user at once,
// so each call on a failing channel brings up a prompt.
bool analog_form::CheckExtModuleSelected(int which) {
  const int channel = which == 0 ? f1Channel() : f2Channel();
  const int id = AnalogModuleMessageId(channel, program().ExtModuleSelected);
  if (id == 0) return true;
  AppPrompts().Message(ResText(id, language()), PromptIcon::Information, PromptButtons::Ok, kProductTitle);
  return false;
}

// SameScaling has three outcomes: equal, different, or no answer with an error text. After an
// error the false result makes OkChecks ask its scaling question as well.
bool analog_form::CheckSameScalingValues() {
  QString error;
  const auto same = SameScaling(program().ScalingTable, f1Channel(), f2Channel(), &error);
  if (same) return *same;
  AppPrompts().Message(error, PromptIcon::None, PromptButtons::Ok, kProductTitle);
  return false;
}

// Compares only the decimal places: if F1's scaling has 2 and the list shows 1, the result is
// false and OkChecks asks the user.
bool analog_form::CheckVRefScalingValues() {
  return program().ScalingTable[f1Channel()][kScalingColDecimals] == std::max(0, cboDecimalPos->currentIndex());
}

// The checks run in order and stop at the first refusal. Differing scaling is only a question, and
// Yes carries on; an invalid reference, a channel that fails the module check and, in edit mode,
// equal channels are refused outright.
bool analog_form::OkChecks(bool editMode) {
  if (!IsValidReferenceText(Text1->text())) {
    AppPrompts().Message(CaptionText(QStringLiteral("Please Eneter Valid Reference Count"), language()),
                         PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    return false;
  }
  const bool same = ReferenceChosen() ? CheckVRefScalingValues() : CheckSameScalingValues();
  if (!same) {
    const QString text = ScalingWarningText(ComboF1->currentText(), ComboF2->currentText());
    if (AppPrompts().MessageWithHelp(text, PromptIcon::Warning, PromptButtons::YesNo, kProductTitle, kHelpAnalog) !=
        PromptAnswer::Yes)
      return false;
  }
  // Rewritten only after the question is answered, so answering No leaves the text as typed.
  // WriteBlock reads the reference from this box.
  const QString plain = PlainReferenceText(Text1->text());
  if (plain != Text1->text()) Text1->setText(plain);
  if (!CheckExtModuleSelected(0) || !CheckExtModuleSelected(1)) return false;
  // Only for edit mode; in a run the same comparison is made at the lists by RunListRule.
  if (editMode && SameChannel()) {
    AppPrompts().Message(ResText(4215, language()), PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    return false;
  }
  return true;
}

bool analog_form::CheckOk() { return OkChecks(true); }
bool analog_form::CheckUpdate() { return OkChecks(false); }

// Shows the stored values straight away instead of waiting for the next run refresh.
void analog_form::AfterUpdate() {
  ShowReferenceDisplayValue();
  ShowAnalogCurrentValues();
}

void analog_form::ApplyRunState() {
  // The comment frame and the status frame are laid out at the same position, so the comment must
  // be hidden while a run is shown.
  if (QWidget* comments = findChild<QWidget*>(QStringLiteral("Frame4"))) {
    comments->setVisible(!runMode());
    FitEditModeHeight(comments);
  }
  ReferenceFrame->setVisible(ReferenceChosen());
  // The reference can be edited in a run only while F2 is VREF and the block is not locked.
  if (runMode()) Text1->setEnabled(ReferenceChosen() && !lockedChosen());
  ShowHysterisisVal();
}

// Only the latest text is remembered, so failures A, B, A give three prompts but A, A gives one.
// It is stored before the prompt opens, so a refresh failing the same way meanwhile stays silent.
void analog_form::ShowFailureOnce(const QString& description) {
  if (description == lastFailure_) return;
  lastFailure_ = description;
  AppPrompts().Message(description, PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

// Uses the F1 selected in the list, not the stored one, so the value follows a choice that has not
// been saved yet.
void analog_form::ShowHysterisisVal() {
  QString error;
  const auto text = TryAnalogHysteresisText(program().ScalingTable, f1Channel(), &error);
  if (!text) {
    SetIfDifferent(lblHysteresis, QString());
    ShowFailureOnce(error);
    return;
  }
  SetIfDifferent(lblHysteresis, *text);
}

// Reads the stored row rather than the lists, so pending choices do not show here until they are
// written.
void analog_form::ShowAnalogCurrentValues() {
  const int n = currentBlock();
  const auto& row = program().AnalogTable[n];
  const RunState& run = ctx().Run;
  // The operand byte holds F1 in bits 1 to 3 and F2 in the high four bits: 0x34 gives F1 = 2 and
  // F2 = 3. A high part of 8 or more is no channel and is shown as the reference.
  const int f1 = (row[kAnalogColInputs] >> 1) & 7;
  const int f2 = row[kAnalogColInputs] >> 4;
  try {
    SetIfDifferent(Label3[0], AnalogChannelValueText(program(), f1, run.AnalogInputs[static_cast<size_t>(f1)]));
    SetIfDifferent(Label3[1], f2 < 8 ? AnalogChannelValueText(program(), f2, run.AnalogInputs[static_cast<size_t>(f2)])
                                     : QStringLiteral("Vref = ") + AnalogReferenceText(program(), n));
  } catch (const std::exception& e) {
    // The refresh repeats, so a value text that throws is reported through ShowFailureOnce. If
    // only the second side fails, the first label is already up to date.
    ShowFailureOnce(QString::fromLocal8Bit(e.what()));
  }
}

// The block's output is found in the run image at kSigA plus the block number; only the value 1
// selects the first text.
void analog_form::ShowAnalogOutputStatus() {
  SetIfDifferent(Label4, ResText(ctx().Run.Image[kSigA + currentBlock()] == 1 ? 4168 : 4169, language()));
}

void analog_form::UpdateFieldsInRunTime() {
  ShowAnalogCurrentValues();
  ShowHysterisisVal();
  ShowAnalogOutputStatus();
}

}  // namespace mirvane

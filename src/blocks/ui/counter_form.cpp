/*
 * Builds the counter dialog and moves one CounterTable row between its stored digits and the
 * boxes. LoadBlock splits the set point at the decimal position. Edits are then normalised and
 * checked against the pulse limit, and WriteBlock packs the boxes back into five-digit fields and
 * the flags byte. The decimal position ties the parts together: it sets how many digits each half
 * of the set point may hold, and a new choice splits the shown value again. During a run the OK
 * button serves as Update, and UpdateFieldsInRunTime refreshes the status lines from the run state
 * and the coil tables.
 */
#include "blocks/ui/counter_form.h"

#include "blocks/CounterParams.h"
#include "model/Language.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "runmode/ParameterTexts.h"
#include "runmode/RunState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mirvane {

namespace {

constexpr int kHelpCounters = 80;

// Adapts DigitsOnlyKeyAscii to the filter signature AddValueBox takes; the second argument, unused
// here, is left unnamed.
int16_t Digits(int16_t key, const QString&) { return DigitsOnlyKeyAscii(key); }

}  // namespace

counter_form::counter_form(const BlockDialogContext& ctx, int counter, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::C, kCounters, kHelpCounters, 4221, QStringLiteral("C")},
                           counter, parent) {
  setObjectName(QStringLiteral("counter_form"));
  FormKit kit(this, 6480, 6300, QStringLiteral("Counters"), QStringLiteral("4045"));

  auto* frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1_0"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame2);
  LockedNo = kit.Option(QStringLiteral("Option1_1"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame2);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1_3"), {2520, 300, 2235, 255}, QStringLiteral("Used in program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo1"), {4920, 240, 1440, 315});

  auto* frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 780, 2175, 1335}, QStringLiteral("Input &status"),
                           QStringLiteral("4112"));
  const char* const coilNames[3] = {"Count input", "Reset", "Direction"};
  const char* const coilIds[3] = {"4046", "4113", "4023"};
  for (int i = 0; i < 3; ++i) {
    // The three boxes sit 300 units apart, at 330, 630 and 930. Index 0 is count, 1 reset and 2
    // direction, the order LoadBlock relies on when it ticks them.
    Check1[static_cast<size_t>(i)] =
        kit.CheckBox(QStringLiteral("Check1_%1").arg(i), {180, 330.0 + 300 * i, 1935, 255},
                     QString::fromLatin1(coilNames[i]), QString::fromLatin1(coilIds[i]), frame1);
    // Display only: the ticks report which coils the program has for this counter, so the user
    // cannot change them here.
    Check1[static_cast<size_t>(i)]->setEnabled(false);
  }

  auto* frame3 = kit.Frame(QStringLiteral("Frame3"), {2400, 780, 3960, 1335}, QStringLiteral("SP"),
                           QStringLiteral("4047"));
  Text1 = kit.TextBox(QStringLiteral("Text1"), {240, 360, 1095, 315}, {}, frame3);
  auto* dot = kit.Label(QStringLiteral("Label1"), {1365, 360, 120, 315}, QStringLiteral("."), QString(), frame3);
  dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  txtSPFlotVal = kit.TextBox(QStringLiteral("txtSPFlotVal"), {1500, 360, 735, 315}, {}, frame3);
  chkRetentive = kit.CheckBox(QStringLiteral("chkRetentive"), {240, 840, 2415, 255}, QStringLiteral("&Retentive"),
                              QStringLiteral("4114"), frame3);

  auto* frame5 = kit.Frame(QStringLiteral("Frame5"), {120, 2220, 6240, 1575}, QStringLiteral("Counter Scaling"));
  kit.Label(QStringLiteral("Label5_0"), {240, 390, 2895, 255}, QStringLiteral("Desired Display Units"), QString(),
            frame5);
  txtDesireUnit = kit.TextBox(QStringLiteral("txtDesireUnit"), {3240, 330, 1095, 315}, QStringLiteral("1"), frame5);
  kit.Label(QStringLiteral("Label5_1"), {240, 750, 2895, 255}, QStringLiteral("Number of Pulses"), QString(), frame5);
  txtNumOfPulse = kit.TextBox(QStringLiteral("txtNumOfPulse"), {3240, 690, 1095, 315}, QStringLiteral("1"), frame5);
  kit.Label(QStringLiteral("Label5_2"), {240, 1110, 2895, 255}, QStringLiteral("Decimal Point Position"), QString(),
            frame5);
  cboDecimalPos = kit.ComboBox(QStringLiteral("cboDecimalPos"), {3240, 1050, 1095, 315}, frame5);
  // Items are added in order from 0, so the list index is itself the decimal position.
  // decimalPosition() and LoadBlock depend on that.
  for (int p = 0; p <= 4; ++p) cboDecimalPos->addItem(QString::number(p));

  // ApplyRunState finds this frame by its object name, so renaming it here would silently stop the
  // comments from being hidden during a run.
  auto* frame4 = kit.Frame(QStringLiteral("Frame4"), {120, 3900, 6240, 735}, QStringLiteral("&Comments..."),
                           QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text2"), {120, 270, 6000, 315}, {}, frame4);

  // Starts at the same place as the comments frame, 120 by 3900, so the two must not be visible
  // together.
  StatusFrame = kit.Frame(QStringLiteral("counter_running"), {120, 3900, 6240, 1695}, QStringLiteral("Current status"),
                          QStringLiteral("4003"));
  const char* const lines[4] = {"Count:", "Reset:", "Direction:", "Output:"};
  for (int i = 0; i < 4; ++i) {
    Label2[static_cast<size_t>(i)] = kit.Label(QStringLiteral("Label2_%1").arg(i), {240, 330.0 + 300 * i, 3015, 255},
                                               QString::fromLatin1(lines[i]), QString(), StatusFrame);
  }
  kit.Label(QStringLiteral("Label4"), {3480, 330, 2520, 255}, QStringLiteral("Current value"), QStringLiteral("4048"),
            StatusFrame);
  Label3 = kit.Label(QStringLiteral("Label3"), {3480, 660, 2520, 435}, QString(), QString(), StatusFrame);
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setFrameShape(QFrame::Box);
  Label3->setStyleSheet(QStringLiteral("QLabel { background: white; color: #0000C0; }"));

  OkButton = kit.Button(QStringLiteral("Command2"), {3840, 5760, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command1"), {5205, 5760, 1155, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));

  // These four boxes share the digit filter; a minus sign or a point cannot be typed, which is why
  // the set point needs two boxes around a fixed dot.
  for (QLineEdit* box : {Text1, txtSPFlotVal, txtDesireUnit, txtNumOfPulse}) {
    box->setAlignment(Qt::AlignCenter);
    AddValueBox(box, Digits);
  }
  // Five digits still allow 99999, so WriteBlock also limits the number to 65535 before storing
  // it.
  txtDesireUnit->setMaxLength(5);
  txtNumOfPulse->setMaxLength(5);
  for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(txtSPFlotVal),
                     static_cast<QWidget*>(txtNumOfPulse), static_cast<QWidget*>(txtDesireUnit),
                     static_cast<QWidget*>(cboDecimalPos)})
    AddRunEditable(w);
  AddEditControl(chkRetentive);

  // Filling the boxes from the table emits textChanged as well; the loading() test keeps that from
  // enabling the button as if the user had typed.
  auto enableUpdate = [this] {
    if (runMode() && !loading()) OkButton->setEnabled(true);
  };
  connect(Text1, &QLineEdit::textChanged, this, enableUpdate);
  connect(txtSPFlotVal, &QLineEdit::textChanged, this, enableUpdate);
  connect(txtNumOfPulse, &QLineEdit::textChanged, this, [this] { ScalingChanged(txtNumOfPulse); });
  connect(txtDesireUnit, &QLineEdit::textChanged, this, [this] { ScalingChanged(txtDesireUnit); });
  // clicked comes from the user alone, while setChecked in LoadBlock does not emit it, so loading
  // a counter is not taken for an edit.
  connect(chkRetentive, &QCheckBox::clicked, this, [this] { MarkChanged(); });
  // activated fires for a choice made by the user and not for setCurrentIndex, so LoadBlock can
  // set the list without running this handler.
  connect(cboDecimalPos, &QComboBox::activated, this, [this] {
    MarkChanged();
    // The boxes follow the point at once; during a run too, so what Update stores is what is shown.
    ApplyCounterDecimalPos();
    // Needed because a new position may leave both texts unchanged, and then no textChanged would
    // enable the button.
    if (runMode()) OkButton->setEnabled(true);
  });
  // Normalises when focus leaves rather than on each key, so half-typed numbers are not rewritten.
  // The comparison avoids a needless setText, which would move the cursor and drop the box's undo
  // history.
  Text1->installEventFilter(new FocusOutHook(Text1, [this] {
    const QString t = NormalizeSetPointInteger(Text1->text(), decimalPosition());
    if (t != Text1->text()) Text1->setText(t);
  }));
  txtSPFlotVal->installEventFilter(new FocusOutHook(txtSPFlotVal, [this] {
    // Without decimals the fraction box is empty and disabled, and must stay empty instead of
    // being padded.
    if (decimalPosition() == 0) return;
    const QString t = NormalizeSetPointFraction(txtSPFlotVal->text(), decimalPosition());
    if (t != txtSPFlotVal->text()) txtSPFlotVal->setText(t);
  }));
  for (QLineEdit* box : {txtNumOfPulse, txtDesireUnit}) {
    box->installEventFilter(new FocusOutHook(box, [box] {
      const QString t = NormalizeScaling(box->text());
      if (t != box->text()) box->setText(t);
    }));
  }

  // Comes last because the overrides below use the controls created above. Called from the base
  // constructor, virtual functions would not yet reach this class.
  FinishLoad();
}

// Returns a reference into the table, so a write through it changes the stored flags directly.
// WriteBlock keeps the low four bits of this same byte.
uint8_t& counter_form::FlagsByte() { return program().CounterTable[currentBlock()][kCounterColFlags]; }

// currentIndex() is -1 when nothing is selected; that counts as no decimals, so the shifts and
// lengths computed from it never see a negative number.
int counter_form::decimalPosition() const { return std::max(0, cboDecimalPos->currentIndex()); }

// Shares five digits between the two boxes: with p = 2 the integer part takes three and the
// fraction two. During a run the fraction also stays disabled while Locked is chosen. setMaxLength
// cuts text that is already too long, so callers put the new integer part in first.
void counter_form::SetFractionUsable(int p) {
  Text1->setMaxLength(5 - p);
  txtSPFlotVal->setMaxLength(std::max(p, 1));
  txtSPFlotVal->setEnabled(p > 0 && (!runMode() || !lockedChosen()));
  if (p == 0) txtSPFlotVal->clear();
}

// A scaling value of zero cannot be stored, so during a run the button goes off while the edited
// box reads zero and comes back with the next usable number.
void counter_form::ScalingChanged(QLineEdit* box) {
  if (runMode() && !loading()) OkButton->setEnabled(DigitsValue(box->text()) != 0);
}

void counter_form::LoadBlock() {
  const auto& row = program().CounterTable[currentBlock()];
  const int p = CounterDecimalPosition(row[kCounterColFlags]);
  chkRetentive->setChecked(row[kCounterColFlags] & kCounterFlagRetentive);
  cboDecimalPos->setCurrentIndex(p);
  const auto split = SplitSetPoint(&row[kCounterColSetPoint], p);
  // The length may still be that of the previous counter. After one with three decimals it is 2,
  // and a set point of 12345 would be cut to 12.
  Text1->setMaxLength(5);
  Text1->setText(split.first);
  // Must come before the fraction is filled, since it sets that box's length and clears it when
  // there are no decimals.
  SetFractionUsable(p);
  txtSPFlotVal->setText(split.second);
  // Pulses and units are whole numbers, so they are split at position 0 and just the integer half
  // is used.
  txtNumOfPulse->setText(SplitSetPoint(&row[kCounterColPulses], 0).first);
  txtDesireUnit->setText(SplitSetPoint(&row[kCounterColUnits], 0).first);
  const int n = currentBlock();
  Check1[0]->setChecked(CountBlockCoils(program(), ElementKind::C, n, CoilCount) > 0);
  Check1[1]->setChecked(CountBlockCoils(program(), ElementKind::C, n, CoilReset) > 0);
  Check1[2]->setChecked(CountBlockCoils(program(), ElementKind::C, n, CoilDirection) > 0);
}

// Splits the shown set point again at the chosen position, without reading the table, so unsaved
// digits take part. Filling the boxes can mark the dialog as changed; the earlier state is put
// back, while an edit already marked by the caller survives.
void counter_form::ApplyCounterDecimalPos() {
  const int p = decimalPosition();
  const auto split = ResplitSetPoint(Text1->text(), txtSPFlotVal->text(), p);
  const bool wasChanged = changed();
  // Lifts the old limit first: going from three decimals to none, the new integer part would
  // otherwise be cut to two digits.
  Text1->setMaxLength(5);
  Text1->setText(split.first);
  SetFractionUsable(p);
  txtSPFlotVal->setText(split.second);
  if (!wasChanged) ClearChanged();
}

void counter_form::NormalizeValues() {
  // Every store path writes normalised boxes; normalising is no edit of its own.
  const bool wasChanged = changed();
  const int p = decimalPosition();
  auto set = [](QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
  };
  set(Text1, NormalizeSetPointInteger(Text1->text(), p));
  if (p > 0) set(txtSPFlotVal, NormalizeSetPointFraction(txtSPFlotVal->text(), p));
  set(txtNumOfPulse, NormalizeScaling(txtNumOfPulse->text()));
  set(txtDesireUnit, NormalizeScaling(txtDesireUnit->text()));
  if (!wasChanged) ClearChanged();
}

// Tests units, pulses and decimals together, since the limit depends on their combination, and
// tells the user itself. Callers just decide what happens to the boxes.
bool counter_form::PulseLimitOk() {
  if (CounterPulseLimitOk(decimalPosition(), txtDesireUnit->text(), txtNumOfPulse->text())) return true;
  AppPrompts().Message(ResText(112, language()), PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
  return false;
}

bool counter_form::CheckBlockSwitch() {
  if (PulseLimitOk()) return true;
  LoadCurrentBlock();  // the stored values again
  return false;
}

// The two kinds of failure differ: a broken pulse limit brings back the stored values, while a
// zero leaves the typed values in place for correction.
bool counter_form::CheckOk() {
  if (!PulseLimitOk()) {
    LoadCurrentBlock();
    return false;
  }
  if (DigitsValue(txtNumOfPulse->text()) == 0) {
    AppPrompts().Message(
        CaptionText(QStringLiteral("Number of Pulses value of counter should not be zero"), language()),
        PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    return false;
  }
  if (DigitsValue(txtDesireUnit->text()) == 0) {
    AppPrompts().Message(
        CaptionText(QStringLiteral("Desired Display Units value of counter should not be zero"), language()),
        PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    return false;
  }
  return true;
}

bool counter_form::CheckUpdate() {
  if (PulseLimitOk()) return true;
  LoadCurrentBlock();
  return false;
}

void counter_form::WriteBlock() {
  const int n = currentBlock();
  auto& row = program().CounterTable[n];
  const int p = decimalPosition();
  const bool retentive = chkRetentive->isChecked();
  // Compared before the flags byte is overwritten below, because afterwards the old retentive
  // state is gone.
  const bool retentiveChanged = ((row[kCounterColFlags] & kCounterFlagRetentive) != 0) != retentive;
  // The low four bits pass through untouched and the decimal position goes into the top three: p =
  // 3 adds 0x60. The position is at most 4, which gives 0x80 and still fits the byte.
  row[kCounterColFlags] = static_cast<uint8_t>((row[kCounterColFlags] & 0x0F) | (retentive ? kCounterFlagRetentive : 0) |
                                               (p << 5));
  // With no decimals an empty fraction is passed, so nothing from that box can reach the stored
  // digits.
  const auto sp = SetPointDigits(Text1->text(), p > 0 ? txtSPFlotVal->text() : QString());
  // Limits the value to 1 through 65535, so 0 is stored as 1 and 99999 as 65535, even on a path
  // that did not run the zero checks.
  const auto pulses = FiveDigitBytes(std::max(1LL, std::min(DigitsValue(txtNumOfPulse->text()), 65535LL)));
  const auto units = FiveDigitBytes(std::max(1LL, std::min(DigitsValue(txtDesireUnit->text()), 65535LL)));
  for (int i = 0; i < 5; ++i) {
    row[kCounterColSetPoint + i] = sp[static_cast<size_t>(i)];
    row[kCounterColPulses + i] = pulses[static_cast<size_t>(i)];
    row[kCounterColUnits + i] = units[static_cast<size_t>(i)];
  }
  // A counter that stops or starts keeping its count between runs starts from nothing.
  if (retentiveChanged && !runMode()) ClearCounterRunState(ctx().Run, n);
}

// The stored digits take effect in the run once they are decoded into the run state; then the
// boxes are split again to match.
void counter_form::AfterUpdate() {
  DecodeCounterPresets(program(), ctx().Run);
  ApplyCounterDecimalPos();
}

void counter_form::ApplyRunState() {
  if (QWidget* comments = findChild<QWidget*>(QStringLiteral("Frame4"))) {
    comments->setVisible(!runMode());
    FitEditModeHeight(comments);
  }
  // Whether the fraction can be edited depends on run mode and the lock, so it is worked out again
  // here.
  SetFractionUsable(decimalPosition());
}

// Skips setText when nothing changed, which spares needless repaints on repeated refreshes during
// a run.
void counter_form::SetLine(QLabel* label, int id) {
  const QString text = ResText(id, language());
  if (label->text() != text) label->setText(text);
}

void counter_form::UpdateFieldsInRunTime() {
  const int n = currentBlock();
  const RunState& run = ctx().Run;
  const CoilTables& coils = ctx().Network.Coils;
  // Uses the stored position, not the one in the list, so the current value keeps its format until
  // a new choice is written.
  const int p = CounterDecimalPosition(program().CounterTable[n][kCounterColFlags]);
  const QString value = CounterValueText(p, run.Counters.CounterValue[n]);
  if (Label3->text() != value) Label3->setText(value);
  SetLine(Label2[3], CounterOutputStatusId(run, n));
  SetLine(Label2[0], CounterCountStatusId(coils, run, n));
  SetLine(Label2[1], CounterResetStatusId(coils, run, n));
  SetLine(Label2[2], CounterDirectionStatusId(coils, run, n));
}

}  // namespace mirvane

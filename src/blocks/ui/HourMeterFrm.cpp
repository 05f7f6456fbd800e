/*
 * Edits one row of HourMeterTable, which holds the unit in its flags byte and five preset digits,
 * and shows that meter's live times and input states during a run. The constructor builds the
 * controls and hands them to the frame; LoadBlock turns the row into text, and on a store the
 * check methods and NormalizeValues bring that text into shape before WriteBlock splits it back
 * into digits. unit_ ties these steps together, as it says which unit the preset text is written
 * in, so text and unit_ have to change together. In a run, UpdateFieldsInRunTime reads the run
 * state and the compiled coils, and AfterUpdate carries a stored preset over to the run.
 */
#include "blocks/ui/HourMeterFrm.h"

#include "blocks/HourMeterParams.h"
#include "model/BlockTables.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "runmode/RunState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mirvane {

namespace {

constexpr int kHelpHourMeter = 21;
// Bits 2 and 3 of the flags byte hold the unit, so unit 2 is stored as 0x08. The other bits of the
// byte must survive a store.
constexpr uint8_t kUnitBits = 0x0C;
// Indexed by the unit number, for the preset's options and for the marks beside both running
// times.
const char* const kUnitNames[3] = {"36 Sec.", "6 Min.", "1 Hr."};

}  // namespace

// The frame's own pointers (LockedYes, Combo1, CommentBox, OkButton and so on) are filled here
// too, since the frame works on them but does not create them.
HourMeterFrm::HourMeterFrm(const BlockDialogContext& ctx, int meter, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::H, kHourMeters, kHelpHourMeter, 4304, QStringLiteral("H")},
                           meter, parent) {
  setObjectName(QStringLiteral("HourMeterFrm"));
  FormKit kit(this, 6480, 5775, QStringLiteral("Hour Meter"), QStringLiteral("4303"));

  auto* frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1_0"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame1);
  LockedNo = kit.Option(QStringLiteral("Option1_1"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame1);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1_2"), {2520, 300, 2235, 255}, QStringLiteral("Used in program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo1"), {4920, 240, 1440, 315});

  auto* preset = kit.Frame(QStringLiteral("Frame2_0"), {120, 780, 6240, 1335}, QStringLiteral("SP"),
                           QStringLiteral("4047"));
  Text1 = kit.TextBox(QStringLiteral("Text1_0"), {240, 570, 1215, 315}, {}, preset);
  Text1->setAlignment(Qt::AlignCenter);
  const char* const notes[3] = {"( 36 Sec. equal to 0.01 count )", "( 6 Min. equal to 0.1 count )",
                                "( 1 Hr. equal to 1 count )"};
  const char* const noteNames[3] = {"Label3", "Label4", "Label5"};
  for (int u = 0; u < 3; ++u) {
    const double top = 300 + 330.0 * u;
    Option2[static_cast<size_t>(u)] = kit.Option(QStringLiteral("Option2_%1").arg(u), {1740, top, 1215, 255},
                                                 QString::fromLatin1(kUnitNames[u]), QString(), preset);
    kit.Label(QString::fromLatin1(noteNames[u]), {3000, top, 3135, 255}, QString::fromLatin1(notes[u]), QString(),
              preset);
    // clicked, unlike toggled, is not emitted by setChecked, so LoadBlock can select a unit
    // without converting the text or marking the block changed.
    connect(Option2[static_cast<size_t>(u)], &QRadioButton::clicked, this, [this, u] { UnitClicked(u); });
    // The unit is fixed during a run; only the preset box is handed to AddRunEditable below.
    AddEditControl(Option2[static_cast<size_t>(u)]);
  }

  auto* inputs = kit.Frame(QStringLiteral("Frame3"), {120, 2220, 6240, 615}, QStringLiteral("Input &status"),
                           QStringLiteral("4112"));
  const char* const inputNames[3] = {"Enable", "Reset", "Reset all"};
  const char* const inputIds[3] = {"", "4113", "4315"};
  // The third box is Check1_3 because Check1_2 is already the "Used in program" box.
  const char* const inputObjects[3] = {"Check1_0", "Check1_1", "Check1_3"};
  for (int i = 0; i < 3; ++i) {
    QCheckBox* c = kit.CheckBox(QString::fromLatin1(inputObjects[i]), {240 + 2040.0 * i, 270, 1815, 255},
                                QString::fromLatin1(inputNames[i]), QString::fromLatin1(inputIds[i]), inputs);
    // These boxes only report which coils the ladder contains; LoadBlock sets them.
    c->setEnabled(false);
    InputCheck[static_cast<size_t>(i)] = c;
  }

  commentFrame_ = kit.Frame(QStringLiteral("Frame5"), {120, 2940, 6240, 735}, QStringLiteral("&Comments..."),
                            QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text2"), {120, 270, 6000, 315}, {}, commentFrame_);

  // Takes the same place as the comment frame, but is 2175 high against 735. ApplyRunState hides
  // the comment frame in a run so that the two do not overlap.
  StatusFrame = kit.Frame(QStringLiteral("HourCounter_running"), {120, 2940, 6240, 2175},
                          QStringLiteral("Current status"), QStringLiteral("4003"));
  // Builds one time box with its three unit marks. The position in `marks` is the unit, while
  // markIndex only supplies the number in the object name.
  auto timeFrame = [&](const QString& name, double left, const QString& caption, const QString& tag,
                       const QString& boxName, std::array<QRadioButton*, 3>& marks, const int (&markIndex)[3]) {
    QGroupBox* f = kit.Frame(name, {left, 270, 2940, 1215}, caption, tag, StatusFrame);
    QLineEdit* box = kit.TextBox(boxName, {120, 510, 1335, 315}, {}, f);
    box->setReadOnly(true);
    box->setMaxLength(10);
    box->setAlignment(Qt::AlignCenter);
    for (int u = 0; u < 3; ++u) {
      QRadioButton* o = kit.Option(QStringLiteral("Option2_%1").arg(markIndex[u]), {1620, 270 + 300.0 * u, 1215, 255},
                                   QString::fromLatin1(kUnitNames[u]), QString(), f);
      o->setEnabled(false);
      marks[static_cast<size_t>(u)] = o;
    }
    return box;
  };
  static const int kMaintenanceMarks[3] = {4, 6, 8};
  static const int kOperateMarks[3] = {3, 5, 7};
  MaintenanceTime = timeFrame(QStringLiteral("Frame2_1"), 120, QStringLiteral("Maintenance Time"),
                              QStringLiteral("4316"), QStringLiteral("Text1_2"), MaintenanceUnit, kMaintenanceMarks);
  OperateTime = timeFrame(QStringLiteral("Frame2_2"), 3180, QStringLiteral("Operate Time"), QStringLiteral("4317"),
                          QStringLiteral("Text1_1"), OperateUnit, kOperateMarks);
  // Two columns by two rows: i = 3 gives left 240 + 3060 = 3300 and top 1590 + 300 = 1890, so
  // Enable and Reset stand above Reset All and Output.
  for (int i = 0; i < 4; ++i) {
    Label6[static_cast<size_t>(i)] = kit.Label(QStringLiteral("Label6_%1").arg(i),
                                               {240 + 3060.0 * (i % 2), 1590 + 300.0 * (i / 2), 2895, 255}, QString(),
                                               QString(), StatusFrame);
  }

  OkButton = kit.Button(QStringLiteral("Command3"), {3840, 5235, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command4"), {5205, 5235, 1155, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));

  // The key filter keeps this copy for the dialog's lifetime; the other methods read the separator
  // from the context at each use.
  const QChar separator = ctx.DecimalSeparator;
  AddValueBox(Text1, [separator](int16_t key, const QString& text) {
    return HourMeterPresetKeyAscii(key, text, separator);
  });
  connect(Text1, &QLineEdit::textChanged, this, [this] { PresetChanged(); });
  // The hook is a child of Text1 and goes with it. Inside the lambda, this->ctx() is needed
  // because the constructor's parameter hides the method of the same name.
  Text1->installEventFilter(new FocusOutHook(Text1, [this] {
    const QString t = NormalizeHourMeterPreset(Text1->text(), unit_, this->ctx().DecimalSeparator);
    if (t != Text1->text()) Text1->setText(t);
  }));
  AddRunEditable(Text1);

  // Has to come last, because the frame scales and wires the controls built above.
  FinishLoad();
}

uint8_t& HourMeterFrm::FlagsByte() { return program().HourMeterTable[currentBlock()][kHourMeterColFlags]; }

// Falls back to the first unit when no option is checked.
int HourMeterFrm::selectedUnit() const {
  for (int u = 0; u < 3; ++u)
    if (Option2[static_cast<size_t>(u)]->isChecked()) return u;
  return 0;
}

// Converts the preset text from the old unit to the clicked one. It does not check the option
// itself, so a caller other than the click must do that, or WriteBlock would store the unit still
// checked.
void HourMeterFrm::UnitClicked(int unit) {
  if (unit < 0 || unit > 2) return;
  MarkChanged();
  // QLineEdit cuts a text longer than its maxLength, hence the wide limit before setText and the
  // unit's own limit only after it.
  Text1->setMaxLength(6);  // room for the text in either form while it changes
  Text1->setText(SwitchHourMeterUnitText(Text1->text(), unit_, unit, ctx().DecimalSeparator));
  unit_ = unit;
  Text1->setMaxLength(HourMeterPresetMaxLength(unit));
}

// Runs on each change of the text, including those it makes itself: clear() re-enters and stops at
// the empty test, and setText(max) re-enters with a value that no longer exceeds the limit.
void HourMeterFrm::PresetChanged() {
  if (loading()) return;
  // Stands before the early returns so that the button also follows a text that is empty or cannot
  // be read.
  if (runMode()) UpdateHourMeterOkState();
  const QString text = Text1->text();
  if (text.isEmpty()) return;
  const QChar separator = ctx().DecimalSeparator;
  if (text == QStringLiteral(".") || text == QString(separator)) {
    Text1->clear();
    return;
  }
  const std::optional<double> value = ParseHourMeterPreset(text, separator);
  if (!value) return;
  const QString max = HourMeterMaxText(unit_);
  if (*value > max.toDouble()) {
    Message(QStringLiteral("Maximum Value is ") + max);
    Text1->setText(max);
  }
}

// Enables Update from one count upwards: 0.01, 0.1 or 1 hour for units 0, 1 and 2. The 1e-9 keeps
// a parsed value that falls a rounding error short of one count from being refused.
void HourMeterFrm::UpdateHourMeterOkState() {
  const std::optional<double> value = ParseHourMeterPreset(Text1->text(), ctx().DecimalSeparator);
  const double oneCount = unit_ == 0 ? 0.01 : unit_ == 1 ? 0.1 : 1.0;
  OkButton->setEnabled(value && *value >= oneCount - 1e-9);
}

void HourMeterFrm::LoadBlock() {
  const int n = currentBlock();
  const auto& row = program().HourMeterTable[n];
  // A unit the dialog never stores (3) is shown as the first.
  const int u = HourMeterUnit(row) <= 2 ? HourMeterUnit(row) : 0;
  Option2[static_cast<size_t>(u)]->setChecked(true);
  // Assigned directly instead of through UnitClicked, since the text for this unit is built fresh
  // from the digits below.
  unit_ = u;
  std::array<uint8_t, 5> digits{};
  for (size_t i = 0; i < 5; ++i) digits[i] = row[kHourMeterColPreset + i];
  Text1->setMaxLength(6);
  Text1->setText(HourMeterPresetFromDigits(digits, u));
  Text1->setMaxLength(HourMeterPresetMaxLength(u));
  if (runMode()) {
    MarkRunUnit(u);
    MaintenanceTime->setText(HourMeterTimeBoxText(0, u, ctx().DecimalSeparator));
  }
  InputCheck[0]->setChecked(CountBlockCoils(program(), ElementKind::H, n, CoilEnable) > 0);
  InputCheck[1]->setChecked(CountBlockCoils(program(), ElementKind::H, n, CoilReset) > 0);
  InputCheck[2]->setChecked(CountBlockCoils(program(), ElementKind::H, n, CoilResetAll) > 0);
}

// Setting the text marks the dialog changed, so the earlier state is put back; otherwise mere
// reformatting would cause a store and an undo step.
void HourMeterFrm::NormalizeValues() {
  const bool wasChanged = changed();
  const QString t = NormalizeHourMeterPreset(Text1->text(), unit_, ctx().DecimalSeparator);
  if (t != Text1->text()) Text1->setText(t);
  if (!wasChanged) ClearChanged();
}

// Shared by the three checks. It normalises first, so the digits are taken from the same text that
// WriteBlock will read.
bool HourMeterFrm::PresetReadable() {
  NormalizeValues();
  if (HourMeterPresetDigits(Text1->text(), unit_)) return true;
  AppPrompts().Message(QStringLiteral("Preset count value of Hour Meter should be a number"), PromptIcon::Information,
                       PromptButtons::Ok, kProductTitle);
  return false;
}

bool HourMeterFrm::CheckOk() {
  // An empty box counts as zero: it normalises to the zero preset.
  if (!PresetReadable()) return false;
  // The dereference below relies on PresetReadable having just found digits in this same text and
  // unit.
  const auto digits = HourMeterPresetDigits(Text1->text(), unit_);
  if (*digits == std::array<uint8_t, 5>{}) {
    AppPrompts().Message(QStringLiteral("Preset count value of Hour Meter should not be zero"),
                         PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    return false;
  }
  return true;
}

// Only asks for a readable preset; the lower limit in a run comes from UpdateHourMeterOkState.
bool HourMeterFrm::CheckUpdate() { return PresetReadable(); }

// An unchanged block is left without normalising or checking, as there is nothing to store.
bool HourMeterFrm::CheckBlockSwitch() { return !changed() || PresetReadable(); }

void HourMeterFrm::WriteBlock() {
  const std::optional<std::array<uint8_t, 5>> digits = HourMeterPresetDigits(Text1->text(), unit_);
  if (!digits) return;  // the checks ahead of every store refuse this with a message
  auto& row = program().HourMeterTable[currentBlock()];
  const int u = selectedUnit();
  // Replaces the unit bits alone: flags 0x05 with unit 2 become 0x01 | 0x08 = 0x09. The Locked bit
  // belongs to the frame.
  row[kHourMeterColFlags] = static_cast<uint8_t>((row[kHourMeterColFlags] & ~kUnitBits) | (u << 2));
  for (size_t i = 0; i < 5; ++i) row[kHourMeterColPreset + i] = (*digits)[i];
}

// The run works with decoded presets, so a store into the table during a run has to be decoded
// into the run state as well.
void HourMeterFrm::AfterUpdate() { DecodeHourMeterPresets(program(), ctx().Run); }

void HourMeterFrm::ApplyRunState() {
  const bool run = runMode();
  commentFrame_->setVisible(!run);
  // In edit mode the window gives up 2175 - 735 = 1440 layout units, the difference between the
  // two frames.
  FitEditModeHeight(commentFrame_);
  // Fills the status frame at once instead of leaving it until the next scan.
  if (run) RefreshFromRun();
}

// With unit 3 no mark is given setChecked(true).
void HourMeterFrm::MarkRunUnit(int unit) {
  for (int u = 0; u < 3; ++u) {
    MaintenanceUnit[static_cast<size_t>(u)]->setChecked(u == unit);
    OperateUnit[static_cast<size_t>(u)]->setChecked(u == unit);
  }
}

// Called for four labels on each refresh, so a text that is already shown is not set again.
void HourMeterFrm::SetLine(QLabel* label, int id) {
  const QString text = ResText(id, language());
  if (label->text() != text) label->setText(text);
}

void HourMeterFrm::RefreshFromRun() { UpdateFieldsInRunTime(program().HourMeterTable[currentBlock()][kHourMeterColFlags]); }

void HourMeterFrm::UpdateFieldsInRunTime(uint8_t flags) {
  const int n = currentBlock();
  // Flags 0x08 give unit 2. The two bits can also yield 3, for which the time boxes keep their
  // last text while the status lines are still refreshed.
  const int u = (flags >> 2) & 3;
  MarkRunUnit(u);
  const RunState& run = ctx().Run;
  const QChar separator = ctx().DecimalSeparator;
  if (u <= 2) {
    MaintenanceTime->setText(HourMeterTimeBoxText(run.HourMeters.HourMeterValue[static_cast<size_t>(n)], u, separator));
    OperateTime->setText(HourMeterTimeBoxText(run.HourMeters.HourMeterSecondAcc[static_cast<size_t>(n)], u, separator));
  }
  const CoilTables& coils = ctx().Network.Coils;
  SetLine(Label6[0], HourMeterEnableStatusId(coils, run, n));
  SetLine(Label6[1], HourMeterResetStatusId(coils, run, n));
  SetLine(Label6[2], HourMeterResetAllStatusId(coils, run, n));
  SetLine(Label6[3], HourMeterOutputStatusId(run, n));
}

}  // namespace mirvane

/*
 * Edits one row of the compare table: a counter, an operator, and either a second counter or a
 * fixed reference. LoadBlock unpacks the row into the lists and the reference box, and WriteBlock
 * packs them again. ListChosen shows the reference box only for a fixed value and, in a run,
 * blocks the OK button while both sides name the same counter; in edit mode CheckOk refuses that
 * instead. UpdateFieldsInRealTime fills the two status labels from the stored row and the running
 * counters.
 */
#include "blocks/ui/compare_form.h"

#include "blocks/CounterParams.h"
#include "check/ProgramCheck.h"
#include "model/Language.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "runmode/ParameterTexts.h"
#include "runmode/RunState.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mirvane {

namespace {

constexpr int kHelpCompare = 100;

}  // namespace

compare_form::compare_form(const BlockDialogContext& ctx, int compare, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::P, kCompares, kHelpCompare, 4219, QStringLiteral("P")},
                           compare, parent) {
  setObjectName(QStringLiteral("compare_form"));
  FormKit kit(this, 8130, 3780, QStringLiteral("Compare counters"), QStringLiteral("4068"));

  auto* frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame1);
  LockedNo = kit.Option(QStringLiteral("Option2"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame1);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1"), {2520, 300, 2415, 255}, QStringLiteral("Used in program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo4"), {6570, 240, 1440, 315});

  auto* frame3 = kit.Frame(QStringLiteral("Frame3"), {120, 780, 5595, 1095}, QStringLiteral("Compare selection"),
                           QStringLiteral("4001"));
  QLabel* f1 = kit.Label(QStringLiteral("Label2_0"), {240, 300, 1695, 255}, QStringLiteral("F&1"),
                         QStringLiteral("323"), frame3);
  ComboF1 = kit.ComboBox(QStringLiteral("Combo1"), {240, 600, 1695, 315}, frame3);
  QLabel* op = kit.Label(QStringLiteral("Label2_1"), {2100, 300, 1335, 255}, QStringLiteral("O&P"),
                         QStringLiteral("322"), frame3);
  ComboOp = kit.ComboBox(QStringLiteral("Combo3"), {2100, 600, 1335, 315}, frame3);
  QLabel* f2 = kit.Label(QStringLiteral("Label2_2"), {3600, 300, 1815, 255}, QStringLiteral("F&2"),
                         QStringLiteral("324"), frame3);
  ComboF2 = kit.ComboBox(QStringLiteral("Combo2"), {3600, 600, 1815, 315}, frame3);
  // The "&" of the captions marks the list's access key.
  f1->setBuddy(ComboF1);
  op->setBuddy(ComboOp);
  f2->setBuddy(ComboF2);

  ReferenceFrame = kit.Frame(QStringLiteral("Frame4"), {5835, 780, 2175, 1095}, QStringLiteral("Reference count"),
                             QStringLiteral("4002"));
  Text2 = kit.TextBox(QStringLiteral("Text2"), {120, 600, 1935, 315}, {}, ReferenceFrame);

  auto* frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 1980, 7890, 735}, QStringLiteral("&Comments..."),
                           QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text1"), {120, 270, 7650, 315}, {}, frame2);

  StatusFrame = kit.Frame(QStringLiteral("Frame5"), {120, 1980, 7890, 1095}, QStringLiteral("Current status"),
                          QStringLiteral("4003"));
  for (int i = 0; i < 2; ++i) {
    QLabel* l = kit.Label(QStringLiteral("Label3_%1").arg(i), {240.0 + 3825 * i, 390, 3585, 435}, QString(),
                          QString(), StatusFrame);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; color: #0000C0; }"));
    Label3[static_cast<size_t>(i)] = l;
  }

  OkButton = kit.Button(QStringLiteral("Command1_0"), {5490, 3240, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command1_1"), {6855, 3240, 1155, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));

  for (int c = 1; c <= kCounters; ++c) ComboF1->addItem(QStringLiteral("C%1").arg(c));
  for (int op = 0; op <= 5; ++op) ComboOp->addItem(OperatorText(op));
  // The fixed value takes index 0 and pushes the counters up by one against ComboF1; SameCounter
  // and LoadBlock depend on this.
  ComboF2->addItem(QStringLiteral("Abs.Value"));
  for (int c = 1; c <= kCounters; ++c) ComboF2->addItem(QStringLiteral("C%1").arg(c));

  // Five digits match the 99999 limit in WriteBlock.
  Text2->setMaxLength(5);
  Text2->setAlignment(Qt::AlignCenter);
  AddValueBox(Text2, [](int16_t key, const QString&) { return DigitsOnlyKeyAscii(key); });
  // An edited reference makes the OK button usable in a run, except while both sides are the same
  // counter. Text set during loading must not do so.
  connect(Text2, &QLineEdit::textChanged, this, [this] {
    if (runMode() && !loading()) OkButton->setEnabled(!SameCounter());
  });
  // An emptied box becomes 0 when it loses focus, so the user sees a number there.
  Text2->installEventFilter(new FocusOutHook(Text2, [this] {
    if (Text2->text().isEmpty()) Text2->setText(QStringLiteral("0"));
  }));
  for (QWidget* w : {static_cast<QWidget*>(ComboF1), static_cast<QWidget*>(ComboOp),
                     static_cast<QWidget*>(ComboF2), static_cast<QWidget*>(Text2)})
    AddRunEditable(w);
  // One handler serves all three lists, as each choice needs the same checks. `activated` ignores
  // changes made by code, so loading does not count as an edit.
  for (QComboBox* list : {ComboF1, ComboOp, ComboF2})
    connect(list, &QComboBox::activated, this, [this] { ListChosen(); });

  FinishLoad();
}

uint8_t& compare_form::FlagsByte() { return program().CompareTable[currentBlock()][kCompareColFlags]; }

// C3 is index 2 in ComboF1 and index 3 in ComboF2, so 3 == 2 + 1 reports the same counter. The
// fixed value at index 0 matches no selected counter.
bool compare_form::SameCounter() const { return ComboF2->currentIndex() == ComboF1->currentIndex() + 1; }

// The frame is updated before the check, so it fits the selection even when that is rejected. In a
// run, equal counters return before MarkChanged; in edit mode the change is marked and CheckOk
// decides later.
void compare_form::ListChosen() {
  ReferenceFrame->setVisible(ComboF2->currentIndex() == 0);
  if (runMode()) {
    const bool same = SameCounter();
    OkButton->setEnabled(!same);
    if (same) return;
  }
  MarkChanged();
}

// ReferenceFrame is set here too, because setCurrentIndex does not emit `activated` and so
// ListChosen does not run.
void compare_form::LoadBlock() {
  const CompareFields f = LoadCompareFields(program().CompareTable[currentBlock()]);
  Text2->setText(QString::number(f.reference));
  ComboOp->setCurrentIndex(f.op);
  ComboF1->setCurrentIndex(f.f1);
  ComboF2->setCurrentIndex(f.f2);
  ReferenceFrame->setVisible(f.f2 == 0);
}

// Comparing a counter with itself is refused with a message; a fixed reference passes, whatever
// its value.
bool compare_form::CheckOk() {
  if (!SameCounter()) return true;
  AppPrompts().Message(ResText(4220, language()), PromptIcon::Information, PromptButtons::Ok, kProductTitle);
  return false;
}

// The list indexes go into the fields unchanged, in the numbering that LoadBlock uses, so F2 = 0
// again means the fixed value.
void compare_form::WriteBlock() {
  CompareFields f;
  f.f1 = ComboF1->currentIndex();
  f.op = ComboOp->currentIndex();
  f.f2 = ComboF2->currentIndex();
  // The value is limited as a long long before it is narrowed to int, so the cast cannot overflow
  // at the upper end.
  f.reference = static_cast<int>(std::min(DigitsValue(Text2->text()), 99999LL));
  auto& row = program().CompareTable[currentBlock()];
  // The frame has just written the Locked bit; an edit-mode store starts the flags afresh around it.
  StoreCompareFields(row, f, !runMode(), lockedChosen());
}

// Runs the program check again after OK, since the edited block may change its result. The check
// is given the program inside Derive, together with the error list of the context.
void compare_form::AfterOk() {
  ctx().document.Derive([this](ProgramData& p) { RunProgramCheck(p, language(), ctx().ProgramErrors); });
}

void compare_form::ApplyRunState() {
  // The comment frame shares its position with the status frame, so only one of them may be
  // visible: the comment is hidden in a run and comes back in edit mode.
  if (QWidget* comments = findChild<QWidget*>(QStringLiteral("Frame2"))) {
    comments->setVisible(!runMode());
    FitEditModeHeight(comments);
  }
}

// Works from the stored row, not from the lists, so choices that are not yet saved do not alter
// the status.
void compare_form::UpdateFieldsInRealTime() {
  const auto& row = program().CompareTable[currentBlock()];
  // For a block whose used flag is not set the labels keep their last text.
  if (!(row[kCompareColFlags] & kFlagUsed)) return;
  // F1 is in the low four bits and F2 in the high four: 0x52 gives indexes 2 and 5 into the
  // counter table. Unlike the index in ComboF2, these are not shifted by one.
  const int f1 = row[kCompareColOperands] & 15;
  const int f2 = row[kCompareColOperands] >> 4;
  const RunState& run = ctx().Run;
  // Both sides are formatted alike, with the decimal position taken from each counter's own flags.
  auto line = [&](int counter) {
    return CompareCounterLine(counter, CounterDecimalPosition(program().CounterTable[counter][kCounterColFlags]),
                              run.Counters.CounterValue[counter]);
  };
  Label3[0]->setText(line(f1));
  // The flag decides what the second side is. When it is set, the high four bits are ignored and
  // the five stored reference digits are shown.
  Label3[1]->setText(row[kCompareColFlags] & kCompareFlagAbsolute
                         ? CompareReferenceLine(FiveDigits(&row[kCompareColReference]))
                         : line(f2));
}

}  // namespace mirvane

/*
 * Lets the user choose an item kind, a block number and a data option, and turns them into the
 * item code kept in code_. A click on a kind runs ChooseKind, a list choice PickNumber and an
 * option ClickOption; they maintain kind_ and parameter_, which OKButton_Click hands to
 * EmbeddedDataOk together with the list's text. Changing the kind, or the number of any kind but
 * analog, drops the parameter, so the option has to be picked after them. The dialog closes as
 * accepted only when that check returns no message.
 */
#include "softtext/ui/dlgSoftMsgEmbeddedData.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace mirvane {
namespace {

constexpr int kHelpContext = 119;

// One row of the dialog: its mnemonic label, then the option button's object name, default caption
// and text id, then the object name of its number list.
struct KindRow {
  EmbeddedKind kind;
  const char* label;
  const char* option;
  const char* caption;
  const char* id;
  const char* list;  // nullptr: no number list
};

// The order here is the order on screen and the index into kinds_ and rowLabels_; the loops over
// it count on exactly six rows.
const KindRow kKindRows[] = {
    {EmbeddedKind::Counter, "&1.", "optCounter", "Counters", "4067", "cmbCounterNo"},
    {EmbeddedKind::Timer, "&2.", "optTimer", "Timers", "4066", "cmbTimerNo"},
    {EmbeddedKind::Analog, "&3.", "optAnalog", "Analog functions", "4070", "cmbAnalogNo"},
    {EmbeddedKind::HourMeter, "&4.", "optHourMeter", "Hour Meter", "4303", "cmbHourMeterNo"},
    {EmbeddedKind::Date, "&5.", "optDate", "Date :", "4050", nullptr},
    {EmbeddedKind::Time, "&6.", "optTime", "Time", "4051", nullptr},
};

// Index into lists_, which is separate from the row index because Date and Time have no list and
// give -1. The constructor fills the lists by these bare numbers, so both must change together.
int ListSlot(EmbeddedKind k) {
  switch (k) {
    case EmbeddedKind::Counter: return 0;
    case EmbeddedKind::Timer: return 1;
    case EmbeddedKind::Analog: return 2;
    case EmbeddedKind::HourMeter: return 3;
    default: return -1;
  }
}

int KindSlot(EmbeddedKind k) {
  for (int i = 0; i < 6; ++i) {
    if (kKindRows[i].kind == k) return i;
  }
  return -1;
}

}  // namespace

dlgSoftMsgEmbeddedData::dlgSoftMsgEmbeddedData(const SoftTextContext& ctx, Prompts& prompts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ctx_(ctx),
      prompts_(prompts) {
  setObjectName(QStringLiteral("dlgSoftMsgEmbeddedData"));
  setModal(true);
  SetHelpContextId(this, kHelpContext);
  FormKit kit(this, 5670, 3000, QStringLiteral("Embedded Data"), QString::number(kStrEmbeddedCaption));
  auto* kindGroup = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    const KindRow& r = kKindRows[i];
    const double top = 180 + 435 * i;
    rowLabels_[i] = kit.Label(QStringLiteral("lblRow%1").arg(i + 1), {180, top + 30, 360, 255},
                              QString::fromLatin1(r.label));
    kinds_[i] = kit.Option(QString::fromLatin1(r.option), {600, top, 2040, 315}, QString::fromLatin1(r.caption),
                           QString::fromLatin1(r.id));
    // The buddy makes the label's mnemonic, such as Alt+3 for "&3.", act on the option button
    // beside it.
    rowLabels_[i]->setBuddy(kinds_[i]);
    kindGroup->addButton(kinds_[i]);
    if (r.list) {
      QComboBox* box = kit.ComboBox(QString::fromLatin1(r.list), {2700, top, 1260, 315});
      box->setEnabled(false);
      lists_[ListSlot(r.kind)] = box;
      const EmbeddedKind kind = r.kind;
      // activated and clicked fire for user actions only, so the setCurrentIndex and setChecked
      // calls in this class do not re-enter these handlers.
      connect(box, &QComboBox::activated, this, [this, kind](int index) { PickNumber(kind, index); });
    }
    const EmbeddedKind kind = r.kind;
    connect(kinds_[i], &QRadioButton::clicked, this, [this, kind] { ChooseKind(kind); });
  }
  frame_ = kit.Frame(QStringLiteral("Frame1"), {4140, 120, 1410, 1560}, QStringLiteral("Data option"),
                     QStringLiteral("4052"));
  optionGroup_ = new QButtonGroup(this);
  // The three options start without captions; ShowDataOptions sets them to suit the chosen kind
  // and, for a timer, its mode.
  for (int i = 0; i < 3; ++i) {
    options_[i] = kit.Option(QStringLiteral("Option%1").arg(i + 1), {150, 330 + 390.0 * i, 1200, 300}, QString(),
                             QString(), frame_);
    optionGroup_->addButton(options_[i], i);
    connect(options_[i], &QRadioButton::clicked, this, [this, i] { ClickOption(i); });
  }
  QPushButton* ok = kit.Button(QStringLiteral("OKButton"), {4140, 1950, 1410, 375}, QStringLiteral("&OK"),
                               QStringLiteral("4084"));
  QPushButton* cancel = kit.Button(QStringLiteral("CancelButton"), {4140, 2430, 1410, 375},
                                   QStringLiteral("Ca&ncel"), QStringLiteral("4085"));
  ok->setDefault(true);
  // Without this, Cancel would become the default button while it has the focus, and Enter would
  // dismiss the dialog instead of pressing OK.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

  // Load: texts, the lists of the present program, no kind chosen.
  ApplyLanguage(this, ctx_.settings.LanguageOffset);
  const EmbeddedDataLists l = SetSoftMessageParams(ctx_.program);
  code_.clear();
  lists_[0]->addItems(l.counters);
  lists_[1]->addItems(l.timers);
  lists_[3]->addItems(l.hourMeters);
  lists_[2]->addItems(l.analog);
  // Filling an empty combo box selects its first entry. Index -1 undoes that, so the text stays
  // empty until a number is picked, which is how ShowDataOptions tells that none was.
  for (QComboBox* box : lists_) box->setCurrentIndex(-1);
  // Label, option and list of the analog row are switched together, so the row is greyed as a
  // whole when the program offers no analog item.
  const int analog = KindSlot(EmbeddedKind::Analog);
  rowLabels_[analog]->setEnabled(l.analogEnabled);
  kinds_[analog]->setEnabled(l.analogEnabled);
  lists_[2]->setEnabled(l.analogEnabled);
  for (QRadioButton* o : options_) o->hide();
  frame_->hide();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ScaleFormToScreen(this, ctx_.scale);
  ScaleFormToDPI(this, ctx_.scale);
}

QComboBox* dlgSoftMsgEmbeddedData::list(EmbeddedKind kind) const {
  const int slot = ListSlot(kind);
  return slot < 0 ? nullptr : lists_[slot];
}

QRadioButton* dlgSoftMsgEmbeddedData::kindOption(EmbeddedKind kind) const {
  const int slot = KindSlot(kind);
  return slot < 0 ? nullptr : kinds_[slot];
}

void dlgSoftMsgEmbeddedData::ForgetParameter() {
  // A parameter picked for another block or kind must not carry over unseen.
  parameter_ = kNoParameter;
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
  // three are cleared and then restored.
  optionGroup_->setExclusive(false);
  for (QRadioButton* o : options_) o->setChecked(false);
  optionGroup_->setExclusive(true);
}

// The list shows 1-based timer numbers while the table is 0-based: "3" reads TimerTable[2][2], the
// mode byte. An empty or non-numeric text, or a number outside 1 to kTimers, gives -1.
int dlgSoftMsgEmbeddedData::PickedTimerMode() const {
  bool ok = false;
  const int n = lists_[1]->currentText().toInt(&ok);
  if (!ok || n < 1 || n > kTimers) return -1;
  return ctx_.program.TimerTable[n - 1][2];
}

void dlgSoftMsgEmbeddedData::ShowDataOptions() {
  QComboBox* box = list(kind_);
  const bool picked = box && !box->currentText().isEmpty();
  // The options depend on the picked block, so before a number is picked, and for Date and Time,
  // which have no list, the default DataOptions apply. The timer mode is looked up for timers
  // only; other kinds pass -1.
  const DataOptions o = picked ? DataOptionsFor(kind_, kind_ == EmbeddedKind::Timer ? PickedTimerMode() : -1)
                               : DataOptions{};
  frame_->setVisible(o.frameVisible);
  for (int i = 0; i < 3; ++i) {
    options_[i]->setVisible(o.visible[i]);
    // A caption id of 0 leaves the button's present text alone.
    if (o.captionIds[i]) options_[i]->setText(ResText(o.captionIds[i], ctx_.settings.LanguageOffset));
  }
}

// kind_ must be set before ShowDataOptions, which reads it. The lists keep their numbers when the
// kind changes, so returning to a kind shows the options for its earlier number at once, but with
// none of them checked.
void dlgSoftMsgEmbeddedData::ChooseKind(EmbeddedKind kind) {
  if (QRadioButton* o = kindOption(kind); o && !o->isChecked()) o->setChecked(true);
  kind_ = kind;
  for (QComboBox* box : lists_) box->setEnabled(box == list(kind));
  ForgetParameter();
  ShowDataOptions();
}

void dlgSoftMsgEmbeddedData::PickNumber(EmbeddedKind kind, int index) {
  QComboBox* box = list(kind);
  if (!box) return;
  // The index has to be set before ShowDataOptions runs, since that reads the number from the
  // list's current text.
  if (box->currentIndex() != index) box->setCurrentIndex(index);
  // An analog pick leaves the parameter and the option frame as they are.
  if (kind == EmbeddedKind::Analog) return;
  ForgetParameter();
  ShowDataOptions();
}

void dlgSoftMsgEmbeddedData::ClickOption(int option) {
  if (option < 0 || option > 2) return;
  if (!options_[option]->isChecked()) options_[option]->setChecked(true);
  // The button position alone does not fix the parameter: the kind and the timer's mode take part,
  // and the present parameter is passed in as well.
  parameter_ = ParameterOfOption(kind_, option, kind_ == EmbeddedKind::Timer ? PickedTimerMode() : -1, parameter_);
}

void dlgSoftMsgEmbeddedData::OKButton_Click() {
  QComboBox* box = list(kind_);
  // Date and Time have no list, so they pass an empty number text.
  const EmbeddedOkResult r = EmbeddedDataOk(kind_, box ? box->currentText() : QString(), parameter_);
  // A nonzero message id means the choice was refused: the message is shown and the dialog stays
  // open with the selections and code_ unchanged.
  if (r.messageId) {
    prompts_.Message(ResText(r.messageId, ctx_.settings.LanguageOffset),
                     r.messageHasIcon ? PromptIcon::Information : PromptIcon::None, PromptButtons::Ok);
    return;
  }
  // code_ is set before accept, so the new code is in place when the dialog closes.
  code_ = r.code;
  if (kind_ == EmbeddedKind::Counter || kind_ == EmbeddedKind::Timer || kind_ == EmbeddedKind::HourMeter)
    parameter_ = kNoParameter;
  accept();
}

}  // namespace mirvane

/*
 * Edits one row of TimeSwitchTable: the ON and OFF days, the ON and OFF times, and the weekly
 * graph drawn from them. The widgets hold the working values: LoadBlock copies the row into them,
 * the checks read them, and WriteBlock copies them back. The model index decides whether the two
 * day columns hold day numbers or bit masks, and usesDayMasks is asked wherever that matters. The
 * graph is drawn from the fields rather than the table, so it can show settings not yet stored.
 * During a run UpdateFieldsInRunTime moves the time markers and refreshes the output line.
 */
#include "blocks/ui/frmTimeswitchBlock.h"

#include "blocks/TimeSwitchParams.h"
#include "blocks/ui/TimeSwitchGraph.h"
#include "model/BlockTables.h"
#include "model/DevIds.h"
#include "model/Language.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"
#include "platform/ui/EditorPictures.h"
#include "platform/ui/FormKit.h"
#include "runmode/RunState.h"
#include "runmode/TimeSwitchSchedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace mirvane {

namespace {

constexpr int kHelpTimeSwitches = 90;
constexpr int kFirstDayName = 4182;  // "Monday" .. "Sunday"

// The weekday lists take no typed keys (a letter would pick a day).
class DropKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the key press. Arrow keys, Tab and Enter carry no printable text, so
  // they still reach the list and the dialog; letters, digits and the space bar stop here.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    return !static_cast<QKeyEvent*>(e)->text().isEmpty() && static_cast<QKeyEvent*>(e)->text()[0].isPrint();
  }
};

}  // namespace

// The widgets must exist before FinishLoad brings in a block's values, so BuildWindow comes first.
// Both run in this body and not in the base constructor, where virtual calls would not reach this
// class's overrides yet.
frmTimeswitchBlock::frmTimeswitchBlock(const BlockDialogContext& ctx, int timeSwitch, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::TimeSwitch, kTimeSwitches, kHelpTimeSwitches, 4241,
                                                 QStringLiteral("Clock - ")},
                           timeSwitch, parent) {
  setObjectName(QStringLiteral("frmTimeswitchBlock"));
  // Written with this-> because the plain name ctx is the constructor's parameter here, not the
  // accessor.
  readClock = [this] { return this->ctx().Clock.Read(); };
  BuildWindow();
  FinishLoad();
}

// The same stored byte means different things in the two layouts: 5 is Friday as a day number, but
// Monday and Wednesday (bits 0 and 2) as a mask. Loading, checking, storing and drawing must
// therefore agree on this one test.
bool frmTimeswitchBlock::usesDayMasks() const {
  const int model = ctx().program.DeviceModelIndex;
  return model >= 8 && model <= 15;
}

void frmTimeswitchBlock::BuildWindow() {
  const bool masks = usesDayMasks();
  // The day-mask frame is 840 twips taller; everything below it moves down.
  const double extra = masks ? 840 : 0;
  FormKit kit(this, 7680, 6735 + extra, QStringLiteral("Time switches (RTC)"), QStringLiteral("4071"));

  auto* frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1_0"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame2);
  LockedNo = kit.Option(QStringLiteral("Option1_1"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame2);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1"), {2520, 300, 2415, 255}, QStringLiteral("Used in program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo3"), {5880, 240, 1680, 315});

  frame1_ = kit.Frame(QStringLiteral("Frame1_0"), {120, 780, 7440, 2265 + extra}, QStringLiteral("Block settings"),
                      QStringLiteral("4005"));
  kit.Label(QStringLiteral("Label5"), {240, 450, 2895, 255}, QStringLiteral("Weekday settings :"),
            QStringLiteral("4006"), frame1_);

  // Both day frames are built for every model at the same top edge, so the lists and the day boxes
  // exist whichever layout is shown. 840 is the difference of their heights, 1455 - 615.
  frameOldTimeSwitch = kit.Frame(QStringLiteral("frameOldTimeSwitch"), {600, 840, 6240, 615},
                                 QStringLiteral("Start/End Day Selection "), QString(), frame1_);
  kit.Label(QStringLiteral("Label2_0"), {240, 285, 855, 255}, QStringLiteral("From :"), QStringLiteral("4008"),
            frameOldTimeSwitch);
  FromDay = kit.ComboBox(QStringLiteral("Combo1_0"), {1140, 240, 1935, 315}, frameOldTimeSwitch);
  kit.Label(QStringLiteral("Label2_1"), {3300, 285, 615, 255}, QStringLiteral("To :"), QStringLiteral("4009"),
            frameOldTimeSwitch);
  ToDay = kit.ComboBox(QStringLiteral("Combo2_0"), {3960, 240, 1935, 315}, frameOldTimeSwitch);

  frameNewTimeSwitch = kit.Frame(QStringLiteral("frameNewTimeSwitch"), {240, 840, 6960, 1455},
                                 QStringLiteral("Start/End Day Selection "), QString(), frame1_);
  static const char* const kShortDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int i = 0; i < 7; ++i) {
    const double x = 1320 + 780.0 * i;
    QLabel* day = kit.Label(QStringLiteral("lblDay_%1").arg(i), {x, 270, 600, 255}, QString::fromLatin1(kShortDays[i]),
                            QString(), frameNewTimeSwitch);
    day->setAlignment(Qt::AlignCenter);
    // Index 0 is Monday, and the index is also the day's bit in the stored mask. The offset 172
    // centres a 255 wide box under its 600 wide label: (600 - 255) / 2.
    chkStartDay[static_cast<size_t>(i)] = kit.CheckBox(QStringLiteral("chkStartDay_%1").arg(i), {x + 172, 630, 255, 255},
                                                       QString(), QString(), frameNewTimeSwitch);
    chkSelectEndDay[static_cast<size_t>(i)] = kit.CheckBox(QStringLiteral("chkSelectEndDay_%1").arg(i),
                                                           {x + 172, 1005, 255, 255}, QString(), QString(),
                                                           frameNewTimeSwitch);
  }
  kit.Label(QStringLiteral("lblON"), {240, 630, 900, 255}, QStringLiteral("On"), QString(), frameNewTimeSwitch);
  kit.Label(QStringLiteral("LBLoFF"), {240, 1005, 900, 255}, QStringLiteral("OFF"), QString(), frameNewTimeSwitch);

  // The times: a heading row, then the start and the end time side by side.
  const double heading = 1530 + extra;
  const double row = heading + 300;
  kit.Label(QStringLiteral("Label7"), {240, heading, 1935, 255}, QStringLiteral("Daily duration :"),
            QStringLiteral("4007"), frame1_);
  kit.Label(QStringLiteral("Label8"), {240, row + 30, 1335, 255}, QStringLiteral("Start time :"),
            QStringLiteral("4010"), frame1_);
  kit.Label(QStringLiteral("Label9"), {3720, row + 30, 1335, 255}, QStringLiteral("End time :"),
            QStringLiteral("4011"), frame1_);
  // The box order ON hour, ON minute, OFF hour, OFF minute is also the order of the four table
  // columns from kTsColOnHour and of kClockBoxLimits. Loading and storing index all of them with
  // the same number, so the order must not change in one place alone.
  const double boxLeft[4] = {1620, 2595, 5100, 6075};
  const char* const boxNames[4] = {"Text1_0", "Text2_0", "Text3_0", "Text4_0"};
  for (int b = 0; b < 4; ++b) {
    TimeBox[static_cast<size_t>(b)] =
        kit.TextBox(QString::fromLatin1(boxNames[b]), {boxLeft[b], row, 435, 315}, QString(), frame1_);
  }
  for (int pair = 0; pair < 2; ++pair) {
    // The colon fills the gap between the two boxes of a pair: 1620 + 435 = 2055, and 540 more
    // reaches the minute box at 2595.
    QLabel* colon = kit.Label(QStringLiteral("LabelColon_%1").arg(pair), {boxLeft[2 * pair] + 435, row, 540, 315},
                              QStringLiteral(":"), QString(), frame1_);
    colon->setAlignment(Qt::AlignCenter);
    QLabel* hhmm = kit.Label(pair == 0 ? QStringLiteral("Label10") : QStringLiteral("Label10_1"),
                             {boxLeft[2 * pair] - 60, heading, 1620, 255}, QStringLiteral("   HH      :       MM"),
                             QString(), frame1_);
    hhmm->setWordWrap(false);
    hhmm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

  Picture1 = kit.Place(new TimeSwitchGraph(this), QStringLiteral("Picture1"), {120, 3120 + extra, 7440, 2715},
                       ControlKind::Boxed);
  Command3 = kit.Button(QStringLiteral("Command3"), {6360, 2340, 975, 315}, QStringLiteral("View"),
                        QStringLiteral("4130"), Picture1);

  image1_ = kit.Picture(QStringLiteral("Image1"), {120, 6060 + extra, 480, 480});
  image1_->setPixmap(ToolboxButtonIcon(QStringLiteral("Real Time Clock")).pixmap(32, 32));
  image1_->setScaledContents(true);

  commentFrame_ = kit.Frame(QStringLiteral("Frame4"), {720, 5985 + extra, 4200, 675}, QStringLiteral("&Comments..."),
                            QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text20"), {120, 270, 3960, 315}, {}, commentFrame_);
  // Lies over the comment frame at nearly the same place; ApplyRunState hides the comment frame
  // while a run is on.
  StatusFrame = kit.Frame(QStringLiteral("clock_running"), {720, 5955 + extra, 4200, 705},
                          QStringLiteral("Current status"), QStringLiteral("4003"));
  Label6 = kit.Label(QStringLiteral("Label6"), {120, 300, 3960, 300}, QString(), QString(), StatusFrame);
  Label6->setAlignment(Qt::AlignCenter);
  Label6->setFrameShape(QFrame::Box);
  Label6->setStyleSheet(QStringLiteral("QLabel { background: white; color: #0000C0; }"));

  OkButton = kit.Button(QStringLiteral("Command2"), {5040, 6195 + extra, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command1"), {6405, 6195 + extra, 1155, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));

  // The layout of the model group: one day frame, the other hidden.
  frameOldTimeSwitch->setVisible(!masks);
  frameNewTimeSwitch->setVisible(masks);

  const int lang = language();
  QStringList dayNames;
  for (int d = 0; d < 7; ++d) dayNames << ResText(kFirstDayName + d, lang);
  for (QComboBox* list : {FromDay, ToDay}) {
    list->clear();
    list->addItems(dayNames);
    // Filling an empty combo box selects its first entry, so the choice is taken back; otherwise
    // Monday would look chosen.
    list->setCurrentIndex(-1);
    list->installEventFilter(new DropKeys(list));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so loading a
    // block does not count as an edit here. The clicked signal of the day boxes behaves the same
    // way towards setChecked.
    connect(list, &QComboBox::activated, this, [this] { DaySelectorClicked(); });
  }
  Picture1->SetDayNames(dayNames);
  Picture1->SetHoursCaption(CaptionText(QStringLiteral("( Hours )"), lang));
  for (auto* boxes : {&chkStartDay, &chkSelectEndDay})
    for (QCheckBox* c : *boxes) connect(c, &QCheckBox::clicked, this, [this] { DaySelectorClicked(); });

  for (int b = 0; b < 4; ++b) {
    QLineEdit* box = TimeBox[static_cast<size_t>(b)];
    box->setMaxLength(2);
    box->setAlignment(Qt::AlignCenter);
    AddValueBox(box, [](int16_t key, const QString&) { return DigitsOnlyKeyAscii(key); });
    // Unlike the day signals, textChanged also fires when the program sets the text. Loaded values
    // are therefore clamped too, and TimeBoxChanged has to ask loading() itself.
    connect(box, &QLineEdit::textChanged, this, [this, b] { TimeBoxChanged(b); });
    const int limit = kClockBoxLimits[static_cast<size_t>(b)];
    box->installEventFilter(new FocusOutHook(box, [box, limit] {
      const QString t = TwoDigitClockText(box->text(), limit);
      // Setting equal text would still move the cursor and clear the box's undo history, hence the
      // comparison.
      if (t != box->text()) box->setText(t);
    }));
    AddRunEditable(box);
  }
  AddRunEditable(FromDay);
  AddRunEditable(ToDay);
  AddRunEditable(Command3);
  // Push buttons in a QDialog are auto-default, so without this the Enter key could press View in
  // place of OK.
  Command3->setAutoDefault(false);
  connect(Command3, &QPushButton::clicked, this, [this] { ViewClicked(); });
}

// Hands out a reference into the table row itself, so a write through it changes the program at
// once, without WriteBlock.
uint8_t& frmTimeswitchBlock::FlagsByte() { return program().TimeSwitchTable[currentBlock()][kTsColFlags]; }

uint8_t frmTimeswitchBlock::DayMask(const std::array<QCheckBox*, 7>& boxes) const {
  // Sunday first, Monday last: the last character is bit 0.
  QString text;
  // Monday and Wednesday checked give the text 0000101, which is 5. LoadBlock tests the same bits
  // with 1u << i, so both directions must keep Monday at bit 0.
  for (int i = 6; i >= 0; --i) text += boxes[static_cast<size_t>(i)]->isChecked() ? u'1' : u'0';
  return BinaryToDec(text);
}

// Marks the edit but leaves the graph as drawn; View, Update or loading a block redraws it.
void frmTimeswitchBlock::DaySelectorClicked() {
  if (loading()) return;
  MarkChanged();
  OkButton->setEnabled(true);
}

// A text over the limit is replaced, which fires textChanged and enters this method again. The
// inner call finds nothing more to clamp and does the remaining work, so the outer one returns.
// This needs ClampClockBoxText to leave its own results unchanged; otherwise the calls would not
// end.
void frmTimeswitchBlock::TimeBoxChanged(int box) {
  QLineEdit* b = TimeBox[static_cast<size_t>(box)];
  const QString clamped = ClampClockBoxText(b->text(), kClockBoxLimits[static_cast<size_t>(box)]);
  if (clamped != b->text()) {
    b->setText(clamped);  // comes back here with the limit
    return;
  }
  if (!loading()) UpdateClockOkState();
}

// Works during a run only. OK goes off when all four boxes are zero, and an empty box counts as
// zero because toInt gives 0 for it. 00:00 to 00:01 is enough to switch it on again.
void frmTimeswitchBlock::UpdateClockOkState() {
  if (!runMode()) return;
  bool allZero = true;
  for (QLineEdit* b : TimeBox) allZero = allZero && b->text().toInt() == 0;
  OkButton->setEnabled(!allZero);
}

// The times go in before the days because update_graph at the end reads everything back from the
// widgets. Each number is padded to two digits, so 7 appears as 07.
void frmTimeswitchBlock::LoadBlock() {
  const auto& row = program().TimeSwitchTable[currentBlock()];
  for (int b = 0; b < 4; ++b)
    TimeBox[static_cast<size_t>(b)]->setText(
        QStringLiteral("%1").arg(row[static_cast<size_t>(kTsColOnHour + b)], 2, 10, QLatin1Char('0')));
  if (!usesDayMasks()) {
    // A stored 0 (none chosen) and a damaged day above 7 leave the list without a choice.
    const int from = row[kTsColOnDays], to = row[kTsColOffDays];
    // Stored days run from 1 to 7 and list entries from 0 to 6. WriteBlock adds the 1 again, so an
    // empty choice (-1) returns to the table as 0.
    FromDay->setCurrentIndex(from >= 1 && from <= 7 ? from - 1 : -1);
    ToDay->setCurrentIndex(to >= 1 && to <= 7 ? to - 1 : -1);
    update_graph();
    return;
  }
  for (int i = 0; i < 7; ++i) {
    // A stored 0x21 has bits 0 and 5 set and checks Monday and Saturday.
    chkStartDay[static_cast<size_t>(i)]->setChecked(row[kTsColOnDays] & (1u << i));
    chkSelectEndDay[static_cast<size_t>(i)]->setChecked(row[kTsColOffDays] & (1u << i));
  }
  // Removes the bars of the block shown before. Nothing else would clear them when a mask is
  // empty, since update_graph is then not called.
  Picture1->SetBars({});
  if (row[kTsColOnDays] != 0 && row[kTsColOffDays] != 0) update_graph();
}

// Rewriting a text can raise the changed flag, so a block that had no edit before gets the flag
// cleared again. Otherwise tidying alone would lead to a save question.
void frmTimeswitchBlock::NormalizeValues() {
  const bool wasChanged = changed();
  for (int b = 0; b < 4; ++b) {
    QLineEdit* box = TimeBox[static_cast<size_t>(b)];
    const QString t = TwoDigitClockText(box->text(), kClockBoxLimits[static_cast<size_t>(b)]);
    if (t != box->text()) box->setText(t);
  }
  if (!wasChanged) ClearChanged();
}

// Uses the same conversion as WriteBlock and drops its result, so texts accepted here can also be
// stored.
bool frmTimeswitchBlock::TimesValid() {
  std::array<QString, 4> texts;
  for (size_t b = 0; b < 4; ++b) texts[b] = TimeBox[b]->text();
  if (ClockTimesFromTexts(texts)) return true;
  AppPrompts().Message(QStringLiteral("Enter the times as hours 00..23 and minutes 00..59."),
                       PromptIcon::Information, PromptButtons::Ok, kProductTitle);
  return false;
}

// The start day is checked before the end day, and the first gap ends the check, so the user gets
// one message at a time. With the lists, the focus also moves to the one without a choice.
bool frmTimeswitchBlock::CheckIfStartAndEndDaySelected() {
  try {
    const int lang = language();
    auto refuse = [](const QString& text) {
      AppPrompts().Message(text, PromptIcon::Information, PromptButtons::Ok, kProductTitle);
      return false;
    };
    if (usesDayMasks()) {
      if (DayMask(chkStartDay) == 0) return refuse(QStringLiteral("Select Proper Start Day."));
      if (DayMask(chkSelectEndDay) == 0) return refuse(QStringLiteral("Select Proper End Day."));
      return true;
    }
    if (FromDay->currentIndex() < 0) {
      refuse(ResText(4242, lang));
      FromDay->setFocus();
      return false;
    }
    if (ToDay->currentIndex() < 0) {
      refuse(ResText(4243, lang));
      ToDay->setFocus();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // An exception counts as a refusal and ends here, because Qt does not support exceptions
    // passing out of event handlers.
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
}

// The days come first; when they are refused, the time check does not run and no second message
// appears.
bool frmTimeswitchBlock::CheckOk() { return CheckIfStartAndEndDaySelected() && TimesValid(); }
bool frmTimeswitchBlock::CheckUpdate() { return CheckIfStartAndEndDaySelected() && TimesValid(); }

bool frmTimeswitchBlock::CheckBlockSwitch() {
  // The save question's Yes stores without the day check, but never a time it cannot hold.
  if (!changed()) return true;
  // Tidies before judging, so a half-typed time is tested in the form in which it would be stored.
  NormalizeValues();
  return TimesValid();
}

// Converts the times before it touches the row, so a failed conversion leaves the old settings
// whole instead of mixing new days with old times.
void frmTimeswitchBlock::WriteBlock() {
  std::array<QString, 4> texts;
  for (size_t b = 0; b < 4; ++b) texts[b] = TimeBox[b]->text();
  const std::optional<std::array<uint8_t, 4>> times = ClockTimesFromTexts(texts);
  if (!times) return;  // the checks ahead of every store refuse this with a message
  uint8_t onDays = 0, offDays = 0;
  if (usesDayMasks()) {
    onDays = DayMask(chkStartDay);
    offDays = DayMask(chkSelectEndDay);
  } else {
    onDays = static_cast<uint8_t>(FromDay->currentIndex() + 1);
    offDays = static_cast<uint8_t>(ToDay->currentIndex() + 1);
  }
  auto& row = program().TimeSwitchTable[currentBlock()];
  row[kTsColOnDays] = onDays;
  row[kTsColOffDays] = offDays;
  for (size_t b = 0; b < 4; ++b) row[kTsColOnHour + b] = (*times)[b];
}

// Reads the fields and not the table. The two graph helpers want different units: the mask form
// takes hours and minutes apart, the weekday form takes minutes since midnight, so 07:30 is passed
// as 450. The weekday indexes may be -1 when a block without days is loaded.
void frmTimeswitchBlock::update_graph() {
  std::array<QString, 4> texts;
  for (size_t b = 0; b < 4; ++b) texts[b] = TimeBox[b]->text();
  const std::optional<std::array<uint8_t, 4>> t = ClockTimesFromTexts(texts);
  if (!t) return;  // keeps what is drawn
  const auto& v = *t;
  if (usesDayMasks()) {
    Picture1->SetBars(DayMaskGraphBars(DayMask(chkStartDay), v[0], v[1], DayMask(chkSelectEndDay), v[2], v[3]));
  } else {
    Picture1->SetBars(WeekdayGraphBars(FromDay->currentIndex(), ToDay->currentIndex(), v[0] * 60 + v[1],
                                       v[2] * 60 + v[3]));
  }
}

// The graph changes only after the day check has passed; times that do not convert leave the old
// bars standing.
void frmTimeswitchBlock::ViewClicked() {
  if (CheckIfStartAndEndDaySelected()) update_graph();
}

void frmTimeswitchBlock::AfterUpdate() { update_graph(); }

// Refreshes at once when a run is on, so the status line is not left empty until the next run
// refresh.
void frmTimeswitchBlock::ApplyRunState() {
  const bool run = runMode();
  commentFrame_->setVisible(!run);
  Picture1->SetMarkersVisible(run);
  if (run) UpdateFieldsInRunTime();
}

void frmTimeswitchBlock::UpdateFieldsInRunTime() {
  // Calling an empty std::function throws, so a missing clock source falls back to a default
  // reading.
  const RunClockReading now = readClock ? readClock() : RunClockReading{};
  Picture1->SetMarkerTime(now.weekday, now.hour, now.minute);
  // The mask keeps the offset within 0..15, inside the sixteen image entries that begin at
  // kSigTimeSwitch.
  const bool on = ctx().Run.Image[kSigTimeSwitch + (currentBlock() & 15)] == 1;
  const QString text = ResText(on ? 4168 : 4169, language());
  if (Label6->text() != text) Label6->setText(text);
}

}  // namespace mirvane

/*
 * Edits one row of TimerTable: the timer's mode, its one or two presets and their time bases, with
 * the timing diagram and description of the chosen mode beside them. The widgets are the working
 * copy: the grid's current row is the mode and the option buttons are the bases. LoadBlock unpacks
 * the row into them and WriteBlock packs it again, noting for the run what has changed. Boxes,
 * labels and options are addressed by fixed index numbers that the constructor and the handlers
 * share. During a run the same window shows the on and off times and the input and output states.
 */
#include "blocks/ui/timer_form.h"

#include "blocks/TimerParams.h"
#include "blocks/ui/TimingDiagramView.h"
#include "model/Language.h"
#include "model/SoftTextLayout.h"
#include "platform/ui/FormKit.h"
#include "runmode/RunState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace mirvane {

namespace {

constexpr int kHelpTimers = 70;
constexpr int kTimerKind = 1;  // embedded soft-text items of timers
constexpr int kStrTimerOutput = 4141;  // "Output", a timer's output

// Preset and display boxes: the first box is wide for SEC and narrow for the two-field bases.
constexpr double kBoxLeft = 240, kBoxTop = 330, kBoxHeight = 315;
// A narrow first box ends at 240 + 375 = 615, just before the colon at 630. The wide one ends at
// 975 and covers both the colon and the second box, which is why those two are hidden for SEC.
constexpr double kSecWidth = 735, kFieldWidth = 375;
constexpr double kColonLeft = 630, kSecondLeft = 765;

// The position is the base number 0..2. Options are picked by adding the base to the first index
// of their group, so this order must match the stored values.
const char* const kBaseCaptions[3] = {"SEC", "MM:SS", "HH:MM"};

}  // namespace

// Builds the widgets, then connects the signals, and calls FinishLoad last, when everything a
// loaded block touches is in place.
timer_form::timer_form(const BlockDialogContext& ctx, int timer, QWidget* parent)
    : BlockParameterDialog(ctx, BlockFrameValues{ElementKind::T, kTimers, kHelpTimers, 4227, QStringLiteral("T")},
                           timer, parent) {
  setObjectName(QStringLiteral("timer_form"));
  FormKit kit(this, 9645, 9480, QStringLiteral("Timers"), QStringLiteral("4066"));

  auto* frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 60, 2175, 615}, QStringLiteral("Locked"),
                           QStringLiteral("4000"));
  LockedYes = kit.Option(QStringLiteral("Option1_0"), {240, 270, 855, 255}, QStringLiteral("Yes"), QString(), frame1);
  LockedNo = kit.Option(QStringLiteral("Option1_1"), {1200, 270, 855, 255}, QStringLiteral("No"), QString(), frame1);
  UsedInProgram = kit.CheckBox(QStringLiteral("Check1_2"), {2520, 300, 2775, 255}, QStringLiteral("Used in program"),
                               QStringLiteral("4016"));
  Combo1 = kit.ComboBox(QStringLiteral("Combo1"), {7965, 240, 1560, 315});

  auto* frame4 = kit.Frame(QStringLiteral("Frame4"), {120, 780, 9405, 4020}, QStringLiteral("Mode"),
                           QStringLiteral("4099"));
  gd1 = kit.Place(new QTableWidget(kTimerModes, 2, frame4), QStringLiteral("gd1"), {120, 270, 4605, 3630});
  imgTimingDiag = kit.Place(new TimingDiagramView(frame4), QStringLiteral("imgTimingDiag"), {4845, 270, 4440, 3630},
                            ControlKind::Picture);

  auto* frame6 = kit.Frame(QStringLiteral("Frame6"), {120, 4860, 9405, 1695}, QStringLiteral("Mode Description"));
  txtDescription = kit.Place(new QPlainTextEdit(frame6), QStringLiteral("txtDescription"), {120, 270, 9165, 1305});

  // Preset frames 0 (preset 1) and 2 (preset 2), each with its box pair and base options.
  const double presetLeft[2] = {120, 3120};
  // The first number of each pair belongs to preset 1, the second to preset 2. Preset 1 uses boxes
  // 0 and 1, but preset 2 runs backwards with 5 as its first box and 4 as its second. The run
  // displays follow the same pattern with 2, 3 and 7, 6.
  const int firstBox[2] = {0, 5}, secondBox[2] = {1, 4}, colon[2] = {0, 2}, frameIndex[2] = {0, 2};
  for (int set = 0; set < 2; ++set) {
    auto* f = kit.Frame(QStringLiteral("Frame2_%1").arg(frameIndex[set]), {presetLeft[set], 6615, 2895, 1215},
                        set == 0 ? QStringLiteral("SP") : QStringLiteral("SP OFF"),
                        set == 0 ? QStringLiteral("4117") : QStringLiteral("4119"));
    Frame2[static_cast<size_t>(frameIndex[set])] = f;
    Text1[static_cast<size_t>(firstBox[set])] =
        kit.TextBox(QStringLiteral("Text1_%1").arg(firstBox[set]), {kBoxLeft, kBoxTop, kSecWidth, kBoxHeight}, {}, f);
    Label5[static_cast<size_t>(colon[set])] =
        kit.Label(QStringLiteral("Label5_%1").arg(colon[set]), {kColonLeft, kBoxTop + 30, 120, 255}, QStringLiteral(":"),
                  QString(), f);
    Text1[static_cast<size_t>(secondBox[set])] = kit.TextBox(QStringLiteral("Text1_%1").arg(secondBox[set]),
                                                             {kSecondLeft, kBoxTop, kFieldWidth, kBoxHeight}, {}, f);
    for (int b = 0; b < 3; ++b) {
      // Gives options 0..2 to preset 1 and 6..8 to preset 2; the numbers between and after them
      // belong to the run displays. Radio buttons exclude each other within one parent, so each
      // frame keeps its own choice.
      const int index = set * 6 + b;
      Option2[static_cast<size_t>(index)] = kit.Option(QStringLiteral("Option2_%1").arg(index),
                                                       {1440, 240.0 + 285 * b, 1335, 255},
                                                       QString::fromLatin1(kBaseCaptions[b]), QString(), f);
    }
  }

  auto* frame3 = kit.Frame(QStringLiteral("Frame3"), {6120, 6615, 3405, 1215}, QStringLiteral("Input &status"),
                           QStringLiteral("4112"));
  Check1[0] = kit.CheckBox(QStringLiteral("Check1_0"), {240, 360, 2640, 255}, QStringLiteral("Trigger"),
                           QStringLiteral("4102"), frame3);
  Check1[1] = kit.CheckBox(QStringLiteral("Check1_1"), {240, 720, 2640, 255}, QStringLiteral("Reset"),
                           QStringLiteral("4113"), frame3);

  auto* frame5 = kit.Frame(QStringLiteral("Frame5"), {120, 7890, 6885, 735}, QStringLiteral("&Comments..."),
                           QStringLiteral("155"));
  CommentBox = kit.TextBox(QStringLiteral("Text2"), {120, 270, 6645, 315}, {}, frame5);

  // Shares its top left corner with the comment frame, which ApplyRunState hides during a run.
  StatusFrame = kit.Frame(QStringLiteral("timer_running"), {120, 7890, 6885, 1455}, QStringLiteral("Current status"),
                          QStringLiteral("4003"));
  // Run displays 1 (on time) and 3 (off time), wide enough for the bases'
  // captions with the focus frame's room.
  const double displayLeft[2] = {120, 2280};
  const int dispFirst[2] = {2, 7}, dispSecond[2] = {3, 6}, dispColon[2] = {1, 3}, dispFrame[2] = {1, 3};
  for (int d = 0; d < 2; ++d) {
    auto* f = kit.Frame(QStringLiteral("Frame2_%1").arg(dispFrame[d]), {displayLeft[d], 240, 2100, 1095},
                        d == 0 ? QStringLiteral("On time") : QStringLiteral("Off time"),
                        d == 0 ? QStringLiteral("4100") : QStringLiteral("4101"), StatusFrame);
    Frame2[static_cast<size_t>(dispFrame[d])] = f;
    Text1[static_cast<size_t>(dispFirst[d])] =
        kit.TextBox(QStringLiteral("Text1_%1").arg(dispFirst[d]), {120, kBoxTop, 700, kBoxHeight}, {}, f);
    Label5[static_cast<size_t>(dispColon[d])] =
        kit.Label(QStringLiteral("Label5_%1").arg(dispColon[d]), {510, kBoxTop + 30, 120, 255}, QStringLiteral(":"),
                  QString(), f);
    Text1[static_cast<size_t>(dispSecond[d])] =
        kit.TextBox(QStringLiteral("Text1_%1").arg(dispSecond[d]), {645, kBoxTop, 375, kBoxHeight}, {}, f);
    for (int b = 0; b < 3; ++b) {
      // Options 3..5 show the base of display 1 and 9..11 that of display 3. They are disabled
      // because they only report; setChecked still works on them.
      const int index = 3 + d * 6 + b;
      Option2[static_cast<size_t>(index)] = kit.Option(QStringLiteral("Option2_%1").arg(index),
                                                       {1080, 240.0 + 270 * b, 975, 255},
                                                       QString::fromLatin1(kBaseCaptions[b]), QString(), f);
      Option2[static_cast<size_t>(index)]->setEnabled(false);
    }
  }
  const char* const statusNames[3] = {"Trigger:", "Reset:", "Output:"};
  for (int i = 0; i < 3; ++i) {
    Label6[static_cast<size_t>(i)] = kit.Label(QStringLiteral("Label6_%1").arg(i), {4440, 360.0 + 300 * i, 2340, 255},
                                               QString::fromLatin1(statusNames[i]), QString(), StatusFrame);
  }

  OkButton = kit.Button(QStringLiteral("Command3"), {7125, 8940, 1155, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("Command4"), {8370, 8940, 1155, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));

  // The mode grid: letters in a narrow fixed column, names beside them.
  const int lang = language();
  gd1->horizontalHeader()->hide();
  gd1->verticalHeader()->hide();
  gd1->setSelectionMode(QAbstractItemView::SingleSelection);
  gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
  gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gd1->horizontalHeader()->setStretchLastSection(true);
  // Divides the grid's height evenly so that all modes fit without scrolling, but never makes a
  // row lower than 12 pixels. The grid must already have its size here.
  gd1->verticalHeader()->setDefaultSectionSize(std::max(12, (gd1->height() - 2) / kTimerModes));
  gd1->setColumnWidth(0, gd1->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 6);
  for (int m = 0; m < kTimerModes; ++m) {
    auto* letter = new QTableWidgetItem(QString(TimerModeLetter(m)));
    // The letter cell can be clicked but not selected, so the highlight stays on the name.
    letter->setFlags(Qt::ItemIsEnabled);
    letter->setTextAlignment(Qt::AlignCenter);
    letter->setBackground(QColor(0xE8, 0xE8, 0xE8));
    gd1->setItem(m, 0, letter);
    auto* name = new QTableWidgetItem(TimerModeName(m, lang));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gd1->setItem(m, 1, name);
  }
  txtDescription->setReadOnly(true);
  // The diagram's rows carry the input captions of the status frame and the timer's "Output".
  imgTimingDiag->SetRowNames(ResText(4102, lang), ResText(4113, lang), ResText(kStrTimerOutput, lang));

  // These four are the run displays. Without focus they are also left out of the Tab order.
  for (int d : {2, 3, 6, 7}) {
    Text1[static_cast<size_t>(d)]->setReadOnly(true);
    Text1[static_cast<size_t>(d)]->setAlignment(Qt::AlignCenter);
    Text1[static_cast<size_t>(d)]->setFocusPolicy(Qt::NoFocus);
  }
  Check1[0]->setEnabled(false);
  Check1[1]->setEnabled(false);

  // Copied so that the key filter holds its own value and does not refer to the constructor's
  // parameter after it has ended.
  const QChar sep = ctx.DecimalSeparator;
  for (int box : {0, 1, 4, 5}) {
    QLineEdit* b = Text1[static_cast<size_t>(box)];
    b->setAlignment(Qt::AlignCenter);
    AddValueBox(b, [sep](int16_t key, const QString& text) { return TimerPresetKeyAscii(key, text, sep); });
    AddRunEditable(b);
    connect(b, &QLineEdit::textChanged, this, [this, box] { PresetBoxChanged(box); });
    // Leaving one box tidies both presets, because the two fields of a two-field base have to be
    // judged together.
    b->installEventFilter(new FocusOutHook(b, [this] { NormalizeTimerPresets(); }));
  }
  // Only the preset options are connected. The clicked signal does not come from setChecked, so
  // LoadBlock can select a base without BaseClicked setting the preset to zero.
  for (int option : {0, 1, 2, 6, 7, 8}) {
    AddEditControl(Option2[static_cast<size_t>(option)]);
    connect(Option2[static_cast<size_t>(option)], &QRadioButton::clicked, this, [this, option] { BaseClicked(option); });
  }
  AddEditControl(gd1);
  connect(gd1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
    // A move between the two columns of one row also arrives here and must not reset the presets;
    // neither must loading a block.
    if (loading() || row < 0 || row == previousRow) return;
    // A new mode starts from the smallest presets.
    SetText(Text1[0], QStringLiteral("000.1"));
    // The same texts serve all bases. A first box limited to two characters cuts 000.1 to 00,
    // which with 01 in the second box makes 00:01; in SEC the box holds 000.1 and the second one
    // is hidden.
    SetText(Text1[5], QStringLiteral("000.1"));
    SetText(Text1[1], QStringLiteral("01"));
    SetText(Text1[4], QStringLiteral("01"));
    ChooseModeRow(row + 1);
  });
  // A click on the row that is already current changes no cell, so the handler above stays silent.
  // This one still refreshes the diagram and marks an edit, but leaves the presets alone.
  connect(gd1, &QTableWidget::cellClicked, this, [this](int row, int) { ChooseModeRow(row + 1); });

  FinishLoad();
}

uint8_t& timer_form::FlagsByte() { return program().TimerTable[currentBlock()][kTimerColFlags]; }

// Counts from 1, so 0 means that the grid has no current row. Most mode helpers count from 0 and
// get modeRow() - 1.
int timer_form::modeRow() const { return gd1->currentRow() + 1; }

// HH:MM is the answer whenever neither of the first two options is checked, which includes the
// case that none is.
int timer_form::PresetBase(int set) const {
  const int first = set == 0 ? 0 : 6;
  if (Option2[static_cast<size_t>(first)]->isChecked()) return TimeBaseSec;
  if (Option2[static_cast<size_t>(first + 1)]->isChecked()) return TimeBaseMinSec;
  return TimeBaseHourMin;
}

// setText moves the cursor and clears the undo history even when the text is the same, so equal
// text is left alone. The run refresh and the tidying on focus loss both rely on this.
void timer_form::SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

void timer_form::SetStatus(QLabel* label, int id) {
  const QString text = ResText(id, language());
  if (label->text() != text) label->setText(text);
}

// Must run before new texts are set, because it also changes the length limit: with the limit
// still at 2, 000.0 would be cut to 00. The wide width is worked out from the second box, 375 *
// 735 / 375 = 735, so it keeps its proportion if that box has another size.
void timer_form::LayoutPreset(int set, int base) {
  QLineEdit* first = FirstBox(set);
  QLineEdit* second = SecondBox(set);
  QLabel* colon = Label5[set == 0 ? 0 : 2];
  QRectF r = TwipGeometry(first);
  const bool sec = base == TimeBaseSec;
  r.setWidth(sec ? TwipGeometry(second).width() * kSecWidth / kFieldWidth : TwipGeometry(second).width());
  SetTwipGeometry(first, r);
  ApplyTwipGeometry(this);
  colon->setVisible(!sec);
  second->setVisible(!sec);
  first->setMaxLength(sec ? 5 : 2);
}

void timer_form::LayoutDisplay(int display, int base) {
  QLineEdit* first = Text1[display == 0 ? 2 : 7];
  QLineEdit* second = Text1[display == 0 ? 3 : 6];
  QLabel* colon = Label5[display == 0 ? 1 : 3];
  const bool sec = base == TimeBaseSec;
  QRectF r = TwipGeometry(first);
  const double narrow = TwipGeometry(second).width();
  const double wanted = sec ? narrow * 700 / 375 : narrow;
  // This method runs at each refresh of a run, so the form is laid out again only when the width
  // really changes.
  if (r.width() != wanted) {
    r.setWidth(wanted);
    SetTwipGeometry(first, r);
    ApplyTwipGeometry(this);
  }
  colon->setVisible(!sec);
  second->setVisible(!sec);
  // Checking the option of the current base also clears the other two, since they exclude each
  // other.
  for (int b = 0; b < 3; ++b) Option2[static_cast<size_t>((display == 0 ? 3 : 9) + b)]->setChecked(b == base);
}

// A base taken from a damaged byte can be above 2; the display then keeps what it shows. For SEC
// the hidden second box is emptied.
void timer_form::ShowDisplayValue(int display, int base, double seconds) {
  if (base < 0 || base > 2) return;
  const auto texts = TimerValueText(seconds, base);
  SetText(Text1[display == 0 ? 2 : 7], texts.first);
  SetText(Text1[display == 0 ? 3 : 6], base == TimeBaseSec ? QString() : texts.second);
}

// Option 7 gives set 1 and base 7 % 6 = 1, MM:SS for preset 2. The old preset is not converted to
// the new base but starts again from zero. LayoutPreset goes first so that the length limit fits
// the new text.
void timer_form::BaseClicked(int option) {
  const int set = option < 6 ? 0 : 1;
  const int base = option % 6;
  LayoutPreset(set, base);
  if (base == TimeBaseSec) {
    SetText(FirstBox(set), QStringLiteral("000.0"));
  } else {
    SetText(FirstBox(set), QStringLiteral("00"));
    SetText(SecondBox(set), QStringLiteral("00"));
  }
  MarkChanged();
}

// Takes the row counted from 1. With one preset the second frame disappears and the off time
// display is disabled; the title of the first frame depends on whether there is a second preset.
void timer_form::ShowPresetFrames(int row) {
  const bool two = IsTwoPresetMode(row - 1);
  Frame2[2]->setVisible(two);
  Frame2[0]->setTitle(ResText(two ? 4134 : 4117, language()));
  Frame2[2]->setTitle(ResText(4119, language()));
  Frame2[3]->setEnabled(two);
}

void timer_form::ChooseModeRow(int row) {
  if (row < 1 || row > kTimerModes) return;
  if (gd1->currentRow() != row - 1) {
    // Without the blocker, setCurrentCell would fire currentCellChanged, whose handler resets the
    // presets and calls this method again.
    const QSignalBlocker block(gd1);
    gd1->setCurrentCell(row - 1, 1);
  }
  MarkChanged();
  ShowPresetFrames(row);
  txtDescription->verticalScrollBar()->setValue(0);
  show_function_dia();
}

// Shows the grid's current row, so the row has to be set before the call.
void timer_form::show_function_dia() {
  const int row = modeRow();
  if (row < 1 || row > kTimerModes) return;
  imgTimingDiag->ShowMode(row - 1);
  QString text = TimerModeDescription(row - 1);
  // The text box returns its lines separated by a plain \n. With \r\n left in, the comparison
  // below would find a difference each time and set the text again.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (txtDescription->toPlainText() != text) txtDescription->setPlainText(text);
  txtDescription->verticalScrollBar()->setValue(0);
}

// Corrects the text while it is typed. The adjusting_ flag makes the textChanged signal of that
// correction return at once, so one change is not handled twice.
void timer_form::PresetBoxChanged(int box) {
  if (adjusting_) return;
  if (runMode()) UpdateTimerOkState();
  QLineEdit* b = Text1[static_cast<size_t>(box)];
  const bool first = box == 0 || box == 5;
  const PresetBoxChange r = TimerPresetBoxChanged(b->text(), first, ctx().DecimalSeparator);
  if (r.text != b->text()) {
    adjusting_ = true;
    b->setText(r.text);
    adjusting_ = false;
  }
  if (r.maximumMessage) Message(CaptionText(QStringLiteral("Maximum Value is 999.9"), language()));
  // Judged a second time because the text may have been rewritten since the first look at the top.
  if (runMode()) UpdateTimerOkState();
}

void timer_form::NormalizeTimerPresets() {
  // Normalising is no edit of its own: what it rewrites is stored only with an edit.
  const bool wasChanged = changed();
  const QChar sep = ctx().DecimalSeparator;
  for (int set = 0; set < 2; ++set) {
    // The second preset is skipped when the mode has only one, as its boxes are then hidden.
    if (set == 1 && !IsTwoPresetMode(modeRow() - 1)) break;
    if (PresetBase(set) == TimeBaseSec) {
      SetText(FirstBox(set), NormalizeSecPreset(FirstBox(set)->text(), sep));
    } else {
      const auto two = NormalizeTwoFieldPreset(FirstBox(set)->text(), SecondBox(set)->text(), sep);
      SetText(FirstBox(set), two.first);
      SetText(SecondBox(set), two.second);
    }
  }
  if (!wasChanged) ClearChanged();
}

// The time base byte holds preset 1 in its low half and preset 2 in its high half: 0x21 is MM:SS
// for the first and HH:MM for the second. Values beyond the known range are shown as the last base
// or the last mode, so no index leaves its array.
void timer_form::LoadBlock() {
  const auto& row = program().TimerTable[currentBlock()];
  const int base1 = std::min(row[kTimerColTimeBase] & 0x0F, 2);
  const int base2 = std::min(row[kTimerColTimeBase] >> 4, 2);
  const int mode = std::min<int>(row[kTimerColMode], kTimerModes - 1);
  const bool run = runMode();

  Option2[static_cast<size_t>(base1)]->setChecked(true);
  // The layout sets the length limit and must come before the texts.
  LayoutPreset(0, base1);
  const auto p1 = TimerPresetTexts(base1, &row[kTimerColPreset1]);
  SetText(Text1[0], p1.first);
  if (base1 != TimeBaseSec) SetText(Text1[1], p1.second);

  Option2[static_cast<size_t>(6 + base2)]->setChecked(true);
  LayoutPreset(1, base2);
  const auto p2 = TimerPresetTexts(base2, &row[kTimerColPreset2]);
  SetText(Text1[5], p2.first);
  if (base2 != TimeBaseSec) SetText(Text1[4], p2.second);

  ShowPresetFrames(mode + 1);
  if (run) {
    LayoutDisplay(0, base1);
    ShowDisplayValue(0, base1, 0);
    if (!IsTwoPresetMode(mode)) {
      LayoutDisplay(1, base2);
      ShowDisplayValue(1, base2, 0);
    }
  }
  {
    // The handler for a new mode would replace the presets just loaded with the smallest ones, so
    // it is kept out while the row is set.
    const QSignalBlocker block(gd1);
    gd1->setCurrentCell(mode, 1);
  }
  // Reads the mode back from the grid, so it follows setCurrentCell.
  show_function_dia();
  // Checked when the program has at least one trigger coil for this timer; the next box does the
  // same for reset coils.
  Check1[0]->setChecked(CountBlockCoils(program(), ElementKind::T, currentBlock(), CoilTrigger) > 0);
  Check1[1]->setChecked(CountBlockCoils(program(), ElementKind::T, currentBlock(), CoilReset) > 0);
}

void timer_form::WriteBlock() {
  const int t = currentBlock();
  auto& row = program().TimerTable[t];
  TimerRunState& run = ctx().Run.Timers;
  // Without a current row modeRow() - 1 is -1, which is stored as mode 0.
  const int mode = std::clamp(modeRow() - 1, 0, kTimerModes - 1);
  const bool two = IsTwoPresetMode(mode);
  // Has to compare with the stored mode before that is overwritten at the end. AfterOk acts on the
  // result.
  twoPresetFlip_ = IsTwoPresetMode(row[kTimerColMode]) != two;

  const uint8_t base = TimerTimeBaseByte(PresetBase(0), PresetBase(1), two);
  // The comparison comes before the store, since afterwards the old base is gone. The flag is
  // raised on a difference and not lowered here.
  if (base != row[kTimerColTimeBase]) run.TimerBaseChanged[t] = true;
  row[kTimerColTimeBase] = base;

  const auto d1 = TimerPresetDigits(PresetBase(0), Text1[0]->text(), Text1[1]->text());
  const auto d2 = TimerPresetDigits(PresetBase(1), Text1[5]->text(), Text1[4]->text());
  for (int i = 0; i < 4; ++i) {
    // One differing digit in either preset is enough to report a change to the run; storing the
    // same values again reports nothing.
    if (row[kTimerColPreset1 + i] != d1[i] || row[kTimerColPreset2 + i] != d2[i]) run.TimerPresetChanged[t] = true;
    row[kTimerColPreset1 + i] = d1[i];
    row[kTimerColPreset2 + i] = d2[i];
  }
  row[kTimerColMode] = static_cast<uint8_t>(mode);
}

void timer_form::AfterOk() {
  // Embedded items of this timer no longer fit it once it has one preset more or less.
  if (twoPresetFlip_) {
    ctx().document.Change([this](ProgramData& p) {
      // Embedded items number their timers from 1, so table index 0 is looked up as 1.
      RemoveEmbeddedRefs(p, kTimerKind, static_cast<uint8_t>(currentBlock() + 1));
    });
  }
  // Cleared so that a later call without a new flip removes nothing.
  twoPresetFlip_ = false;
}

// The run displays are capped by the presets kept in the run state, so these are decoded again
// from the edited table.
void timer_form::AfterUpdate() { DecodeTimerPresets(program(), ctx().Run); }

void timer_form::ApplyRunState() {
  const bool run = runMode();
  // This frame has no member and is found by its object name. If the name changes in the
  // constructor, the comments stay visible during a run without any error.
  if (QWidget* comments = findChild<QWidget*>(QStringLiteral("Frame5"))) {
    comments->setVisible(!run);
    FitEditModeHeight(comments);
  }
  if (run) {
    const int mode = modeRow() - 1;
    const auto& row = program().TimerTable[currentBlock()];
    LayoutDisplay(0, std::min(row[kTimerColTimeBase] & 0x0F, 2));
    if (!IsTwoPresetMode(mode)) LayoutDisplay(1, std::min(row[kTimerColTimeBase] >> 4, 2));
  }
}

void timer_form::UpdateTimerOkState() {
  if (!runMode()) return;
  const QChar sep = ctx().DecimalSeparator;
  bool ok = TimerPresetUsable(PresetBase(0), Text1[0]->text(), Text1[1]->text(), sep);
  // Preset 2 counts only when the mode uses it and its first box holds something; with that box
  // empty, preset 1 alone decides about OK.
  if (ok && IsTwoPresetMode(modeRow() - 1) && !Text1[5]->text().isEmpty())
    ok = TimerPresetUsable(PresetBase(1), Text1[5]->text(), Text1[4]->text(), sep);
  OkButton->setEnabled(ok);
}

void timer_form::RefreshFromRun() {
  // Passes the stored time base and not the selected option, so the displays keep the table's base
  // while the user is still choosing another.
  UpdateFieldsInRunTime(program().TimerTable[currentBlock()][kTimerColTimeBase]);
}

// In phases 0 and 1 the on time shows the timer's value and the off time stands at zero; phase 2
// is the reverse. Any other phase leaves both displays as they are. The value is capped at its
// preset, so 5.3 seconds with a preset of 5.0 appears as 5.0.
void timer_form::UpdateFieldsInRunTime(int timeBaseByte) {
  const int t = currentBlock();
  const TimerRunState& run = ctx().Run.Timers;
  const int low = timeBaseByte & 0x0F, high = (timeBaseByte >> 4) & 0x0F;
  const int phase = run.TimerPhaseShown[t];
  auto layout = [this](int display, int base) {
    // A half byte above 2 is no known base. The layout stays as it is, and ShowDisplayValue
    // ignores the same values.
    if (base <= 2) LayoutDisplay(display, base);
  };
  if (phase == 0 || phase == 1) {
    layout(1, high);
    ShowDisplayValue(1, high, 0);
    layout(0, low);
    ShowDisplayValue(0, low, std::min(run.TimerValue[t], run.TimerPreset1Sec[t]));
  } else if (phase == 2) {
    layout(0, low);
    ShowDisplayValue(0, low, 0);
    layout(1, high);
    ShowDisplayValue(1, high, std::min(run.TimerValue[t], run.TimerPreset2Sec[t]));
  }
  ShowTimerInputStatus();
}

// The trigger and reset states need the coil tables as well as the run state, while the output
// comes from the run state alone. Label 0 is the trigger, 1 the reset and 2 the output.
void timer_form::ShowTimerInputStatus() {
  const int t = currentBlock();
  const CoilTables& coils = ctx().Network.Coils;
  SetStatus(Label6[2], TimerOutputStatusId(ctx().Run, t));
  SetStatus(Label6[0], TimerTriggerStatusId(coils, ctx().Run, t));
  SetStatus(Label6[1], TimerResetStatusId(coils, ctx().Run, t));
}

}  // namespace mirvane

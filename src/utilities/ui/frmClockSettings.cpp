/*
 * Shows a dialog that reads and sets the device's clock and its daylight-saving rule, and can fill
 * the pickers from the PC's clock. The device buttons go through Run, which lets one command at a
 * time work on commands_; that object is given the dialog itself, whose picker, choice and show
 * methods move values between controls and command. running_ spans the whole command, while busy_
 * follows the locked state of the controls, and either one blocks closing. On leaving, the rule on
 * screen is stored in the caller's memory_, from which the next opening is filled.
 */
#include "utilities/ui/frmClockSettings.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"
#include "platform/ui/KeyboardReturn.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

namespace mirvane {
namespace {

constexpr int kHelpContext = 280;

// The PC's short date, always with the whole year.
QString DateDisplayFormat() {
  QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
  // "dd.MM.yy" becomes "dd.MM.yyyy". A format that already has "yyyy" must be left alone, since
  // both of its "yy" pairs would be doubled.
  if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}

}  // namespace

frmClockSettings::frmClockSettings(UtilityLink& link, int lang, ClockDialogMemory& memory, const ScaleFactors* scale,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      u_(link),
      lang_(lang),
      memory_(memory),
      commands_{link, *this, lang} {
  setObjectName(QStringLiteral("frmClockSettings"));
  setModal(true);
  // Captions go to the kit twice, as the language-0 text and as the text's number; ApplyLanguage
  // runs over the finished form with lang_ further down.
  auto id = [](int n) { return QString::number(n); };
  auto en = [](int n) { return ResText(n, 0); };
  FormKit kit(this, 5910, 8130, en(4074), id(4074));

  QGroupBox* outer = kit.Frame(QStringLiteral("frmClockSettings"), {119, 0, 5670, 8055}, en(4073), id(4073));
  kit.Label(QStringLiteral("Label2"), {360, 270, 1125, 315}, en(4051), id(4051), outer);
  kit.Line(QStringLiteral("Line2"), 270, 480, 2205, 495, true, outer);
  dtpTime = kit.Place(new QTimeEdit(outer), QStringLiteral("dtpTime"), {240, 600, 1935, 350});
  kit.Label(QStringLiteral("Label1"), {360, 1050, 615, 315}, en(4050), id(4050), outer);
  kit.Line(QStringLiteral("Line1"), 240, 1260, 2175, 1275, true, outer);
  dtpDate = kit.Place(new QDateEdit(outer), QStringLiteral("dtpDate"), {240, 1410, 1935, 350});
  cmdSetClock = kit.Button(QStringLiteral("cmdSetClock"), {3015, 480, 2415, 495}, en(4017), id(4017), outer);
  cmdReadClock = kit.Button(QStringLiteral("cmdReadClock"), {3015, 1200, 2415, 495}, en(4018), id(4018), outer);
  cmdSetSystemClock =
      kit.Button(QStringLiteral("cmdSetSystemClock"), {240, 1920, 2415, 495}, en(4192), id(4192), outer);
  cmdSysClock = kit.Button(QStringLiteral("cmdSysClock"), {3015, 1920, 2415, 495}, en(4019), id(4019), outer);
  CheckDST = kit.CheckBox(QStringLiteral("CheckDST"), {240, 2450, 3375, 400}, en(284), id(284), outer);
  frmDst = kit.Frame(QStringLiteral("frmDst"), {240, 2880, 5190, 4455}, en(285), id(285), outer);

  // The rule's controls, placed in the frame.
  struct Slot {
    const char* label;
    int labelIndex;
    TwipRect labelRect;
    int caption;
    TwipRect listRect;
  };
  // The position in this table is the list's index in ComDSTDay: week, day and month of the
  // beginning, then the same of the end. DstChoice and ShowRule rely on that order. Label numbers
  // differ from it: the row at index 1 has Label18_2 and the one at index 2 has Label18_1, so the
  // list's name is made from i.
  const Slot slots[6] = {
      {"Label18", 0, {240, 360, 1215, 315}, 286, {240, 660, 1215, 315}},
      {"Label18", 2, {1815, 360, 1410, 315}, 287, {1575, 660, 1650, 315}},
      {"Label18", 1, {3465, 360, 1575, 315}, 288, {3345, 660, 1695, 315}},
      {"Label18", 3, {240, 1650, 1215, 315}, 289, {240, 2040, 1215, 315}},
      {"Label18", 4, {1815, 1650, 1410, 315}, 290, {1575, 2040, 1650, 315}},
      {"Label18", 5, {3465, 1650, 1575, 315}, 291, {3345, 2040, 1695, 315}},
  };
  for (int i = 0; i < 6; ++i) {
    const Slot& s = slots[i];
    kit.Label(QStringLiteral("%1_%2").arg(QLatin1String(s.label)).arg(s.labelIndex), s.labelRect, en(s.caption),
              id(s.caption), frmDst);
    ComDSTDay[static_cast<size_t>(i)] = kit.ComboBox(QStringLiteral("ComDSTDay_%1").arg(i), s.listRect, frmDst);
  }
  kit.Label(QStringLiteral("Label18_6"), {240, 1080, 1215, 495}, en(292), id(292), frmDst);
  DSTSelectByDay_Time[0] =
      kit.Place(new QTimeEdit(frmDst), QStringLiteral("DSTSelectByDay_Time_0"), {1575, 1080, 1455, 345});
  kit.Line(QStringLiteral("Line3"), 360, 1560, 4695, 1560, true, frmDst);
  kit.Label(QStringLiteral("Label18_7"), {240, 2520, 1215, 495}, en(293), id(293), frmDst);
  DSTSelectByDay_Time[1] =
      kit.Place(new QTimeEdit(frmDst), QStringLiteral("DSTSelectByDay_Time_1"), {1575, 2520, 1455, 345});
  kit.Line(QStringLiteral("Line5"), 360, 3000, 4695, 3000, true, frmDst);
  kit.Label(QStringLiteral("Label8"), {240, 3240, 1215, 435}, en(294), id(294), frmDst);
  cmbDSTOffHr = kit.ComboBox(QStringLiteral("cmbDSTOffHr"), {1575, 3210, 945, 315}, frmDst);
  kit.Label(QStringLiteral("Label10"), {2610, 3240, 675, 225}, en(295), id(295), frmDst);
  cmbDSTOffMin = kit.ComboBox(QStringLiteral("cmbDSTOffMin"), {3345, 3210, 915, 315}, frmDst);
  kit.Label(QStringLiteral("Label11"), {4320, 3240, 585, 315}, en(296), id(296), frmDst);
  CmdSetDst = kit.Button(QStringLiteral("CmdSetDst"), {300, 3720, 2175, 495}, en(297), id(297), frmDst);
  CmdReadDst = kit.Button(QStringLiteral("CmdReadDst"), {2715, 3720, 2175, 495}, en(298), id(298), frmDst);

  Command1 = kit.Button(QStringLiteral("Command1"), {360, 7440, 1875, 495}, en(118), id(118));
  StopButton = kit.Button(QStringLiteral("StopButton"), {2678, 7440, 1212, 495}, en(4030), id(4030));
  cmdClose = kit.Button(QStringLiteral("cmdClose"), {4335, 7440, 1212, 495}, en(4086), id(4086));

  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  dtpDate->setDisplayFormat(DateDisplayFormat());
  dtpDate->setDateRange(kClockFirstDate, kClockLastDate);
  dtpDate->setCalendarPopup(true);
  for (QTimeEdit* t : DSTSelectByDay_Time) t->setDisplayFormat(QStringLiteral("HH:mm"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press the
  // focused one. With that off, Enter on any of these goes to Close.
  for (QPushButton* b : {cmdSetClock, cmdReadClock, cmdSetSystemClock, cmdSysClock, CmdSetDst, CmdReadDst, Command1,
                         StopButton})
    b->setAutoDefault(false);
  cmdClose->setDefault(true);

  connect(cmdReadClock, &QPushButton::clicked, this, &frmClockSettings::cmdReadClock_Click);
  connect(cmdSetClock, &QPushButton::clicked, this, &frmClockSettings::cmdSetClock_Click);
  connect(cmdSysClock, &QPushButton::clicked, this, &frmClockSettings::cmdSysClock_Click);
  connect(cmdSetSystemClock, &QPushButton::clicked, this, &frmClockSettings::cmdSetSystemClock_Click);
  connect(CmdReadDst, &QPushButton::clicked, this, &frmClockSettings::CmdReadDst_Click);
  connect(CmdSetDst, &QPushButton::clicked, this, &frmClockSettings::CmdSetDst_Click);
  connect(StopButton, &QPushButton::clicked, this, &frmClockSettings::StopButton_Click);
  connect(Command1, &QPushButton::clicked, this, [this] {
    if (!busy_ && u_.showPortSettings) u_.showPortSettings();
  });
  connect(cmdClose, &QPushButton::clicked, this, &frmClockSettings::reject);
  // A value set from code (restore, read) runs this too.
  connect(CheckDST, &QCheckBox::toggled, this, [this](bool on) { DstControl_EnableDisable(on && !busy_); });

  // Load
  setWindowIcon(QIcon(QStringLiteral(":/pictures/toolbar/clock.svg")));
  ApplyLanguage(this, lang_);
  SetHelpContextId(this, kHelpContext);
  // Esc closes the window also after a message or the communication error dialog.
  ReturnKeyboardAfterChildWindows(this);
  // Must come before ShowRule, which selects by index and by text and would find nothing in empty
  // lists.
  FillDstCombos();
  // First opening of the run: First Sunday January to Second Monday February, off.
  ShowRule(memory_.rule.value_or(DstRule{}));
  // toggled fires only on a change. A remembered rule that is off leaves the box unticked as it
  // was, so no signal comes and the rule's controls have to be disabled here.
  DstControl_EnableDisable(CheckDST->isChecked());
  // The pickers start with the PC's time, not the device's.
  cmdSysClock_Click();
  if (scale) {
    ScaleFormToScreen(this, *scale);
    ScaleFormToDPI(this, *scale);
  }
  ApplyTwipGeometry(this);
  StopButton->hide();
  // Centred last, because rect() has its final size only after scaling and geometry are applied.
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// Covers a dialog destroyed without being closed. The controls can still be read here, as Qt
// deletes child widgets later, in the QWidget destructor.
frmClockSettings::~frmClockSettings() {
  Unload();
  if (cursor_) QApplication::restoreOverrideCursor();
}

void frmClockSettings::FillDstCombos() {
  auto fill = [this](QComboBox* box, std::initializer_list<int> ids) {
    for (int id : ids) box->addItem(ResText(id, lang_));
  };
  // The rule stores positions in these lists, not text numbers, so the order of the entries is
  // part of its meaning: months run from 0 to 11, and day 0 is text 4188 although its number is
  // the highest.
  for (int k : {0, 3}) fill(ComDSTDay[static_cast<size_t>(k)], {305, 306, 307, 308, 309});
  for (int k : {1, 4}) fill(ComDSTDay[static_cast<size_t>(k)], {4188, 4182, 4183, 4184, 4185, 4186, 4187});
  for (int k : {2, 5}) fill(ComDSTDay[static_cast<size_t>(k)], {310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321});
  // Both limits are exclusive: the last entry is one less than the constant. The entries are plain
  // numbers because DstChoice converts their text back and ShowRule searches for it.
  for (int h = 0; h < kDstOffsetHours; ++h) cmbDSTOffHr->addItem(QString::number(h));
  for (int m = 0; m < kDstOffsetMinutes; ++m) cmbDSTOffMin->addItem(QString::number(m));
  cmbDSTOffHr->setCurrentIndex(0);
  cmbDSTOffMin->setCurrentIndex(0);
}

// false locks the window for a command and true gives it back. The Stop button goes the other way,
// so it can be seen and pressed only while the rest is locked.
void frmClockSettings::EnableControls(bool enabled) {
  busy_ = !enabled;
  StopButton->setVisible(!enabled);
  StopButton->setEnabled(!enabled);
  for (QWidget* w : std::initializer_list<QWidget*>{dtpDate, dtpTime, cmdClose, cmdSetClock, cmdReadClock, cmdSysClock,
                                                    cmdSetSystemClock, Command1, CheckDST, CmdSetDst, CmdReadDst})
    w->setEnabled(enabled);
  // Unlocking brings the rule's controls back only if daylight saving is ticked.
  DstControl_EnableDisable(enabled && CheckDST->isChecked());
  // cursor_ records whether this dialog has pushed its wait cursor, so repeated calls with the
  // same value leave the cursor stack even.
  if (!enabled && !cursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (enabled && cursor_) QApplication::restoreOverrideCursor();
  cursor_ = !enabled;
}

void frmClockSettings::DstControl_EnableDisable(bool enabled) {
  for (QComboBox* c : ComDSTDay) c->setEnabled(enabled);
  for (QTimeEdit* t : DSTSelectByDay_Time) t->setEnabled(enabled);
  cmbDSTOffHr->setEnabled(enabled);
  cmbDSTOffMin->setEnabled(enabled);
}

// Does nothing if a command is running or the link is already waiting for an answer. It takes a
// plain function pointer, so the lambdas passed in cannot capture; what they need comes through
// ClockCommands.
void frmClockSettings::Run(void (*command)(ClockCommands&)) {
  if (running_ || busy_ || u_.link.state.WaitActive) return;
  running_ = true;
  command(commands_);
  running_ = false;
  // Unlocks the window if the command returned with it still locked.
  if (busy_) EnableControls(true);
}

void frmClockSettings::cmdReadClock_Click() { Run(&ReadDeviceClockCommand); }
void frmClockSettings::cmdSetClock_Click() {
  Run([](ClockCommands& c) { SetDeviceClockCommand(c, false); });
}
void frmClockSettings::cmdSetSystemClock_Click() {
  // Run makes these checks too, but they are needed before the pickers are overwritten with the
  // PC's time during a command.
  if (running_ || busy_) return;
  cmdSysClock_Click();
  Run([](ClockCommands& c) { SetDeviceClockCommand(c, true); });
}
void frmClockSettings::CmdReadDst_Click() { Run(&ReadDstCommand); }
void frmClockSettings::CmdSetDst_Click() { Run(&SetDstCommand); }

void frmClockSettings::cmdSysClock_Click() {
  // One reading supplies both date and time, so the pair cannot fall on two sides of midnight.
  const QDateTime now = commands_.pcClock();
  ShowClock(now.date(), now.time());
}

void frmClockSettings::StopButton_Click() {
  // running_ and busy_ are left alone here; Run resets them when the command returns.
  if (!running_) return;
  // The waiting exchange ends as failed; the command then finishes its own
  // way out and gives the window back.
  RequestClockCommandStop(u_.link);
  // One request is enough. The next EnableControls(false) makes the button usable again.
  StopButton->setEnabled(false);
}

QDate frmClockSettings::PickerDate() const { return dtpDate->date(); }
QTime frmClockSettings::PickerTime() const { return dtpTime->time(); }

void frmClockSettings::ShowClock(const QDate& date, const QTime& time) {
  dtpDate->setDate(date);
  // Drops the milliseconds: 10:15:30.750 is stored as 10:15:30.000.
  dtpTime->setTime(QTime(time.hour(), time.minute(), time.second()));
}

// The counterpart of ShowRule. Week, day and month are zero-based list positions, so the third
// month is 2, while the offsets are the numbers shown in their lists. An offset list with nothing
// selected gives 0, as empty text converts to that.
DstRule frmClockSettings::DstChoice() const {
  DstRule r;
  r.on = CheckDST->isChecked();
  r.beginWeek = ComDSTDay[0]->currentIndex();
  r.beginDay = ComDSTDay[1]->currentIndex();
  r.beginMonth = ComDSTDay[2]->currentIndex();
  r.beginTime = DSTSelectByDay_Time[0]->time();
  r.endWeek = ComDSTDay[3]->currentIndex();
  r.endDay = ComDSTDay[4]->currentIndex();
  r.endMonth = ComDSTDay[5]->currentIndex();
  r.endTime = DSTSelectByDay_Time[1]->time();
  r.offsetHours = cmbDSTOffHr->currentText().toInt();
  r.offsetMinutes = cmbDSTOffMin->currentText().toInt();
  return r;
}

// A rule that is off just clears the tick, so the dates and offset on screen stay as they were;
// ShowRule would replace them.
void frmClockSettings::ShowDst(const DstRule& rule) {
  if (rule.on) ShowRule(rule);
  else CheckDST->setChecked(false);
}

void frmClockSettings::ShowRule(const DstRule& r) {
  // May fire toggled, which enables the rule's controls only when the window is not busy. The
  // values below can be set on disabled controls too.
  CheckDST->setChecked(r.on);
  const int values[6] = {r.beginWeek, r.beginDay, r.beginMonth, r.endWeek, r.endDay, r.endMonth};
  for (size_t i = 0; i < 6; ++i) ComDSTDay[i]->setCurrentIndex(values[i]);
  DSTSelectByDay_Time[0]->setTime(r.beginTime);
  DSTSelectByDay_Time[1]->setTime(r.endTime);
  // Looks the number up by its text: an offset of 1 selects the entry "1". A number not in the
  // list gives -1, which leaves the box without a selection.
  cmbDSTOffHr->setCurrentIndex(cmbDSTOffHr->findText(QString::number(r.offsetHours)));
  cmbDSTOffMin->setCurrentIndex(cmbDSTOffMin->findText(QString::number(r.offsetMinutes)));
}

void frmClockSettings::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open, as a running command still uses its controls.
  if (busy_ || running_ || u_.link.state.WaitActive) {
    e->ignore();
    return;
  }
  Unload();
  QDialog::closeEvent(e);
}

void frmClockSettings::reject() {
  // Esc and Close do nothing while a command runs.
  if (busy_ || running_ || u_.link.state.WaitActive) return;
  // Esc and the Close button arrive here without a close event, so the rule has to be saved on
  // this way as well.
  Unload();
  QDialog::reject();
}

// Can be reached several times for one closing, since QDialog::closeEvent calls reject on a
// visible dialog and the destructor follows. The flag lets only the first call store the rule. An
// unticked rule is stored too, with its dates and offset.
void frmClockSettings::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Closing is possible only when idle, so there is no command left to stop.
  memory_.rule = DstChoice();
}

void ShowClockSettings(UtilityLink& link, int languageOffset, ClockDialogMemory& memory, const ScaleFactors* scale,
                       QWidget* parent) {
  // memory must outlive the dialog, which keeps a reference and writes to it on leaving. exec
  // returns once the window is closed.
  frmClockSettings dlg(link, languageOffset, memory, scale, parent);
  dlg.exec();
}

}  // namespace mirvane

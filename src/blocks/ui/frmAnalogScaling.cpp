/*
 * Edits the maximum, minimum and decimal places of eight analog channels, two on each of four
 * tabs. The first showing resets the channels of unselected modules and fills the boxes from the
 * program's ScalingTable; typing, the arrow buttons and the decimal list then refresh the scaled
 * labels below them. OK checks all channels before storing any. Both the opening reset and the
 * save go through ChangeTable, which skips equal tables and records at most one undo step per
 * dialog.
 */
#include "blocks/ui/frmAnalogScaling.h"

#include "blocks/AnalogScalingEdit.h"
#include "blocks/ui/BlockParameterDialog.h"
#include "blocks/ui/UpDownButtons.h"
#include "blocks/ui/ValueBoxes.h"
#include "model/TextHelpers.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

#include <cmath>

namespace mirvane {

namespace {

// Indexed by channel, two per panel: channels 0 and 1 belong to the base, 2 and 3 to the first
// extension, and so on. The panel names and tab captions below follow the same order.
const char* const kRowNames[8] = {"V1 Base",   "V2 Base",   "V3  Ext.A", "V4  Ext.A",
                                  "V5  Ext.B", "V6  Ext.B", "V7 Ext.C",  "V8 Ext.C"};
const char* const kPanelNames[4] = {"frmBase", "frmExtA", "frmExtB", "frmExtC"};
const char* const kTabCaptions[4] = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};

// Lets a minus through at any position, as a single key press says little about the finished text;
// btnOk_Click tests the whole text later.
int16_t ScalingKey(int16_t key, const QString&) { return key == '-' ? key : DigitsOnlyKeyAscii(key); }

}  // namespace

frmAnalogScaling::frmAnalogScaling(const BlockDialogContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ctx_(ctx) {
  setObjectName(QStringLiteral("frmAnalogScaling"));
  FormKit kit(this, 6765, 3170, QStringLiteral("Analog Scaling Configuration"), QStringLiteral("4322"));

  // The tab strip: the tabs over a raised panel that holds one borderless panel per tab.
  auto* strip = kit.Place(new QFrame(this), QStringLiteral("tabModulePanel"), {120, 440, 6525, 2085});
  strip->setFrameShape(QFrame::StyledPanel);
  tabModule = kit.Place(new QTabBar(this), QStringLiteral("tabModule"), {120, 120, 6525, 330});
  tabModule->setExpanding(false);
  tabModule->setDrawBase(false);
  // The first addTab already makes tab 0 current. No handler is connected yet, so the panels,
  // which do not exist at this point, are not touched.
  for (int t = 0; t < 4; ++t) tabModule->addTab(QString::fromLatin1(kTabCaptions[t]));

  QPalette highlight = palette();
  highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
  for (int p = 0; p < 4; ++p) {
    QWidget* panel = kit.Place(new QWidget(this), QString::fromLatin1(kPanelNames[p]), {150, 470, 6465, 2025});
    panels[static_cast<size_t>(p)] = panel;
    kit.Label(QStringLiteral("Label4"), {1320, 150, 1575, 255}, QStringLiteral("Max Value"), QStringLiteral("135"),
              panel);
    kit.Label(QStringLiteral("Label5"), {3180, 150, 1575, 255}, QStringLiteral("Min Value"), QStringLiteral("136"),
              panel);
    kit.Label(QStringLiteral("Label6"), {5040, 150, 1335, 255}, QStringLiteral("Decimal point"),
              QStringLiteral("137"), panel);
    for (int r = 0; r < 2; ++r) {
      // Channel number from panel and row: panel 2, row 1 gives 5, the row named V6. The handlers
      // below capture it by value because the loop variables are gone when they run.
      const int i = 2 * p + r;
      const size_t k = static_cast<size_t>(i);
      const double top = 480 + 780 * r;
      Label3[k] = kit.Label(QStringLiteral("Label3_%1").arg(i), {120, top + 30, 1095, 255},
                            QString::fromLatin1(kRowNames[i]), QString(), panel);
      txtMax[k] = kit.TextBox(QStringLiteral("txtMax_%1").arg(i), {1320, top, 1335, 315}, {}, panel);
      // The buttons work on the box beside them within the shared bounds, and report through
      // onChange so that the label follows.
      UpDown1[k] = kit.Place(new UpDownButtons(txtMax[k], kScalingBoundMin, kScalingBoundMax, panel),
                             QStringLiteral("UpDown1_%1").arg(i), {2655, top, 255, 315});
      txtMin[k] = kit.TextBox(QStringLiteral("txtMin_%1").arg(i), {3180, top, 1335, 315}, {}, panel);
      UpDown2[k] = kit.Place(new UpDownButtons(txtMin[k], kScalingBoundMin, kScalingBoundMax, panel),
                             QStringLiteral("UpDown2_%1").arg(i), {4515, top, 255, 315});
      lblMax[k] = kit.Label(QStringLiteral("lblMax_%1").arg(i), {1320, top + 360, 1335, 255}, QString(), QString(),
                            panel);
      lblMin[k] = kit.Label(QStringLiteral("lblMin_%1").arg(i), {3180, top + 360, 1335, 255}, QString(), QString(),
                            panel);
      cboDecimalPoint[k] = kit.ComboBox(QStringLiteral("cboDecimalPoint_%1").arg(i), {5040, top, 1095, 315}, panel);
      for (int d = 0; d <= 4; ++d) cboDecimalPoint[k]->addItem(QString::number(d));
      for (QLabel* l : {lblMax[k], lblMin[k]}) {
        l->setPalette(highlight);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      for (int m = 0; m < 2; ++m) {
        const bool max = m == 0;
        QLineEdit* box = max ? txtMax[k] : txtMin[k];
        // Six characters are just enough for -32768.
        box->setMaxLength(6);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        InstallValueBox(box, ScalingKey);
        // The user's edits leave the box modified; the program's setText does not.
        connect(box, &QLineEdit::textChanged, this, [this, box, i, max] { RefreshLabel(i, max, box->isModified()); });
        box->installEventFilter(new FocusOutHook(box, [this, i, max] { LeaveBox(i, max); }));
        (max ? UpDown1[k] : UpDown2[k])->onChange = [this, i, max] { RefreshLabel(i, max, false); };
      }
      // Both labels of the row use the decimal places, so both are redone. activated is not
      // emitted by setCurrentIndex, which is why LoadAnalogScaling refreshes them itself.
      connect(cboDecimalPoint[k], &QComboBox::activated, this, [this, i] {
        RefreshLabel(i, true, false);
        RefreshLabel(i, false, false);
      });
    }
  }

  btnOk = kit.Button(QStringLiteral("btnOk"), {4170, 2645, 1155, 405}, QStringLiteral("&OK"), QStringLiteral("4084"));
  Command2 = kit.Button(QStringLiteral("Command2"), {5490, 2645, 1155, 405}, QStringLiteral("Ca&ncel"),
                        QStringLiteral("4085"));
  // Enter therefore presses OK, and with autoDefault off Cancel does not take over as the default
  // button when it gets the focus.
  btnOk->setDefault(true);
  btnOk->setAutoDefault(false);
  Command2->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  connect(tabModule, &QTabBar::currentChanged, this, [this] { tabModule_Click(); });

  ApplyLanguage(this, ctx_.settings.LanguageOffset);
  ScaleFormToScreen(this, ctx_.scale);
  ScaleFormToDPI(this, ctx_.scale);
  // Tab 0 was current before the handler was connected, so no signal will come for it; this call
  // hides the other three panels.
  tabModule_Click();
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void frmAnalogScaling::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

void frmAnalogScaling::Activate() {
  // Once per opening: filling again after a message box would drop what the user typed.
  if (activated_) return;
  // Set before the work below, because LoadAnalogScaling can open a message box and a further show
  // event must not start the filling again.
  activated_ = true;
  // Gives a row that LoadAnalogScaling has to skip a defined decimal setting.
  for (QComboBox* list : cboDecimalPoint) list->setCurrentIndex(0);
  // Works on a copy, so ChangeTable can tell whether the reset altered anything. A difference is
  // written to the program at once, before the user presses OK or Cancel.
  ScalingRows table = ctx_.program.ScalingTable;
  ResetUnselectedModuleChannels(table, ctx_.program.ExtModuleSelected);
  ChangeTable(table);
  // Tab 0 is the base unit and stays enabled; module 0 maps to tab 1, module 2 to tab 3.
  for (int module = 0; module < 3; ++module)
    tabModule->setTabEnabled(module + 1, ctx_.program.ExtModuleSelected[static_cast<size_t>(module)] != 0);
  tabModule->setCurrentIndex(0);
  // currentChanged is not emitted when tab 0 is already current, so the panels are set explicitly.
  tabModule_Click();
  LoadAnalogScaling();
}

void frmAnalogScaling::tabModule_Click() {
  const int shown = std::max(0, tabModule->currentIndex());
  for (int p = 0; p < 4; ++p) panels[static_cast<size_t>(p)]->setVisible(p == shown);
}

// An equal table returns before the document is touched, leaving the modified flag and the undo
// history alone.
void frmAnalogScaling::ChangeTable(const ScalingRows& table) {
  if (table == ctx_.program.ScalingTable) return;
  ctx_.document.Change([&](ProgramData& program) {
    // The step is recorded before the table is replaced, so it holds the old values. If the
    // opening reset already took it, a later save joins that step and one undo reverts both.
    if (!undoTaken_) {
      undoTaken_ = true;
      if (recordUndoStep) recordUndoStep();
    }
    program.ProgramModified = true;
    program.ScalingTable = table;
  });
}

void frmAnalogScaling::LoadAnalogScaling() {
  const ScalingRows& table = ctx_.program.ScalingTable;
  // Goes from the last pair to the first, and the break below leaves just the inner loop. If
  // channel 6 cannot be read, 7 is skipped too, but loading continues with channels 4 and 5.
  for (int pair = 3; pair >= 0; --pair) {
    for (int i = 2 * pair; i < 2 * pair + 2; ++i) {
      const size_t k = static_cast<size_t>(i);
      const int dp = table[k][kScalingColDecimals];
      QString error;
      const auto max = ScalingBoundBoxText(table, i, kScalingColMaxSign, &error);
      // The minimum is read only after a good maximum, so a message about the maximum is not
      // overwritten by a second one.
      const auto min = max ? ScalingBoundBoxText(table, i, kScalingColMinSign, &error) : std::nullopt;
      // The list offers 0 to 4; a larger stored number has no item to select.
      if (dp > 4) error = QStringLiteral("Invalid property value");
      if (dp > 4 || !max || !min) {
        // What a damaged file holds is not shown; the rest of the pair stays empty.
        AppPrompts().Message(error, PromptIcon::None, PromptButtons::Ok, kProductTitle);
        break;
      }
      // Set before the texts, because setText triggers RefreshLabel, which reads the decimal
      // places from this list.
      cboDecimalPoint[k]->setCurrentIndex(dp);
      txtMax[k]->setText(*max);
      txtMin[k]->setText(*min);
      RefreshLabel(i, true, false);
      RefreshLabel(i, false, false);
    }
  }
}

// Rebuilds one label from its box and the row's decimal places. typing is true just for changes
// the user makes in the box; loading, the arrows and leaving the box pass false and get the full
// form.
void frmAnalogScaling::RefreshLabel(int channel, bool max, bool typing) {
  const size_t k = static_cast<size_t>(channel);
  QLineEdit* box = max ? txtMax[k] : txtMin[k];
  QLabel* label = max ? lblMax[k] : lblMin[k];
  const int dp = std::max(0, cboDecimalPoint[k]->currentIndex());
  const QString text = box->text();
  if (dp > 0 && text.isEmpty()) return;  // the scaled form of nothing leaves the label as it is
  QString shown = ScalingLabelText(text, dp);
  // While a Max is typed its label drops the leading zeros.
  if (typing && max && dp == 0 && !shown.isEmpty()) shown = QString::number(std::llround(ScalingBoxValue(text)));
  label->setText(shown);
}

void frmAnalogScaling::SetBoxColour(QLineEdit* box, bool red) {
  QPalette p = box->palette();
  p.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
  box->setPalette(p);
}

// Tidies the text when focus leaves the box. The label is refreshed even if the text stayed the
// same, to replace the shortened form shown while typing. A red mark from a failed OK is also
// removed, until the next check.
void frmAnalogScaling::LeaveBox(int channel, bool max) {
  QLineEdit* box = max ? txtMax[static_cast<size_t>(channel)] : txtMin[static_cast<size_t>(channel)];
  const QString text = ScalingTextOnLeave(box->text());
  if (text != box->text()) box->setText(text);
  RefreshLabel(channel, max, false);
  SetBoxColour(box, false);
}

// Does not stop at the first bad value, so a single press of OK marks all sixteen boxes, including
// those on tabs not currently shown.
bool frmAnalogScaling::CheckScalingRange() {
  bool allInRange = true;
  for (int i = 0; i < 8; ++i) {
    for (QLineEdit* box : {txtMax[static_cast<size_t>(i)], txtMin[static_cast<size_t>(i)]}) {
      const bool ok = ScalingValueInRange(box->text());
      SetBoxColour(box, !ok);
      allInRange = allInRange && ok;
    }
  }
  return allInRange;
}

// Both checks cover all channels before anything is stored, so a refusal leaves the table as it
// was and the dialog open.
void frmAnalogScaling::btnOk_Click() {
  if (!CheckScalingRange()) {
    AppPrompts().Message(QStringLiteral("Please give correct Input [between -32768 to 32767]."), PromptIcon::Warning,
                         PromptButtons::Ok, QStringLiteral("Wrong Input"));
    return;
  }
  for (int i = 0; i < 8; ++i) {
    if (!IsSignedNumberText(txtMax[static_cast<size_t>(i)]->text())) {
      AppPrompts().Message(QStringLiteral("Please Enter Valid Max. Value"), PromptIcon::Information, PromptButtons::Ok,
                           kProductTitle);
      return;
    }
    if (!IsSignedNumberText(txtMin[static_cast<size_t>(i)]->text())) {
      AppPrompts().Message(QStringLiteral("Please Enter Valid Min. Value"), PromptIcon::Information, PromptButtons::Ok,
                           kProductTitle);
      return;
    }
  }
  // Enter can press OK while a box still has the focus, so LeaveBox may not have run for it; the
  // texts are brought to plain form here before saving.
  for (int i = 0; i < 8; ++i) {
    for (QLineEdit* box : {txtMax[static_cast<size_t>(i)], txtMin[static_cast<size_t>(i)]}) {
      const QString plain = PlainScalingText(box->text());
      if (plain != box->text()) box->setText(plain);
    }
  }
  SaveAnalogScaling();
  accept();
}

void frmAnalogScaling::SaveAnalogScaling() {
  // Starts from the current table, so whatever StoreScalingChannel leaves alone keeps its value.
  ScalingRows table = ctx_.program.ScalingTable;
  for (int i = 0; i < 8; ++i) {
    const size_t k = static_cast<size_t>(i);
    StoreScalingChannel(table, i, std::max(0, cboDecimalPoint[k]->currentIndex()), txtMax[k]->text(),
                        txtMin[k]->text());
  }
  // The eight channels go in as one change; if nothing differs from the program, OK closes the
  // dialog without marking it modified.
  ChangeTable(table);
}

}  // namespace mirvane

/*
 * Builds the simulated I/O window and keeps its check boxes, sliders and the shared analog array
 * in step. The constructor lays out four rows, loads the sliders from the array and only then
 * connects the signals, so the loading runs no handler. After that a slider move writes the array
 * and its label and may switch the paired input, while an input change may push the paired slider
 * to one end. The monitor flag suspends this pairing but not the writing of array and label. The
 * array and both flags are held by reference and must outlive the window.
 */
#include "runmode/ui/I_O_form.h"

#include "model/ui/ApplyLanguage.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>

namespace mirvane {

namespace {
constexpr int kHelpContext = 250;
constexpr double kRowTop[4] = {60, 450, 840, 1230};
constexpr double kBarX[2] = {5040, 6900};
constexpr double kBarWidth = 780;
}  // namespace

OutputLamp::OutputLamp(QWidget* parent) : QWidget(parent) {}

// An unchanged state returns before update(), so setting a lamp again costs no repaint.
void OutputLamp::SetOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
}

void OutputLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(on_ ? QColor(255, 0, 0) : QColor(255, 255, 255));
  // The circle is two pixels smaller than the shorter side and starts at 1,1, which keeps the
  // outline inside the widget: 14 by 14 pixels give a diameter of 12.
  const int d = qMin(width(), height()) - 2;
  p.drawEllipse(QRectF(1, 1, d, d));
}

I_O_form::I_O_form(std::array<int16_t, 8>& analog, const bool& monitorActive, const bool& deviceLinkOpen,
                   int languageOffset, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      analog_(analog),
      monitorActive_(monitorActive),
      deviceLinkOpen_(deviceLinkOpen) {
  setObjectName(QStringLiteral("I_O_form"));
  FormKit kit(this, 11565, 1860, QStringLiteral("Simulate IO"), QStringLiteral("4131"));
  Picture2 = kit.Picture(QStringLiteral("Picture2"), {45, 45, 11472, 1695});
  for (int r = 0; r < 4; ++r) {
    auto* row = kit.Place(new QWidget(Picture2), QStringLiteral("Picture1_%1").arg(r), {90, kRowTop[r], 11292, 375});
    row->setAutoFillBackground(true);
    Picture1[static_cast<size_t>(r)] = row;
    for (int k = 0; k < 8; ++k) {
      const int i = 8 * r + k;
      Check1[static_cast<size_t>(i)] =
          kit.CheckBox(QStringLiteral("Check1_%1").arg(i), {120.0 + 600 * k, 60, 570, 255}, InputCaption(i), QString(), row);
    }
    for (int s = 0; s < 2; ++s) {
      // Sliders are numbered across the rows, two to each: row 3 with s = 1 gives bar 7, the last
      // element of the analog array.
      const int b = 2 * r + s;
      auto* bar = kit.Place(new QSlider(Qt::Horizontal, row), QStringLiteral("HScroll1_%1").arg(b),
                            {kBarX[s], 60, kBarWidth, 255});
      bar->setRange(0, kBarMaximum);
      bar->setPageStep(10);
      bar->setSingleStep(1);
      HScroll1[static_cast<size_t>(b)] = bar;
      Label1[static_cast<size_t>(b)] = kit.Label(QStringLiteral("Label1_%1").arg(b),
                                                 {kBarX[s] + kBarWidth + 30, 75, 1020, 255}, BarValueText(b, 0),
                                                 QString(), row);
    }
    for (int k = 0; k < 4; ++k) {
      const int l = 4 * r + k;
      Shape1[static_cast<size_t>(l)] =
          kit.Place(new OutputLamp(row), QStringLiteral("Shape1_%1").arg(l), {8760.0 + 600 * k, 90, 210, 210});
      Label2[static_cast<size_t>(l)] = kit.Label(QStringLiteral("Label2_%1").arg(l),
                                                 {8760.0 + 600 * k + 240, 75, 360, 255}, LampCaption(l), QString(), row);
    }
  }
  ApplyTwipGeometry(this);

  // Load: texts and help, the bars from the shared values, rows enabled.
  ApplyLanguage(this, languageOffset);
  SetHelpContextId(this, kHelpContext);
  // The labels are set here by hand because valueChanged is not connected yet.
  for (int b = 0; b < kPanelBars; ++b) {
    HScroll1[static_cast<size_t>(b)]->setValue(analog_[static_cast<size_t>(b)]);
    Label1[static_cast<size_t>(b)]->setText(BarValueText(b, analog_[static_cast<size_t>(b)]));
  }
  for (QWidget* row : Picture1) row->setEnabled(true);
  EnableInputRows();
  positioned_ = false;

  // toggled also fires when code changes a box, so SetInput runs Check1_Click just as a mouse
  // click does.
  for (int i = 0; i < kPanelInputs; ++i)
    connect(Check1[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
  for (int b = 0; b < kPanelBars; ++b)
    connect(HScroll1[static_cast<size_t>(b)], &QSlider::valueChanged, this, [this, b] { HScroll1_Change(b); });
}

void I_O_form::SetModel(bool analogModel, const std::array<int, 3>& extSelected) {
  analogModel_ = analogModel;
  ext_ = extSelected;
  Activate();
}

void I_O_form::DockTo(const QWidget* main, int statusBarHeight) {
  if (!main) return;
  const QRect g = main->frameGeometry();
  const int frameExtra = frameGeometry().height() - geometry().height();
  // height() leaves out the window frame, so the frame's share is added. With the main window at
  // top 100 and height 800, a panel of 124 plus 30 for the frame and a status bar of 20, the top
  // is 100 + 800 - 154 - 26 = 746.
  const int top = g.top() + g.height() - (height() + frameExtra) - (statusBarHeight + 100 / 15);
  move(g.left(), top);
  positioned_ = true;
}

// The flag is a plain bool that signals nothing, so this has to be called again after it changes;
// activating the window does so too.
void I_O_form::EnableInputRows() {
  for (QWidget* row : Picture1) row->setEnabled(!deviceLinkOpen_);
}

void I_O_form::ResetBars() {
  // Each slider that moves passes through HScroll1_Change, which stores the new value in the
  // array.
  for (QSlider* b : HScroll1) b->setValue(b->minimum());
}

bool I_O_form::InputOn(int k) const {
  return k >= 0 && k < kPanelInputs && Check1[static_cast<size_t>(k)]->isChecked();
}

int I_O_form::AnalogRaw(int channel) const {
  return channel >= 0 && channel < kPanelBars ? HScroll1[static_cast<size_t>(channel)]->value() : 0;
}

void I_O_form::ShowLamp(int lamp, bool on) {
  if (lamp >= 0 && lamp < kPanelLamps) Shape1[static_cast<size_t>(lamp)]->SetOn(on);
}

void I_O_form::SetInput(int input, bool on) {
  if (input >= 0 && input < kPanelInputs) Check1[static_cast<size_t>(input)]->setChecked(on);
}

void I_O_form::SetBar(int b, int value) {
  if (b < 0 || b >= kPanelBars) return;
  QSlider* bar = HScroll1[static_cast<size_t>(b)];
  // Values above the range end at the maximum, and QSlider itself lifts those below it to the
  // minimum.
  bar->setValue(qMin(value, bar->maximum()));
}

void I_O_form::Check1_Click(int i) {
  if (monitorActive_) return;
  const int b = PairedBar(i);
  if (b < 0) return;
  QSlider* bar = HScroll1[static_cast<size_t>(b)];
  const auto v = BarAfterInputClick(Check1[static_cast<size_t>(i)]->isChecked(), bar->value());
  // This re-enters HScroll1_Change, which may set the check box in turn. Neither widget signals
  // when given the state it already has, so the exchange stops once both agree.
  if (v) bar->setValue(*v == 0 ? bar->minimum() : bar->maximum());
}

void I_O_form::HScroll1_Change(int b) {
  const int value = HScroll1[static_cast<size_t>(b)]->value();
  // Stored and shown before the monitor test, because values set through SetBar during monitoring
  // must reach the array and label as well.
  analog_[static_cast<size_t>(b)] = static_cast<int16_t>(value);
  Label1[static_cast<size_t>(b)]->setText(BarValueText(b, value));
  if (monitorActive_) return;
  const auto on = InputAfterBarChange(value);
  if (on) Check1[static_cast<size_t>(PairedInput(b))]->setChecked(*on);
}

void I_O_form::Activate() {
  for (int r = 0; r < 4; ++r) {
    Check1[static_cast<size_t>(8 * r + 6)]->setVisible(true);
    Check1[static_cast<size_t>(8 * r + 7)]->setVisible(true);
    for (int s = 0; s < 2; ++s) {
      HScroll1[static_cast<size_t>(2 * r + s)]->setVisible(analogModel_);
      Label1[static_cast<size_t>(2 * r + s)]->setVisible(analogModel_);
    }
  }
  // Row 0 is not touched here; row r follows ext_[r - 1], so row 1 depends on ext_[0].
  for (int r = 1; r < 4; ++r) Picture1[static_cast<size_t>(r)]->setVisible(ext_[static_cast<size_t>(r - 1)] != 0);
  EnableInputRows();
}

bool I_O_form::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Activate();
  return QWidget::event(e);
}

void I_O_form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5 && (e->modifiers() & Qt::ShiftModifier)) {
    // The key is consumed even when no stop callback is set.
    if (stopRun) stopRun();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace mirvane

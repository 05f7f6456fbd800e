#include "transfer/ui/transfer_form.h"

#include "editor/ui/Form1.h"
#include "model/FileHandling.h"
#include "model/ProgramDocument.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"
#include "transfer/ProgramImage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mirvane {
namespace {
constexpr int kHelpTopic = 280;
}  // namespace

transfer_form::transfer_form(TransferDialogContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx) {
  setObjectName(QStringLiteral("transfer_form"));
  setModal(true);
  FormKit kit(this, 6780, 2955, QStringLiteral("Transfer"), QStringLiteral("4032"));
  pc_to_leg = kit.Button(QStringLiteral("pc_to_leg"), {120, 120, 2055, 465}, QStringLiteral("&PC > Device"),
                         QStringLiteral("4028"));
  leg_to_pc = kit.Button(QStringLiteral("leg_to_pc"), {2295, 120, 2055, 465}, QStringLiteral("&Device > PC"),
                         QStringLiteral("4029"));
  cmd_stop = kit.Button(QStringLiteral("cmd_stop"), {5310, 120, 1395, 465}, QStringLiteral("&Stop"),
                        QStringLiteral("4197"));
  Frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 810, 6585, 1245}, QStringLiteral("Status"));
  Label1 = kit.Label(QStringLiteral("Label1"), {120, 240, 6045, 375}, QString(), QString(), Frame1);
  prgBar = kit.Place(new QProgressBar(Frame1), QStringLiteral("prgBar"), {240, 840, 5985, 285});
  Command3 = kit.Button(QStringLiteral("Command3"), {120, 2160, 2430, 495}, QStringLiteral("Comm Port S&ettings"),
                        QStringLiteral("118"));
  Command2 = kit.Button(QStringLiteral("Command2"), {5310, 2160, 1395, 495}, QStringLiteral("&Exit"),
                        QStringLiteral("4031"));
  pc_to_leg->setIcon(QIcon(QStringLiteral(":/pictures/toolbar/simulation-pc.svg")));
  leg_to_pc->setIcon(QIcon(QStringLiteral(":/pictures/toolbar/simulation-device.svg")));
  prgBar->setTextVisible(false);
  Command2->setDefault(true);
  Command2->setAutoDefault(true);
  for (QPushButton* b : {pc_to_leg, leg_to_pc, cmd_stop, Command3}) b->setAutoDefault(false);

  connect(pc_to_leg, &QPushButton::clicked, this, &transfer_form::pc_to_leg_Click);
  connect(leg_to_pc, &QPushButton::clicked, this, &transfer_form::leg_to_pc_Click);
  connect(cmd_stop, &QPushButton::clicked, this, &transfer_form::cmd_stop_Click);
  connect(Command2, &QPushButton::clicked, this, [this] {
    if (!busy_) accept();
  });
  connect(Command3, &QPushButton::clicked, this, [this] {
    if (!busy_) Q_EMIT portSettingsWanted();
  });

  // Load
  progress_.TransferDialogOpen = true;
  progress_.changed = [this] {
    prgBar->setRange(static_cast<int>(progress_.Min), static_cast<int>(progress_.Max));
    prgBar->setValue(static_cast<int>(std::lround(progress_.Value)));
  };
  setWindowIcon(QIcon(QStringLiteral(":/pictures/shell/window-icon.svg")));
  ApplyLanguage(this, ctx_.transfer.link.settings.LanguageOffset);
  SetHelpContextId(this, kHelpTopic);
  if (ctx_.scale) {
    ScaleFormToScreen(this, *ctx_.scale);
    ScaleFormToDPI(this, *ctx_.scale);
  }
  ApplyTwipGeometry(this);
  designLabel_ = Label1->geometry();
  designBar_ = prgBar->geometry();
  KeepStatusInsideFrame();
  cmd_stop->hide();
  prgBar->hide();
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

transfer_form::~transfer_form() {
  Unload();
  while (cursorDepth_ > 0) SetBusyCursor(false);
}

void transfer_form::showEvent(QShowEvent* e) {
  KeepStatusInsideFrame();  // with the font and style the frame is shown in
  QDialog::showEvent(e);
  Label1->clear();  // Activate
}

void transfer_form::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) KeepStatusInsideFrame();
}

void transfer_form::KeepStatusInsideFrame() {
  // The layout table puts the status line where a title drawn into the
  // frame's top line leaves room; a style that draws the title above that
  // line takes more, and the text would run over the line. The frame's
  // contents start where its style says, and the status line starts there
  // at the earliest; the bar stays clear of it and inside the frame.
  if (!designLabel_.isValid() || !designBar_.isValid()) return;  // not laid out yet
  constexpr int kGap = 4;
  const QRect inside = Frame1->contentsRect();
  QRect label = designLabel_;
  label.moveTop(std::max(label.top(), inside.top()));
  QRect bar = designBar_;
  bar.moveTop(std::max(bar.top(), label.bottom() + 1 + kGap));
  if (bar.bottom() > inside.bottom()) bar.moveBottom(inside.bottom());
  // The status line gives up height it would share with the bar, never its first line.
  label.setBottom(std::max(std::min(label.bottom(), bar.top() - 1 - kGap),
                           label.top() + Label1->fontMetrics().height() - 1));
  Label1->setGeometry(label);
  prgBar->setGeometry(bar);
}

void transfer_form::EnableControls(bool enable) {
  busy_ = !enable;
  cmd_stop->setVisible(!enable);
  cmd_stop->setEnabled(!enable);
  for (QPushButton* b : {pc_to_leg, leg_to_pc, Command2, Command3}) b->setEnabled(enable);
}

void transfer_form::Run(TransferOutcome (*transfer)(TransferContext&, TransferHost&)) {
  // One transfer at a time: a click that reaches us from inside a running
  // transfer's wait is dropped.
  if (running_ || busy_) return;
  running_ = true;
  transfer(ctx_.transfer, *this);
  running_ = false;
  EnableControls(true);
}

void transfer_form::pc_to_leg_Click() { Run(&DownloadProgram); }
void transfer_form::leg_to_pc_Click() { Run(&UploadProgram); }

void transfer_form::cmd_stop_Click() {
  if (!running_) return;
  RequestTransferStop(ctx_.transfer.link.state, ctx_.transfer.link.StopRequest);
  // The transfer ends at its next wait or segment; the buttons come back then.
  cmd_stop->setEnabled(false);
}

// The transfer gives its block texts in English; the table texts come already
// in the language and pass through unchanged.
void transfer_form::SetStatusText(const QString& text) {
  Label1->setText(CaptionText(text, ctx_.transfer.link.settings.LanguageOffset));
}

void transfer_form::SetProgressVisible(bool visible) {
  if (visible) progress_.changed();
  prgBar->setVisible(visible);
}

void transfer_form::SetBusyCursor(bool busy) {
  if (busy) {
    if (cursorDepth_ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorDepth_ = 1;
  } else if (cursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    cursorDepth_ = 0;
  }
}

bool transfer_form::SaveOpenProgram() {
  if (!ctx_.fileContext || !ctx_.document) return false;
  return ctx_.document->Change([this](ProgramData&) {
    FileContext fc = ctx_.fileContext();
    return SaveProgramFile(fc, false) == kSaveDone;
  });
}

void transfer_form::ReplaceProgram(int model, const DeviceImageBytes& image, const std::array<int, 3>& modules) {
  if (!ctx_.fileContext || !ctx_.document) return;
  ctx_.document->Replace([&](ProgramData&) {
    FileContext fc = ctx_.fileContext();
    ReplaceWithDeviceProgram(fc, model, image, modules, ctx_.transfer.link.settings.EndianBig);
  });
  Q_EMIT programUploaded();
}

void transfer_form::SaveSelection() {
  if (ctx_.ladder) ctx_.ladder->SaveSelection();
}

void transfer_form::SelectFirstContact() {
  if (ctx_.ladder) ctx_.ladder->SelectFirstContact();
}

void transfer_form::closeEvent(QCloseEvent* e) {
  if (busy_ || running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void transfer_form::reject() {
  // Esc presses Exit, which is disabled while a transfer runs.
  if (busy_ || running_) return;
  QDialog::reject();
}

void transfer_form::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  progress_.TransferDialogOpen = false;
  if (ctx_.transfer.link.serial.IsOpen()) CloseCommPort(ctx_.transfer.link);
  Q_EMIT unloaded();
}

}  // namespace mirvane

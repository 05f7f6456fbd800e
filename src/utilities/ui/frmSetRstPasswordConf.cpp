/*
 * Joins the password panel and the reset-function frame in one window so that each can lock
 * controls outside itself while it works. The panel's callback switches the frame's buttons and
 * the two bottom buttons; the frame's callback switches the panel's password controls. Both ways
 * of closing test the same three busy signs first and then drop an open password entry.
 */
#include "utilities/ui/frmSetRstPasswordConf.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Twips.h"
#include "platform/ui/HelpKey.h"
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/ResetFunctionFrame.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvane {
namespace {

// The device utilities' topic: this window is opened from them.
constexpr int kHelpContext = 370;

}  // namespace

// The flags ask for a title without a close box, so the Close button and Esc are the usual ways
// out, and both arrive in reject().
frmSetRstPasswordConf::frmSetRstPasswordConf(UtilityLink& link, int lang, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), u_(link) {
  setObjectName(QStringLiteral("frmSetRstPasswordConf"));
  setWindowTitle(ResText(722, lang));
  SetHelpContextId(this, kHelpContext);
  panel_ = new PasswordPanel(link, lang, this);
  panel_->enableHostControls = [this](bool on) { EnableOwnControls(on); };
  reset_ = new ResetFunctionFrame(link, lang, this);
  // Switches the password controls and not the bottom buttons; a Close click during a reset
  // command is held back by the Busy() test in reject().
  reset_->enableWindowControls = [this](bool on) {
    panel_->EnablePasswordControls(on);
  };

  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Line2"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  comm_ = new QPushButton(ResText(118, lang), this);
  comm_->setObjectName(QStringLiteral("cmdComPortSett"));
  comm_->setMinimumHeight(30);
  comm_->setMinimumWidth(TwipsToPixels(2250));
  close_ = new QPushButton(ResText(4086, lang), this);
  close_->setObjectName(QStringLiteral("Command3"));
  close_->setMinimumHeight(30);
  close_->setMinimumWidth(TwipsToPixels(1695));
  close_->setAutoDefault(false);

  top_ = new QHBoxLayout;
  top_->setSpacing(16);
  // The panel has the stretch and takes any spare width, while the frame keeps its own.
  top_->addWidget(panel_, 1, Qt::AlignTop);
  top_->addWidget(reset_, 0, Qt::AlignTop);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(comm_);
  bottom->addStretch();
  bottom->addWidget(close_);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(12, 10, 12, 12);
  main->addLayout(top_);
  main->addSpacing(6);
  main->addWidget(rule);
  main->addSpacing(6);
  main->addLayout(bottom);
  main->setSizeConstraint(QLayout::SetFixedSize);

  connect(comm_, &QPushButton::clicked, this, [this] {
    if (u_.showPortSettings) u_.showPortSettings();
  });
  connect(close_, &QPushButton::clicked, this, &frmSetRstPasswordConf::reject);
  TranslateCaptions(this, lang);
}

// Leaves the panel out, because the panel is the one that calls this.
void frmSetRstPasswordConf::EnableOwnControls(bool enabled) {
  reset_->btnRead()->setEnabled(enabled);
  reset_->btnOK()->setEnabled(enabled);
  comm_->setEnabled(enabled);
  close_->setEnabled(enabled);
}

// Esc comes here without passing the Close button, so disabling that button would not be enough.
void frmSetRstPasswordConf::reject() {
  // Never closed while a command waits for the device.
  if (panel_->Busy() || reset_->Busy() || u_.link.state.WaitActive) return;
  panel_->DiscardEntry();
  QDialog::reject();
}

// For a visible dialog QDialog::closeEvent calls reject() in turn, so DiscardEntry can run twice
// on this path and must bear it.
void frmSetRstPasswordConf::closeEvent(QCloseEvent* e) {
  if (panel_->Busy() || reset_->Busy() || u_.link.state.WaitActive) {
    e->ignore();
    return;
  }
  panel_->DiscardEntry();
  QDialog::closeEvent(e);
}

}  // namespace mirvane

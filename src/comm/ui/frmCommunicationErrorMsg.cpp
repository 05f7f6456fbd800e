/*
 * Shows the modal box for a link that does not answer and records the user's choice through
 * LinkState. One window has two faces: the error text with its three buttons, and a scan panel
 * that takes their place when the Modbus ID scan starts. The scan runs inside the click handler
 * and reaches the widgets through the callbacks in bar_. Each button path ends in Unload, and the
 * installed link callback builds a fresh dialog for each showing.
 */
#include "comm/ui/frmCommunicationErrorMsg.h"

#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace mirvane {
namespace {

// The scan's picture: a magnifier over a small device.
QPixmap ScanPicture() {
  // 68 x 84 pixels match the picture box of 1020 x 1260 twips at 15 twips a pixel.
  QPixmap pm(68, 84);
  // A new pixmap has undefined content, so it must be filled before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(200, 210, 220));
  p.drawRoundedRect(6, 30, 44, 48, 4, 4);
  p.setBrush(QColor(90, 160, 90));
  p.drawRect(12, 38, 32, 12);
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawEllipse(QPointF(44, 22), 16, 16);
  p.setPen(QPen(QColor(60, 60, 60), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(56, 34), QPointF(64, 44));
  return pm;
}

}  // namespace

frmCommunicationErrorMsg::frmCommunicationErrorMsg(ProbeContext& ctx, QWidget* anchor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
  setObjectName(QStringLiteral("frmCommunicationErrorMsg"));
  setModal(true);
  FormKit kit(this, 6720, 3690, kProductTitle);
  frmError = kit.Frame(QStringLiteral("frmError"), {120, 75, 6495, 3495}, QString());
  lblCommunicationError =
      kit.Label(QStringLiteral("lblCommunicationError"), {120, 240, 6180, 2475}, CommErrorDialogText(), QString(),
                frmError);
  lblCommunicationError->setWordWrap(true);
  lblCommunicationError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  btTryAgain = kit.Button(QStringLiteral("btTryAgain"), {120, 2880, 1455, 465}, QStringLiteral("&Try Again"),
                          QString(), frmError);
  btCancel = kit.Button(QStringLiteral("btCancel"), {1860, 2880, 1455, 465}, QStringLiteral("&Cancel"), QString(),
                        frmError);
  btScanModbusID = kit.Button(QStringLiteral("btScanModbusID"), {3600, 2880, 1755, 465},
                              QStringLiteral("Scan &Modbus ID"), QString(), frmError);
  // Laid out below the 3690-twip form and hidden at first; ScanClicked moves it into view.
  frmeModScan = kit.Frame(QStringLiteral("frmeModScan"), {120, 5160, 5535, 2175}, QString());
  // A little wider than the 855 twips of the layout, which clip the caption in this font.
  kit.Label(QStringLiteral("Label1"), {1650, 375, 1050, 255}, QStringLiteral("Modbus ID"), QString(), frmeModScan);
  txtModbusTrialID = kit.TextBox(QStringLiteral("txtModbusTrialID"), {2760, 360, 615, 285}, QString(), frmeModScan);
  txtModbusTrialID->setEnabled(false);
  prgScan = kit.Place(new QProgressBar(frmeModScan), QStringLiteral("prgScan"), {1800, 960, 3135, 255});
  prgScan->setRange(0, 255);
  prgScan->setValue(0);
  prgScan->setTextVisible(false);
  QLabel* gif = kit.Picture(QStringLiteral("gifScan"), {360, 480, 1020, 1260}, frmeModScan);
  gif->setPixmap(ScanPicture());
  gif->setScaledContents(true);
  btScanCancel = kit.Button(QStringLiteral("btScanCancel"), {1920, 1440, 1275, 465}, QStringLiteral("Cancel"),
                            QString(), frmeModScan);
  frmeModScan->hide();
  // The size must be settled before the placing below, since centring uses rect().
  ApplyTwipGeometry(this);

  // Place: 180 x 230 twips from the clock window's corner, or where a
  // centred clock window would be.
  const QPoint offset(180 / 15, 230 / 15);
  if (anchor && anchor->isVisible()) {
    move(anchor->frameGeometry().topLeft() + offset);
  } else if (QScreen* s = QApplication::primaryScreen()) {
    move(s->availableGeometry().center() - rect().center());
  }

  LinkState& st = ctx_.link.state;
  // Clears what an earlier showing left, so a choice found afterwards was made in this one.
  st.CommRetryChosen = false;
  st.CommCancelChosen = false;
  st.IdScanRunning = false;

  bar_.Min = prgScan->minimum();
  bar_.Max = prgScan->maximum();
  // The QPointer turns null when the bar is destroyed, and a late call then does nothing.
  bar_.changed = [p = QPointer<QProgressBar>(prgScan), this] {
    if (p) p->setValue(bar_.Value);
  };
  bar_.showTrialId = [t = QPointer<QLineEdit>(txtModbusTrialID)](int id) {
    if (t) t->setText(QString::number(id));
  };
  // The scan occupies the click handler, so its Cancel button can respond only while events are
  // processed from within it.
  bar_.processEvents = [] { QCoreApplication::processEvents(); };

  connect(btTryAgain, &QPushButton::clicked, this, [this] {
    CommErrorTryAgain(ctx_.link.state);
    Unload();
  });
  connect(btCancel, &QPushButton::clicked, this, [this] {
    CommErrorCancel(ctx_.link.state);
    Unload();
  });
  connect(btScanCancel, &QPushButton::clicked, this, [this] {
    CommErrorScanCancel(ctx_.link.state);
    Unload();
  });
  connect(btScanModbusID, &QPushButton::clicked, this, &frmCommunicationErrorMsg::ScanClicked);
  TranslateCaptions(this, ctx_.link.settings.LanguageOffset);
}

void frmCommunicationErrorMsg::ScanClicked() {
  frmError->hide();
  QRectF r = TwipGeometry(frmeModScan);
  // The scan frame's top goes from 5160 to 75, the error frame's. Its bottom is then 75 + 2175 =
  // 2250, inside the new window height of 3000.
  r.moveTop(TwipGeometry(frmError).top());
  SetTwipGeometry(frmeModScan, r);
  frmeModScan->show();
  QRectF w = TwipGeometry(this);
  w.setHeight(3000);
  SetTwipGeometry(this, w);
  ApplyTwipGeometry(this);
  CommErrorScanStart(ctx_, bar_);
  prgScan->setValue(bar_.Value);
  ScanModbusId(ctx_, bar_);
  Unload();
}

// Can run twice: Cancel during a scan unloads, and ScanClicked unloads again once ScanModbusId
// returns. unloaded_ keeps CommErrorUnload to one call. The dialog result is Accepted for every
// button, so it says nothing about the choice.
void frmCommunicationErrorMsg::Unload() {
  if (!unloaded_) {
    unloaded_ = true;
    CommErrorUnload(ctx_.link.state);
  }
  done(QDialog::Accepted);
}

void frmCommunicationErrorMsg::closeEvent(QCloseEvent* e) {
  if (!unloaded_) {
    unloaded_ = true;
    CommErrorUnload(ctx_.link.state);
  }
  e->accept();
  QDialog::closeEvent(e);
}

// QDialog calls this for Escape; doing nothing makes the user pick a button.
void frmCommunicationErrorMsg::reject() {}

// ctx is captured by reference and must outlive the callback. anchor may be empty and is asked at
// each showing, so the dialog is placed by the window that exists then. exec blocks, so the caller
// goes on only after the dialog has closed.
void InstallCommErrorDialog(ProbeContext& ctx, std::function<QWidget*()> anchor) {
  ctx.link.ShowCommErrorDialog = [&ctx, anchor] {
    frmCommunicationErrorMsg dlg(ctx, anchor ? anchor() : nullptr, QApplication::activeWindow());
    dlg.exec();
  };
}

}  // namespace mirvane

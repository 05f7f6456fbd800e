// run_text_form as the device screen of a run: the display, its caption line,
// the key pad with the Z keys and the Z-key picture over the display.

#include "softtext/DeviceScreen.h"
#include "softtext/ui/run_text_form.h"

#include "model/Language.h"
#include "platform/Twips.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FormKit.h"
#include "softtext/ui/VirtualKeyboard.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace mirvane {
namespace {

constexpr int kStrDeviceScreen = 325;
constexpr uint32_t kKeyCaptionGrey = 0x808080;
// Both the divider's place and the width of the window with its key pad folded away, so folding
// cuts the window off at the line.
constexpr double kLine6X = 3840;
constexpr double kKeysLeft = 3960, kKeysWidth = 2175, kKeysHeight = 2145;
// The window with its key pad: the pad's frame and a margin after it.
constexpr double kRunWideWidth = kKeysLeft + kKeysWidth + 60;
constexpr double kDisplayHeight = 1095;
constexpr double kRunHeight = 2400;
constexpr double kRunLoadWidth = 6800;
constexpr double kRunRightMargin = 460;
constexpr double kRunTop = 2000;

// Positions are in twips inside frameKeys. The place of an entry in kKeys is its key number, which
// the buttons pass on to the screen, so the order must not change.
struct KeyPlace {
  const char* caption;
  double left, top;
  double captionLeft, captionTop;
};
// Z1, Z2, Z3, Z4, DEL, ALT, ESC, OK: the button and its grey caption beside it.
const KeyPlace kKeys[8] = {
    {"Z1", 480, 840, 60, 885},   {"Z2", 840, 1230, 1230, 1275}, {"Z3", 1200, 840, 1590, 885},
    {"Z4", 840, 480, 1230, 525}, {"DEL", 480, 120, 60, 165},    {"ALT", 1080, 120, 1470, 165},
    {"ESC", 480, 1620, 60, 1665}, {"OK", 1080, 1620, 1470, 1665},
};

// Changes the background role only and leaves the text colour alone.
void SetBack(QWidget* w, uint32_t bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, BgrColor(bgr));
  w->setPalette(pal);
}

// An arrow key of the key pad: Z1 left, Z2 down, Z3 right, Z4 up; pressed keys darker.
QPixmap ZKeyPicture(int key, bool pressed, int side) {
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A fifth of the side stays free as margin: side 20 gives m = 4 and s = 12, an upward arrow with
  // its tip at (10, 4) and its base from (4, 16) to (16, 16).
  const double m = side * 0.2, s = side - 2 * m;
  QPolygonF up({QPointF(m + s / 2, m), QPointF(m + s, m + s), QPointF(m, m + s)});
  // Degrees clockwise from the upward arrow, indexed by key, so key must be 0 to 3.
  const double angle[4] = {-90, 180, 90, 0};
  // Moves the origin to the centre for the rotation and back again; turning about the corner would
  // swing the arrow out of the picture.
  p.translate(side / 2.0, side / 2.0);
  p.rotate(angle[key]);
  p.translate(-side / 2.0, -side / 2.0);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(pressed ? QColor(200, 30, 30) : QColor(90, 90, 90));
  p.drawPolygon(up);
  return pm;
}

// The picture for the keys without an arrow: a disc half as wide as the side, 10 pixels for side
// 20.
QPixmap RoundKeyPicture(int side) {
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(150, 150, 150));
  p.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
  return pm;
}

}  // namespace

// screen_ is set before the body runs, because FinishLoad already depends on it. message_ is only
// a filler, as showEvent loads no message for a device screen.
run_text_form::run_text_form(const SoftTextContext& ctx, Prompts& prompts, DeviceScreen& screen, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      prompts_(prompts),
      message_(0),
      editor_(ctx.settings.LanguageOffset),
      screen_(&screen) {
  setObjectName(QStringLiteral("run_text_form"));
  // The run goes on while this window is open, so it must not block the others.
  setModal(false);
  setWindowIcon(QIcon(QStringLiteral(":/pictures/shell/window-icon.svg")));
  FormKit kit(this, kRunLoadWidth, kRunHeight, QStringLiteral("Device Screen"), QString::number(kStrDeviceScreen));
  BuildDisplay(kit);
  // Built although the run hides them: FinishLoad and SetUpRun use some of these controls without
  // a null check.
  BuildEditorControls(kit);
  BuildDeviceControls(kit);
  FinishLoad();
  paintedBack_.fill(0);
  // The callback holds this and screen_ points back at the screen, so each must stay alive for as
  // long as the other uses it.
  screen.changed = [this] { PaintScreen(); };
  screen.languageOffset = ctx.settings.LanguageOffset;
  PaintScreen();
}

// Runs after the other two Build functions, since its last part hides and moves widgets they
// created.
void run_text_form::BuildDeviceControls(FormKit& kit) {
  frameKeys = kit.Frame(QStringLiteral("frameKeys"), {kKeysLeft, 0, kKeysWidth, kKeysHeight}, QString());
  for (int i = 0; i < 8; ++i) {
    const KeyPlace& k = kKeys[i];
    QPushButton* b = kit.Button(QStringLiteral("ZKeyButton_%1").arg(i), {k.left, k.top, 345, 345}, QString(),
                                QString(), frameKeys);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setIcon(i < 4 ? QIcon(ZKeyPicture(i, false, 20)) : QIcon(RoundKeyPicture(20)));
    b->setIconSize(QSize(18, 18));
    // DEL, ESC and OK are drawn but cannot be pressed; SetUpRun leaves them out as well.
    b->setEnabled(i <= KeyZ4 || i == KeyAlt);
    // Uses pressed and released rather than clicked, so that a key counts as held for as long as
    // the mouse button is down.
    connect(b, &QPushButton::pressed, this, [this, i] { ZKeyButton_MouseDown(i); });
    connect(b, &QPushButton::released, this, [this, i] { ZKeyButton_MouseUp(i); });
    ZKeyButton[i] = b;
    QLabel* l = kit.Label(QStringLiteral("lblKeys_%1").arg(i), {k.captionLeft, k.captionTop, 390, 255},
                          QString::fromLatin1(k.caption), QString(), frameKeys);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, BgrColor(kKeyCaptionGrey));
    l->setPalette(pal);
    // These three captions stand left of their buttons and are aligned right, towards the key; the
    // others stand on the right and are aligned left.
    l->setAlignment(i == KeyZ1 || i == KeyDel || i == KeyEsc ? Qt::AlignRight | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignVCenter);
    lblKeys[i] = l;
  }

  // The Z-key picture: Z1..Z4 at the left, the arrow keys as a cross.
  frameZKeysPics = kit.Place(new QFrame(Picture1), QStringLiteral("frameZKeysPics"), {60, 60, 3435, 900});
  // The frame is a child of Picture1 with a filled background, so it covers the cells when shown.
  frameZKeysPics->setAutoFillBackground(true);
  SetBack(frameZKeysPics, kScreenCellNormal);
  QFont small(QStringLiteral("Liberation Sans"));
  small.setPointSizeF(6.75);
  for (int i = 0; i < 4; ++i) {
    QLabel* l = kit.Label(QStringLiteral("lblZKeysPic_%1").arg(i), {90, 30 + 210.0 * i, 420, 195},
                          QStringLiteral("Z%1").arg(i + 1), QString(), frameZKeysPics);
    l->setFont(small);
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    SetBack(l, kScreenCellNormal);
    lblZKeysPic[i] = l;
  }
  auto* box = kit.Place(new QFrame(frameZKeysPics), QStringLiteral("ZKeysBox"), {1500, 45, 1140, 810});
  static_cast<QFrame*>(box)->setFrameStyle(QFrame::Box | QFrame::Plain);
  // In key order: left, down, right, up, matching the arrows of ZKeyPicture. The pictures are
  // created after the box and therefore lie above it.
  const double cross[4][2] = {{1620, 330}, {1920, 585}, {2220, 330}, {1920, 75}};
  for (int i = 0; i < 4; ++i) {
    QLabel* pic = kit.Picture(QStringLiteral("picZKeys_%1").arg(i), {cross[i][0], cross[i][1], 240, 240},
                              frameZKeysPics);
    pic->setPixmap(ZKeyPicture(i, false, 16));
    pic->setAlignment(Qt::AlignCenter);
    picZKeys[i] = pic;
  }
  frameZKeysPics->hide();

  HideKeyWndButton = kit.Button(QStringLiteral("HideKeyWndButton"), {60, 1925, 450, 315}, QStringLiteral("<<"));
  HideKeyWndButton->setFocusPolicy(Qt::NoFocus);
  HideKeyWndButton->setAutoDefault(false);
  connect(HideKeyWndButton, &QPushButton::clicked, this, [this] { HideKeyWndButton_Click(); });
  Line6 = kit.Line(QStringLiteral("Line6"), kLine6X, 0, kLine6X, kKeysHeight, true);

  // The run layout: no editing controls, the display centred beside the key pad.
  for (QWidget* w : {static_cast<QWidget*>(frameCommandButtons), static_cast<QWidget*>(Line3),
                     static_cast<QWidget*>(Line4), static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Command3),
                     static_cast<QWidget*>(Command2), static_cast<QWidget*>(chkVirtualKeyboard),
                     static_cast<QWidget*>(KeyboardControl1)})
    w->hide();
  // (2145 - 1095) / 2 = 525 puts the display at mid-height of the key pad; the caption follows at
  // 525 + 1095 + 20 = 1640 and the fold button at 1925.
  const double displayTop = (kKeysHeight - kDisplayHeight) / 2;
  SetTwipGeometry(Picture1, QRectF(60, displayTop, 3630, kDisplayHeight));
  SetTwipGeometry(lblMessageNum, QRectF(60, displayTop + kDisplayHeight + 20, 3630, 285));
  SetTwipGeometry(HideKeyWndButton, QRectF(60, displayTop + kDisplayHeight + 20 + 285, 450, 315));
  ApplyTwipGeometry(this);
  setWindowTitle(ResText(kStrDeviceScreen, ctx_.settings.LanguageOffset));
}

void run_text_form::SetUpRun(bool deviceRun) {
  // Activation in a run: no labels, no cursor, no editing.
  for (QLabel* l : Label2) l->hide();
  Timer1->stop();
  Command1->hide();
  // Presses pass through the cells to the display behind them.
  for (QLabel* c : Label1) c->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The pad works only in a PC run with no device link open.
  for (int k : {KeyZ1, KeyZ2, KeyZ3, KeyZ4, KeyAlt}) ZKeyButton[k]->setEnabled(!deviceRun && !ctx_.DeviceLinkOpen);
  const QRectF w = TwipGeometry(this);
  // A device run shows the display and the divider, 3842 twips; a PC run gets the full 3960 + 2175
  // + 60 = 6195.
  const double width = deviceRun ? kLine6X + 2 : kRunWideWidth;
  SetTwipGeometry(this, QRectF(w.left(), w.top(), width, w.height()));
  // The caption has to match the width just set, because HideKeyWndButton_Click reads it as its
  // state. Disabled, it keeps the pad folded for a whole device run.
  HideKeyWndButton->setText(deviceRun ? QStringLiteral(">>") : QStringLiteral("<<"));
  HideKeyWndButton->setEnabled(!deviceRun);
  ApplyTwipGeometry(this);
  if (QWidget* main = parentWidget()) {
    const QRect g = main->frameGeometry();
    // Measured from the main window's right edge with the load width rather than the current one,
    // so both layouts start at the same left edge. Without a parent the window stays where
    // FinishLoad centred it.
    move(g.left() + g.width() - TwipsToPixels(kRunLoadWidth) - TwipsToPixels(kRunRightMargin),
         g.top() + TwipsToPixels(kRunTop));
  }
  setWindowTitle(ResText(kStrDeviceScreen, ctx_.settings.LanguageOffset));
  PaintScreen();
}

// The button's text is the only record of the state: "<<" means the pad is showing and this click
// folds it.
void run_text_form::HideKeyWndButton_Click() {
  const QRectF w = TwipGeometry(this);
  const bool narrow = HideKeyWndButton->text() == QStringLiteral("<<");
  SetTwipGeometry(this, QRectF(w.left(), w.top(), narrow ? kLine6X : kRunWideWidth, w.height()));
  HideKeyWndButton->setText(narrow ? QStringLiteral(">>") : QStringLiteral("<<"));
  ApplyTwipGeometry(this);
}

void run_text_form::ZKeyButton_MouseDown(int key) {
  if (screen_) screen_->ZKeyDown(key, ctx_.Run.Image);
}

// Qt also emits released when the mouse is dragged off a held button, so the key does not stay
// down.
void run_text_form::ZKeyButton_MouseUp(int key) {
  if (screen_) screen_->ZKeyUp(key, ctx_.Run.Image);
}

// Runs each time the screen reports a change, and once more from the constructor and from
// SetUpRun.
void run_text_form::PaintScreen() {
  if (!screen_) return;
  for (int i = 0; i < kSoftTextBytes; ++i) {
    Label1[i]->setText(screen_->cells[i]);
    // Setting a palette costs far more than comparing a number, so a cell is recoloured only when
    // its colour differs from the last one painted.
    if (paintedBack_[i] != screen_->back[i]) {
      paintedBack_[i] = screen_->back[i];
      SetBack(Label1[i], screen_->back[i]);
    }
  }
  lblMessageNum->setText(screen_->lblMessageNum);
  frameZKeysPics->setVisible(screen_->ZKeyMode());
  if (screen_->ZKeyMode()) frameZKeysPics->raise();
  // Brought up to date even while the picture is hidden, so it is right when the mode turns on.
  for (int i = 0; i < 4; ++i) {
    const bool pressed = screen_->ZKeyPressed(i);
    picZKeys[i]->setPixmap(ZKeyPicture(i, pressed, 16));
    SetBack(lblZKeysPic[i], pressed ? kScreenCellLit : kScreenCellNormal);
  }
}

// Shift+F5 only asks the run to stop; the window stays open until AllowClose has been called and
// it is closed.
bool run_text_form::HandleDeviceKey(QKeyEvent* k) {
  if (k->key() == Qt::Key_F5 && (k->modifiers() & Qt::ShiftModifier)) {
    ctx_.StopRequest = true;
    ctx_.RunMode = false;
  }
  return true;  // the device screen takes no other key
}

// Stops the title bar and close() from ending the device screen. The editor has no screen_ and
// closes normally.
void run_text_form::closeEvent(QCloseEvent* e) {
  if (screen_ && !allowClose_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Needs its own guard because Escape calls reject without a close event. QDialog::closeEvent in
// turn calls reject, so allowClose_ has to let both through. The editor's Cancel passes here too.
void run_text_form::reject() {
  if (screen_ && !allowClose_) return;  // Esc does not close the device screen
  QDialog::reject();
}

}  // namespace mirvane

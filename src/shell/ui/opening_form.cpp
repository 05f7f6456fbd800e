/*
 * Builds two fixed-size dialogs from shared label helpers: a splash for program start and an About
 * box with rolling credits. Positions are given in twips and turned into pixels. The splash's
 * timer, a click on its logo and a key press all lead to one closing routine, which does its work
 * a single time. In the About box an event filter on the picture and the credits starts and stops
 * a timer, whose timeouts scroll the credits upwards.
 */
#include "shell/ui/opening_form.h"

#include "model/Language.h"
#include "platform/Twips.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/ShellPictures.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace mirvane {
namespace {

QRect Tw(int left, int top, int width, int height) { return TwipRectToPixels(left, top, width, height); }

// The splash constructor and SplashLogoSize both take the box from here, so a logo drawn early
// gets the size the label will have.
QRect SplashLogoRect() { return Tw(0, 840, 6600, 6375); }

QLabel* NameLabel(QWidget* parent, const QRect& r) {
  auto* l = new QLabel(QStringLiteral("Mirvane"), parent);
  l->setObjectName(QStringLiteral("Label7"));
  l->setGeometry(r);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, QColor(0x12, 0x4a, 0x7c));
  l->setPalette(pal);
  QFont f(QStringLiteral("Liberation Serif"));
  f.setPointSize(18);
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLabel* VersionLabel(QWidget* parent, const QRect& r, int languageOffset) {
  auto* l = new QLabel(VersionText(languageOffset), parent);
  l->setObjectName(QStringLiteral("lblVersion"));
  l->setGeometry(r);
  l->setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSize(9);
  f.setBold(true);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  l->setPalette(pal);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

QLabel* LogoBox(QWidget* parent, const QRect& r, int languageOffset) {
  auto* pic = new QLabel(parent);
  pic->setObjectName(QStringLiteral("Picture1"));
  pic->setGeometry(r);
  pic->setPixmap(ProductLogo(r.size(), parent->devicePixelRatioF(), languageOffset));
  pic->setScaledContents(true);
  return pic;
}

// The window needs its final size before this call, because its centre is taken from rect().
// Without a primary screen it is not moved.
void CenterOnScreen(QWidget* w) {
  if (QScreen* s = QGuiApplication::primaryScreen()) w->move(s->availableGeometry().center() - w->rect().center());
}

// The credits: a thank-you and the people behind the program, by their work.
QString CreditsText() {
  return QStringLiteral(
      "Thank you for choosing Mirvane!\n\n"
      "We hope it makes programming your\nTervale relays a pleasure.\n\n"
      "Mirvane was made by\n\n"
      "Ladder editor and toolbox\n- the editor team -\n\n"
      "Function blocks and soft texts\n- the blocks team -\n\n"
      "Program check and compiler\n- the compiler team -\n\n"
      "Device link and transfer\n- the communication team -\n\n"
      "Simulation and run mode\n- the simulation team -\n\n"
      "Printing, help and languages\n- the documentation team -\n\n"
      "Testing\n- everybody, every day -\n\n"
      "Thank you!");
}

}  // namespace

// ------------------------------------------------------------------ splash

QSize SplashLogoSize() { return SplashLogoRect().size(); }

qreal SplashLogoPixelRatio() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->devicePixelRatio() : 1.0;
}

// mainWindow is not the dialog's parent; it may be null, and the pointer serves just to set and
// clear the wait cursor, so the window has to live until CloseSplash has run. The timer is
// prepared here and started in showEvent.
opening_form::opening_form(int languageOffset, QWidget* mainWindow, int timeoutMs)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      main_(mainWindow) {
  setObjectName(QStringLiteral("opening_form"));
  setModal(true);
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("SplashTimer"));
  timer_->setSingleShot(true);
  timer_->setInterval(timeoutMs);
  connect(timer_, &QTimer::timeout, this, &opening_form::CloseSplash);
  setCursor(Qt::WaitCursor);
  if (main_) main_->setCursor(Qt::WaitCursor);

  setFixedSize(Tw(0, 0, 6585, 7065).size());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  NameLabel(this, Tw(-105, 0, 6695, 855));
  picture_ = LogoBox(this, SplashLogoRect(), languageOffset);
  // A label takes no keyboard focus by default; with this policy the logo can hold it, and the
  // filter then sees its key presses.
  picture_->setFocusPolicy(Qt::StrongFocus);
  picture_->installEventFilter(this);
  lblVersion_ = VersionLabel(this, Tw(4020, 480, 1845, 225), languageOffset);
  // Shrinks the label to its text, then puts its centre on the centre of the box. It lies over the
  // name label (480 to 705 twips, within 0 to 855), so it has to be on top.
  lblVersion_->adjustSize();
  lblVersion_->move(Tw(4020, 480, 1845, 225).center() - lblVersion_->rect().center());
  lblVersion_->raise();
  setWindowTitle(QStringLiteral("Mirvane"));
  CenterOnScreen(this);
}

void opening_form::CloseSplash() {
  // Timer, click and key can each get here; after the first call the others must not touch the
  // cursors or call done() again.
  if (closed_) return;
  closed_ = true;
  timer_->stop();
  unsetCursor();
  if (main_) main_->unsetCursor();
  done(QDialog::Accepted);
}

bool opening_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)) {
    CloseSplash();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void opening_form::keyPressEvent(QKeyEvent*) { CloseSplash(); }

// A second show neither restarts a running count nor starts one after the splash has closed.
void opening_form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The count starts when the splash is on screen.
  if (!closed_ && !timer_->isActive()) timer_->start();
}

// ------------------------------------------------------------------- about

about_form::about_form(int languageOffset, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("about_form"));
  setModal(true);
  setFixedSize(Tw(0, 0, 6585, 7650).size());
  setWindowTitle(ResText(4103, languageOffset));
  NameLabel(this, Tw(0, 0, 6735, 975));
  picture_ = LogoBox(this, Tw(0, 1080, 6600, 6255), languageOffset);
  picture_->installEventFilter(this);
  lblVersion_ = VersionLabel(this, Tw(2880, 600, 3765, 585), languageOffset);
  lblVersion_->raise();

  // As a child of the picture the credits are clipped to it, and their position counts from its
  // top left corner.
  credits_ = new QLabel(CaptionText(CreditsText(), languageOffset), picture_);
  credits_->setObjectName(QStringLiteral("lblEsterEgg"));
  credits_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(8.25);
  credits_->setFont(f);
  credits_->setAttribute(Qt::WA_TranslucentBackground);
  credits_->setStyleSheet(QStringLiteral("color: #00c000; background: transparent;"));
  // Comes after the text and font, on which sizeHint depends. The label is at least 20 pixels
  // taller than the picture, and as tall as the text if that needs more.
  credits_->setGeometry(4, 0, picture_->width() - 8, std::max(picture_->height() + 20, credits_->sizeHint().height()));
  credits_->hide();
  credits_->installEventFilter(this);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("tmrEsterEgg"));
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, &about_form::tmrEsterEgg_Timer);

  auto* ok = new QPushButton(ResText(4084, languageOffset), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(Tw(120, 7080, 1095, 510));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  CenterOnScreen(this);
}

// The modifiers must equal Shift, so Ctrl+Shift does nothing. A click on the picture starts or
// stops the credits, while one on the credits themselves can just stop them.
void about_form::ToggleCredits(bool onPicture, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (button != Qt::RightButton || modifiers != Qt::ShiftModifier) return;
  if (onPicture) {
    if (credits_->isHidden()) {
      credits_->move(credits_->x(), picture_->height());
      credits_->show();
      timer_->start();
    } else {
      credits_->hide();
      timer_->stop();
    }
    // Set on starting and on stopping alike, so each run begins in red until a tick picks another
    // colour.
    credits_->setStyleSheet(QStringLiteral("color: #ff0000; background: transparent;"));
  } else if (credits_->isVisible()) {
    credits_->hide();
    timer_->stop();
  }
}

void about_form::tmrEsterEgg_Timer() {
  // ticks_ goes on counting across runs. The first change comes on the 502nd tick and later ones
  // every 501 ticks, about 25 seconds at 50 ms.
  if (ticks_ > 500) {
    static const char* palette16[16] = {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
                                        "#008080", "#c0c0c0", "#808080", "#ff0000", "#00ff00", "#ffff00",
                                        "#0000ff", "#ff00ff", "#00ffff", "#ffffff"};
    // generateDouble() stays below 1, so the product is below 15 and rounds to 0..15, within the
    // table. The two end colours come up half as often as the others.
    const int index = qRound(QRandomGenerator::global()->generateDouble() * 15);
    credits_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(palette16[index])));
    ticks_ = 0;
  }
  // With a picture 100 pixels high and credits of 120, y runs from 100 down to -118, where the
  // bottom edge is at 2; the next tick puts them back at 100.
  if (credits_->y() + credits_->height() > 2) {
    credits_->move(credits_->x(), credits_->y() - 1);
  } else {
    credits_->move(credits_->x(), picture_->height());
  }
  ++ticks_;
}

bool about_form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == picture_ || watched == credits_)) {
    // The type test above makes this cast valid. Releases of other buttons end here too, although
    // ToggleCredits ignores them.
    auto* me = static_cast<QMouseEvent*>(event);
    ToggleCredits(watched == picture_, me->button(), me->modifiers());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void about_form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace mirvane

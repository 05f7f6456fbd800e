#pragma once
// The splash window shown while the program starts, and the About window.

#include <QDialog>

class QLabel;
class QTimer;

namespace mirvane {

// The splash logo's box in pixels and the pixel ratio it is drawn for, known
// before the splash is made so that the start-up can draw the logo early. The
// ratio is the primary screen's, which the splash has unless it opens on another.
QSize SplashLogoSize();
qreal SplashLogoPixelRatio();

// The splash: product name, version and logo. Its timer (4000 ms) starts when
// the window is first shown, so a question answered before it (the language
// of a first run) cannot use its time up; the timer, a click on the logo or a
// key closes it.
class opening_form : public QDialog {
  Q_OBJECT

 public:
  opening_form(int languageOffset, QWidget* mainWindow, int timeoutMs = 4000);

  QLabel* lblVersion() const { return lblVersion_; }
  QLabel* Picture1() const { return picture_; }
  QTimer* SplashTimer() const { return timer_; }

  // Ends the splash: timer off, default cursors back, window unloaded.
  void CloseSplash();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* main_;
  QLabel* lblVersion_;
  QLabel* picture_;
  QTimer* timer_;
  bool closed_ = false;
};

// About: the same picture, name and version, an OK button, and the credits
// that Shift+right-click on the picture sets rising.
class about_form : public QDialog {
  Q_OBJECT

 public:
  explicit about_form(int languageOffset, QWidget* parent = nullptr);

  QLabel* lblVersion() const { return lblVersion_; }
  QLabel* lblEsterEgg() const { return credits_; }
  QLabel* Picture1() const { return picture_; }
  QTimer* tmrEsterEgg() const { return timer_; }

  // One tick of the credits animation.
  void tmrEsterEgg_Timer();
  // Right button with exactly Shift on the picture (true) or on the credits (false).
  void ToggleCredits(bool onPicture, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLabel* lblVersion_;
  QLabel* picture_;
  QLabel* credits_;
  QTimer* timer_;
  int ticks_ = 0;
};

}  // namespace mirvane

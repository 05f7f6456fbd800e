#pragma once
// A pair of arrow buttons beside a number box (the up-down control): each
// click, or each repeat while a button is held, steps the box's value by one
// within a range and writes it back into the box.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace mirvane {

class UpDownButtons : public QWidget {
 public:
  UpDownButtons(QLineEdit* buddy, int minimum, int maximum, QWidget* parent);

  // Steps the buddy's value by `delta` (the buttons call it with +1 and -1).
  void Step(int delta);

  // After the stepped value is in the box.
  std::function<void()> onChange;

  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Usable exactly while the buddy is.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* buddy_;
  int minimum_, maximum_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace mirvane

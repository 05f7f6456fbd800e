/*
 * Steps the number in a line edit with two arrow buttons. Both buttons end in Step, which reads
 * the box's text, clamps it, adds the step, clamps again and writes the result back before calling
 * onChange. An event filter on the box keeps the buttons' enabled state equal to the box's.
 */
#include "blocks/ui/UpDownButtons.h"

#include "model/Config.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace mirvane {

UpDownButtons::UpDownButtons(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    // Without this a click would take the focus away from the box being stepped.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(6, 6));
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  if (buddy_) {
    buddy_->installEventFilter(this);
    setEnabled(buddy_->isEnabled());
  }
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::EnabledChange) setEnabled(buddy_->isEnabled());
  return QWidget::eventFilter(watched, event);
}

void UpDownButtons::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
  down_->setGeometry(0, half, width(), height() - half);
}

void UpDownButtons::Step(int delta) {
  if (!buddy_ || !isEnabled() || !buddy_->isEnabled()) return;
  const double now = LeadingNumber(buddy_->text());
  const double lo = minimum_, hi = maximum_;
  // Clamping before the step keeps llround within range: with a maximum of 32767, a text of 40000
  // steps down to 32766. Infinity goes to the limit on its side, and NaN goes to the maximum
  // because it does not compare below zero.
  const double clamped = std::isfinite(now) ? std::clamp(now, lo, hi) : (now < 0 ? lo : hi);
  const long long next = std::clamp<long long>(std::llround(clamped) + delta, minimum_, maximum_);
  buddy_->setText(QString::number(next));
  if (onChange) onChange();
}

}  // namespace mirvane

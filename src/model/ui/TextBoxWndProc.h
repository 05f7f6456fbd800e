#pragma once
// Takes the built-in right-button edit menu away from a set of text boxes (the
// toolbox's comment boxes); typing, selecting and the clipboard keys stay.

#include <QObject>

#include <span>

class QWidget;

namespace mirvane {

class TextBoxWndProc : public QObject {
 public:
  using QObject::QObject;
  // Hooks each box once; a box already hooked is not hooked again.
  void Install(std::span<QWidget* const> boxes);
  // Gives each box its built-in menu back.
  void Remove(std::span<QWidget* const> boxes);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mirvane

#pragma once
// Key filters for text boxes: typed characters go through a KeyAscii-style
// function and are cancelled when it gives 0. Keys without a character
// (arrows, Delete, Home ...) and the clipboard shortcuts are not touched.

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace mirvane {

class KeyAsciiFilter : public QObject {
 public:
  // `filter` gets the typed character code and returns it (kept) or 0 (cancelled).
  KeyAsciiFilter(QWidget* box, std::function<int16_t(int16_t)> filter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<int16_t(int16_t)> filter_;
};

// The numeric boxes' filter: digits and Backspace only. The filter belongs to the box.
KeyAsciiFilter* InstallDigitsOnly(QWidget* box);

}  // namespace mirvane

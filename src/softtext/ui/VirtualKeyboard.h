#pragma once
// A small on-screen keyboard for the soft text editor: digits, letters and the
// punctuation the device shows, a shift key, a space bar and an erase key.
// It never takes the focus, so the editor's display keeps it.

#include <QWidget>

#include <functional>

class QPushButton;

namespace mirvane {

class VirtualKeyboard : public QWidget {
 public:
  explicit VirtualKeyboard(QWidget* parent = nullptr);

  // Set-up: the keys laid out for the present size.
  void Setup();

  std::function<void(const QString& text)> keyTyped;
  std::function<void()> erase;

  // The text of the key last typed.
  const QString& KeyText() const { return lastKey_; }
  bool Shifted() const { return shifted_; }
  // The key whose face shows `text` (tests press keys through it).
  QPushButton* Key(const QString& text) const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void Type(const QString& text);
  void SetShift(bool on);
  void Relayout();

  QList<QList<QPushButton*>> rows_;
  QString lastKey_;
  bool shifted_ = false;
};

}  // namespace mirvane

#pragma once
// "Verify password": asks for the 4-digit device password. It only collects
// the number; the caller compares it with the device's.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mirvane {

class frmPasswordCheck : public QDialog {
  Q_OBJECT
 public:
  explicit frmPasswordCheck(int languageOffset, QWidget* parent = nullptr);
  ~frmPasswordCheck() override;

  // The typed number once OK was accepted; -1 until then.
  int EnteredPassword() const { return entered_; }
  // True unless OK was accepted (also after the close box).
  bool PasswordCancelled() const { return !okFlag_; }

  QLineEdit* Text1() const { return text_; }
  QPushButton* OKButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void OkClicked();

  int language_;
  int entered_ = -1;
  bool okFlag_ = false;
  QLabel* label_;
  QLineEdit* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Shows the dialog modally: the number entered, nullopt when cancelled.
std::optional<int> AskDevicePassword(QWidget* parent, int languageOffset);

}  // namespace mirvane

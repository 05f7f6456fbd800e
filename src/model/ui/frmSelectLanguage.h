#pragma once
// The first-run language question: English or Portuguese, asked before the
// main window is shown while the settings say it has not been answered.
// Its texts are fixed and bilingual, so it is not translated.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace mirvane {

class Prompts;
struct Settings;

class frmSelectLanguage : public QDialog {
 public:
  frmSelectLanguage(Settings& settings, const QString& settingsPath, Prompts& prompts, QWidget* parent = nullptr);

  QComboBox* cmbLanguage = nullptr;
  QPushButton* cmdOK = nullptr;

  void done(int result) override;

 private:
  void cmdOK_Click();

  Settings& settings_;
  QString settingsPath_;
  Prompts& prompts_;
  bool answered_ = false;
  bool unloaded_ = false;
};

}  // namespace mirvane

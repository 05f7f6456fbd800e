#include "model/ui/frmSelectLanguage.h"

#include "model/Config.h"
#include "model/Language.h"
#include "model/Settings.h"
#include "platform/ui/FormKit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace mirvane {

frmSelectLanguage::frmSelectLanguage(Settings& settings, const QString& settingsPath, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      settings_(settings),
      settingsPath_(settingsPath),
      prompts_(prompts) {
  setObjectName(QStringLiteral("frmSelectLanguage"));
  FormKit kit(this, 4185, 1545, QStringLiteral("Language / Idioma"));
  cmbLanguage = kit.ComboBox(QStringLiteral("cmbLanguage"), {413, 210, 3345, 315});
  cmbLanguage->addItem(QString::fromUtf8("English / Inglês"), kLanguageEnglish);
  cmbLanguage->addItem(QString::fromUtf8("Portuguese( BR ) / Português (BR)"), kLanguagePortuguese);
  kit.Line(QStringLiteral("Line1"), 120, 810, 4060, 810, /*etched=*/true);
  cmdOK = kit.Button(QStringLiteral("cmdOK"), {1358, 900, 1572, 468}, QString::fromUtf8("OK / Aprovação"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  // Load: the first entry, English until answered, no answer yet. The scale
  // factors are not known this early, so the scaling leaves the design size.
  cmbLanguage->setCurrentIndex(0);
  settings_.LanguageOffset = kLanguageEnglish;
  answered_ = false;
  ScaleFactors unset;
  ScaleFormToScreen(this, unset);
  ScaleFormToDPI(this, unset);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void frmSelectLanguage::cmdOK_Click() {
  settings_.LanguageOffset = cmbLanguage->currentData().toInt();
  answered_ = true;
  accept();
}

void frmSelectLanguage::done(int result) {
  // Unload, by OK or by the close box: remember whether it was answered and save.
  if (!unloaded_) {
    unloaded_ = true;
    settings_.LanguageDlg = answered_ ? 1 : 0;
    SaveConfig(settings_, settingsPath_, prompts_);
  }
  QDialog::done(result);
}

}  // namespace mirvane

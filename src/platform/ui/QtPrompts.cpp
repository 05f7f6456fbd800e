#include "platform/ui/QtPrompts.h"

#include "model/Language.h"
#include "platform/HelpService.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace mirvane {
namespace {

QWidget* Owner() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w;
}

QMessageBox::Icon ToIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer QtPrompts::Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) {
  return MessageWithHelp(text, icon, buttons, title, 0);
}

PromptAnswer QtPrompts::MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons,
                                        const QString& title, int helpContextId) {
  // Texts given in English outside the string table come from the caption table.
  const int lang = Language();
  QMessageBox box(ToIcon(icon), title.isEmpty() ? kProductTitle : CaptionText(title, lang), MessageText(text, lang),
                  QMessageBox::NoButton, Owner());
  QMessageBox::StandardButton escape = QMessageBox::NoButton;
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      escape = QMessageBox::Ok;
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      escape = QMessageBox::No;
      break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::RetryCancel:
      box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::AbortRetryIgnore:
      box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
      escape = QMessageBox::Abort;
      break;
  }
  box.setEscapeButton(escape);
  QAbstractButton* help = helpContextId > 0 ? box.addButton(QMessageBox::Help) : nullptr;
  // Qt names its standard buttons in English.
  for (QAbstractButton* b : box.buttons()) {
    // OK is the string table's; a bare "OK" caption elsewhere names the device's key.
    if (lang != 0 && box.standardButton(b) == QMessageBox::Ok) b->setText(ResText(4084, lang));
    else b->setText(CaptionText(b->text(), lang));
  }
  int r = box.exec();
  // Help shows the topic; the question stays to be answered.
  while (help && box.clickedButton() == help) {
    AppHelp().ShowTopic(helpContextId);
    r = box.exec();
  }
  switch (r) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: break;
  }
  // Closed with the close box: as the escape button.
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  if (buttons == PromptButtons::YesNo) return PromptAnswer::No;
  return PromptAnswer::Cancel;
}

std::optional<QString> QtPrompts::Input(const QString& prompt, const QString& title, const QString& defaultText) {
  QInputDialog box(Owner());
  box.setWindowTitle(title.isEmpty() ? kProductTitle : CaptionText(title, Language()));
  box.setLabelText(MessageText(prompt, Language()));
  box.setTextValue(defaultText);
  if (Language() != 0) box.setOkButtonText(ResText(4084, Language()));
  box.setCancelButtonText(CaptionText(QStringLiteral("Cancel"), Language()));
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace mirvane

/*
 * Asks for a password in a modal dialog and returns it as a number, or nothing when the user backs
 * out. OK stores the number and raises a flag, and AskDevicePassword reads that flag once the
 * dialog has closed. The typed text is cleared from the box on acceptance and again on
 * destruction.
 */
#include "utilities/ui/frmPasswordCheck.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/ui/TitleWidth.h"
#include "utilities/PasswordEntry.h"
#include "utilities/ui/PasswordBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvane {

frmPasswordCheck::frmPasswordCheck(int languageOffset, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      language_(languageOffset) {
  setObjectName(QStringLiteral("frmPasswordCheck"));
  setWindowTitle(ResText(4089, language_));
  label_ = new QLabel(ResText(4075, language_), this);
  label_->setObjectName(QStringLiteral("Label1"));
  text_ = NewPasswordBox(QStringLiteral("Text1"), this);
  label_->setBuddy(text_);
  ok_ = new QPushButton(ResText(4084, language_), this);
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(ResText(4085, language_), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));

  auto* row = new QHBoxLayout;
  row->addWidget(label_);
  row->addWidget(text_);
  row->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* main = new QVBoxLayout(this);
  main->addLayout(row);
  main->addSpacing(8);
  main->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok_, &QPushButton::clicked, this, &frmPasswordCheck::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  TranslateCaptions(this, languageOffset);
  // The controls alone make a window narrower than its title.
  const QMargins m = main->contentsMargins();
  // The strut covers the space inside the margins, so both are taken off: a title needing 240
  // pixels with margins of 9 gives 222. It is measured after TranslateCaptions so that the final
  // title counts.
  main->addStrut(TitleBarWidth(windowTitle(), this) - m.left() - m.right());
}

frmPasswordCheck::~frmPasswordCheck() { text_->clear(); }

void frmPasswordCheck::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  text_->setFocus();
}

// Three characters or fewer, such as "123", keep the dialog open with the number and flag
// untouched; "0042" goes on.
void frmPasswordCheck::OkClicked() {
  if (text_->text().size() <= 3) {
    AppPrompts().Message(ResText(4301, language_), PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
    text_->setFocus();
    return;
  }
  // Has to come before clear(), which empties the source.
  entered_ = PasswordValue(text_->text());
  okFlag_ = true;
  text_->clear();
  accept();
}

// Judged by the flag and not by the result of exec(), so Cancel, Esc and the close box all give
// nullopt.
std::optional<int> AskDevicePassword(QWidget* parent, int languageOffset) {
  frmPasswordCheck dlg(languageOffset, parent);
  dlg.exec();
  if (dlg.PasswordCancelled()) return std::nullopt;
  return dlg.EnteredPassword();
}

}  // namespace mirvane

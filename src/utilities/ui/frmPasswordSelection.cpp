/*
 * Asks in a modal dialog which password level is meant and answers with a small number. The first
 * option is checked from the start, so OK without any other click answers 1. OK turns the checked
 * option into the answer before accepting, rejection resets it to 0, and AskPasswordLevel reads it
 * after the dialog has closed.
 */
#include "utilities/ui/frmPasswordSelection.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirvane {

frmPasswordSelection::frmPasswordSelection(bool setting, int lang, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPasswordSelection"));
  setWindowTitle(QStringLiteral("Password Selection"));
  auto* frame = new QGroupBox(QStringLiteral("Select Password Option"), this);
  frame->setObjectName(QStringLiteral("framePasswordSelection"));
  // The flag changes this label's text alone; the options and their numbers are the same for
  // setting and removing.
  label_ = new QLabel(ResText(setting ? 185 : 186, lang), frame);
  label_->setObjectName(QStringLiteral("Label1"));
  one_ = new QRadioButton(ResText(187, lang), frame);
  one_->setObjectName(QStringLiteral("optOnlylvlOnePass"));
  one_->setToolTip(QStringLiteral("This is the Master Password for the device."));
  // The three radio buttons share one parent, which makes them exclude each other; moved to
  // separate parents they could be checked together.
  one_->setChecked(true);
  two_ = new QRadioButton(ResText(188, lang), frame);
  two_->setObjectName(QStringLiteral("optOnlylvlTwoPass"));
  both_ = new QRadioButton(ResText(189, lang), frame);
  both_->setObjectName(QStringLiteral("optBothPass"));
  auto* ok = new QPushButton(QStringLiteral("OK"), frame);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), frame);
  cancel->setObjectName(QStringLiteral("btnCancel"));

  auto* options = new QVBoxLayout;
  options->addWidget(one_);
  options->addWidget(two_);
  options->addWidget(both_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(label_);
  inner->addSpacing(4);
  auto* indent = new QHBoxLayout;
  indent->addSpacing(16);
  indent->addLayout(options);
  inner->addLayout(indent);
  inner->addSpacing(6);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(frame);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &frmPasswordSelection::OkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Any way of closing without OK answers 0.
  connect(this, &QDialog::rejected, this, [this] { choice_ = 0; });
  TranslateCaptions(this, lang);
}

void frmPasswordSelection::OkClicked() {
  // Tested in order: with the second option checked the first test fails and the second gives 2.
  // The result is stored before accept() so that handlers of the accepted signal already see it.
  choice_ = one_->isChecked() ? 1 : two_->isChecked() ? 2 : both_->isChecked() ? 3 : 0;
  accept();
}

// Callers have to treat 0 as "do nothing", since Cancel, Esc and the close box all end there.
int AskPasswordLevel(QWidget* parent, bool setting, int languageOffset) {
  frmPasswordSelection dlg(setting, languageOffset, parent);
  dlg.exec();
  return dlg.PasswordLevelChoice();
}

}  // namespace mirvane

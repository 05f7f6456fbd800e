/*
 * Lays out the window from two sources: the heading helper, the Device and Backlight groups and
 * the two bottom buttons come from the base class, and the password button is made here. A click
 * on that button runs a stored callback, which by default opens the password window modally.
 * Enabling and disabling passes through the base first and then reaches the button.
 */
#include "utilities/ui/frmDeviceUtilities.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Twips.h"
#include "utilities/ui/frmSetRstPasswordConf.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvane {

frmDeviceUtilities::frmDeviceUtilities(UtilityLink& link, int model, int lang, QWidget* parent)
    : DeviceUtilitiesBase(link, model, lang, parent) {
  setObjectName(QStringLiteral("frmDeviceUtilities"));
  auto* password = new QWidget(this);
  auto* pl = new QVBoxLayout(password);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(Heading(QStringLiteral("Label3"), ResText(4075, lang), QStringLiteral("Line1"), nullptr, password));
  configure_ = new QPushButton(ResText(717, lang), password);
  configure_->setObjectName(QStringLiteral("cmdSetRstPassConf"));
  configure_->setMinimumHeight(40);
  // Wider than the layout's 1695 twips: "Configurar contraseña" keeps the style's room at its edges.
  configure_->setMinimumWidth(TwipsToPixels(2250));
  configure_->setAutoDefault(false);
  pl->addWidget(configure_);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(14);
  grid->addWidget(password, 0, 0);
  grid->addWidget(DeviceGroup(), 1, 0);
  // Spans both rows, so the backlight group stands beside the password block and the Device group
  // together.
  grid->addWidget(BacklightGroup(), 0, 1, 2, 1);
  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Line6"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Command1());
  bottom->addStretch();
  bottom->addWidget(Command3());
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(14, 10, 14, 12);
  main->addLayout(grid);
  main->addSpacing(6);
  main->addWidget(rule);
  main->addLayout(bottom);
  main->setSizeConstraint(QLayout::SetFixedSize);

  // The window lives on the stack, so exec() holds the click handler until it is closed.
  showPasswordConfiguration = [this] {
    frmSetRstPasswordConf w(u_, lang_, this);
    w.exec();
  };
  // The callback is looked up at the click, so one assigned after construction takes effect; an
  // empty one makes the click do nothing.
  connect(configure_, &QPushButton::clicked, this, [this] {
    if (showPasswordConfiguration) showPasswordConfiguration();
  });
  TranslateCaptions(this, lang);
}

// The button belongs to this class, so it has to follow the base's state by hand.
void frmDeviceUtilities::EnableDeviceControls(bool enabled) {
  DeviceUtilitiesBase::EnableDeviceControls(enabled);
  configure_->setEnabled(enabled);
}

}  // namespace mirvane

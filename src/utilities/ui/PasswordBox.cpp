/*
 * Builds a masked line edit, owned by its parent, that takes at most four digits but may still be
 * left short or empty.
 */
#include "utilities/ui/PasswordBox.h"

#include <QFont>
#include <QRegularExpressionValidator>

namespace mirvane {

QLineEdit* NewPasswordBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(4);
  box->setEchoMode(QLineEdit::Password);
  // A paste that holds anything but digits is refused whole.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), box));
  box->setContextMenuPolicy(Qt::NoContextMenu);
  QFont f = box->font();
  f.setBold(true);
  box->setFont(f);
  // Measured after the bold font is set, since the width of the M depends on it.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 5 + 12);
  return box;
}

}  // namespace mirvane

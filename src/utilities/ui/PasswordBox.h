#pragma once
// A 4-digit password box: "*"-masked, digits only (typed or pasted), bold.

#include <QLineEdit>

namespace mirvane {

QLineEdit* NewPasswordBox(const QString& name, QWidget* parent);

}  // namespace mirvane

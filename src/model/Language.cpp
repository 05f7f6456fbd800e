#include "model/Language.h"

namespace mirvane {

// Placeholder until the string table lands.
QString ResText(int id, int languageOffset) {
  Q_UNUSED(languageOffset);
  return QString::number(id);
}

}  // namespace mirvane

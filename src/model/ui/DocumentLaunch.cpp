/*
 * Hands a local file to the desktop's opener; an empty path fails without asking it.
 */
#include "model/ui/DocumentLaunch.h"

#include <QDesktopServices>
#include <QUrl>

namespace mirvane {

bool OpenHTMLProgram(const QString& path) {
  if (path.isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace mirvane

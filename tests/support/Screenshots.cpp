/*
 * Grabs a widget's pixels into a PNG; an unset or empty variable ends the call before anything is
 * grabbed or written.
 */
#include "Screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace mirvane::test {

QString ShotDir() {
  const QString dir = qEnvironmentVariable("MIRVANE_SHOT_DIR");
  if (!dir.isEmpty()) QDir().mkpath(dir);
  return dir;
}

void Shot(QWidget& w, const QString& name) {
  const QString dir = ShotDir();
  if (!dir.isEmpty()) w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace mirvane::test

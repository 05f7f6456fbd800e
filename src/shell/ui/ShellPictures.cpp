#include "shell/ui/ShellPictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace mirvane {

QIcon ToolbarIcon(const QString& name) {
  if (name.isEmpty()) return {};
  return QIcon(QStringLiteral(":/pictures/toolbar/%1.svg").arg(name));
}

QIcon ShellIcon(const QString& name) { return QIcon(QStringLiteral(":/pictures/shell/%1.svg").arg(name)); }

QPixmap ProductLogo(const QSize& size, qreal dpr) {
  QPixmap pm(size * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::white);
  QSvgRenderer renderer(QStringLiteral(":/pictures/shell/logo.svg"));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Stretched to fill the box, as the picture boxes of the splash and About do.
  renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return pm;
}

}  // namespace mirvane

#include "shell/ui/ShellPictures.h"

#include "model/Language.h"

#include <QFile>

#include <QPainter>
#include <QSvgRenderer>

namespace mirvane {

QIcon ToolbarIcon(const QString& name) {
  if (name.isEmpty()) return {};
  return QIcon(QStringLiteral(":/pictures/toolbar/%1.svg").arg(name));
}

QIcon ShellIcon(const QString& name) { return QIcon(QStringLiteral(":/pictures/shell/%1.svg").arg(name)); }

QPixmap ProductLogo(const QSize& size, qreal dpr, int languageOffset) {
  QPixmap pm(size * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::white);
  QFile file(QStringLiteral(":/pictures/shell/logo.svg"));
  QString svg = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  // The logo's words are its two tag lines.
  for (const char* line :
       {"Ladder programming for Tervale relays", "Design  \u00B7  Check  \u00B7  Simulate  \u00B7  Transfer"}) {
    const QString english = QString::fromUtf8(line);
    svg.replace(u'>' + english + u'<', u'>' + CaptionText(english, languageOffset).toHtmlEscaped() + u'<');
  }
  QSvgRenderer renderer(svg.toUtf8());
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Stretched to fill the box, as the picture boxes of the splash and About do.
  renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return pm;
}

}  // namespace mirvane

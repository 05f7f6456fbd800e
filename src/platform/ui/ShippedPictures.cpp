#include "platform/ui/ShippedPictures.h"

#include <QFile>

namespace mirvane {

QString ShippedPicturePath(const QString& name, const QSize& size) {
  return QStringLiteral(":/pictures/drawn/%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height());
}

QImage ShippedPicture(const QString& name, const QSize& size) {
  const QString path = ShippedPicturePath(name, size);
  if (!QFile::exists(path)) return {};
  QImage image(path);
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace mirvane

#include "platform/ui/ShippedPictures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>

namespace mirvane {
namespace {

QString SheetName(const QSize& size) { return QStringLiteral("sheet-%1x%2").arg(size.width()).arg(size.height()); }

QString ShippedFolder() { return QStringLiteral(":/pictures/drawn"); }

// The pictures of one sheet by name, each sized as drawn.
QHash<QString, QImage> ReadSheet(const QSize& size) {
  QHash<QString, QImage> pictures;
  const QString base = ShippedFolder() + u'/' + SheetName(size);
  QFile list(base + QStringLiteral(".txt"));
  if (!list.open(QIODevice::ReadOnly)) return pictures;
  const QImage sheet = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QList<QByteArray> names = list.readAll().split('\n');
  int x = 0;
  for (const QByteArray& line : names) {
    // name width height: an SVG keeps its proportions inside the size asked for.
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() != 3) continue;
    const int w = f[1].toInt(), h = f[2].toInt();
    if (w <= 0 || h <= 0 || w > size.width() || h > size.height() || x + w > sheet.width() || h > sheet.height())
      break;  // a sheet that does not match its list: nothing past here is trusted
    pictures.insert(QString::fromLatin1(f[0]), sheet.copy(x, 0, w, h));
    x += size.width();
  }
  return pictures;
}

}  // namespace

QImage ShippedPicture(const QString& name, const QSize& size) {
  // Read once per size for the whole run; pictures are drawn on the main thread only.
  static QHash<quint64, QHash<QString, QImage>> sheets;
  const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
  auto it = sheets.find(key);
  if (it == sheets.end()) it = sheets.insert(key, ReadSheet(size));
  return it->value(name);
}

bool WriteShippedPictureSheet(const QString& folder, const QSize& size,
                              const QList<std::pair<QString, QImage>>& pictures) {
  QImage sheet(size.width() * static_cast<int>(pictures.size()), size.height(), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(0);
  QByteArray list;
  QPainter p(&sheet);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  int x = 0;
  for (const auto& [name, image] : pictures) {
    p.drawImage(x, 0, image);
    list += name.toLatin1() + ' ' + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + '\n';
    x += size.width();
  }
  p.end();
  const QString base = QDir(folder).filePath(SheetName(size));
  QFile out(base + QStringLiteral(".txt"));
  return sheet.save(base + QStringLiteral(".png"), "PNG", 9) && out.open(QIODevice::WriteOnly) && out.write(list) == list.size();
}

}  // namespace mirvane

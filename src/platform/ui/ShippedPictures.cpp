#include "platform/ui/ShippedPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>

#include <future>
#include <system_error>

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

quint64 SizeKey(const QSize& size) { return (quint64(quint32(size.width())) << 32) | quint32(size.height()); }

using Sheets = QHash<quint64, QHash<QString, QImage>>;

// Every sheet shipped, by size.
Sheets ReadAllSheets() {
  Sheets all;
  const QStringList lists = QDir(ShippedFolder()).entryList({QStringLiteral("sheet-*.txt")}, QDir::Files);
  for (const QString& list : lists) {
    const QStringList wh = list.mid(6, list.size() - 10).split(u'x');  // "sheet-" WxH ".txt"
    if (wh.size() != 2) continue;
    const QSize size(wh[0].toInt(), wh[1].toInt());
    if (size.isValid() && !size.isEmpty()) all.insert(SizeKey(size), ReadSheet(size));
  }
  return all;
}

// The sheets read; only the main thread reads or changes them.
Sheets& ReadSheets() {
  static Sheets sheets;
  return sheets;
}

// The sheets being read ahead, if any.
std::future<Sheets>* g_readAhead = nullptr;

}  // namespace

void ReadShippedPicturesAhead() {
  if (g_readAhead || !ReadSheets().isEmpty()) return;
  try {
    // Decoding touches no font or paint engine: images read on their own thread.
    g_readAhead = new std::future<Sheets>(std::async(std::launch::async, ReadAllSheets));
  } catch (const std::system_error&) {
    return;  // no thread to be had: each sheet is read when first asked for
  }
  // Never asked for: the worker is waited for before the application goes.
  qAddPostRoutine([] {
    delete g_readAhead;
    g_readAhead = nullptr;
  });
}

QImage ShippedPicture(const QString& name, const QSize& size) {
  // Read once per size for the whole run.
  Sheets& sheets = ReadSheets();
  if (g_readAhead && g_readAhead->valid()) sheets.insert(g_readAhead->get());
  const quint64 key = SizeKey(size);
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

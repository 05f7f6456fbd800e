#include "shell/ui/ShellPictures.h"

#include "model/Language.h"
#include "platform/ui/ShippedPictures.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <future>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace mirvane {
namespace {

// The picture as large as fits `size`, its proportions kept.
QImage DrawSvg(QSvgRenderer& renderer, const QSize& size) {
  if (!renderer.isValid() || size.isEmpty()) return {};
  QSize fit = renderer.defaultSize();
  if (!fit.isNull()) fit.scale(size, Qt::KeepAspectRatio);
  QImage image(fit, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter p(&image);
  renderer.render(&p);
  p.end();
  return image;
}

// An SVG picture as an icon: the file is parsed when the icon is first drawn,
// and each size and mode is drawn once. Qt's own SVG icons parse the file when
// made and again for every size and mode they draw, which the start-up paid
// for every tool bar button.
class SvgIconEngine : public QIconEngine {
 public:
  explicit SvgIconEngine(QString file) : file_(std::move(file)) {}

  QIconEngine* clone() const override { return new SvgIconEngine(file_); }
  QString key() const override { return QStringLiteral("mirvane-svg"); }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    QSize size = rect.size();
    if (painter->device()) size *= painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(size, mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const quint64 key = (quint64(quint32(size.width())) << 34) | (quint64(quint32(size.height())) << 2) | quint64(mode);
    if (auto it = drawn_.constFind(key); it != drawn_.constEnd()) return *it;
    QPixmap pm;
    if (mode == QIcon::Normal) {
      pm = Draw(size);
    } else {
      // The other modes from the normal picture, as the style makes them.
      const QPixmap normal = pixmap(size, QIcon::Normal, QIcon::Off);
      QStyleOption opt(0);
      opt.palette = QGuiApplication::palette();
      pm = normal.isNull() ? normal : QApplication::style()->generatedIconPixmap(mode, normal, &opt);
    }
    drawn_.insert(key, pm);
    return pm;
  }

 private:
  QPixmap Draw(const QSize& size) {
    if (!renderer_) {
      if (shippedName_.isNull()) shippedName_ = ShippedSvgPictureName(file_);
      QImage shipped = ShippedPicture(shippedName_, size);
      if (!shipped.isNull()) return QPixmap::fromImage(std::move(shipped));
      renderer_ = std::make_unique<QSvgRenderer>(file_);
    }
    return QPixmap::fromImage(DrawSvg(*renderer_, size));
  }

  QString file_;
  QString shippedName_;
  std::unique_ptr<QSvgRenderer> renderer_;
  QHash<quint64, QPixmap> drawn_;
};

// One icon per picture for the whole run, so that the menus, the tool bar and
// the windows share what was drawn. Goes with the application.
QIcon SvgIcon(const QString& file) {
  static QHash<QString, QIcon>* icons = nullptr;
  if (!icons) {
    icons = new QHash<QString, QIcon>;
    qAddPostRoutine([] {
      delete icons;
      icons = nullptr;
    });
  }
  auto it = icons->find(file);
  if (it == icons->end()) it = icons->insert(file, QIcon(new SvgIconEngine(file)));
  return *it;
}

}  // namespace

QString ShippedSvgPictureName(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("");
  const QByteArray digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("svg-") + QString::fromLatin1(digest);
}

QImage DrawSvgPicture(const QString& file, const QSize& size) {
  QSvgRenderer renderer(file);
  return DrawSvg(renderer, size);
}

QString ToolbarIconFile(const QString& name) { return QStringLiteral(":/pictures/toolbar/%1.svg").arg(name); }

QIcon ToolbarIcon(const QString& name) {
  if (name.isEmpty()) return {};
  return SvgIcon(ToolbarIconFile(name));
}

QIcon ShellIcon(const QString& name) { return SvgIcon(QStringLiteral(":/pictures/shell/%1.svg").arg(name)); }

namespace {

// The logo's SVG with its two tag lines in the language at `languageOffset`.
QByteArray LogoSvg(int languageOffset) {
  QFile file(QStringLiteral(":/pictures/shell/logo.svg"));
  QString svg = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  for (const char* line :
       {"Ladder programming for Tervale relays", "Design  \u00B7  Check  \u00B7  Simulate  \u00B7  Transfer"}) {
    const QString english = QString::fromUtf8(line);
    svg.replace(u'>' + english + u'<', u'>' + CaptionText(english, languageOffset).toHtmlEscaped() + u'<');
  }
  return svg.toUtf8();
}

QImage DrawLogoImage(const QByteArray& svg, const QSize& size, qreal dpr) {
  // RGB32 is the screen's own format, so the pixmap made from it is not converted.
  QImage image(size * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  QSvgRenderer renderer(svg);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Stretched to fill the box, as the picture boxes of the splash and About do.
  renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  p.end();
  return image;
}

QString ShippedLogoPath(const QByteArray& svg, const QSize& size) {
  const QByteArray digest = QCryptographicHash::hash(svg, QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral(":/pictures/shell/drawn/logo-%1-%2x%3.png")
      .arg(QString::fromLatin1(digest))
      .arg(size.width())
      .arg(size.height());
}

// Drawing the SVG, its words shaped in fonts loaded for them alone, took longer
// than anything else the start-up does; the splash's usual size is shipped drawn.
QImage ShippedLogo(const QByteArray& svg, const QSize& size, qreal dpr) {
  if (dpr != 1.0) return {};
  const QString path = ShippedLogoPath(svg, size);
  if (!QFile::exists(path)) return {};
  QImage image(path);
  if (image.size() != size) return {};
  return image.convertToFormat(QImage::Format_RGB32);
}

// The logo read ahead, if any; only the main thread reads or changes it.
struct LogoReadAhead {
  QSize size;
  qreal dpr = 1.0;
  int language = 0;
  std::future<QImage> image;
};
LogoReadAhead* g_readAhead = nullptr;

}  // namespace

void ReadProductLogoAhead(const QSize& size, qreal dpr, int languageOffset) {
  if (g_readAhead || dpr != 1.0) return;
  const QString path = ShippedLogoPath(LogoSvg(languageOffset), size);
  if (!QFile::exists(path)) return;
  auto ahead = std::make_unique<LogoReadAhead>();
  ahead->size = size;
  ahead->dpr = dpr;
  ahead->language = languageOffset;
  try {
    // Decoding touches no font or paint engine: an image read on its own thread.
    ahead->image = std::async(std::launch::async, [path, size] {
      QImage image(path);
      return image.size() == size ? image.convertToFormat(QImage::Format_RGB32) : QImage();
    });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the logo is read when asked for
  }
  g_readAhead = ahead.release();
  // Never asked for (the language was changed): the worker is waited for before the application goes.
  qAddPostRoutine([] {
    delete g_readAhead;
    g_readAhead = nullptr;
  });
}

namespace {

QImage TakeReadAhead(const QSize& size, qreal dpr, int languageOffset) {
  LogoReadAhead* ahead = g_readAhead;
  if (!ahead || !ahead->image.valid() || ahead->size != size || ahead->dpr != dpr || ahead->language != languageOffset)
    return {};
  return ahead->image.get();
}

}  // namespace

QImage DrawProductLogo(const QSize& size, qreal dpr, int languageOffset) {
  return DrawLogoImage(LogoSvg(languageOffset), size, dpr);
}

QString ShippedLogoPath(const QSize& size, int languageOffset) { return ShippedLogoPath(LogoSvg(languageOffset), size); }

QPixmap ProductLogo(const QSize& size, qreal dpr, int languageOffset) {
  // The splash and the About box show the same logo: drawn once per size and language.
  struct Key {
    QSize size;
    qreal dpr;
    int language;
    bool operator==(const Key&) const = default;
  };
  static std::vector<std::pair<Key, QPixmap>>* drawn = nullptr;
  if (!drawn) {
    drawn = new std::vector<std::pair<Key, QPixmap>>;
    qAddPostRoutine([] {
      delete drawn;
      drawn = nullptr;
    });
  }
  const Key key{size, dpr, languageOffset};
  for (const auto& [k, pm] : *drawn)
    if (k == key) return pm;
  QImage image = TakeReadAhead(size, dpr, languageOffset);
  const QByteArray svg = image.isNull() ? LogoSvg(languageOffset) : QByteArray();
  if (image.isNull()) image = ShippedLogo(svg, size, dpr);
  if (image.isNull()) image = DrawLogoImage(svg, size, dpr);
  drawn->emplace_back(key, QPixmap::fromImage(std::move(image)));
  return drawn->back().second;
}

}  // namespace mirvane

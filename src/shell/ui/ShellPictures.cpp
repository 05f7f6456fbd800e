#include "shell/ui/ShellPictures.h"

#include "model/Language.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>
#include <utility>
#include <vector>

namespace mirvane {
namespace {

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
    if (!renderer_) renderer_ = std::make_unique<QSvgRenderer>(file_);
    if (!renderer_->isValid() || size.isEmpty()) return {};
    QSize fit = renderer_->defaultSize();
    if (!fit.isNull()) fit.scale(size, Qt::KeepAspectRatio);
    QImage image(fit, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter p(&image);
    renderer_->render(&p);
    p.end();
    return QPixmap::fromImage(image);
  }

  QString file_;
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

QIcon ToolbarIcon(const QString& name) {
  if (name.isEmpty()) return {};
  return SvgIcon(QStringLiteral(":/pictures/toolbar/%1.svg").arg(name));
}

QIcon ShellIcon(const QString& name) { return SvgIcon(QStringLiteral(":/pictures/shell/%1.svg").arg(name)); }

namespace {

QPixmap DrawProductLogo(const QSize& size, qreal dpr, int languageOffset) {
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

}  // namespace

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
  drawn->emplace_back(key, DrawProductLogo(size, dpr, languageOffset));
  return drawn->back().second;
}

}  // namespace mirvane

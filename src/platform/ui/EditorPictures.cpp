/*
 * Paints the editor's small pictures with QPainter: toolbox button icons, module pictures, check
 * marks and notes. Pixmaps are drawn on the first request through Cached and kept by kind and
 * size. Button icons are kept by name and hold a ButtonIconEngine, which puts off drawing until a
 * size is asked for. For the plain size the engine prefers a shipped picture and falls back to
 * IconPixmap, which picks a draw function by name. Those functions share one grid of 32 units and
 * leave their pen and brush set on the painter.
 */
#include "platform/ui/EditorPictures.h"

#include "platform/ui/ShippedPictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace mirvane {
namespace {

// Both the plain icon size and the limit in ButtonIconEngine::For. The draw functions have their
// coordinates written for 32 units, so another value here would not scale the drawings.
constexpr int kIconSide = 32;
const QColor kInk(0x20, 0x30, 0x60);
const QColor kAccent(0xC0, 0x40, 0x00);
const QColor kPanel(0xF4, 0xF1, 0xE8);

// Every picture is drawn once and then handed out again: the toolbox asks for
// its icons and marks on every refresh. The cache goes with the application.
struct PictureCache {
  QHash<QString, QIcon> icons;
  QHash<quint64, QPixmap> pixmaps;  // by kind and size
};
PictureCache* g_cache = nullptr;

PictureCache& Cache() {
  if (!g_cache) {
    g_cache = new PictureCache;
    // Pixmaps need a living QGuiApplication, so they are deleted as the application shuts down.
    // The reset to null lets a later call build a new cache and register it again.
    qAddPostRoutine([] {
      delete g_cache;
      g_cache = nullptr;
    });
  }
  return *g_cache;
}

// The value goes into the top bits of the cache key and keeps equal sizes of different kinds
// apart.
enum class PictureKind : quint64 { Module, CheckMark, Note };

// Calls draw only on a miss. The kind starts at bit 48, a takes bits 16 to 31 and b bits 0 to 15,
// so module 1 at side 33 has the key 0x10021. The casts to quint16 keep a negative number from
// spilling into the other fields; numbers 65536 apart share an entry.
template <class Draw>
QPixmap Cached(PictureKind kind, int a, int b, Draw draw) {
  const quint64 key = (static_cast<quint64>(kind) << 48) | (static_cast<quint64>(static_cast<quint16>(a)) << 16) |
                      static_cast<quint16>(b);
  QHash<quint64, QPixmap>& pixmaps = Cache().pixmaps;
  auto it = pixmaps.find(key);
  if (it == pixmaps.end()) it = pixmaps.insert(key, draw());
  return *it;
}

QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  // A new QPixmap has undefined pixels; unfilled, they would show around the drawing.
  pm.fill(Qt::transparent);
  return pm;
}

// Leaves its font and pen on the painter, so a caller that draws lines afterwards sets its pen
// again. The pixel size is in painter units and grows with the scale or pixel ratio.
void Text(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold = true,
          const QColor& color = kInk) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// A rounded tile that every class button stands on.
void Tile(QPainter& p) {
  p.setPen(QPen(QColor(0x90, 0x98, 0xA8), 1));
  p.setBrush(kPanel);
  // The half-unit offset puts the outline on whole units, 1 to 2 and 30 to 31, so it stays sharp
  // at ratio 1. The panel brush remains set, and DrawRelays fills its circle with it.
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
}

void DrawInputs(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(5, 16), QPointF(17, 16));
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({QPointF(17, 11), QPointF(23, 16), QPointF(17, 21)}));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(25, 8), QPointF(25, 24));
  p.drawLine(QPointF(28, 8), QPointF(28, 24));
}

void DrawOutputs(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(4, 16), QPointF(9, 16));
  p.drawLine(QPointF(23, 16), QPointF(28, 16));
  // Angles count sixteenths of a degree, counterclockwise from three o'clock. The first arc runs
  // from the top down the left side, the second from the bottom up the right.
  p.drawArc(QRectF(8, 8, 8, 16), 90 * 16, 180 * 16);
  p.drawArc(QRectF(16, 8, 8, 16), -90 * 16, 180 * 16);
  Text(p, QRectF(10, 9, 12, 14), QStringLiteral("Q"), 10);
}

void DrawRelays(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 2));
  p.drawEllipse(QRectF(7, 7, 18, 18));
  Text(p, QRectF(7, 7, 18, 18), QStringLiteral("M"), 11);
}

void DrawCounters(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 9, 24, 14));
  Text(p, QRectF(4, 9, 24, 14), QStringLiteral("123"), 10);
  p.setPen(QPen(kAccent, 2));
  p.drawLine(QPointF(22, 5), QPointF(22, 8));
  p.drawLine(QPointF(20.5, 6.5), QPointF(23.5, 6.5));
}

void DrawClockFace(QPainter& p, const QRectF& r, const QColor& ring) {
  p.setPen(QPen(ring, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(r);
  const QPointF c = r.center();
  p.setPen(QPen(kInk, 2));
  // The hands scale with the face: 7 and 5.6 units long in the 20-unit face of DrawTimers.
  p.drawLine(c, c + QPointF(0, -r.height() * 0.35));
  p.drawLine(c, c + QPointF(r.width() * 0.28, 0));
}

void DrawTimers(QPainter& p) {
  Tile(p);
  DrawClockFace(p, QRectF(6, 7, 20, 20), kInk);
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(14, 4), QPointF(18, 4));
}

void DrawRealTimeClock(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 6, 18, 18));
  p.fillRect(QRectF(4, 6, 18, 5), kAccent);
  p.setPen(QPen(kInk, 1));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.drawPoint(QPointF(8 + 5 * c, 14 + 3.5 * r));
  }
  // Drawn last, so that its white face covers the two dots at (18, 17.5) and (18, 21).
  DrawClockFace(p, QRectF(15, 15, 13, 13), kAccent);
}

void DrawCompare(QPainter& p) {
  Tile(p);
  Text(p, QRectF(2, 4, 28, 24), QStringLiteral("\u2265"), 20);
  p.setPen(QPen(kAccent, 2));
  p.drawLine(QPointF(6, 26), QPointF(26, 26));
}

void DrawAnalog(QPainter& p) {
  Tile(p);
  p.setPen(QPen(QColor(0x90, 0x98, 0xA8), 1));
  p.drawLine(QPointF(5, 16), QPointF(27, 16));
  QPainterPath wave;
  wave.moveTo(5, 16);
  // One sine period over the 22 units from 5 to 27. Y grows downwards, so the minus sign makes the
  // curve rise first: it peaks near y 8, and at x 16 it is back on the axis.
  for (int x = 5; x <= 27; ++x) wave.lineTo(x, 16 - 8 * std::sin((x - 5) / 22.0 * 2 * M_PI));
  p.setPen(QPen(kInk, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  Text(p, QRectF(18, 18, 10, 10), QStringLiteral("V"), 8, true, kAccent);
}

void DrawText(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(0xB8, 0xD8, 0x98));
  p.drawRect(QRectF(4, 7, 24, 18));
  p.setPen(QPen(QColor(0x20, 0x40, 0x10), 1.5));
  for (int r = 0; r < 3; ++r) p.drawLine(QPointF(7, 11.5 + 4.5 * r), QPointF(r == 2 ? 17 : 25, 11.5 + 4.5 * r));
}

void DrawZKeys(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
  p.drawRoundedRect(QRectF(9, 8, 14, 14), 2, 2);
  Text(p, QRectF(9, 8, 14, 14), QStringLiteral("Z"), 11);
}

void DrawHourMeter(QPainter& p) {
  Tile(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(0xF0, 0xD0, 0x80));
  // The outline passes through (16, 16) twice, so a single polygon fills as two triangles that
  // meet at their tips.
  p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(23, 6), QPointF(16, 16), QPointF(23, 26), QPointF(9, 26),
                           QPointF(16, 16)}));
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(7, 5), QPointF(25, 5));
  p.drawLine(QPointF(7, 27), QPointF(25, 27));
}

void DrawChevrons(QPainter& p, bool pointLeft) {
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Either direction spans x 8 to 15 and then 16 to 23, so both pictures take up the same room.
  for (int k = 0; k < 2; ++k) {
    const double x = 10 + 8 * k;
    if (pointLeft) p.drawPolyline(QPolygonF({QPointF(x + 5, 9), QPointF(x - 2, 16), QPointF(x + 5, 23)}));
    else p.drawPolyline(QPolygonF({QPointF(x - 2, 9), QPointF(x + 5, 16), QPointF(x - 2, 23)}));
  }
}

// At ratio 2 the pixmap has 64 by 64 device pixels while the painter still counts 32 by 32 units,
// so the draw functions need no scaling. Names must match exactly, case and spelling included; an
// unknown one leaves the picture transparent.
QPixmap IconPixmap(const QString& key, qreal dpr) {
  QPixmap pm = Blank(static_cast<int>(kIconSide * dpr), static_cast<int>(kIconSide * dpr));
  pm.setDevicePixelRatio(dpr);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (key == QLatin1String("Inputs")) DrawInputs(p);
  else if (key == QLatin1String("Relay Outputs")) DrawOutputs(p);
  else if (key == QLatin1String("Auxilary Relays")) DrawRelays(p);
  else if (key == QLatin1String("Counters")) DrawCounters(p);
  else if (key == QLatin1String("Timers")) DrawTimers(p);
  else if (key == QLatin1String("Real Time Clock")) DrawRealTimeClock(p);
  else if (key == QLatin1String("Compare Counters")) DrawCompare(p);
  else if (key == QLatin1String("Analog Functions")) DrawAnalog(p);
  else if (key == QLatin1String("Text")) DrawText(p);
  else if (key == QLatin1String("Z Keys")) DrawZKeys(p);
  else if (key == QLatin1String("Hour Meter")) DrawHourMeter(p);
  else if (key == QLatin1String("Hide")) DrawChevrons(p, false);
  else if (key == QLatin1String("Show")) DrawChevrons(p, true);
  return pm;
}

QPixmap DrawModule(int module, int side) {
  QPixmap pm = Blank(side, side);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The module is laid out on 33 units, so side 66 doubles everything, pen widths included.
  const qreal s = side / 33.0;
  p.scale(s, s);
  const QColor body(0xE8, 0xE8, 0xE0), edge(0x50, 0x58, 0x68);
  if (module == 0) {
    // The base unit: a wide housing with terminals, display and keys.
    p.setPen(QPen(edge, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2, 4, 29, 25), 2, 2);
    p.setBrush(QColor(0x60, 0x68, 0x70));
    for (int k = 0; k < 6; ++k) {
      p.drawRect(QRectF(4 + 4.3 * k, 5.5, 3, 2.5));
      p.drawRect(QRectF(4 + 4.3 * k, 25, 3, 2.5));
    }
    p.setBrush(QColor(0xB8, 0xD8, 0x98));
    p.drawRect(QRectF(6, 10, 13, 8));
    p.setBrush(QColor(0x30, 0x60, 0xA0));
    for (int k = 0; k < 2; ++k) p.drawEllipse(QRectF(22 + 4.5 * k, 11, 3, 3));
    for (int k = 0; k < 2; ++k) p.drawEllipse(QRectF(22 + 4.5 * k, 16, 3, 3));
  } else {
    // An expansion module: a narrow housing with its letter.
    p.setPen(QPen(edge, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8, 4, 17, 25), 2, 2);
    p.setBrush(QColor(0x60, 0x68, 0x70));
    for (int k = 0; k < 3; ++k) {
      p.drawRect(QRectF(10 + 4.5 * k, 5.5, 3, 2.5));
      p.drawRect(QRectF(10 + 4.5 * k, 25, 3, 2.5));
    }
    // Module 1 shows A, module 2 shows B.
    Text(p, QRectF(8, 9, 17, 15), QString(QChar(u'A' + module - 1)), 11, true, kAccent);
  }
  return pm;
}

QPixmap DrawCheckMark(int width, int height) {
  QPixmap pm = Blank(width, height);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The mark sits in a centred square of 0.8 times the shorter side. For 20 by 16 that is 12.8,
  // placed at (3.6, 1.6), with a pen about 2.1 wide; smaller marks keep a pen of 2 so that they
  // stay visible.
  const qreal side = std::min(width, height) * 0.8;
  const QPointF o((width - side) / 2, (height - side) / 2);
  p.setPen(QPen(QColor(0x10, 0x90, 0x20), std::max(2.0, side / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({o + QPointF(side * 0.1, side * 0.55), o + QPointF(side * 0.4, side * 0.85),
                            o + QPointF(side * 0.9, side * 0.15)}));
  return pm;
}

QPixmap DrawNote(int side) {
  QPixmap pm = Blank(side, side);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
  p.setBrush(QColor(0xFF, 0xD8, 0x40));
  // The margins are fixed pixels at every size, while the exclamation mark grows with the side: 32
  // gives a 17-pixel font.
  p.drawPolygon(QPolygonF({QPointF(side / 2.0, 2), QPointF(side - 2, side - 3), QPointF(2, side - 3)}));
  Text(p, QRectF(0, side * 0.25, side, side * 0.7), QStringLiteral("!"), static_cast<int>(side * 0.55), true,
       Qt::black);
  return pm;
}

// A class button icon drawn when it is first shown, and only at the pixel
// ratio asked for: a screen at ratio 1 never pays for the double-size drawing.
// Requests go on to a plain pixmap icon, so sizes, the disabled look and the
// choice between the two drawings stay as with both added up front.
class ButtonIconEngine : public QIconEngine {
 public:
  explicit ButtonIconEngine(QString key) : key_(std::move(key)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal dpr = device ? device->devicePixelRatio() : qGuiApp->devicePixelRatio();
    // Fetches device pixels and draws them into the logical rectangle: 24 by 24 at ratio 2 asks
    // for 48 by 48, which brings in the double-size drawing.
    painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return For(size).pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The choice rests on device pixels, but the icon gets the size and scale separately, as QIcon
    // expects them.
    return For(size * scale).pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return For(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    // Listing the sizes needs both drawings, so this call makes the double-size one even at ratio
    // 1.
    return Both().availableSizes(mode, state);
  }
  // Answers without drawing anything, so an icon does not pass for empty before its first use.
  bool isNull() override { return false; }
  // The copied pixmaps and icons share their data, so a clone reuses what is already drawn. The
  // caller owns the new engine.
  QIconEngine* clone() const override { return new ButtonIconEngine(*this); }

 private:
  // Up to the plain size the single drawing answers just as both would.
  const QIcon& For(const QSize& devicePixels) {
    // 32 by 32 stays with the single drawing; 33 in either direction needs both.
    if (devicePixels.width() > kIconSide || devicePixels.height() > kIconSide) return Both();
    if (single_.isNull()) single_.addPixmap(Plain());
    return single_;
  }
  const QIcon& Both() {
    if (both_.isNull()) {
      both_.addPixmap(Plain());
      both_.addPixmap(IconPixmap(key_, 2.0));
    }
    return both_;
  }
  const QPixmap& Plain() {
    // Null means not made yet, here as in For and Both; the first use fills the member and later
    // ones reuse it.
    if (plain_.isNull()) {
      QImage shipped = ShippedPicture(ShippedToolboxButtonName(key_), QSize(kIconSide, kIconSide));
      plain_ = shipped.isNull() ? IconPixmap(key_, 1.0) : QPixmap::fromImage(std::move(shipped));
    }
    return plain_;
  }

  QString key_;
  QPixmap plain_;
  QIcon single_;
  QIcon both_;
};

}  // namespace

// "Real Time Clock" becomes "toolbox-real-time-clock". Each character that is neither letter nor
// digit gives its own dash, so two spaces give two dashes.
QString ShippedToolboxButtonName(const QString& imageKey) {
  QString name = QStringLiteral("toolbox-");
  for (QChar c : imageKey) name += c.isLetterOrNumber() ? c.toLower() : QChar(u'-');
  return name;
}

// Bypasses the cache and any shipped picture, so the result is the painted 32 by 32 picture even
// where a shipped one exists.
QImage DrawToolboxButtonPicture(const QString& imageKey) {
  return IconPixmap(imageKey, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QIcon ToolboxButtonIcon(const QString& imageKey) {
  QHash<QString, QIcon>& icons = Cache().icons;
  auto it = icons.find(imageKey);
  // QIcon takes ownership of the engine, and copies of the icon share it, so what is drawn for one
  // caller serves the next.
  if (it == icons.end()) it = icons.insert(imageKey, QIcon(new ButtonIconEngine(imageKey)));
  return *it;
}

// The side is part of the key, so each size is drawn afresh instead of being scaled from another.
QPixmap ModulePicture(int module, int side) {
  return Cached(PictureKind::Module, module, side, [module, side] { return DrawModule(module, side); });
}

QPixmap CheckMarkPicture(int width, int height) {
  return Cached(PictureKind::CheckMark, width, height, [width, height] { return DrawCheckMark(width, height); });
}

QPixmap NotePicture(int side) {
  // A note is square, so the second size field of the key stays 0.
  return Cached(PictureKind::Note, side, 0, [side] { return DrawNote(side); });
}

}  // namespace mirvane

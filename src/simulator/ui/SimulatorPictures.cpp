/*
 * Builds the simulator's pictures as SVG text and paints them as pixmaps. DrawSimulatorPicture
 * looks in its cache first and on a miss asks SimulatorPictureSvg for the text, which tries the
 * body table and then the small switch and lamp pictures. The bodies are laid out in module
 * pixels, and the canvas paints lit LEDs, key shapes and screen text over them at the same
 * offsets. A socket, LED or display window moved here must therefore move in the canvas code too.
 */
#include "simulator/ui/SimulatorPictures.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace mirvane {

namespace {

// One row per body picture. The strings are literals, so the bare pointers stay valid for the
// whole run.
struct BodyStyle {
  // Compared whole and case-sensitively with the key asked for; a key that matches no row falls
  // through to the small pictures.
  const char* key;
  // Also picks the size (243 x 308 for a base, 244 x 311 for an expansion) and whether the plate
  // shows the model name or `label`.
  bool base;
  bool display;  // display window and eight keys; else LED panel and start key
  const char* face;
  const char* rim;
  const char* label;  // an expansion's plate; a base carries its model's name
};

// AC models: light grey; DC models: cool grey; 24 V AC/DC: warm grey; 24 V analog: blue-grey.
const BodyStyle kBodies[] = {
    {"Tolmere_ACModelBase1", true, true, "#e6e6e1", "#9a9a94", ""},
    {"Tolmere_DCModelBase1", true, true, "#dde3e6", "#8c979c", ""},
    {"LED_ACModelBase", true, false, "#e6e6e1", "#9a9a94", ""},
    {"LED_DCModelBase", true, false, "#dde3e6", "#8c979c", ""},
    {"LCD_ACDCModelBase", true, true, "#ebe4d6", "#a0967f", ""},
    {"LED_ACDC_ModelBase", true, false, "#ebe4d6", "#a0967f", ""},
    {"24VACDC_Analog_DCBase1", true, true, "#d5dde8", "#7e8ea3", ""},
    {"24VACDC_Analog_LED_DCBase", true, false, "#d5dde8", "#7e8ea3", ""},
    {"Tolmere_ACModelExt1", false, false, "#e6e6e1", "#9a9a94", "EXPANSION AC"},
    {"Tolmere_DCModelExt1", false, false, "#dde3e6", "#8c979c", "EXPANSION DC"},
    {"Orlix_ACDC_Ext1", false, false, "#ebe4d6", "#a0967f", "EXPANSION AC/DC"},
    {"24VACDC_Analog_DCExt1", false, false, "#d5dde8", "#7e8ea3", "EXPANSION 24V"},
};

constexpr double kPlateFontSize = 11;

// The name plate's font size: 11 px, smaller for a name that would not fit
// between the body's rims.
double PlateFontSize(const QString& text, double bodyWidth) {
  // Family and weight must match the plate's text element in BodySvg, or the measured width says
  // nothing about the drawn one.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // Measured large and scaled down, since text width grows in step with the pixel size.
  f.setPixelSize(100);
  const double at100 = QFontMetricsF(f).horizontalAdvance(text);
  // Leaves 12 px at each side: 243 - 24 = 219 for a base.
  const double room = bodyWidth - 24;
  // An empty name has no width; returning here avoids the division by zero below.
  if (at100 <= 0) return kPlateFontSize;
  // Rounds down to a tenth, so rounding cannot widen the name again. A name 2500 px wide at size
  // 100 gives 100 * 219 / 2500 = 8.76, cut to 8.7.
  return std::min(kPlateFontSize, std::floor(100 * room / at100 * 10) / 10);
}

// A row of screw terminals: `left` and `y` are the centre of the first one, and the 14 px square
// is set back by 7 around each centre.
QString Terminals(int count, double left, double step, double y) {
  QString s;
  for (int i = 0; i < count; ++i) {
    const double x = left + i * step;
    s += QStringLiteral("<rect x='%1' y='%2' width='14' height='14' rx='2' fill='#5d5d5d'/>"
                        "<circle cx='%3' cy='%4' r='4.5' fill='#c8c8c8' stroke='#333' stroke-width='1'/>"
                        "<line x1='%5' y1='%4' x2='%6' y2='%4' stroke='#333' stroke-width='1.2'/>")
             .arg(x - 7)
             .arg(y - 7)
             .arg(x)
             .arg(y)
             .arg(x - 3)
             .arg(x + 3);
  }
  return s;
}

// Elements are painted in the order they are appended, so the plate, sockets and panel must follow
// the body rectangle they lie on.
QByteArray BodySvg(const BodyStyle& b, const QString& modelName) {
  // The same sizes as SimulatorCanvas::BodyRect, so one SVG unit is one canvas pixel; a different
  // size would stretch the picture and shift the sockets away from the LEDs painted over them.
  const double w = b.base ? 243 : 244, h = b.base ? 308 : 311;
  QString s = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>")
                  .arg(w)
                  .arg(h);
  // Inset by 1 because the 2 px stroke straddles the edge; at 0 its outer half would be cut off.
  s += QStringLiteral("<rect x='1' y='1' width='%1' height='%2' rx='10' fill='%3' stroke='%4' stroke-width='2'/>")
           .arg(w - 2)
           .arg(h - 2)
           .arg(QLatin1String(b.face), QLatin1String(b.rim));
  // Terminal blocks: supply and eight inputs along the top, four outputs along the bottom.
  s += QStringLiteral("<rect x='8' y='6' width='%1' height='30' rx='3' fill='#4a4a4a'/>").arg(w - 16);
  // Supply terminals are centred at 22 and 41, the inputs from 52 in the switches' step of 19.33.
  s += Terminals(2, 22, 19, 21) + Terminals(8, 45 + 7, 19.33, 21);
  s += QStringLiteral("<rect x='8' y='%1' width='%2' height='30' rx='3' fill='#4a4a4a'/>").arg(h - 36).arg(w - 16);
  // Centres 49, 101, 153 and 205. On the base the first lies under its lamp wire: lamp centre 57
  // less the body's left edge 8.
  s += Terminals(4, 32 + 17, 52, h - 21);
  // The name plate.
  const QString plate = b.base ? modelName : QLatin1String(b.label);
  // The name is escaped because a bare & or < would make the SVG invalid and lose the whole body.
  // It is put in last, so a % in it is not taken for a placeholder.
  s += QStringLiteral("<text x='%1' y='%2' font-family='DejaVu Sans' font-size='%3' font-weight='bold' "
                      "text-anchor='middle' fill='#333'>%4</text>")
           .arg(w / 2)
           .arg(h - 48)
           .arg(PlateFontSize(plate, w))
           .arg(plate.toHtmlEscaped());
  // An expansion closes its SVG and returns inside this block; what is appended after it appears
  // on bases alone.
  if (!b.base) {
    // Input and output LED sockets of an expansion.
    for (int i = 0; i < 8; ++i)
      s += QStringLiteral("<circle cx='%1' cy='52' r='5' fill='#3b4a3b' stroke='#222'/>").arg(53 + i * 19.33);
    for (int i = 0; i < 4; ++i)
      s += QStringLiteral("<circle cx='%1' cy='%2' r='5' fill='#4a2f2f' stroke='#222'/>").arg(49 + i * 52).arg(h - 68);
    s += QStringLiteral("<rect x='60' y='120' width='124' height='60' rx='6' fill='none' stroke='%1' "
                        "stroke-dasharray='4 3'/>")
             .arg(QLatin1String(b.rim));
    s += QStringLiteral("</svg>");
    return s.toUtf8();
  }
  // Input LED sockets (lit on the LED models only) and output LED sockets.
  for (int i = 0; i < 8; ++i)
    s += QStringLiteral("<circle cx='%1' cy='52' r='5' fill='#3b4a3b' stroke='#222'/>").arg(53 + i * 19.33);
  // Measured from the bottom edge, as the canvas does for the lit LEDs: 308 - 68 = 240 on a base.
  for (int i = 0; i < 4; ++i)
    s += QStringLiteral("<circle cx='%1' cy='%2' r='5' fill='#4a2f2f' stroke='#222'/>").arg(49 + i * 52).arg(h - 68);
  if (b.display) {
    // Display window and the key pad beneath the key shapes.
    s += QStringLiteral("<rect x='12' y='88' width='146' height='70' rx='4' fill='#2d3a2d'/>"
                        "<rect x='17' y='94' width='136' height='58' fill='#c0ffc0'/>");
    // Top-left corners of the keys; adding the radius 8.5 gives the centre, so the first circle
    // sits at 174.5, 108.5.
    const double keys[8][2] = {{166, 100}, {210, 100}, {189, 118}, {168, 143},
                               {208, 143}, {189, 168}, {166, 201}, {210, 201}};
    // In the order of `keys`. An empty name draws no text.
    const char* names[8] = {"DEL", "ALT", "", "", "", "", "ESC", "OK"};
    for (int k = 0; k < 8; ++k) {
      s += QStringLiteral("<circle cx='%1' cy='%2' r='8.5' fill='#8a8fb0' stroke='#555' stroke-width='1'/>")
               .arg(keys[k][0] + 8.5)
               .arg(keys[k][1] + 8.5);
      // The first two names go above their key (100 - 3 = 97), the last two below it (201 + 28 =
      // 229).
      if (*names[k]) {
        s += QStringLiteral("<text x='%1' y='%2' font-family='DejaVu Sans' font-size='7' text-anchor='middle' "
                            "fill='#333'>%3</text>")
                 .arg(keys[k][0] + 8.5)
                 .arg(keys[k][1] + (k < 2 ? -3 : 28))
                 .arg(QLatin1String(names[k]));
      }
    }
  } else {
    // LED panel: Power, Run and Error, and the start key's ring.
    const char* names[3] = {"POWER", "RUN", "ERROR"};
    // Rows at 120, 146 and 172, the heights at which PaintBase lights these LEDs.
    for (int i = 0; i < 3; ++i) {
      s += QStringLiteral("<circle cx='45' cy='%1' r='6' fill='#555' stroke='#222'/>"
                          "<text x='58' y='%2' font-family='DejaVu Sans' font-size='8' fill='#333'>%3</text>")
               .arg(120 + i * 26)
               .arg(123 + i * 26)
               .arg(QLatin1String(names[i]));
    }
    s += QStringLiteral("<circle cx='113.5' cy='160.5' r='13' fill='#6d8a6d' stroke='#333'/>"
                        "<text x='113.5' y='188' font-family='DejaVu Sans' font-size='8' text-anchor='middle' "
                        "fill='#333'>START</text>");
  }
  s += QStringLiteral("</svg>");
  return s.toUtf8();
}

QByteArray SmallSvg(const QString& key) {
  if (key == QLatin1String("I_ON") || key == QLatin1String("I_OFF")) {
    const bool on = key == QLatin1String("I_ON");
    // The knob stands at 4 when on and at 22 when off, filling the upper or lower half of the
    // switch.
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' width='19' height='43' viewBox='0 0 19 43'>"
               "<rect x='1' y='1' width='17' height='41' rx='3' fill='%1' stroke='#333'/>"
               "<rect x='4' y='%2' width='11' height='17' rx='2' fill='#f4f4f4' stroke='#555'/></svg>")
        .arg(on ? QStringLiteral("#2e9e3e") : QStringLiteral("#8c8c8c"))
        .arg(on ? 4 : 22)
        .toUtf8();
  }
  if (key == QLatin1String("Q_ON") || key == QLatin1String("Q_OFF")) {
    const bool on = key == QLatin1String("Q_ON");
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' width='34' height='34' viewBox='0 0 34 34'>"
               "<circle cx='17' cy='17' r='15' fill='%1' stroke='#333' stroke-width='2'/>"
               "<line x1='7' y1='7' x2='27' y2='27' stroke='%2' stroke-width='2'/>"
               "<line x1='27' y1='7' x2='7' y2='27' stroke='%2' stroke-width='2'/></svg>")
        .arg(on ? QStringLiteral("#ffd84a") : QStringLiteral("#d8d8d8"))
        .arg(on ? QStringLiteral("#b07800") : QStringLiteral("#777"))
        .toUtf8();
  }
  if (key == QLatin1String("AC_ON") || key == QLatin1String("DC_ON")) {
    // The caption is the key's first two letters, "AC" or "DC".
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' width='21' height='21' viewBox='0 0 21 21'>"
               "<rect x='1' y='1' width='19' height='19' rx='3' fill='#f0f0f0' stroke='#333'/>"
               "<text x='10.5' y='14' font-family='DejaVu Sans' font-size='8' font-weight='bold' "
               "text-anchor='middle' fill='#b00'>%1</text></svg>")
        .arg(key.left(2))
        .toUtf8();
  }
  // Empty text makes the renderer invalid, so an unknown key ends as a transparent picture.
  return {};
}

}  // namespace

// `modelName` reaches the plate of a base body and has no effect on other pictures.
QByteArray SimulatorPictureSvg(const QString& key, const QString& modelName) {
  for (const BodyStyle& b : kBodies)
    if (key == QLatin1String(b.key)) return BodySvg(b, modelName);
  return SmallSvg(key);
}

// The cache has no lock and holds pixmaps, so this belongs on the GUI thread.
void DrawSimulatorPicture(QPainter& p, const QString& key, const QRectF& rect, const QString& modelName) {
  // Each picture is rendered once per size and scale; the tick repaints often.
  static QHash<QString, QPixmap> cache;  // pictures only, no program state
  // Rendering in device pixels keeps the picture sharp: at ratio 2 a 19 x 43 switch becomes 38 x
  // 86. Without a device the ratio is taken as 1.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QSize size = (rect.size() * dpr).toSize();
  // A new size or name adds an entry and old ones are not removed.
  const QString id = QStringLiteral("%1/%2x%3/%4").arg(key).arg(size.width()).arg(size.height()).arg(modelName);
  auto it = cache.find(id);
  if (it == cache.end()) {
    QPixmap pix(size);
    // A new pixmap has undefined content; clearing it keeps the rounded corners, and a picture
    // that fails to render, see-through.
    pix.fill(Qt::transparent);
    QSvgRenderer renderer(SimulatorPictureSvg(key, modelName));
    if (renderer.isValid()) {
      QPainter pp(&pix);
      pp.setRenderHint(QPainter::Antialiasing);
      renderer.render(&pp, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Set after rendering, because the render rectangle above counts device pixels; from here on
    // the pixmap draws at its logical size.
    pix.setDevicePixelRatio(dpr);
    it = cache.insert(id, pix);
  }
  p.drawPixmap(rect.topLeft(), *it);
}

}  // namespace mirvane

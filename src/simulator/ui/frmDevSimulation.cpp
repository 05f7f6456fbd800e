/*
 * Shows a DeviceSimulation as a wiring picture and passes the user's input back to it. The canvas
 * paints from the simulation's state, and the same static rectangles serve both drawing and hit
 * testing, so picture and clicks stay in step. Mouse, key and scroll bar events go to the
 * simulation, whose `changed` callback then copies the bar values back and asks for a repaint. The
 * window owns the simulation while the canvas holds a reference to it, and closing stops the
 * timers before the host's close sequence runs.
 */
#include "simulator/ui/frmDevSimulation.h"

#include "model/Language.h"
#include "model/ModelTable.h"
#include "platform/ui/HelpKey.h"
#include "simulator/ui/SimulatorPictures.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace mirvane {

namespace {

// At 15 twips to the pixel: 15255 / 15 = 1017 and 11055 / 15 = 737.
constexpr int kCanvasWidth = 1017, kCanvasHeight = 737;  // 15255 x 11055 twips
// Indexed by module: 0 is the base, 1 to 3 are the expansions. Each value is the left edge of the
// module's first switch.
constexpr double kSwitchLeft[4] = {53, 302, 554, 810};
// The switch picture is 19 wide, so neighbours stand 0.33 px apart.
constexpr double kSwitchStep = 19.33;
constexpr double kLampLeft[4] = {40, 294, 548, 802};
constexpr double kLampStep = 52;
// Heights of the four supply lines: the input pair runs above the switches, the output pair below
// the lamps.
constexpr double kInLive = 36, kInNeutral = 76, kOutLive = 628, kOutNeutral = 668;
// Both bus lines fit between the lowest body edge (244 + 311 = 555) and the top of the lamps at
// 582.
constexpr double kBus1 = 562, kBus2 = 568;
constexpr int kHelpContext = 270;
constexpr int kStrCaption = 4087;

const QColor kLive(0xFF, 0, 0);
const QColor kBus(0, 0, 0xFF);

// Red is in the low byte: 0x80C0FF gives red 0xFF, green 0xC0, blue 0x80.
QColor Bgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The x of the bus drop into a module.
double DropX(int module) {
  // The base drops near its right edge (251 - 18 = 233) and an expansion near its left (258 + 20 =
  // 278 for the first), so the bus runs left to right from the base.
  const QRectF b = SimulatorCanvas::BodyRect(module);
  return module == 0 ? b.right() - 18 : b.left() + 20;
}

}  // namespace

// `module` must be 0 to 3; it is not checked, and the expansions index `x` with module - 1.
QRectF SimulatorCanvas::BodyRect(int module) {
  if (module == 0) return {8, 240, 243, 308};
  constexpr double x[3] = {258, 512, 766};
  return {x[module - 1], 244, 244, 311};
}
// `input` counts from 0, so module 1, input 2 starts at 302 + 2 * 19.33 = 340.66.
QRectF SimulatorCanvas::SwitchRect(int module, int input) {
  return {kSwitchLeft[module] + input * kSwitchStep, 130, 19, 43};
}
QRectF SimulatorCanvas::LampRect(int module, int output) { return {kLampLeft[module] + output * kLampStep, 582, 34, 34}; }
// Stands between the live line at 36 and the neutral line at 76.
QRectF SimulatorCanvas::SupplySwitchRect() { return {970, 46, 21, 21}; }
QRectF SimulatorCanvas::OutputSupplySwitchRect() { return {978, 638, 21, 21}; }
// Bars belong to inputs 7 and 8, whose indexes are 6 and 7, hence 6 + k. They fill the space
// between the switch's lower edge at 173 and the base's top at 240.
QRect SimulatorCanvas::VoltageBarRect(int module, int k) {
  return QRectF(SwitchRect(module, 6 + k).left() + 1, 178, 16, 56).toRect();
}
// Both labels start from the second bar, so they form one column: y is 182 for k 0 and 206 for k
// 1.
QRect SimulatorCanvas::VoltageLabelRect(int module, int k) {
  // Right of the bars, where no wire runs before the next module's supply feed.
  return QRect(VoltageBarRect(module, 1).right() + 4, 182 + 24 * k, 44, 18);
}

QRectF SimulatorCanvas::InputLabelRect(int module, int input) {
  // Just right of the switch's own live wire, short of the next one: the
  // switches stand shoulder to shoulder, so above them is the only room.
  const double wire = SwitchRect(module, input).center().x();
  // Ends at wire + 17, before the next wire at wire + 19.33.
  return {wire + 2, 114, 15, 14};
}
// Lamps are 34 wide in steps of 52, which leaves 18 px; the label takes 17 of them.
QRectF SimulatorCanvas::OutputLabelRect(int module, int output) {
  // Between the lamp and the next one.
  return {LampRect(module, output).right() + 1, 590, 16, 14};
}
QFont SimulatorCanvas::LabelFont() { return QFont(QStringLiteral("DejaVu Sans"), 7); }

// Keeps a reference to `sim`, so the simulation must outlive any painting or input here.
SimulatorCanvas::SimulatorCanvas(DeviceSimulation& sim, QWidget* parent) : QWidget(parent), sim_(sim) {
  // A model without a row leaves the name empty and the base's plate blank.
  if (const ModelRow* row = ModelRowOf(sim_.Model())) baseName_ = QString::fromLatin1(row->name);
  // The geometry is in absolute pixels, so the canvas has one size and the scroll area deals with
  // a smaller window.
  setFixedSize(kCanvasWidth, kCanvasHeight);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  const SimulatorLayout& l = sim_.Layout();
  // Bars and labels are made for all four modules and merely hidden where the layout has none, so
  // SyncControls can use each pointer unchecked.
  for (int m = 0; m < 4; ++m) {
    for (int k = 0; k < 2; ++k) {
      auto* bar = new QScrollBar(Qt::Vertical, this);
      bar->setRange(0, 1000);
      bar->setSingleStep(1);
      bar->setPageStep(100);
      bar->setGeometry(VoltageBarRect(m, k));
      // Clicking a bar must not take the keyboard from the canvas, which handles the device keys.
      bar->setFocusPolicy(Qt::NoFocus);
      bar->setVisible(l.voltageBars[static_cast<size_t>(m)]);
      // m and k are captured by value because the loop variables are gone when the signal comes.
      connect(bar, &QScrollBar::valueChanged, this, [this, m, k](int v) { sim_.SetBarValue(m, k, v); });
      bars_[static_cast<size_t>(m)][static_cast<size_t>(k)] = bar;
      auto* label = new QLabel(this);
      label->setGeometry(VoltageLabelRect(m, k));
      label->setFont(LabelFont());  // as the picture's other texts
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // Without its own background the label would let the wiring painted on the canvas show
      // through its text.
      label->setAutoFillBackground(true);
      label->setVisible(l.voltageBars[static_cast<size_t>(m)]);
      labels_[static_cast<size_t>(m)][static_cast<size_t>(k)] = label;
    }
  }
  SyncControls();
}

// Copies from the simulation to the widgets; the other direction is the valueChanged connection
// made in the constructor.
void SimulatorCanvas::SyncControls() {
  for (int m = 0; m < 4; ++m) {
    for (int k = 0; k < 2; ++k) {
      QScrollBar* bar = bars_[static_cast<size_t>(m)][static_cast<size_t>(k)];
      // Without the blocker setValue would emit valueChanged and send the value straight back into
      // SetBarValue.
      const QSignalBlocker block(bar);
      bar->setValue(sim_.barValue[static_cast<size_t>(m)][static_cast<size_t>(k)]);
      // Module 1 with k 0 reads "J7" followed by the simulation's label.
      labels_[static_cast<size_t>(m)][static_cast<size_t>(k)]->setText(
          QStringLiteral("%1%2 %3").arg(QChar(u"IJKL"[m])).arg(7 + k).arg(sim_.barLabel[static_cast<size_t>(m)][static_cast<size_t>(k)]));
    }
  }
}

// Works from the layout alone, so the wiring can be examined without a widget. The list order is
// the drawing order, later wires on top.
std::vector<SimulatorCanvas::Wire> SimulatorCanvas::Wires(const SimulatorLayout& l) {
  std::vector<Wire> wires;
  const auto line = [&](const QColor& c, double x1, double y1, double x2, double y2) {
    wires.push_back({c, QLineF(x1, y1, x2, y2)});
  };
  // Supply lines across all modules, with their switches at the right end.
  line(kLive, 4, kInLive, 995, kInLive);
  line(Qt::black, 4, kInNeutral, 995, kInNeutral);
  line(kLive, 4, kOutLive, 995, kOutLive);
  line(Qt::black, 4, kOutNeutral, 995, kOutNeutral);
  for (int m = 0; m < 4; ++m) {
    if (!l.moduleShown[static_cast<size_t>(m)]) continue;
    const QRectF b = BodyRect(m);
    // Wires to a body end 14 px inside its edge; the bodies are painted after the wiring and cover
    // the ends.
    line(kLive, b.left() + 14, kInLive, b.left() + 14, b.top() + 14);     // supply feed
    line(Qt::black, b.left() + 33, kInNeutral, b.left() + 33, b.top() + 14);
    for (int i = 0; i < 8; ++i) {
      const QRectF s = SwitchRect(m, i);
      // The switch sits in its wire: live line to its top, then from its bottom to the body.
      line(kLive, s.center().x(), kInLive, s.center().x(), s.top());
      line(Qt::black, s.center().x(), s.bottom(), s.center().x(), b.top() + 14);
    }
    for (int k = 0; k < 4; ++k) {
      const QRectF lamp = LampRect(m, k);
      // Likewise the lamp lies between the output terminal and the neutral line.
      line(Qt::black, lamp.center().x(), b.bottom() - 14, lamp.center().x(), lamp.top());
      line(Qt::black, lamp.center().x(), lamp.bottom(), lamp.center().x(), kOutNeutral);
    }
    line(kLive, b.left() + 22, kOutLive, b.left() + 22, b.bottom() - 14);  // output common
  }
  // The bus between the modules.
  const double segLeft[6] = {DropX(0), BodyRect(1).left(), BodyRect(1).right(), BodyRect(2).left(),
                             BodyRect(2).right(), BodyRect(3).left()};
  // Segments alternate between the gaps and the stretches under modules: 0 runs from 233 to 258, 1
  // from 258 to 502, 2 from 502 to 512, and the last stops at the third expansion's drop, 786.
  const double segRight[6] = {BodyRect(1).left(), BodyRect(1).right(), BodyRect(2).left(), BodyRect(2).right(),
                              BodyRect(3).left(), DropX(3)};
  for (int s = 0; s < 6; ++s) {
    if (!l.busSegments[static_cast<size_t>(s)]) continue;
    line(kBus, segLeft[s], kBus1, segRight[s], kBus1);
    line(kBus, segLeft[s], kBus2, segRight[s], kBus2);
  }
  // Two wires 6 px apart, the left one down to the upper bus line and the right one to the lower.
  const auto drops = [&](int m) {
    const QRectF b = BodyRect(m);
    line(kBus, DropX(m), b.bottom() - 2, DropX(m), kBus1);
    line(kBus, DropX(m) + 6, b.bottom() - 2, DropX(m) + 6, kBus2);
  };
  if (l.baseDrops) drops(0);
  // extDrops counts expansions from 0, while modules count the base first, hence e + 1.
  for (int e = 0; e < 3; ++e)
    if (l.extDrops[static_cast<size_t>(e)]) drops(e + 1);
  return wires;
}

void SimulatorCanvas::PaintWiring(QPainter& p) {
  for (const Wire& w : Wires(sim_.Layout())) {
    p.setPen(QPen(w.colour, 2));
    p.drawLine(w.line);
  }
  p.setPen(Qt::black);
  p.setFont(LabelFont());
  p.drawText(QPointF(6, kInLive - 4), QStringLiteral("L"));
  p.drawText(QPointF(6, kInNeutral - 4), QStringLiteral("N"));
  p.drawText(QPointF(6, kOutLive - 4), QStringLiteral("L"));
  p.drawText(QPointF(6, kOutNeutral - 4), QStringLiteral("N"));
}

// The area matches the light window that BodySvg draws at 17, 94. Each character is centred in a
// cell of its own, so the columns line up whatever the font's advance is.
void SimulatorCanvas::PaintScreen(QPainter& p, const QRectF& body) {
  const QRectF area(body.left() + 17, body.top() + 94, 136, 58);
  const double cw = area.width() / SimScreen::kColumns, ch = area.height() / SimScreen::kRows;
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  for (int r = 0; r < SimScreen::kRows; ++r) {
    for (int c = 0; c < SimScreen::kColumns; ++c) {
      // Cells are stored row after row.
      const auto i = static_cast<size_t>(r * SimScreen::kColumns + c);
      const QRectF cell(area.left() + c * cw, area.top() + r * ch, cw, ch);
      const bool lit = sim_.screen.lit[i];
      // A lit cell is shown reversed, light text on dark; the fill is drawn even when the cell
      // holds no character.
      if (lit) p.fillRect(cell, QColor(0x20, 0x40, 0x20));
      p.setPen(lit ? QColor(0xC0, 0xFF, 0xC0) : QColor(0x10, 0x20, 0x10));
      const char16_t ch16 = sim_.screen.cells[i];
      if (ch16 && ch16 != u' ') p.drawText(cell, Qt::AlignCenter, QString(QChar(ch16)));
    }
  }
}

void SimulatorCanvas::PaintBase(QPainter& p) {
  const SimulatorLayout& l = sim_.Layout();
  const QRectF b = BodyRect(0);
  if (l.displayKeys) {
    PaintScreen(p, b);
    // Runs over the enumerators from ShapeDel to ShapeOk, so these must stay consecutive and hold
    // display keys.
    for (int s = ShapeDel; s <= ShapeOk; ++s) {
      if (!sim_.keyShown[static_cast<size_t>(s)]) continue;  // pressed: the key beneath shows
      p.setPen(QPen(Bgr(0x808080), 1));
      p.setBrush(Bgr(0x400000));
      // Key shapes are given relative to the body's corner, the same origin that mouse positions
      // are converted to.
      p.drawEllipse(SimKeyShapeRect(s).translated(b.topLeft()));
    }
  } else {
    if (sim_.keyShown[ShapeStart]) {
      p.setPen(QPen(Bgr(0xC0FFC0), 1));
      p.setBrush(Bgr(0xC0FFC0));
      p.drawEllipse(SimKeyShapeRect(ShapeStart).translated(b.topLeft()));
    }
    // The heights repeat the LED panel of BodySvg; the colours come out green, blue and light
    // orange through Bgr.
    const struct { bool on; uint32_t bgr; double y; } leds[3] = {
        {sim_.powerLed, 0x00FF00, 120}, {sim_.runLed, 0xFF0000, 146}, {sim_.errorLed, 0x80C0FF, 172}};
    for (const auto& led : leds) {
      if (!led.on) continue;
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Bgr(led.bgr));
      p.drawEllipse(QPointF(b.left() + 45, b.top() + led.y), 6, 6);
    }
  }
}

// The order matters: wiring first, bodies over the wire ends, then switches, LEDs and lamps, and
// the base's live parts last over its picture.
void SimulatorCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const SimulatorLayout& l = sim_.Layout();
  PaintWiring(p);
  for (int m = 0; m < 4; ++m) {
    if (!l.moduleShown[static_cast<size_t>(m)]) continue;
    const QRectF b = BodyRect(m);
    // Expansions get no name, as their plate text comes from the body table.
    if (m == 0) DrawSimulatorPicture(p, l.baseBody, b, baseName_);
    else DrawSimulatorPicture(p, l.extBody, b);
    for (int i = 0; i < 8; ++i) {
      DrawSimulatorPicture(p, sim_.inputChecked[static_cast<size_t>(m)][static_cast<size_t>(i)] ? QStringLiteral("I_ON")
                                                                                                 : QStringLiteral("I_OFF"),
                           SwitchRect(m, i));
      if (sim_.inputLed[static_cast<size_t>(m)][static_cast<size_t>(i)]) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0xE0, 0x40));
        p.drawEllipse(QPointF(b.left() + 53 + i * kSwitchStep, b.top() + 52), 5, 5);
      }
    }
    p.setPen(Qt::black);
    p.setFont(LabelFont());
    // The letter follows the module and the number counts from 1: module 2, input index 3 is "K4",
    // and its first output is "V1".
    const QString in = QString(QChar(u"IJKL"[m]));
    const QString out = QString(QChar(u"QUVW"[m]));
    for (int i = 0; i < 8; ++i)
      p.drawText(InputLabelRect(m, i), Qt::AlignLeft | Qt::AlignVCenter, in + QString::number(i + 1));
    for (int k = 0; k < 4; ++k) {
      const bool on = sim_.lampOn[static_cast<size_t>(m)][static_cast<size_t>(k)];
      DrawSimulatorPicture(p, on ? QStringLiteral("Q_ON") : QStringLiteral("Q_OFF"), LampRect(m, k));
      // An LED painted in the previous round leaves the painter without a pen, which would make
      // this text invisible.
      p.setPen(Qt::black);
      p.drawText(OutputLabelRect(m, k), Qt::AlignLeft, out + QString::number(k + 1));
      if (sim_.outputLed[static_cast<size_t>(m)][static_cast<size_t>(k)]) {
        p.setPen(Qt::NoPen);
        p.setBrush(Bgr(0x0000FF));
        p.drawEllipse(QPointF(b.left() + 49 + k * kLampStep, b.bottom() - 68), 5, 5);
      }
    }
  }
  PaintBase(p);
  DrawSimulatorPicture(p, l.supplyPicture, SupplySwitchRect());
  DrawSimulatorPicture(p, QStringLiteral("AC_ON"), OutputSupplySwitchRect());
}

// Switches are tried first, and those of hidden modules are skipped because their rectangles exist
// all the same.
void SimulatorCanvas::mousePressEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  const SimulatorLayout& l = sim_.Layout();
  for (int m = 0; m < 4; ++m) {
    if (!l.moduleShown[static_cast<size_t>(m)]) continue;
    for (int i = 0; i < 8; ++i) {
      if (SwitchRect(m, i).contains(pos)) {
        // The state asked for is the opposite of the present one, so each click toggles.
        sim_.InputClick(m, i, !sim_.inputChecked[static_cast<size_t>(m)][static_cast<size_t>(i)]);
        return;
      }
    }
  }
  if (SupplySwitchRect().contains(pos)) {
    setFocus();  // the supply never changes
    return;
  }
  const QRectF body = BodyRect(0);
  if (body.contains(pos)) {
    // Remembers that the simulation got a MouseDown, so that the matching MouseUp is sent even if
    // the pointer has left the body.
    pressInBody_ = true;
    setFocus();
    sim_.MouseDown(pos - body.topLeft());
  }
}

void SimulatorCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressInBody_) return;
  pressInBody_ = false;
  sim_.MouseUp(e->position() - BodyRect(0).topLeft());
}

// Auto-repeat is passed on for the simulation to judge. The base class is not called, so the event
// stays accepted and arrow keys do not scroll the area.
void SimulatorCanvas::keyPressEvent(QKeyEvent* e) { sim_.KeyDown(e->key(), e->isAutoRepeat()); }

void SimulatorCanvas::keyReleaseEvent(QKeyEvent* e) { sim_.KeyUp(e->key(), e->isAutoRepeat()); }

// ------------------------------------------------------------------ window

frmDevSimulation::frmDevSimulation(int model, const std::array<int, 3>& ext, SimulationLibrary& library,
                                   int languageOffset, QWidget* parent)
    : QWidget(parent, Qt::Window), sim_(std::make_unique<DeviceSimulation>(model, ext, library)) {
  setObjectName(QStringLiteral("frmDevSimulation"));
  setWindowTitle(ResText(kStrCaption, languageOffset));
  SetHelpContextId(this, kHelpContext);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Base);
  // As a child widget the canvas is deleted after sim_ is gone, so its destruction must not touch
  // the simulation.
  canvas_ = new SimulatorCanvas(*sim_, scroll_);
  scroll_->setWidget(canvas_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  resize(kCanvasWidth + 24, kCanvasHeight + 24);
  // The widgets are synced here; update() just queues a paint, so several changes in a row can
  // share one repaint.
  sim_->changed = [this] {
    canvas_->SyncControls();
    canvas_->update();
  };
  sim_->focusPicture = [this] { canvas_->setFocus(); };
  setFocusProxy(canvas_);
}

// Covers a window destroyed without being closed; after a normal close this is a second StopTimers
// call.
frmDevSimulation::~frmDevSimulation() {
  if (sim_) sim_->StopTimers();
}

void frmDevSimulation::closeEvent(QCloseEvent* e) {
  if (!closing_) {
    // Set before onClose runs, so a close that the host triggers from inside it does not start the
    // sequence again.
    closing_ = true;
    sim_->StopTimers();  // no tick after the library stopped
    if (onClose) onClose();
  }
  e->accept();
}

// Hands the focus to the canvas, where the key handlers are.
void frmDevSimulation::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  canvas_->setFocus();
}

}  // namespace mirvane

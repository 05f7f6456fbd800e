/*
 * Builds windows whose design geometry is kept in twips as dynamic properties on the widgets, and
 * derives pixel geometry from it. Controls placed through the kit also carry a kind property, by
 * which later passes over a window tell them from its other child widgets. Scaling copies the
 * twips into ControlGeometry records, runs a scaling procedure over them, writes them back and
 * lays the window out again. Lines keep their end points in their own fields instead of the twip
 * property.
 */
#include "platform/ui/FormKit.h"

#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace mirvane {
namespace {

// Pixels are recomputed from these stored twips, so rounding to whole pixels does not build up
// when a window is scaled more than once.
constexpr char kTwipProperty[] = "twipGeometry";
constexpr char kKindProperty[] = "controlKind";
constexpr char kFixedProperty[] = "twipFixedSize";

void SizeWindow(QWidget* window) {
  // A window without stored twips yields an empty rectangle, which is not valid, and keeps the
  // size it has.
  const QRectF wr = TwipGeometry(window);
  if (!wr.isValid()) return;
  const QSize size(TwipsToPixels(wr.width()), TwipsToPixels(wr.height()));
  if (window->property(kFixedProperty).toBool()) window->setFixedSize(size);
  else window->resize(size);
}

// The kind is stored as an int; a widget the kit never placed reads as NoGeometry.
ControlKind KindOf(const QWidget* w) {
  const QVariant v = w->property(kKindProperty);
  return v.isValid() ? static_cast<ControlKind>(v.toInt()) : ControlKind::NoGeometry;
}

bool IsKitControl(const QWidget* w) { return w->property(kKindProperty).isValid(); }

void ApplyOne(QWidget* w) {
  // A line has no twip rectangle, so it must leave here; the code below would give it an empty
  // one.
  if (auto* line = dynamic_cast<TwipLine*>(w)) {
    line->UpdateGeometry();
    return;
  }
  const QRectF r = TwipGeometry(w);
  const QRect px = TwipRectToPixels(r.left(), r.top(), r.width(), r.height());
  // A combo box takes its height from its style and font, so the height in the layout table has no
  // effect on screen.
  if (KindOf(w) == ControlKind::ComboBox) {
    w->setGeometry(px.x(), px.y(), px.width(), w->sizeHint().height());
  } else {
    w->setGeometry(px);
  }
}

// Fills either the end points (lines) or the rectangle (all others); the other half keeps its
// defaults.
ControlGeometry ToGeometry(const QWidget* w) {
  ControlGeometry g;
  g.kind = KindOf(w);
  if (auto* line = dynamic_cast<const TwipLine*>(w)) {
    g.x1 = line->x1, g.y1 = line->y1, g.x2 = line->x2, g.y2 = line->y2;
    return g;
  }
  const QRectF r = TwipGeometry(w);
  g.left = r.left(), g.top = r.top(), g.width = r.width(), g.height = r.height();
  return g;
}

// Changes the stored twips only. Nothing moves on screen until ApplyOne or ApplyTwipGeometry runs.
void FromGeometry(QWidget* w, const ControlGeometry& g) {
  if (auto* line = dynamic_cast<TwipLine*>(w)) {
    line->x1 = g.x1, line->y1 = g.y1, line->x2 = g.x2, line->y2 = g.y2;
    return;
  }
  SetTwipGeometry(w, QRectF(g.left, g.top, g.width, g.height));
}

// Runs one scaling procedure over the window and all its kit controls.
template <class Fn>
void ScaleWindow(QWidget* window, Fn&& scale) {
  std::vector<QWidget*> controls;
  // The search is recursive, so controls inside frames and tab pages are scaled too, each in the
  // coordinates of its own parent.
  for (QWidget* w : window->findChildren<QWidget*>())
    if (IsKitControl(w)) controls.push_back(w);
  std::vector<ControlGeometry> geometry;
  geometry.reserve(controls.size());
  for (QWidget* w : controls) geometry.push_back(ToGeometry(w));
  const QRectF wr = TwipGeometry(window);
  ControlGeometry wg;
  wg.left = wr.left(), wg.top = wr.top(), wg.width = wr.width(), wg.height = wr.height();
  // The procedure works in place on a span, which cannot grow or shrink, so geometry[i] still
  // belongs to controls[i] afterwards.
  scale(wg, std::span<ControlGeometry>(geometry));
  for (size_t i = 0; i < controls.size(); ++i) FromGeometry(controls[i], geometry[i]);
  SetTwipGeometry(window, QRectF(wg.left, wg.top, wg.width, wg.height));
  // Must come last, since it reads the twips written back just above.
  ApplyTwipGeometry(window);
}

}  // namespace

TwipLine::TwipLine(QWidget* parent, double x1_, double y1_, double x2_, double y2_, bool etched_)
    : QWidget(parent), x1(x1_), y1(y1_), x2(x2_), y2(y2_), etched(etched_) {
  // The widget covers the whole bounding box of the line, so without this a slanted line would
  // swallow clicks meant for controls beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TwipLine::UpdateGeometry() {
  // The widget covers the line's bounding box plus the etched shadow.
  const int ax = TwipsToPixels(std::min(x1, x2)), ay = TwipsToPixels(std::min(y1, y2));
  const int bx = TwipsToPixels(std::max(x1, x2)), by = TwipsToPixels(std::max(y1, y2));
  // One extra pixel takes in the end point and one the shadow: at 15 twips to the pixel, x from
  // 150 to 1500 gives 10 to 100 and a width of 92, columns 10 to 101. A level line still gets a
  // height of 2.
  setGeometry(ax, ay, bx - ax + 2, by - ay + 2);
  update();
}

void TwipLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The end points are in the parent's coordinates, so the widget's own position is taken off.
  // They are not sorted here, which keeps the direction of a slanted line.
  const QPoint a(TwipsToPixels(x1) - x(), TwipsToPixels(y1) - y());
  const QPoint b(TwipsToPixels(x2) - x(), TwipsToPixels(y2) - y());
  if (etched) {
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(a, b);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(a + QPoint(1, 1), b + QPoint(1, 1));
  } else {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(a, b);
  }
}

FormKit::FormKit(QWidget* window, double widthTwips, double heightTwips, const QString& caption, const QString& tag,
                 bool fixedSize)
    : window_(window) {
  // This and the twip size below must be stored before SizeWindow, which reads both.
  window->setProperty(kFixedProperty, fixedSize);
  // Layouts were drawn for an 8-point sans-serif face.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(8);
  window->setFont(f);
  window->setProperty(kTwipProperty, QRectF(0, 0, widthTwips, heightTwips));
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  if (!tag.isEmpty()) window->setProperty("tag", tag);
  SizeWindow(window);
}

// The kind and the twips have to be set before ApplyOne, which reads them to work out the pixels.
void FormKit::Register(QWidget* w, const QString& name, TwipRect r, ControlKind kind) {
  w->setObjectName(name);
  w->setProperty(kKindProperty, static_cast<int>(kind));
  SetTwipGeometry(w, QRectF(r.left, r.top, r.width, r.height));
  ApplyOne(w);
}

// An empty tag leaves a tag set earlier in place.
void SetTag(QObject* object, const QString& tag) {
  if (!tag.isEmpty()) object->setProperty("tag", tag);
}

// Ids are kept as decimal text, and an id of 0 or less stores nothing. Returns the index of the
// new tab.
int AddTaggedTab(QTabWidget* tabs, QWidget* page, const QString& caption, int captionId, int toolTipId) {
  const int i = tabs->addTab(page, caption);
  if (captionId > 0) tabs->tabBar()->setTabData(i, QString::number(captionId));
  if (toolTipId > 0) tabs->setTabToolTip(i, QString::number(toolTipId));
  return i;
}

// W needs a constructor taking the caption and then the parent, which then owns the control.
template <class W>
W* FormKit::Captioned(const QString& name, TwipRect r, const QString& caption, const QString& tag, QWidget* parent) {
  auto* w = new W(caption, ParentOr(parent));
  SetTag(w, tag);
  Register(w, name, r, ControlKind::Boxed);
  return w;
}

QLabel* FormKit::Label(const QString& name, TwipRect r, const QString& caption, const QString& tag, QWidget* parent) {
  auto* w = Captioned<QLabel>(name, r, caption, tag, parent);
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  w->setWordWrap(true);
  return w;
}

QPushButton* FormKit::Button(const QString& name, TwipRect r, const QString& caption, const QString& tag,
                             QWidget* parent) {
  return Captioned<QPushButton>(name, r, caption, tag, parent);
}

QCheckBox* FormKit::CheckBox(const QString& name, TwipRect r, const QString& caption, const QString& tag,
                             QWidget* parent) {
  return Captioned<QCheckBox>(name, r, caption, tag, parent);
}

QRadioButton* FormKit::Option(const QString& name, TwipRect r, const QString& caption, const QString& tag,
                              QWidget* parent) {
  return Captioned<QRadioButton>(name, r, caption, tag, parent);
}

QGroupBox* FormKit::Frame(const QString& name, TwipRect r, const QString& caption, const QString& tag,
                          QWidget* parent) {
  return Captioned<QGroupBox>(name, r, caption, tag, parent);
}

QLineEdit* FormKit::TextBox(const QString& name, TwipRect r, const QString& text, QWidget* parent) {
  auto* w = new QLineEdit(text, ParentOr(parent));
  Register(w, name, r, ControlKind::Boxed);
  return w;
}

QComboBox* FormKit::ComboBox(const QString& name, TwipRect r, QWidget* parent) {
  auto* w = new QComboBox(ParentOr(parent));
  // This kind makes ApplyOne ignore r.height.
  Register(w, name, r, ControlKind::ComboBox);
  return w;
}

QListWidget* FormKit::ListBox(const QString& name, TwipRect r, QWidget* parent) {
  auto* w = new QListWidget(ParentOr(parent));
  Register(w, name, r, ControlKind::Boxed);
  return w;
}

QLabel* FormKit::Picture(const QString& name, TwipRect r, QWidget* parent) {
  auto* w = new QLabel(ParentOr(parent));
  Register(w, name, r, ControlKind::Picture);
  return w;
}

TwipLine* FormKit::Line(const QString& name, double x1, double y1, double x2, double y2, bool etched,
                        QWidget* parent) {
  // Does not go through Register, which would store a rectangle; the end points are the line's
  // only geometry.
  auto* w = new TwipLine(ParentOr(parent), x1, y1, x2, y2, etched);
  w->setObjectName(name);
  w->setProperty(kKindProperty, static_cast<int>(ControlKind::Line));
  w->UpdateGeometry();
  return w;
}

void SetToolTipId(QWidget* control, int id) { control->setToolTip(QString::number(id)); }

// A widget without the property gives a null rectangle.
QRectF TwipGeometry(const QWidget* w) { return w->property(kTwipProperty).toRectF(); }
void SetTwipGeometry(QWidget* w, const QRectF& r) { w->setProperty(kTwipProperty, r); }

void ApplyTwipGeometry(QWidget* window) {
  SizeWindow(window);
  for (QWidget* w : window->findChildren<QWidget*>())
    if (IsKitControl(w)) ApplyOne(w);
}

void ScaleFormToScreen(QWidget* window, ScaleFactors factors) {
  // The inner call picks the overload for ControlGeometry, so this is no recursion. The same holds
  // for the two functions below.
  ScaleWindow(window, [&](ControlGeometry& wg, std::span<ControlGeometry> c) { ScaleFormToScreen(wg, c, factors); });
}

void ScaleFormToDPI(QWidget* window, ScaleFactors factors) {
  // The state ends with this call, so RestorePictureBoxScale builds its own from the same factors.
  ScaleState state{factors};
  ScaleWindow(window, [&](ControlGeometry& wg, std::span<ControlGeometry> c) { ScaleFormToDPI(wg, c, state); });
}

void RestorePictureBoxScale(QWidget* control, ScaleFactors factors) {
  if (!IsKitControl(control)) return;
  const ScaleState state{factors, DpiRatio(factors.DpiX), DpiRatio(factors.DpiY)};
  ControlGeometry g = ToGeometry(control);
  RestorePictureBoxScale(g, state);
  // Only this control is laid out again; the window and its other controls stay as they are.
  FromGeometry(control, g);
  ApplyOne(control);
}

ScaleFactors ReadScreenFactors() {
  ScaleFactors factors;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const int h = screen->geometry().height();
    // Without a screen, or with one of no height, ScreenScale keeps its default.
    if (h > 0) factors.ScreenScale = ScreenScaleFor(h);
  }
  factors.DpiX = 96;
  factors.DpiY = 96;
  return factors;
}

}  // namespace mirvane

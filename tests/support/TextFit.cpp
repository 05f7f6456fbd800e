#include "support/TextFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace mirvane::test {
namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// A text closer than this to a neighbour reads as touching it.
constexpr int kGap = 2;

QString NameOf(const QWidget* w) {
  QString n = w->objectName();
  if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
  return n;
}

// "Frame1/Option2": the names below the window, so repeated names stay apart.
QString PathOf(const QWidget* w, const QWidget* window) {
  QStringList parts;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) parts.prepend(NameOf(p));
  return parts.isEmpty() ? NameOf(w) : parts.join(u'/');
}

QString Plain(QString text) {
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return text;
}

// Width of the widest line of `text` as a control draws it: "&x" marks an
// access key where the control shows one.
int TextWidth(const QFontMetrics& fm, const QString& text, bool mnemonic = true) {
  int width = 0;
  for (const QString& line : text.split(u'\n'))
    width = std::max(width, fm.size(mnemonic ? Qt::TextShowMnemonic : Qt::TextSingleLine, line).width());
  return width;
}

QString Px(int need, int room) { return QStringLiteral("needs %1 px, has %2").arg(need).arg(room); }

bool IsInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// Parts of composite controls (a drop-down's edit box, a spin box's field,
// a table's headers) and tool-bar buttons are measured with their owner.
bool IsPartOfAnother(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (IsInternal(p)) return true;
    const QWidget* parent = p->parentWidget();
    if (!parent) break;
    if (qobject_cast<const QToolBar*>(parent) || qobject_cast<const QComboBox*>(parent) ||
        qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QAbstractItemView*>(parent) ||
        qobject_cast<const QMenu*>(parent))
      return true;
  }
  return false;
}

// The rectangle a label lays its text out in (QLabel's own document rect).
QRect DocumentRect(const QLabel& l) {
  QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
  int indent = l.indent();
  if (indent < 0 && l.frameWidth()) indent = l.fontMetrics().horizontalAdvance(u'x') / 2 - l.margin();
  if (indent > 0) {
    const Qt::Alignment a = QStyle::visualAlignment(l.layoutDirection(), l.alignment());
    if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
    if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
    if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
    if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
  }
  return cr;
}

bool IsRich(const QLabel& l) {
  return l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
}

int LabelFlags(const QLabel& l) {
  int flags = int(QStyle::visualAlignment(l.layoutDirection(), l.alignment()));
  if (l.wordWrap()) flags |= Qt::TextWordWrap;
  flags |= l.buddy() ? Qt::TextShowMnemonic : Qt::TextSingleLine;
  return flags;
}

// Where a label's text lands, in its parent's coordinates (clipped to the label).
QRect LabelInk(const QLabel& l) {
  const QRect doc = DocumentRect(l);
  QRect ink;
  if (IsRich(l)) {
    QTextDocument d;
    d.setDefaultFont(l.font());
    d.setDocumentMargin(0);
    d.setHtml(l.text());
    if (l.wordWrap()) d.setTextWidth(doc.width());
    const QSize size(std::min(doc.width(), int(std::ceil(d.idealWidth()))), int(std::ceil(d.size().height())));
    ink = QStyle::alignedRect(l.layoutDirection(), l.alignment(), size, doc);
  } else {
    const QFontMetrics fm = l.fontMetrics();
    ink = fm.boundingRect(doc, LabelFlags(l), l.text());
    // Blanks at either end of a one-line text draw nothing.
    const QString& text = l.text();
    if (!text.contains(u'\n') && !text.trimmed().isEmpty()) {
      qsizetype lead = 0, trail = 0;
      while (text[lead].isSpace()) ++lead;
      while (text[text.size() - 1 - trail].isSpace()) ++trail;
      ink.setLeft(ink.left() + fm.horizontalAdvance(text.left(lead)));
      ink.setRight(ink.right() - fm.horizontalAdvance(text.right(trail)));
    }
  }
  return ink.intersected(l.rect()).translated(l.pos());
}

bool PaintsNothing(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    return l->text().isEmpty() && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame &&
           !l->autoFillBackground() && !l->styleSheet().contains(QLatin1String("background"));
  }
  return false;
}

// Frames, panels and picture boxes holding controls of their own: a label may sit on them.
bool IsContainer(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w)) return true;
  for (const QObject* c : w->children())
    if (c->isWidgetType()) return true;
  return false;
}

// Where a control draws, in its parent's coordinates: the text of a label
// (a box round it or a filled back is the label's own), a check box's
// indicator and text, the whole control otherwise. Empty when it draws nothing.
QRect InkOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (!l->pixmap().isNull()) return l->geometry();
    if (!l->text().isEmpty()) return LabelInk(*l);
    return PaintsNothing(l) ? QRect() : l->geometry();
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    auto* b = static_cast<const QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(b);
    const QRect contents = b->style()->subElementRect(
        qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    const int right = b->text().isEmpty() ? contents.left() : contents.left() + TextWidth(b->fontMetrics(), b->text());
    return QRect(b->pos(), QSize(std::min(b->width(), right), b->height()));
  }
  return w->geometry();
}

// A command button's style option, as the button fills it for drawing.
QStyleOptionButton PushButtonOption(const QPushButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  if (b.isFlat()) opt.features |= QStyleOptionButton::Flat;
  if (b.menu()) opt.features |= QStyleOptionButton::HasMenu;
  if (b.autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
  if (b.isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
  return opt;
}

// Where a check box's or option's text ends, with the focus frame the style
// draws round it (measured on a control wide enough not to cut the frame),
// or a pixel past the text on a control that never takes the focus.
int IndicatorTextRight(const QAbstractButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  const bool option = qobject_cast<const QRadioButton*>(&b);
  const QRect contents = b.style()->subElementRect(
      option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, &b);
  if (b.focusPolicy() == Qt::NoFocus) return contents.left() + TextWidth(b.fontMetrics(), b.text()) + 1;
  opt.rect.setWidth(contents.left() + TextWidth(b.fontMetrics(), b.text()) + 100);
  const QRect focus = b.style()->subElementRect(
      option ? QStyle::SE_RadioButtonFocusRect : QStyle::SE_CheckBoxFocusRect, &opt, &b);
  return std::max(contents.left() + TextWidth(b.fontMetrics(), b.text()) + 1, focus.right() + 1);
}

class Measure {
 public:
  explicit Measure(QWidget& window) : window_(window) {}

  QList<TextMisfit> Run() {
    WindowSize();
    QList<QWidget*> all = window_.findChildren<QWidget*>();
    for (QWidget* w : all) {
      if (w->isWindow() || IsPartOfAnother(w, &window_)) continue;
      // Controls that show only in another state of the window are measured in that state.
      if (!w->isVisibleTo(&window_)) continue;
      One(w);
      Crowding(w);
    }
    return out_;
  }

 private:
  void Add(const QWidget* w, const QString& text, const QString& problem) {
    out_.push_back({PathOf(w, &window_), text, problem});
  }
  void Wide(const QWidget* w, const QString& text, int need, int room) {
    if (need > room) Add(w, text, Px(need, room));
  }

  void WindowSize() {
    if (!window_.isWindow() || window_.minimumSize() != window_.maximumSize()) return;
    const QRect frame = window_.frameGeometry();
    const QSize outer(std::max(frame.width(), window_.width()), std::max(frame.height(), window_.height()));
    if (outer.width() > kScreenWidth || outer.height() > kScreenHeight)
      Add(&window_, window_.windowTitle(),
          QStringLiteral("window %1 x %2 is larger than %3 x %4")
              .arg(outer.width())
              .arg(outer.height())
              .arg(kScreenWidth)
              .arg(kScreenHeight));
  }

  void One(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return Label(*l);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return Indicator(*static_cast<QAbstractButton*>(w));
    if (auto* b = qobject_cast<QPushButton*>(w)) return Button(*b);
    if (auto* g = qobject_cast<QGroupBox*>(w)) return Frame(*g);
    if (auto* c = qobject_cast<QComboBox*>(w)) return Combo(*c);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return Spin(*spin);
    if (auto* list = qobject_cast<QListWidget*>(w)) return List(*list);
    if (auto* grid = qobject_cast<QTableWidget*>(w)) {
      for (TextMisfit m : TableMisfits(*grid)) {
        m.control = PathOf(grid, &window_) + m.control.mid(NameOf(grid).size());
        out_.push_back(m);
      }
      return;
    }
    if (auto* bar = qobject_cast<QTabBar*>(w)) return Tabs(*bar);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) return Tabs(*tabs->tabBar());
    if (auto* menus = qobject_cast<QMenuBar*>(w)) return MenuBar(*menus);
  }

  void Label(const QLabel& l) {
    if (l.text().isEmpty() || !l.pixmap().isNull()) return;
    if (l.wordWrap()) {
      // A wrapping label fits when its lines fit its height and no word is wider than a line.
      const int need = l.heightForWidth(l.width());
      if (need > l.height())
        Add(&l, l.text(), QStringLiteral("needs %1 px high, has %2").arg(need).arg(l.height()));
      const int room = DocumentRect(l).width();
      const QFontMetrics fm = l.fontMetrics();
      for (const QString& word : Plain(l.text()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const int width = TextWidth(fm, word, l.buddy() != nullptr);
        if (width > room) Add(&l, l.text(), QStringLiteral("the word \"%1\" ").arg(word) + Px(width, room));
      }
      return;
    }
    Wide(&l, l.text(), l.sizeHint().width(), l.width());
    if (l.sizeHint().height() > l.height())
      Add(&l, l.text(), QStringLiteral("needs %1 px high, has %2").arg(l.sizeHint().height()).arg(l.height()));
  }

  void Indicator(const QAbstractButton& b) {
    // The text starts where the style puts it beside the indicator and must
    // keep the focus frame the style draws round it inside the control.
    if (b.text().isEmpty()) return;
    Wide(&b, b.text(), IndicatorTextRight(b), b.width());
  }

  void Button(const QPushButton& b) {
    if (b.text().isEmpty()) return;
    // The style draws the label in the button's contents rect and keeps its
    // button margin and the focus frame's margin clear on either side: a text
    // using that room runs into the bevel and the focus frame.
    const QStyleOptionButton opt = PushButtonOption(b);
    const QStyle* s = b.style();
    const QRect contents = s->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
    // A button that never takes the focus never shows the focus frame.
    const int focus = b.focusPolicy() == Qt::NoFocus ? 0 : s->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, &b);
    const int room = contents.width() - s->pixelMetric(QStyle::PM_ButtonMargin, &opt, &b) - 2 * focus;
    int content = TextWidth(b.fontMetrics(), b.text());
    if (!b.icon().isNull()) content += b.iconSize().width() + 4;
    Wide(&b, b.text(), content + b.width() - room, b.width());
    const int lines = int(b.text().count(u'\n')) + 1;
    const int high = lines * b.fontMetrics().lineSpacing() + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
    if (high > b.height()) Add(&b, b.text(), QStringLiteral("needs %1 px high, has %2").arg(high).arg(b.height()));
  }

  static QStyleOptionGroupBox FrameOption(const QGroupBox& g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!g.title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
    if (g.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g.isFlat()) opt.features |= QStyleOptionFrame::Flat;
    return opt;
  }

  void Frame(const QGroupBox& g) {
    if (g.title().isEmpty()) return;
    const QStyleOptionGroupBox opt = FrameOption(g);
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    // The label rectangle starts where the style puts the title; the title
    // itself is as wide as the text (the rectangle may have been cut to the frame).
    const int need = label.left() + TextWidth(g.fontMetrics(), g.title()) + kGap;
    Wide(&g, g.title(), need, g.width());
    // A control of the frame laid over the title hides it.
    const QRect title(label.topLeft(), QSize(std::min(need, g.width()) - label.left(), label.height()));
    for (QObject* o : g.children()) {
      auto* c = qobject_cast<QWidget*>(o);
      if (!c || c->isWindow() || !c->isVisibleTo(&window_) || IsInternal(c) || PaintsNothing(c)) continue;
      const QRect ink = InkOf(c);
      if (ink.intersects(title)) Add(&g, g.title(), QStringLiteral("covered by ") + NameOf(c));
    }
  }

  void Combo(const QComboBox& c) {
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.editable = c.isEditable();
    opt.frame = c.hasFrame();
    opt.iconSize = c.iconSize();
    opt.subControls = QStyle::SC_All;
    const QRect field = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
    // The style draws the shown entry one pixel in from the field on each
    // side; an edit box keeps its own margins.
    int room = field.width() - 2;
    if (const QLineEdit* edit = c.lineEdit()) {
      const QMargins m = edit->textMargins();
      room = edit->width() - m.left() - m.right() - 4;
    }
    const QFontMetrics fm = c.fontMetrics();
    for (int i = 0; i < c.count(); ++i) {
      const QString text = c.itemText(i);
      if (text.isEmpty()) continue;
      int need = fm.horizontalAdvance(text);
      if (!c.itemIcon(i).isNull()) need += c.iconSize().width() + 4;
      Wide(&c, text, need, room);
    }
  }

  void Spin(const QAbstractSpinBox& box) {
    // A spin or date box shows its value in its own edit field, which keeps
    // its margins as any edit box does.
    const QLineEdit* edit = box.findChild<const QLineEdit*>();
    if (!edit || edit->text().isEmpty()) return;
    const QMargins m = edit->textMargins();
    const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
    Wide(&box, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()), room);
  }

  void List(const QListWidget& list) {
    const QStyle* s = list.style();
    const int margin = 2 * (s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    int room = list.width() - 2 * list.frameWidth();
    // A list with more entries than rows shows a scroll bar beside them.
    int rows = 0;
    for (int i = 0; i < list.count(); ++i) rows += list.sizeHintForRow(i);
    if (list.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        (rows > list.height() - 2 * list.frameWidth() || list.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn))
      room -= s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const QFontMetrics fm = list.fontMetrics();
    for (int i = 0; i < list.count(); ++i) {
      const QListWidgetItem* item = list.item(i);
      if (item->isHidden() || item->text().isEmpty()) continue;
      int need = QFontMetrics(item->font().resolve(list.font())).horizontalAdvance(item->text()) + margin;
      if (!item->icon().isNull()) need += list.iconSize().width() + 4;
      Wide(&list, item->text(), need, room);
    }
  }

  void Tabs(const QTabBar& bar) {
    // Tabs that do not fit scroll whole, unless the bar elides their texts.
    if (bar.elideMode() != Qt::ElideNone && bar.count() > 0 && bar.sizeHint().width() > bar.width()) {
      QStringList titles;
      for (int i = 0; i < bar.count(); ++i) titles << bar.tabText(i);
      Add(&bar, titles.join(QStringLiteral(" | ")), Px(bar.sizeHint().width(), bar.width()));
    }
  }

  void MenuBar(const QMenuBar& bar) {
    if (!bar.isVisibleTo(&window_)) return;
    for (QAction* a : bar.actions()) {
      if (!a->isVisible() || a->isSeparator()) continue;
      const QRect r = bar.actionGeometry(a);
      if (r.isEmpty() || r.right() >= bar.width())
        Add(&bar, a->text(), QStringLiteral("menu beyond the menu bar's %1 px").arg(bar.width()));
    }
  }

  // A label, check box or option whose text runs into (or touches) a visible
  // control beside it. Controls sitting on a frame or panel are on it, not against it.
  void Crowding(QWidget* w) {
    const bool texted = (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty() &&
                         static_cast<QLabel*>(w)->pixmap().isNull()) ||
                        ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) &&
                         !static_cast<QAbstractButton*>(w)->text().isEmpty());
    if (!texted || !w->parentWidget()) return;
    const QRect ink = InkOf(w);
    if (ink.isEmpty()) return;
    const QRect near = ink.adjusted(-kGap, 0, kGap, 0);
    for (QObject* o : w->parentWidget()->children()) {
      auto* n = qobject_cast<QWidget*>(o);
      if (!n || n == w || n->isWindow() || !n->isVisibleTo(&window_) || IsInternal(n) || PaintsNothing(n)) continue;
      if (n->metaObject()->className() == QByteArray("mirvane::TwipLine")) continue;
      const QRect other = InkOf(n);
      if (!near.intersects(other)) continue;
      if (IsContainer(n) && n->geometry().contains(ink)) continue;
      // Each pair of texts once.
      if (InkIsText(n) && seen_.contains(Pair(n, w))) continue;
      seen_.insert(Pair(w, n));
      QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text() : static_cast<QAbstractButton*>(w)->text();
      Add(w, text,
          QStringLiteral("touches %1 (text %2..%3, %4 %5..%6)")
              .arg(PathOf(n, &window_))
              .arg(ink.left())
              .arg(ink.right())
              .arg(NameOf(n))
              .arg(other.left())
              .arg(other.right()));
    }
  }

  using WidgetPair = std::pair<const QWidget*, const QWidget*>;
  static WidgetPair Pair(const QWidget* a, const QWidget* b) { return {a, b}; }

  static bool InkIsText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
  }

  QWidget& window_;
  QList<TextMisfit> out_;
  QSet<WidgetPair> seen_;
};

}  // namespace

QList<TextMisfit> TextMisfits(QWidget& window) { return Measure(window).Run(); }

QStringList DescribeMisfits(const QList<TextMisfit>& misfits, const QString& window, const QString& language) {
  QStringList out;
  for (const TextMisfit& m : misfits) {
    QString line;
    if (!window.isEmpty()) line += window + u' ';
    if (!language.isEmpty()) line += u'[' + language + QStringLiteral("] ");
    QString text = m.text;
    text.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    line += m.control + QStringLiteral(" \"") + text + QStringLiteral("\": ") + m.problem;
    out << line;
  }
  return out;
}

QList<TextMisfit> TableMisfits(const QTableWidget& grid) {
  // The table's and headers' own size hints: what the item view and the header
  // need to draw a text without eliding it.
  QList<TextMisfit> out;
  const QString name = NameOf(&grid);
  auto report = [&](const QString& where, const QString& text, int need, int room) {
    if (need > room) out.push_back({name + where, text, Px(need, room)});
  };
  const QHeaderView* top = grid.horizontalHeader();
  for (int c = 0; c < grid.columnCount(); ++c) {
    if (grid.isColumnHidden(c)) continue;
    const QString where = QStringLiteral(" column %1").arg(c);
    if (!top->isHidden())
      if (const QTableWidgetItem* h = grid.horizontalHeaderItem(c))
        report(where + QStringLiteral(" heading"), h->text(), top->sectionSizeHint(c), grid.columnWidth(c));
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
      if (const QTableWidgetItem* item = grid.item(r, c)) texts << item->text();
    report(where, texts.join(QStringLiteral(", ")), static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c),
           grid.columnWidth(c));
  }
  const QHeaderView* side = grid.verticalHeader();
  if (!side->isHidden()) {
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
      if (const QTableWidgetItem* h = grid.verticalHeaderItem(r)) texts << h->text();
    report(QStringLiteral(" row headings"), texts.join(QStringLiteral(", ")), side->sizeHint().width(), side->width());
  }
  return out;
}

QList<TextMisfit> FrameContentMisfits(QWidget& window) {
  QList<TextMisfit> out;
  for (QGroupBox* g : window.findChildren<QGroupBox*>()) {
    if (!g->isVisibleTo(&window) || IsPartOfAnother(g, &window)) continue;
    // QGroupBox keeps the style's contents rectangle as its contents margins.
    const QRect inside = g->contentsRect();
    for (QObject* o : g->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      if (!c || c->isWindow() || !c->isVisibleTo(&window) || IsInternal(c) || PaintsNothing(c)) continue;
      const QRect ink = InkOf(c);
      if (ink.isEmpty() || inside.contains(ink)) continue;
      QString text;
      if (auto* l = qobject_cast<QLabel*>(c)) text = Plain(l->text());
      else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
      QStringList where;
      if (ink.top() < inside.top()) where << QStringLiteral("%1 px above").arg(inside.top() - ink.top());
      if (ink.bottom() > inside.bottom()) where << QStringLiteral("%1 px below").arg(ink.bottom() - inside.bottom());
      if (ink.left() < inside.left()) where << QStringLiteral("%1 px left of").arg(inside.left() - ink.left());
      if (ink.right() > inside.right()) where << QStringLiteral("%1 px right of").arg(ink.right() - inside.right());
      out.push_back({PathOf(c, &window), text,
                     where.join(QStringLiteral(", ")) + QStringLiteral(" the contents of ") + NameOf(g)});
    }
  }
  return out;
}

}  // namespace mirvane::test

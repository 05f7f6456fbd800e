/*
 * Shows a stretch of a ladder program as a fixed grid of contact, link and coil cells, with a
 * line-number bar and a comment box per row, and turns mouse, key, wheel, clipboard and drop
 * events into selections, scrolling and edits. The cells are reused while scrolling: ed_.TopLine
 * maps screen rows to program lines, and a change of the scroll bar redraws them. ed_ holds the
 * selection, and its Painted flags record which cells show the selection colour. Program changes
 * from comments, cutting and pasting run inside doc_.Change, and menus and other windows are
 * reached through signals.
 */
#include "editor/ui/Form1.h"

#include "commands/MenuTree.h"
#include "editor/LineComments.h"
#include "editor/LineOperations.h"
#include "model/Language.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "platform/Twips.h"
#include "platform/ui/Colors.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace mirvane {
namespace {

// Text ids of the headings from left to right, the last being the wide one over the comment boxes.
// The order follows the columns, not the numbers, so it must not be sorted.
constexpr int kColumnHeaderIds[8] = {4033, 4036, 4034, 4037, 4035, 4038, 4039, 4040};

// Design geometry (twips).
constexpr double kFormWidth = 15045, kFormHeight = 9225;
// Cells are 15 twips larger than their step (1455 against 1440 across, 735 against 720 down), so
// neighbours overlap by that much and share one frame line instead of showing two.
constexpr double kCellWidth = 1455, kCellHeight = 735, kRowPitch = 720, kCellTop = 270;

QRect Tw(double l, double t, double w, double h) { return TwipRectToPixels(l, t, w, h); }

// The font of the comment boxes and the column headings (the grid's).
QFont CommentFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(8.25);
  return f;
}

// A column heading: black text on grey in a one-pixel grey box. The box is
// drawn over the label: a frame of its own would take the text's colour.
class HeadingLabel : public QLabel {
 public:
  // The margins keep the text off the outermost pixels, where paintEvent draws the box.
  HeadingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setContentsMargins(1, 1, 1, 1); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel pen covers one pixel more than the rectangle's size, so a label 97 wide needs a
    // rectangle 96 wide; otherwise the right and bottom edges would be clipped away.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// Translates the keys the grid reacts to into the codes NavigateKey takes. Zero stands for "not a
// grid key", and Form_KeyDown then lets the key pass.
int VbKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
  }
}

}  // namespace

// ===================================================================== boxes

LineCommentBox::LineCommentBox(Form1* owner, int row, QWidget* parent)
    : QPlainTextEdit(parent), owner_(owner), row_(row) {
  setObjectName(IndexedName("Text1", row));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ApplyGreyLook();
  document()->setDocumentMargin(1);
  // textChanged fires for typing and pasting but also for setPlainText, so Text1_Change has to
  // tell user edits from fills by its flags. The row is fixed for the life of the box; the program
  // line behind it depends on TopLine.
  connect(this, &QPlainTextEdit::textChanged, this, [this] { owner_->Text1_Change(row_); });
  // What the file's code page cannot hold is refused with its own message;
  // the rest then meets the comment's character list as before.
  InstallCodePageGuard(this, [owner] { return owner->languageOffset(); }, [this](const QString& text) {
    // This insertion does not pass through keyPressEvent, which sets the flag for typed keys, so
    // it is set here as well.
    owner_->program().ProgramModified = true;
    insertPlainText(text);
  });
}

// Grey, in a one-pixel grey box, in every state. A palette and a plain frame
// rather than a style sheet: style sheets are slow to set up for ten boxes.
void LineCommentBox::ApplyGreyLook() {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // The frame takes the foreground role's colour: a role nothing else in the
  // box uses, so the scroll bar keeps its own colours.
  setForegroundRole(QPalette::PlaceholderText);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
  pal.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
  setPalette(pal);
}

// Handles a key in three stages: the clipboard and select-all shortcuts are carried out here, keys
// without text go straight to the base class, and keys with text must pass the run-mode and
// character checks first. Text inserted by Ctrl+V skips the character check here and meets
// FindSpecialCharacter in Text1_Change instead.
void LineCommentBox::keyPressEvent(QKeyEvent* e) {
  owner_->program().ProgramModified = true;
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods == Qt::ControlModifier) {
    QClipboard* cb = QGuiApplication::clipboard();
    switch (e->key()) {
      case Qt::Key_X: {
        cb->clear();
        // selectedText() separates paragraphs with U+2029 rather than a line feed, so the
        // separator is replaced before other programs get to see the text.
        const QString sel = textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar(u'\n'));
        cb->setText(sel);
        textCursor().removeSelectedText();
        return;
      }
      case Qt::Key_C: {
        cb->clear();
        cb->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar(u'\n')));
        return;
      }
      case Qt::Key_A:
        selectAll();
        return;
      case Qt::Key_V: {
        const QString text = cb->text();
        if (text.isEmpty()) return;
        QTextCursor c = textCursor();
        c.removeSelectedText();
        c.insertText(text);
        setTextCursor(c);
        return;
      }
      default:
        break;
    }
  }
  const QString typed = e->text();
  if (typed.isEmpty()) {  // caret keys, Delete ...
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (owner_->runMode()) return;
  if (enter && mods != Qt::NoModifier && mods != Qt::ShiftModifier) return;  // Ctrl+Enter types a line feed
  // One key event can carry several characters; a single refused one drops the whole event, so no
  // part of it is inserted.
  for (QChar c : typed)
    if (!IsCommentCharacter(c)) return;
  QPlainTextEdit::keyPressEvent(e);
}

// The base class goes first, so that the text remembered by CommentBoxKeyUp already includes what
// this key did.
void LineCommentBox::keyReleaseEvent(QKeyEvent* e) {
  QPlainTextEdit::keyReleaseEvent(e);
  owner_->CommentBoxKeyUp(row_);
}

// Tells the window that a comment box has the focus. From then until focusOutEvent, Form_KeyDown
// leaves the arrow and paging keys to the text.
void LineCommentBox::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  owner_->CommentBoxFocus(row_, true);
}

void LineCommentBox::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  owner_->CommentBoxFocus(row_, false);
}

// Dropped files are meant for the window even when they land on a comment box, so URLs are
// accepted here and passed on in dropEvent; other data keeps the usual text behaviour.
void LineCommentBox::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragEnterEvent(e);
}

void LineCommentBox::dropEvent(QDropEvent* e) {
  if (e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
    owner_->OpenDroppedFiles(e->mimeData());
    return;
  }
  QPlainTextEdit::dropEvent(e);
}

LineNumberButton::LineNumberButton(int row, QWidget* parent) : QPushButton(parent), row_(row) {
  setObjectName(IndexedName("Command2", row));
  setCheckable(true);
  // Clicking the bar must not take the keyboard focus away from the selected cell.
  setFocusPolicy(Qt::NoFocus);
  setFont(LadderFontFor(LadderFont::LineNumber));
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background first. A
  // change that leaves pixels unpainted would have to drop this attribute.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Drawn here rather than by a style sheet (slow to set up): raised and light
// grey when released, sunken, darker and bold when pressed; black text always.
void LineNumberButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The look follows the checked state, not the mouse button being held, so a chosen line stays
  // sunken until the bar releases it.
  const bool down = isChecked();
  const QRect r = rect();
  p.fillRect(r, down ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xEC, 0xEC, 0xEC));
  // The light edges go on last: they take the corners they share with the dark ones.
  const QLine topLeft[2] = {{r.topLeft(), r.topRight()}, {r.topLeft(), r.bottomLeft()}};
  const QLine bottomRight[2] = {{r.bottomLeft(), r.bottomRight()}, {r.topRight(), r.bottomRight()}};
  p.setPen(QColor(0x8A, 0x8A, 0x8A));
  p.drawLines(down ? topLeft : bottomRight, 2);
  p.setPen(Qt::white);
  p.drawLines(down ? bottomRight : topLeft, 2);
  QFont f = font();
  f.setBold(down);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(r.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

// An option button: a press never releases it; only the bar releases it.
void LineNumberButton::nextCheckState() { setChecked(true); }

// The base class runs first, so a left click has already changed the checked state when the
// window's slot reads it. Qt's button reacts to the left button alone; this extra signal is what
// reports a right click, with the state left as it was.
void LineNumberButton::mouseReleaseEvent(QMouseEvent* e) {
  const Qt::MouseButton b = e->button();
  QPushButton::mouseReleaseEvent(e);
  Q_EMIT released(row_, b);
}

// ==================================================================== window

Form1::Form1(const LadderWindowContext& c, QWidget* parent)
    : QWidget(parent),
      doc_(c.document),
      program_(c.document.unannounced()),
      settings_(c.settings),
      runMode_(c.runMode),
      ed_(c.editor) {
  setObjectName(QStringLiteral("Form1"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  const QRect r = Tw(0, 0, kFormWidth, kFormHeight);
  resize(r.size());
  setMinimumSize(TwipsToPixels(480), TwipsToPixels(480));
  setMaximumSize(TwipsToPixels(15360), TwipsToPixels(9920));
  // The controls must exist before the timers' slots and the first redraw below, which use
  // Picture4 and the cell arrays without a null check.
  BuildControls();

  tmrScroller = new QTimer(this);
  tmrScroller->setObjectName(QStringLiteral("tmrScroller"));
  tmrScroller->setInterval(400);
  // Ends the guard that VScroll1_Change sets. Each scroll step restarts the 400 ms, so during
  // continuous scrolling the guard stays up until the view has rested that long.
  connect(tmrScroller, &QTimer::timeout, this, [this] {
    ed_.CellClickGuard = false;
    tmrScroller->stop();
  });
  BlinkTimer = new QTimer(this);
  BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
  BlinkTimer->setInterval(750);
  // The tick that finds the ladder area disabled enables it again and stops the timer, 750 ms
  // after StartReenableTimer.
  connect(BlinkTimer, &QTimer::timeout, this, [this] {
    if (!Picture4->isEnabled()) {
      Picture4->setEnabled(true);
      BlinkTimer->stop();
    }
  });

  ed_.SelectedCellKind = kKindNone;
  ed_.SelectedRung = -1;
  // Matches the scroll bar, whose value also starts at 0. The two must agree, since the bar
  // redraws only when its value changes.
  ed_.TopLine = 0;
  RefreshLadderScreen(false);
}

Form1::~Form1() = default;

void Form1::BuildControls() {
  Picture4 = new QWidget(this);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  Picture4->setGeometry(Tw(0, 0, 13815, 7575));

  picRungNum = new QWidget(Picture4);
  picRungNum->setObjectName(QStringLiteral("picRungNum"));
  picRungNum->setAutoFillBackground(true);
  QPalette rp = picRungNum->palette();
  rp.setColor(QPalette::Window, BgrColor(0x8080FF));
  picRungNum->setPalette(rp);
  picRungNum->setGeometry(Tw(-30, 0, 495, 7485));
  Command1 = new QLabel(picRungNum);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(Tw(30, 0, 465, 285));
  for (int r = 0; r < kVisibleRows; ++r) {
    auto* b = new LineNumberButton(r, picRungNum);
    b->setGeometry(r == 0 ? Tw(30, 285, 465, 720) : Tw(0, 285 + 720.0 * r, 495, 720));
    connect(b, &LineNumberButton::released, this, &Form1::Command2_MouseUp);
    Command2[r] = b;
  }

  picHScroll = new QWidget(Picture4);
  picHScroll->setObjectName(QStringLiteral("picHScroll"));
  picHScroll->setAutoFillBackground(true);
  QPalette hp = picHScroll->palette();
  hp.setColor(QPalette::Window, Qt::white);
  picHScroll->setPalette(hp);
  // The headings and the comment boxes take this font from the grid, set once
  // before they are made rather than on each of them.
  picHScroll->setFont(CommentFont());
  picHScroll->setGeometry(Tw(450, 0, 13245, 7485));

  QPalette headerPalette = picHScroll->palette();
  headerPalette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  headerPalette.setColor(QPalette::WindowText, Qt::black);
  for (int k = 0; k < 8; ++k) {
    auto* h = new HeadingLabel(ResText(kColumnHeaderIds[k], settings_.LanguageOffset), picHScroll);
    h->setObjectName(IndexedName("Command3", k));
    h->setAlignment(Qt::AlignCenter);
    h->setAutoFillBackground(true);
    h->setPalette(headerPalette);
    // The headings sit on the same 1440-twip steps as the cells below: heading 3 starts at 4320,
    // where the second link column does. The last one is as wide as the comment boxes.
    h->setGeometry(k < 7 ? Tw(1440.0 * k, 0, 1455, 285) : Tw(10080, 0, 3015, 285));
    Command3[k] = h;
  }

  // Low-screen fonts are used below a screen height of 768, the same test MakeDrawContext makes,
  // so that labels are measured with the fonts they are painted in.
  const bool low = drawScale() < 1.0;
  for (int n = 0; n < kScreenContacts; ++n) {
    // Contacts and links are numbered row by row, three to a row, so n = 7 is row 2, column 1: its
    // contact lies at x = 2880 and its link at 4320, both at y = 270 + 1440 = 1710. The drawing,
    // selection and highlight code relies on this n = 3 * row + column.
    const int r = n / 3, c = n % 3;
    auto* contact = new LadderCell(kKindContact, n, picHScroll);
    contact->setObjectName(IndexedName("Pict_contact", n));
    contact->setGeometry(Tw(2880.0 * c, kCellTop + kRowPitch * r, kCellWidth, kCellHeight));
    contact->SetLowScreen(low);
    auto* link = new LadderCell(kKindLink, n, picHScroll);
    link->setObjectName(IndexedName("Pict_connect", n));
    link->setGeometry(Tw(1440 + 2880.0 * c, kCellTop + kRowPitch * r, kCellWidth, kCellHeight));
    Pict_contact[n] = contact;
    Pict_connect[n] = link;
  }
  for (int r = 0; r < kVisibleRows; ++r) {
    auto* coil = new LadderCell(kKindCoil, r, picHScroll);
    coil->setObjectName(IndexedName("Pict_coil", r));
    coil->setGeometry(Tw(8640, kCellTop + kRowPitch * r, kCellWidth, kCellHeight));
    coil->SetLowScreen(low);
    Pict_coil[r] = coil;
    auto* box = new LineCommentBox(this, r, picHScroll);
    box->setGeometry(Tw(10080, kCellTop + kRowPitch * r, 3015, kCellHeight));
    Text1[r] = box;
  }
  for (LadderCell* c : Pict_contact) connect(c, &LadderCell::pressed, this, &Form1::CellPressed);
  for (LadderCell* c : Pict_connect) connect(c, &LadderCell::pressed, this, &Form1::CellPressed);
  for (LadderCell* c : Pict_coil) connect(c, &LadderCell::pressed, this, &Form1::CellPressed);

  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setGeometry(Tw(14730, 0, 255, 7575));
  VScroll1->setRange(0, kMaxTopLine);
  VScroll1->setPageStep(4);
  VScroll1->setSingleStep(1);
  VScroll1->setFocusPolicy(Qt::NoFocus);
  VScroll1->installEventFilter(this);
  connect(VScroll1, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);

  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setGeometry(Tw(0, 7770, 14985, 255));
  HScroll1->setFocusPolicy(Qt::NoFocus);
  HScroll1->hide();
  connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);

  // The window sees every key first (arrow keys act on the grid, whatever cell has the focus).
  for (QWidget* w : findChildren<QWidget*>())
    if (!qobject_cast<LineCommentBox*>(w) && !qobject_cast<LineCommentBox*>(w->parentWidget())) w->installEventFilter(this);
}

int Form1::symbolStyle() const { return SymbolStyle(ed_.ViewMode); }

// Scale of the cell drawings relative to a screen 768 pixels high: a height of 1080 gives 1.40625,
// one of 600 gives 0.78. With no screen the height counts as 768, and the scale is 1.
double Form1::drawScale() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const int h = s ? s->geometry().height() : 768;
  return h > 0 ? h / 768.0 : 1.0;
}

// Gives null for kKindNone and for an index outside the grid, so callers can pass the present
// selection unchecked but must test the result.
LadderCell* Form1::cell(int kind, int index) const {
  switch (kind) {
    case kKindContact: return index >= 0 && index < kScreenContacts ? Pict_contact[index] : nullptr;
    case kKindLink: return index >= 0 && index < kScreenContacts ? Pict_connect[index] : nullptr;
    case kKindCoil: return index >= 0 && index < kVisibleRows ? Pict_coil[index] : nullptr;
    default: return nullptr;
  }
}

// ================================================================== drawing

DrawContext Form1::MakeDrawContext(const LadderCell* c) const {
  DrawContext d;
  d.area = c->area();
  d.style = symbolStyle();
  d.scale = drawScale();
  d.drawColour = ed_.DrawColour;
  d.measure = LadderTextMeasure(d.scale < 1.0);
  return d;
}

// SelectedRung is a screen row, not a program line. Coils are numbered by row already; contacts
// and links have three per row, so link 7 belongs to rung 2.
bool Form1::InSelectedRung(int kind, int index) const {
  if (ed_.SelectedRung < 0) return false;
  return (kind == kKindCoil ? index : index / 3) == ed_.SelectedRung;
}

// Every path that shows a cell as the selection paints it through here, so
// whichever cell showed the colour before goes back to its own colour, even
// when the selection values had already moved on without repainting it.
void Form1::ClearOtherSelectedCells(int kind, int index) {
  if (InSelectedRung(kind, index)) return;  // the line bar paints its whole line
  // Goes by the Painted flags rather than the selection values, which may have moved on. The draw
  // methods come back here only for kSelectedBack, so the plain backgrounds, LinkBackColour
  // included, must differ from it or the calls would not end.
  for (int n = 0; n < kScreenContacts; ++n) {
    if (ed_.Painted.contact[n] && !(kind == kKindContact && n == index) && !InSelectedRung(kKindContact, n))
      DrawContactCell(n, kContactBack);
    if (ed_.Painted.link[n] && !(kind == kKindLink && n == index) && !InSelectedRung(kKindLink, n))
      DrawLinkCell(n, ed_.LinkBackColour);
  }
  for (int r = 0; r < kVisibleRows; ++r) {
    if (ed_.Painted.coil[r] && !(kind == kKindCoil && r == index) && !InSelectedRung(kKindCoil, r))
      DrawCoilCell(r, kCoilBack);
  }
}

void Form1::DrawContactCell(int n, uint32_t back) {
  // The old selection is cleared before this cell is drawn, so two single cells never show the
  // colour together.
  if (back == kSelectedBack) ClearOtherSelectedCells(kKindContact, n);
  LadderCell* c = Pict_contact[n];
  const ContactCellView v = mirvane::DrawContactCell(program_, ed_.TopLine, n, back, MakeDrawContext(c));
  c->ApplyPicture(v.picture);
  c->SetLabel(v.label);
  // The flag follows the background last drawn. A picture marked keep leaves it as it was.
  if (!v.picture.keep) ed_.Painted.contact[n] = back == kSelectedBack;
}

void Form1::DrawLinkCell(int n, uint32_t back) {
  if (back == kSelectedBack) ClearOtherSelectedCells(kKindLink, n);
  LadderCell* c = Pict_connect[n];
  c->ApplyPicture(mirvane::DrawLinkCell(program_, ed_.TopLine, n, back, MakeDrawContext(c)));
  ed_.Painted.link[n] = back == kSelectedBack;
}

bool Form1::DrawCoilCell(int row, uint32_t back) {
  if (back == kSelectedBack) ClearOtherSelectedCells(kKindCoil, row);
  LadderCell* c = Pict_coil[row];
  const CoilCellView v = mirvane::DrawCoilCell(program_, ed_.TopLine, row, back, MakeDrawContext(c));
  // Returns before the cell or its Painted flag is touched, so the previous picture stays. The
  // refresh methods take false as the signal to show a message and stop drawing coils.
  if (v.missingGlyph) return false;
  c->ApplyPicture(v.picture);
  c->SetGlyph(v.glyph);
  c->SetLabel(v.label);
  if (v.caption) c->SetCaption(*v.caption);
  ed_.Painted.coil[row] = back == kSelectedBack;
  return true;
}

void Form1::ShowLineNumbersAndComments() {
  for (int r = 0; r < kVisibleRows; ++r) Command2[r]->setText(LineNumberCaption(ed_.TopLine, r));
  ShowLineComments(ed_.TopLine, ed_.TopLine + kVisibleRows - 1);
}

void Form1::ShowLineComments(int firstLine, int lastLine) {
  const ProgramData& p = doc_.program();
  ed_.CommentFillActive = true;
  for (int r = std::max(0, firstLine - ed_.TopLine); r <= std::min(kVisibleRows - 1, lastLine - ed_.TopLine); ++r) {
    const QString text = CommentForBox(p.LineComments[ed_.TopLine + r]);
    // Setting equal text again would still reset the caret and the box's own undo history.
    if (Text1[r]->toPlainText() != text) Text1[r]->setPlainText(text);
  }
  ed_.CommentFillActive = false;
}

void Form1::ShowElementComments() {
  for (int r = 0; r < kVisibleRows; ++r) ShowElementComments(r);
}

// Sets the captions of one row from its three contacts and its coil. A missing optional means
// "leave the caption shown now", which differs from an empty caption.
void Form1::ShowElementComments(int r) {
  const ProgramData& p = doc_.program();
  const int line = ed_.TopLine + r;
  for (int c = 0; c < 3; ++c) {
    const auto caption =
        ContactCaption(p, p.Cell(line, ContactElementColumn(c)), p.Cell(line, ContactNumberColumn(c)));
    if (caption) Pict_contact[3 * r + c]->SetCaption(*caption);
  }
  const auto caption = CoilCaption(p, p.Cell(line, kColCoilElement), p.Cell(line, kColCoilNumber));
  if (caption) Pict_coil[r]->SetCaption(*caption);
}

// Redraws just the rows showing these program lines, for edits that need no full refresh. Cells
// keep the background their Painted flag gives, so a highlighted rung survives. Lines outside the
// view are clipped away.
void Form1::RefreshLines(int firstLine, int lastLine) {
  const int first = std::max(0, firstLine - ed_.TopLine);
  const int last = std::min(kVisibleRows - 1, lastLine - ed_.TopLine);
  // The cell shown as selected is selected again after the redraw (its grid
  // index follows what the line now holds), as a full redraw does.
  const int kind = ed_.SelectedCellKind;
  const int i = ed_.SelectedScreenIndex;
  bool shown = false;
  int row = -1;
  switch (kind) {
    // What counts is whether the cell really shows the colour; a selection that is not painted
    // must not appear through a redraw. Contacts and links find their row by dividing by three.
    case kKindContact: shown = i >= 0 && i < kScreenContacts && ed_.Painted.contact[i], row = i / 3; break;
    case kKindLink: shown = i >= 0 && i < kScreenContacts && ed_.Painted.link[i], row = i / 3; break;
    case kKindCoil: shown = i >= 0 && i < kVisibleRows && ed_.Painted.coil[i], row = i; break;
    default: break;
  }
  for (int r = first; r <= last; ++r) {
    for (int k = 3 * r; k < 3 * r + 3; ++k) {
      DrawContactCell(k, ed_.Painted.contact[k] ? kSelectedBack : kContactBack);
      DrawLinkCell(k, ed_.Painted.link[k] ? kSelectedBack : ed_.LinkBackColour);
    }
    if (!DrawCoilCell(r, ed_.Painted.coil[r] ? kSelectedBack : kCoilBack)) {
      AppPrompts().Message(CaptionText(QStringLiteral("Element not found"), settings_.LanguageOffset),
                           PromptIcon::Critical);
      break;
    }
    ShowElementComments(r);
  }
  // Done last, since SelectCell works out the selection values anew from what the line now holds
  // and paints over the finished row. A selected cell outside the redrawn rows was not touched and
  // needs nothing.
  if (shown && row >= first && row <= last) SelectCell(kind, i);
}

// Redraws the whole view in the unselected colours: line numbers and comments, contacts, links,
// coils, then captions. The selection values stay but the selection is no longer visible, so
// callers that want it back must select again, as RefreshKeepingSelection does. `check` asks for a
// program check afterwards.
void Form1::RefreshLadderScreen(bool check) {
  ShowLineNumbersAndComments();
  for (int n = 0; n < kScreenContacts; ++n) DrawContactCell(n, kContactBack);
  for (int n = 0; n < kScreenContacts; ++n) DrawLinkCell(n, ed_.LinkBackColour);
  for (int r = 0; r < kVisibleRows; ++r) {
    if (!DrawCoilCell(r, kCoilBack)) {
      // The coil step ends at a function without a picture; the next steps still run.
      AppPrompts().Message(CaptionText(QStringLiteral("Element not found"), settings_.LanguageOffset),
                           PromptIcon::Critical);
      break;
    }
  }
  ShowElementComments();
  if (check) Q_EMIT programCheckRequested();
}

void Form1::RefreshKeepingSelection(bool check) {
  // Whether the selection was visible has to be read before the refresh, which draws each cell
  // plain and so clears the Painted flags.
  const int i = ed_.SelectedScreenIndex;
  bool shown = false;
  switch (ed_.SelectedCellKind) {
    case kKindContact: shown = i >= 0 && i < kScreenContacts && ed_.Painted.contact[i]; break;
    case kKindLink: shown = i >= 0 && i < kScreenContacts && ed_.Painted.link[i]; break;
    case kKindCoil: shown = i >= 0 && i < kVisibleRows && ed_.Painted.coil[i]; break;
    default: break;
  }
  RefreshLadderScreen(check);
  if (shown) SelectCell(ed_.SelectedCellKind, i);
}

// ================================================================ selection

void Form1::SetCellHelpContext() {
  const int cell = ed_.SelectedCell;
  // A selected cell outside the ladder grid falls back to help context 10 instead of reading past
  // the array.
  helpContextId_ = cell >= 0 && cell < kLadderCells ? CellHelpContext(program_.LadderGrid[cell]) : 10;
}

// Values first, picture second: SelectCellValues updates ed_, then the draw method paints the cell
// and clears whichever cell had the colour before. The help context comes last because it reads
// the new SelectedCell.
void Form1::SelectCell(int kind, int index) {
  SelectCellValues(ed_, kind, index);  // any other kind: only the index and the kind
  switch (kind) {
    case kKindContact: DrawContactCell(index, kSelectedBack); break;
    case kKindLink: DrawLinkCell(index, kSelectedBack); break;
    case kKindCoil: DrawCoilCell(index, kSelectedBack); break;
    default: return;
  }
  SetCellHelpContext();
}

// Takes away only the colour; the kind and indexes in ed_ stay, so the cell still counts as
// selected until SelectCell replaces them. The draw methods use the index unchecked, so it must be
// valid for its kind.
void Form1::DeselectPresentCell() {
  const int i = ed_.SelectedScreenIndex;
  switch (ed_.SelectedCellKind) {
    case kKindContact: DrawContactCell(i, kContactBack); break;
    case kKindLink: DrawLinkCell(i, ed_.LinkBackColour); break;
    case kKindCoil: DrawCoilCell(i, kCoilBack); break;
    default: break;
  }
}

void Form1::show_new_contact_selection(int i) {
  if (ed_.SelectedCellKind != kKindNone) DeselectPresentCell();
  SelectCell(kKindContact, i);
}

void Form1::show_new_connect_selection(int i) {
  DeselectPresentCell();
  SelectCell(kKindLink, i);
}

void Form1::show_new_coil_selection(int i) {
  if (ed_.SelectedCellKind != kKindNone) DeselectPresentCell();
  SelectCell(kKindCoil, i);
}

void Form1::ShowNewSelection(int kind, int index) {
  switch (kind) {
    case kKindContact: show_new_contact_selection(index); break;
    case kKindLink: show_new_connect_selection(index); break;
    default: show_new_coil_selection(index); break;
  }
}

void Form1::SaveSelection() { RememberPaintedSelection(ed_); }

void Form1::RestoreSelection() {
  const int i = ed_.SavedSelectionIndex;
  // Kinds 1, 2 and 3 are contact, link and coil here. With another value nothing was saved, and
  // neither focus nor menu is touched.
  switch (ed_.SavedSelectionKind) {
    case 1: show_new_contact_selection(i); break;
    case 2: show_new_connect_selection(i); break;
    case 3: show_new_coil_selection(i); break;
    default: return;
  }
  FocusSelectedCell();
  ClickSelectedCell();
}

// Moves the keyboard focus to the selected cell. If that cell is disabled, the wish is kept in
// focusWhenEnabled_ and changeEvent carries it out.
void Form1::FocusSelectedCell() {
  LadderCell* c = cell(ed_.SelectedCellKind, ed_.SelectedScreenIndex);
  if (!c) return;
  // A disabled grid (while a program opens) takes no focus: it gets it back
  // when it is enabled again, so the keys work without a click.
  if (!c->isEnabled()) {
    focusWhenEnabled_ = true;
    return;
  }
  c->setFocus();
}

// The click a user's own selection ends with: the Edit menu's cell items are
// built for the cell now selected, whichever way it was selected.
void Form1::ClickSelectedCell() {
  const int i = ed_.SelectedScreenIndex;
  switch (ed_.SelectedCellKind) {
    case kKindContact:
    case kKindCoil:
      if (cell(ed_.SelectedCellKind, i)) Q_EMIT cellClicked(ed_.SelectedCellKind, i);
      break;
    case kKindLink: Q_EMIT cellPropertyItemsHidden(); break;
    default: break;
  }
}

// Saving and restoring right after the selection adds what RestoreSelection does at its end: focus
// on the cell and the click that builds its menu items.
void Form1::SelectFirstContact() {
  show_new_contact_selection(0);
  SaveSelection();
  RestoreSelection();
}

// Shows and selects a cell given by its grid index, scrolling first if GoToCellTarget asks for
// another top line. That order matters: the scroll bar's slot runs at once and reselects the old
// cell, so the new selection has to follow it. Returns false, with nothing changed, when there is
// no target.
bool Form1::GoToCell(int cellIndex) {
  const auto target = GoToCellTarget(cellIndex, ed_.TopLine);
  if (!target) return false;
  if (target->topLine != ed_.TopLine) SetTopLine(target->topLine);
  ShowNewSelection(target->kind, target->picture);
  SaveSelection();
  // Find leaves its window open with the focus in it; the menu still has to
  // be the found cell's.
  ClickSelectedCell();
  return true;
}

// The line bar's selection is dropped first. While a rung is selected, ClearOtherSelectedCells
// skips its cells, and the old highlight would remain beside the new cell.
void Form1::CellPressed(int kind, int index, Qt::MouseButton button) {
  if (!Picture4->isEnabled()) return;
  if (button != Qt::LeftButton) return;
  SelectRung(-1);
  ShowNewSelection(kind, index);
}

// ================================================================ scrolling

void Form1::SetTopLine(int line) { VScroll1->setValue(std::clamp(line, 0, kMaxTopLine)); }

// Moves the view to a new top line. The rung is released before TopLine changes because it is a
// screen row: kept, it would mark a different program line after the scroll.
void Form1::VScroll1_Change(int value) {
  SelectRung(-1);
  ed_.TopLine = value;
  RefreshLadderScreen(false);
  // Up while scrolling; stopping and starting tmrScroller counts its interval from the latest
  // step.
  ed_.CellClickGuard = true;
  tmrScroller->stop();
  tmrScroller->start();
  // The selection belongs to a grid cell, not to a place on screen, so it moves with its line.
  // When that cell has left the view there is no screen cell to paint, and its values are kept so
  // that scrolling back shows it again.
  const auto sc = ScreenCellOfSelection(ed_.SelectedCell, ed_.TopLine);
  if (!sc) {
    DeselectPresentCell();
    return;
  }
  DeselectPresentCell();
  if (!ed_.PrintingPages) SelectCell(sc->kind, sc->index);
}

void Form1::HScroll1_Change(int value) {
  const int cellW = Pict_contact[0]->width();
  // Each step shifts the grid left by one cell width, counted from the right edge of the number
  // bar: with the edge at 31, cells 97 wide and value 2, it lands at 31 - 194 = -163.
  const int left = value == 0 ? TwipsToPixels(360) : picRungNum->x() + picRungNum->width() - cellW * value;
  picHScroll->move(left, picHScroll->y());
  if (LadderCell* c = cell(ed_.SelectedCellKind, ed_.SelectedScreenIndex)) c->setFocus();
}

void Form1::MouseWheel(int, int rotation, int, int) { SetTopLine(WheelTopLine(VScroll1->value(), rotation)); }

void Form1::HandleWheelDelta(QWheelEvent* e) {
  const QPoint delta = e->angleDelta();
  const int d = delta.y() != 0 ? delta.y() : 0;
  // notches_ takes the raw deltas and the view moves only when it returns a rotation. The event is
  // accepted in either case, so it does not travel on to a parent widget.
  if (const auto rotation = notches_.Add(d)) {
    const QPoint g = e->globalPosition().toPoint();
    const Qt::MouseButtons b = e->buttons();
    const WheelMessage m = MakeWheelMessage(*rotation, g.x(), g.y(), e->modifiers() & Qt::ShiftModifier,
                                            e->modifiers() & Qt::ControlModifier, b & Qt::LeftButton,
                                            b & Qt::RightButton, b & Qt::MiddleButton);
    MouseWheel(m.keys, m.rotation, m.x, m.y);
  }
  e->accept();
}

void Form1::wheelEvent(QWheelEvent* e) { HandleWheelDelta(e); }

// Returns true when the key is used up, and both callers then keep it from the focused widget.
// While the print footer is active or a comment box has the focus, the keys are not the grid's and
// pass through untouched.
bool Form1::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (printFooterActive_) return false;
  if (ed_.LineCommentHasFocus) return false;
  const int code = VbKeyCode(key);
  if (code == 0) return false;
  const auto move = NavigateKey(ed_, code, modifiers & Qt::ControlModifier);
  if (!move) return code >= kKeyLeft && code <= kKeyDown;  // the arrows are the grid's even when they do nothing
  // The view scrolls before the selection, because move->select is an index on the screen as it
  // stands after scrolling.
  if (move->topLine != ed_.TopLine) SetTopLine(move->topLine);
  if (move->select) {
    ShowNewSelection(move->select->kind, move->select->index);
    if (LadderCell* c = cell(move->select->kind, move->select->index)) c->setFocus();
  }
  return true;
}

void Form1::keyPressEvent(QKeyEvent* e) {
  if (!Form_KeyDown(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
}

// Runs for events of the child widgets it is installed on. The comment boxes and their direct
// children are left out when it is installed, so their keys reach the text first.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (Form_KeyDown(k->key(), k->modifiers())) return true;
  } else if (event->type() == QEvent::Wheel) {
    // Wheel turns over any part of the grid move the view one line; the scroll
    // bar would otherwise move three lines of its own.
    HandleWheelDelta(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Fulfils a focus request that came while the grid was disabled. The flag is cleared before the
  // call, since FocusSelectedCell may set it again.
  if (e->type() == QEvent::EnabledChange && focusWhenEnabled_ && Picture4->isEnabled()) {
    focusWhenEnabled_ = false;
    FocusSelectedCell();
  }
}

void Form1::resizeEvent(QResizeEvent*) {
  const int gridWidth = Picture4->width();
  if (width() >= gridWidth) {
    HScroll1->setValue(HScroll1->minimum());
    HScroll1->hide();
  } else {
    const int h = HScroll1->height();
    HScroll1->setGeometry(0, height() - h, width(), h);
    // The range counts whole cells, rounded, plus one: 291 pixels too few with cells 97 wide give
    // 3, hence 0 to 4. The extra step lets the last column come fully into view.
    const double cells = double(gridWidth - width()) / Pict_contact[0]->width();
    HScroll1->setRange(0, RoundHalfEven(cells) + 1);
    HScroll1->show();
  }
  const int vw = VScroll1->width();
  VScroll1->setGeometry(width() - vw, VScroll1->y(), vw, HScroll1->isVisible() ? HScroll1->y() : height());
}

// The first activation leaves the guard down; a later one raises it if a cell is selected.
// Form_Deactivate lowers it again.
void Form1::Form_Activate() {
  Q_EMIT activated();
  if (FirstActivationPending) {
    FirstActivationPending = false;
    ed_.CellClickGuard = false;
  } else {
    ed_.CellClickGuard = ed_.SelectedCellKind != kKindNone;
  }
}

void Form1::Form_Deactivate() {
  Q_EMIT deactivated();
  ed_.CellClickGuard = false;
}

// ========================================================== line-number bar

void Form1::HighlightRung(int r, int mode) {
  // Mode 0 gives the row its plain colours back, 1 and 2 both paint it selected, and another mode
  // does nothing. A row outside the view is ignored.
  if (r < 0 || r >= kVisibleRows) return;
  if (mode == 0) {
    for (int c = 0; c < 3; ++c) {
      DrawContactCell(3 * r + c, kContactBack);
      DrawLinkCell(3 * r + c, ed_.LinkBackColour);
    }
    DrawCoilCell(r, kCoilBack);
  } else if (mode == 1 || mode == 2) {
    for (int c = 0; c < 3; ++c) {
      DrawContactCell(3 * r + c, kSelectedBack);
      DrawLinkCell(3 * r + c, kSelectedBack);
    }
    DrawCoilCell(r, kSelectedBack);
  }
}

// Selects a whole screen row, or with -1 drops the row selection and releases the bar's buttons.
// It changes the row's colour but not the selected cell in ed_.
void Form1::SelectRung(int r) {
  if (r == -1) {
    if (ed_.SelectedRung == -1) return;
    HighlightRung(ed_.SelectedRung, 0);
    ed_.SelectedRung = -1;
    Diselect_NumberBar();
    return;
  }
  if (ed_.SelectedRung != r && ed_.SelectedRung != -1) HighlightRung(ed_.SelectedRung, 0);
  // Must be set before the row is painted. Each cell drawn with kSelectedBack clears the others
  // unless they lie in the selected rung; with the old value, every cell of the row would wipe out
  // the one before it.
  ed_.SelectedRung = r;
  HighlightRung(r, 1);
}

// Releases the buttons only; SelectedRung and the colours of the row are left alone.
void Form1::Diselect_NumberBar() {
  for (LineNumberButton* b : Command2) b->setChecked(false);
}

// A left click presses the button, makes the row's first contact the selected cell (row 2 gives
// contact 6) and highlights the row. A right click presses nothing, so the edit menu opens only on
// a row already pressed.
void Form1::Command2_MouseUp(int r, Qt::MouseButton button) {
  if (runMode_ || !Picture4->isEnabled()) return;
  // Option buttons: one pressed at a time.
  if (Command2[r]->isChecked())
    for (LineNumberButton* b : Command2)
      if (b != Command2[r]) b->setChecked(false);
  if (button != Qt::RightButton && ed_.SelectedCellKind != kKindNone) DeselectPresentCell();
  Q_EMIT lineMenuItemsWanted(settings_.LanguageOffset);
  Q_EMIT clipboardCommandsEnabled(true);
  const bool pressed = Command2[r]->isChecked();
  // The cell comes before SelectRung, which then paints the rest of the row around it.
  if (pressed) show_new_contact_selection(3 * r);
  if (button == Qt::RightButton) {
    if (!pressed) return;
    SelectRung(r);
    Q_EMIT editMenuWanted(QCursor::pos());
  } else {
    SelectRung(r);
  }
}

// ========================================================= window clipboard

void Form1::PerformCutCopy(bool cut, bool line) {
  // A one-time skip: the flag is used up by the call it suppresses, and the next cut or copy works
  // again.
  if (ed_.SkipNextCutCopy) {
    ed_.SkipNextCutCopy = false;
    return;
  }
  if (runMode_) return;
  // CutCopy edits through program_, not through the lambda's argument; it still has to run inside
  // Change so that the document handles it as one change.
  doc_.Change([&](ProgramData&) { CutCopy(cut, line); });
}

// Puts a line or the selected element on the clipboard, removing it when `cut` is set. The undo
// step is recorded before the program is altered, so that undo has the old state. The window then
// redraws, and RestoreSelection brings back the cell saved at the start, with focus and menu.
void Form1::CutCopy(bool cut, bool line) {
  SaveSelection();
  QString text;
  if (line) {
    if (ed_.SelectedRung != -1) {
      const int l = ed_.TopLine + ed_.SelectedRung;
      if (cut) {
        RecordUndoStep();
        EditorHooks noHooks;  // the window redraws below
        EditContext c{program_, ed_, runMode_, noHooks};
        text = CutLine(c, l);
      } else {
        text = CopyLineToText(program_, l, false);
      }
    }
  } else {
    if (cut) RecordUndoStep();
    text = CopyElementToText(program_, ed_.SelectedCell, ed_.SelectedCellKind, cut);
    if (cut) RefreshKeepingSelection(true);
  }
  auto* data = new QMimeData;
  data->setData(kClipboardTextMime, ClipboardBytes(text));
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  if (line && cut && ed_.SelectedRung != -1) {
    RefreshLadderScreen(true);
  }
  Diselect_NumberBar();
  RestoreSelection();
  ed_.SkipNextCutCopy = false;
}

void Form1::RecordUndoStep() { doc_.RecordUndoStep(ed_.SelectedCell); }

void Form1::PerformPaste(bool line) {
  if (runMode_) return;
  doc_.Change([&](ProgramData&) { Paste(line); });
}

void Form1::Paste(bool line) {
  SaveSelection();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Only our own type is read: plain text on the clipboard is never pasted.
  const QString text = data ? ClipboardTextOfBytes(data->data(kClipboardTextMime)) : QString();
  // The paste takes its own undo step, and only for a text it will write.
  // The paste takes its undo step and redraws as every edit of the window does.
  class WindowPasteHooks : public PasteHooks {
   public:
    explicit WindowPasteHooks(Form1& w) : w_(w) {}
    void RecordUndoStep() override { w_.RecordUndoStep(); }
    void RefreshLadderScreen(bool check) override { w_.RefreshKeepingSelection(check); }
    // The ladder rests a moment after a paste; window events wait meanwhile.
    void PauseAfterPaste() override { QThread::msleep(static_cast<unsigned long>(Timing().PastePauseMs)); }

   private:
    Form1& w_;
  } hooks(*this);
  if (!line) {
    PasteFromText(program_, ed_.TopLine + std::max(0, ed_.SelectedRung), ed_.SelectedCell, ed_.SelectedCellKind,
                  text, true, hooks, AppPrompts());
  } else if (ed_.SelectedRung != -1) {
    PasteFromText(program_, ed_.TopLine + ed_.SelectedRung, ed_.SelectedCell, ed_.SelectedCellKind, text, false,
                  hooks, AppPrompts());
  }
  Diselect_NumberBar();
  RestoreSelection();
}

// ============================================================ dropped files

void Form1::dragEnterEvent(QDragEnterEvent* e) {
  // A widget that does not accept the drag here gets no drop event, so only data holding URLs can
  // reach dropEvent.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  OpenDroppedFiles(e->mimeData());
}

void Form1::OpenDroppedFiles(const QMimeData* data) {
  const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
  if (urls.isEmpty()) {
    AppPrompts().Message(CaptionText(QStringLiteral("The dropped data holds no file."), settings_.LanguageOffset),
                         PromptIcon::Critical);
    return;
  }
  // Only the first of several dropped files is taken. A URL that is not a local file is passed as
  // its text, and AcceptDroppedProgramFile decides on it.
  const QString f = urls.first().isLocalFile() ? urls.first().toLocalFile() : urls.first().toString();
  if (!AcceptDroppedProgramFile(f, settings_.LanguageOffset, AppPrompts())) return;
  Q_EMIT fileDropped(f);
}

int Form1::languageOffset() const { return settings_.LanguageOffset; }

void Form1::SetLadderAreaEnabled(bool enabled) { Picture4->setEnabled(enabled); }

// The wait itself is in the BlinkTimer slot set up in the constructor; call this after the ladder
// area has been disabled.
void Form1::StartReenableTimer() { BlinkTimer->start(); }

// ============================================================ line comments

void Form1::Text1_Change(int row) {
  // setPlainText below emits textChanged at once and would bring us back here; the flag stops that
  // inner call. After it, the text is checked, converted for storage and converted back, so the
  // box shows exactly what the program would give it later.
  if (settingCommentText_) return;
  LineCommentBox* box = Text1[row];
  // Filling the boxes from the program neither asks nor stores.
  if (ed_.CommentFillActive) return;
  QString text = box->toPlainText();
  const QString kept =
      FindSpecialCharacter(text, CommentTextBeforeEdit, settings_.LanguageOffset, AppPrompts());
  const QString stored = CommentForStorage(kept);
  const QString shown = CommentForBox(stored);
  if (shown != text) {
    settingCommentText_ = true;
    // Setting the text sends the caret to the start, so its place is read first and cut to the new
    // length: position 12 in a text shortened to 9 becomes 9.
    const int pos = std::min<int>(box->textCursor().position(), shown.size());
    box->setPlainText(shown);
    QTextCursor c = box->textCursor();
    c.setPosition(pos);
    box->setTextCursor(c);
    settingCommentText_ = false;
  }
  const int line = ed_.TopLine + row;
  // The row becomes a program line through the present TopLine, so the boxes must be refilled
  // whenever TopLine changes; otherwise an edit would land on another line.
  doc_.Change([&](ProgramData& p) { p.LineComments[line] = stored; });
}

void Form1::CommentBoxFocus(int row, bool in) {
  // LineCommentHasFocus switches the grid keys off in Form_KeyDown. The text on entry is
  // remembered as the state before the first edit, which Text1_Change hands to
  // FindSpecialCharacter.
  ed_.LineCommentHasFocus = in;
  if (in) CommentTextBeforeEdit = Text1[row]->toPlainText();
}

// Moves the remembered text on after each key, so the next check compares with the latest state
// and not with the one at focus time.
void Form1::CommentBoxKeyUp(int row) { CommentTextBeforeEdit = Text1[row]->toPlainText(); }

}  // namespace mirvane

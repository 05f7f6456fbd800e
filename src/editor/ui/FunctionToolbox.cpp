/*
 * Builds and runs the element picker beside the ladder: a vertical bar of class buttons, a module
 * panel, a list of numbered rows with editable comments, and a page bar. A class button goes
 * through toolBarIOFunction_ButtonClick to SelectElementClass, which refills the rows and then the
 * used marks. Which class, module and row are chosen lives in EditorState, shared with the free
 * functions that work out the row contents. Comment edits go straight into the program, so code
 * that fills the boxes must raise CommentFillActive first. The frame is resized rather than the
 * details hidden, so collapsing just cuts them off.
 */
#include "editor/ui/FunctionToolbox.h"

#include "editor/ui/EditorCursors.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Twips.h"
#include "platform/ui/Colors.h"
#include "model/ProgramDocument.h"
#include "platform/ui/EditorPictures.h"
#include "model/Settings.h"

#include <algorithm>

#include <QButtonGroup>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

namespace mirvane {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The collapsed frame is 720 wide but docked by the 600 of the toolbar, so 120 twips lie beyond
// the right edge. closeEvent takes off the same 120.
constexpr int kToolbarTwips = 600;
constexpr int kCollapsedTwips = 720;
constexpr int kExpandedMinTwips = 3120;
constexpr int kMinSizeTwips = 480;
// The ladder is docked against the toolbox only while it is narrower than this.
constexpr int kLadderWideTwips = 15250;

// The key identifies a button in lookups and clicks, and ToolboxClassOfKey turns it into a class.
// The image name only fetches the icon, so the two may be spelled differently.
struct ButtonSpec {
  const char* key;
  const char* image;
  int tipId;
};

// The order here is the order on the toolbar and fixes the one-based numbers of ButtonKey and
// PressedToolboxButton: Inputs is 1, Hour Meter 11. Several keys are repeated as literals further
// down and must match letter for letter.
constexpr ButtonSpec kButtons[] = {
    {"Inputs", "Inputs", 4189},
    {"Relay Outputs", "Relay Outputs", 4190},
    {"Auxilury Relay", "Auxilary Relays", 4069},
    {"Counters", "Counters", 4045},
    {"Timers", "Timers", 4066},
    {"Real Time Clock", "Real Time Clock", 4071},
    {"Compare Counters", "Compare Counters", 4068},
    {"Analog Functions", "Analog Functions", 4070},
    {"Text Display", "Text", 4133},
    {"Z Keys", "Z Keys", 4072},
    {"Hour Meter", "Hour Meter", 4303},
};

int Px(int twips) { return TwipsToPixels(twips); }

void SetBack(QWidget* w, uint32_t bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, BgrColor(bgr));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
  // The raw colour is kept as a property as well, so that BackOf reads back exactly the number
  // that was set, without a conversion from the palette.
  w->setProperty("bgr", static_cast<uint>(bgr));
}

uint32_t BackOf(const QWidget* w) { return w->property("bgr").toUInt(); }

// The toolbar keeps its buttons one pixel apart and one pixel in from its
// edges. Set on the layout rather than through a style sheet, which would be
// slow to build and polish; a style change would put the style's own back.
class ClassToolBar : public QToolBar {
 public:
  using QToolBar::QToolBar;
  void KeepTight() {
    layout()->setContentsMargins(1, 1, 1, 1);
    layout()->setSpacing(1);
  }

 protected:
  void changeEvent(QEvent* e) override {
    QToolBar::changeEvent(e);
    // The base class has to handle the change first; tightening before it would let the new
    // style's spacing win.
    if (e->type() == QEvent::StyleChange) KeepTight();
  }
};

// A class button: one pixel of room around its icon, and the pressed class
// drawn sunk into a grey panel rather than in the style's own checked look.
class ClassButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

  QSize sizeHint() const override {
    // The toolbar's icon size, a pixel of padding and the room of the button's
    // frame. The icon size as the style option takes it, without filling a
    // whole option each time a layout asks.
    const auto* bar = qobject_cast<const QToolBar*>(parentWidget());
    // With the 32 pixel icons set in BuildToolbar this gives a button of 39 by 39.
    return (bar ? bar->iconSize() : iconSize()) + QSize(7, 7);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // Only the checked state is drawn by hand. The toggle button is not checkable, so it keeps the
    // style's own look.
    if (!isChecked()) {
      QToolButton::paintEvent(e);
      return;
    }
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The panel is drawn: the label alone, not shifted as a pressed one would be.
    opt.state &= ~(QStyle::State_On | QStyle::State_Sunken);
    opt.rect = r.adjusted(2, 2, -2, -2);
    style()->drawControl(QStyle::CE_ToolButtonLabel, &opt, &p, this);
  }
};

}  // namespace

FunctionToolbox::FunctionToolbox(const ToolboxContext& c, QWidget* parent)
    : QWidget(parent), program_(c.document.unannounced()), editor_(c.editor), settings_(c.settings) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("I/O Function Selector"));
  setWindowFlag(Qt::FramelessWindowHint);
  // The widget is still hidden, so Qt holds back the resize event until it is shown. resizeEvent
  // uses toolbar_, which does not exist yet at this point.
  resize(Px(12075), Px(11430));
  // The toolbar comes before the details because BuildDetails ends in ApplyLanguage, which walks
  // the buttons.
  BuildToolbar();
  BuildDetails();
  // The load's own steps: nothing picked, module 0, inputs, collapsed.
  vscroll_->hide();
  editor_.ToolboxModule = 0;
  editor_.ToolboxCategory = 0;
  editor_.PickedRow = kNoPick;
  // Needs the rows, the page bar and the three editor values set above; it reads all of them.
  ShowElementNumberPicker();
  // The rows show the program's comments and used marks: another program in
  // this one's place (New, Open, an upload, Undo, Redo) is shown at once, and
  // so are comments changed elsewhere.
  connect(&c.document, &ProgramDocument::programReplaced, this, [this] {
    // Goes first because it may leave a module that the new program lacks, and the two calls after
    // it read the chosen module.
    ShowProgramModules();
    RefillComments();
    MarkUsedNumbersInToolbox();
  });
  connect(&c.document, &ProgramDocument::elementCommentsChanged, this, &FunctionToolbox::RefillComments);
}

void FunctionToolbox::BuildToolbar() {
  auto* toolbar = new ClassToolBar(this);
  toolbar_ = toolbar;
  toolbar_->setObjectName(QStringLiteral("toolBarIOFunction"));
  toolbar_->setOrientation(Qt::Vertical);
  toolbar_->setIconSize(QSize(32, 32));
  toolbar_->setMovable(false);
  toolbar->KeepTight();
  classGroup_ = new QButtonGroup(this);
  classGroup_->setExclusive(true);
  for (const ButtonSpec& b : kButtons) {
    auto* tb = new ClassButton(toolbar_);
    tb->setObjectName(QString::fromLatin1(b.key));
    tb->setProperty("key", QString::fromLatin1(b.key));
    tb->setProperty("tipId", b.tipId);
    tb->setIcon(ToolboxButtonIcon(QString::fromLatin1(b.image)));
    tb->setCheckable(true);
    tb->setAutoRaise(true);
    classGroup_->addButton(tb);
    toolbar_->addWidget(tb);
    buttons_.push_back(tb);
    // The handler also runs for keys passed in by code. It may check a button itself, which is
    // harmless, since setChecked does not emit clicked.
    connect(tb, &QToolButton::clicked, this, [this, tb] { toolBarIOFunction_ButtonClick(tb->property("key").toString()); });
  }
  toolbar_->addSeparator();
  toggle_ = new ClassButton(toolbar_);
  toggle_->setObjectName(QStringLiteral("Toggle"));
  toggle_->setAutoRaise(true);
  toolbar_->addWidget(toggle_);
  // The toggle is the last entry, number 12 for ButtonKey. It stays out of the exclusive group, so
  // expanding or collapsing leaves the pressed class alone, and it has no tip id, so ApplyLanguage
  // passes it over.
  buttons_.push_back(toggle_);
  SetToggle(QStringLiteral("Hide"));
  // The key is read at the time of the click, since the same button sends Hide or Show in turn.
  connect(toggle_, &QToolButton::clicked, this, [this] { toolBarIOFunction_ButtonClick(toggleKey_); });
}

void FunctionToolbox::BuildDetails() {
  details_ = new QWidget(this);
  details_->setObjectName(QStringLiteral("picDetailControls"));
  // Starts where the toolbar ends. Nothing hides this panel on collapse; the narrower frame simply
  // no longer reaches it.
  details_->setGeometry(Px(kToolbarTwips), 0, Px(3090), Px(9135));

  modelLabel_ = new QLabel(details_);
  modelLabel_->setObjectName(QStringLiteral("Label7"));
  modelLabel_->hide();

  modules_ = new QWidget(details_);
  modules_->setObjectName(QStringLiteral("Picture6"));
  modules_->setGeometry(0, 0, Px(2412), Px(1695));
  const QPoint places[4] = {{120, 60}, {1440, 60}, {120, 900}, {1440, 900}};
  const char* captions[4] = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};
  for (int i = 0; i < 4; ++i) {
    auto* pic = new QLabel(modules_);
    pic->setObjectName(QStringLiteral("Picture5_%1").arg(i));
    pic->setGeometry(TwipRectToPixels(places[i].x(), places[i].y(), 495, 495));
    pic->setAlignment(Qt::AlignCenter);
    pic->setFrameShape(QFrame::Box);
    pic->installEventFilter(this);
    SetBack(pic, kWhite);
    modulePics_[static_cast<size_t>(i)] = pic;
    auto* cap = new QLabel(QString::fromLatin1(captions[i]), modules_);
    // The caption sits just under its picture: for the first one the picture ends at 60 + 495 =
    // 555 twips and the caption starts at 60 + 510 = 570.
    cap->setGeometry(TwipRectToPixels(places[i].x() - 100, places[i].y() + 510, 1100, 240));
    QFont f = cap->font();
    f.setPixelSize(11);
    cap->setFont(f);
    moduleCaptions_[static_cast<size_t>(i)] = cap;
    // The expansion modules show only once the program has them (Form_Activate
    // and the model selection say which); hidden until then, they are not drawn.
    if (i > 0) {
      pic->hide();
      cap->hide();
    }
  }

  list_ = new QWidget(details_);
  list_->setObjectName(QStringLiteral("Picture8"));
  list_->setGeometry(TwipRectToPixels(80, 1770, 2280, 4152));
  SetBack(list_, 0xF0F0F0);
  heading_ = new QLabel(list_);
  heading_->setObjectName(QStringLiteral("Label2"));
  heading_->setGeometry(0, 0, list_->width(), Px(255));
  heading_->setAlignment(Qt::AlignCenter);
  // Palettes and fonts rather than style sheets: the same look, far cheaper to build.
  {
    QPalette pal = heading_->palette();
    pal.setColor(QPalette::Window, QColor(128, 0, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
    heading_->setPalette(pal);
    heading_->setAutoFillBackground(true);
    QFont f = heading_->font();
    f.setBold(true);
    heading_->setFont(f);
  }
  // Only the roles set here; the rest come from the row behind.
  QPalette labelPalette;
  labelPalette.setColor(QPalette::WindowText, QColor(192, 64, 0));
  QPalette textPalette;
  // Rows beyond the class stay plain white, as the row behind them.
  textPalette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
  QFont rowFont(QStringLiteral("Liberation Serif"));
  rowFont.setBold(true);
  rowFont.setPointSize(8);
  for (int i = 0; i < kToolboxRows; ++i) {
    Row& r = rows_[static_cast<size_t>(i)];
    // The heading takes the first slot, so row 0 starts at 240. Rows are 255 high at a step of 240
    // and overlap by 15 twips, which leaves no gap between them.
    const int y = 240 * (i + 1);
    r.mark = new QLabel(list_);
    r.mark->setGeometry(TwipRectToPixels(-30, y, 375, 255));
    r.back = new QWidget(list_);
    r.back->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    r.back->setGeometry(TwipRectToPixels(315, y, 1970, 255));
    // The row and its label both report presses to eventFilter, so a click on either picks the
    // row.
    r.back->installEventFilter(this);
    SetBack(r.back, kWhite);
    r.label = new QLabel(r.back);
    r.label->setObjectName(QStringLiteral("lblElement_%1").arg(i));
    r.label->setGeometry(Px(60), 0, Px(480), Px(255));
    r.label->setFont(rowFont);
    r.label->setPalette(labelPalette);
    r.label->setCursor(EditorCursor(CellCursor::Properties));
    r.label->installEventFilter(this);
    r.text = new QLineEdit(r.back);
    r.text->setObjectName(QStringLiteral("Text1_%1").arg(i));
    r.text->setGeometry(Px(540), 0, Px(1400), Px(255));
    r.text->setMaxLength(kElementCommentMax);
    r.text->setFrame(false);
    r.text->setPalette(textPalette);
    r.text->setContextMenuPolicy(Qt::NoContextMenu);  // no built-in edit menu on the comments
    QFont tf = r.text->font();
    tf.setPixelSize(11);
    r.text->setFont(tf);
    r.text->installEventFilter(this);
    // A paste that the guard cut down still counts as an edit of the program.
    InstallCodePageGuard(r.text, [this] { return settings_.LanguageOffset; }, [this, box = r.text](const QString& t) {
      program_.ProgramModified = true;
      box->insert(t);
    });
    // textChanged also fires when code sets the text, unlike textEdited. CommentChanged tells the
    // two apart by CommentFillActive.
    connect(r.text, &QLineEdit::textChanged, this, [this, i] { CommentChanged(i); });
  }

  vscroll_ = new QScrollBar(Qt::Vertical, this);
  vscroll_->setObjectName(QStringLiteral("VScroll1"));
  vscroll_->setRange(0, kRelayPages - 1);
  vscroll_->setPageStep(1);
  vscroll_->setGeometry(TwipRectToPixels(2950, 1755, 195, 4190));
  // Turning the page runs the choice of class 7 again instead of a refill of its own. The page
  // number is not passed on, because the rows and the marks read it from the bar.
  connect(vscroll_, &QScrollBar::valueChanged, this, [this] { SelectElementClass(7); });

  cancel_ = new QPushButton(details_);
  cancel_->setObjectName(QStringLiteral("Command1"));
  cancel_->setGeometry(TwipRectToPixels(480, 6120, 1725, 510));
  connect(cancel_, &QPushButton::clicked, this, &FunctionToolbox::Command1_Click);

  notePic_ = new QLabel(details_);
  notePic_->setObjectName(QStringLiteral("picNote"));
  notePic_->setGeometry(Px(120), Px(7080), 28, 28);
  notePic_->hide();
  noteText_ = new QLabel(details_);
  noteText_->setObjectName(QStringLiteral("lblNote"));
  noteText_->setGeometry(TwipRectToPixels(80, 7680, 2280, 1245));
  noteText_->setWordWrap(true);
  noteText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  noteText_->hide();

  // Must stay last: it sets texts on the module pictures, the heading, the cancel button and the
  // note, which all have to exist.
  ApplyLanguage(settings_.LanguageOffset);
}

// The offset is remembered because SelectToolCategory fetches later notes with it. A note already
// on show is fetched again by its id; an id of 0 means there is none.
void FunctionToolbox::ApplyLanguage(int languageOffset) {
  languageOffset_ = languageOffset;
  for (QToolButton* b : buttons_) {
    const int id = b->property("tipId").toInt();
    if (id) b->setToolTip(ResText(id, languageOffset));
  }
  modulePics_[0]->setToolTip(ResText(4191, languageOffset));
  for (int i = 1; i < 4; ++i) modulePics_[static_cast<size_t>(i)]->setToolTip(ResText(4044, languageOffset));
  heading_->setText(ResText(4040, languageOffset));
  cancel_->setText(ResText(4026, languageOffset));
  if (noteId_) noteText_->setText(ResText(noteId_, languageOffset));
  TranslateCaptions(this, languageOffset);
}

// Brings the toolbox to its collapsed start. Until this runs the toggle holds Hide from
// BuildToolbar, and Expanded reports true.
void FunctionToolbox::Load() {
  helpContextId_ = 30;
  ApplyLanguage(settings_.LanguageOffset);
  ShowDetails(false);
  SetToggle(QStringLiteral("Show"));
  Q_EMIT shownChanged(true);
}

// The widget whose geometry is moved and sized: the MDI subwindow when the toolbox sits in one,
// otherwise the toolbox itself. The cast lets this const method hand out a widget the callers can
// change.
QWidget* FunctionToolbox::Frame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<FunctionToolbox*>(this);
}

// The key names what the next click will do, so Hide means the toolbox is expanded now. It is
// stored as a property too, which lets button() find the toggle, but only under its present key.
void FunctionToolbox::SetToggle(const QString& key) {
  toggleKey_ = key;
  toggle_->setProperty("key", key);
  toggle_->setIcon(ToolboxButtonIcon(key));
}

bool FunctionToolbox::Expanded() const { return toggleKey_ == QLatin1String("Hide"); }

QToolButton* FunctionToolbox::button(const QString& key) const {
  for (QToolButton* b : buttons_) {
    if (b->property("key").toString() == key) return b;
  }
  return nullptr;
}

// Index is one-based; anything outside the bar gives a null string.
QString FunctionToolbox::ButtonKey(int index) const {
  if (index < 1 || index > static_cast<int>(buttons_.size())) return QString();
  return buttons_[static_cast<size_t>(index - 1)]->property("key").toString();
}

// One-based like ButtonKey, with 0 when no class is pressed.
int FunctionToolbox::PressedToolboxButton() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return static_cast<int>(i) + 1;
  }
  return 0;
}

void FunctionToolbox::OpenToolBar() {
  if (QToolButton* b = button(QStringLiteral("Inputs"))) b->setChecked(true);
  toolBarIOFunction_ButtonClick(QStringLiteral("Inputs"));
}

void FunctionToolbox::toolBarIOFunction_ButtonClick(const QString& key) {
  // A real click has already checked its button; this is for calls from code, which would
  // otherwise choose a class without showing it pressed.
  if (QToolButton* b = button(key); b && b != toggle_ && !b->isChecked()) b->setChecked(true);
  SelectToolCategory(key);
  if (key == QLatin1String("Show")) {
    ShowDetails(true);
    SetToggle(QStringLiteral("Hide"));
    Q_EMIT expandedByShow();
  } else if (key == QLatin1String("Hide")) {
    ShowDetails(false);
    SetToggle(QStringLiteral("Show"));
  } else if (ToolboxClassOfKey(key) && toggleKey_ == QLatin1String("Show")) {
    // A class chosen while collapsed opens the details as well. Unlike the Show button, this path
    // does not emit expandedByShow.
    SetToggle(QStringLiteral("Hide"));
    ShowDetails(true);
  }
}

void FunctionToolbox::SelectToolCategory(const QString& key) {
  // Hide and Show are not classes. Without this return they would fall into the branch below and
  // wipe the note and help context of the class still chosen.
  if (key == QLatin1String("Hide") || key == QLatin1String("Show")) return;
  const auto cls = ToolboxClassOfKey(key);
  if (!cls) {
    helpContextId_ = 30;
    noteId_ = 0;
  } else {
    SelectElementClass(*cls);
    helpContextId_ = ToolboxClass(*cls).helpContext;
    noteId_ = ToolboxClass(*cls).noteId;
  }
  noteText_->setText(noteId_ ? ResText(noteId_, languageOffset_) : QString());
  // The note sign is drawn when a class with a note is first chosen.
  if (noteId_ && notePic_->pixmap().isNull()) notePic_->setPixmap(NotePicture(notePic_->width()));
  notePic_->setVisible(noteId_ != 0);
  noteText_->setVisible(noteId_ != 0);
}

void FunctionToolbox::ShowDetails(bool expand) {
  QWidget* f = Frame();
  // The right edge to dock against. Without a placement the frame keeps the right edge it has now.
  const int inner = placement_ ? placement_->InnerWidth() : f->x() + f->width();
  const int height = placement_ ? placement_->OuterHeight() - Px(1300) : f->height();
  const int toolbarPx = Px(kToolbarTwips);
  if (expand) {
    const int ladder = placement_ ? placement_->LadderWidth() : -1;
    // The expanded toolbox fills what the ladder leaves: with an inner width of 1000 pixels and a
    // ladder of 700 it gets 300. If that falls below the minimum, the minimum wins and the toolbox
    // covers part of the ladder. A ladder width below zero counts as no ladder.
    const int width = std::max(Px(kExpandedMinTwips), ladder >= 0 ? inner - ladder : Px(kExpandedMinTwips));
    f->setGeometry(inner - width, 0, width, std::max(height, Px(kMinSizeTwips)));
  } else {
    f->setGeometry(inner - toolbarPx, 0, Px(kCollapsedTwips), std::max(height, Px(kMinSizeTwips)));
    // Docked by the toolbar's width, so the collapsed strip overhangs the right edge a little.
  }
  // Called directly because a frame that moved without changing size gets no resize event, and the
  // ladder still has to be docked to its new left edge.
  Form_Resize();
}

void FunctionToolbox::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  toolbar_->setGeometry(0, 0, Px(kToolbarTwips), height());
  Form_Resize();
}

void FunctionToolbox::Form_Resize() {
  // Resizing the frame here sends a resize event back to this method; resizing_ ends that loop.
  // While the toolbox is hidden nothing is adjusted.
  if (!isVisible() || resizing_) return;
  resizing_ = true;
  QWidget* f = Frame();
  const int inner = placement_ ? placement_->InnerWidth() : f->x() + f->width();
  if (f->height() < Px(kMinSizeTwips)) f->resize(f->width(), Px(kMinSizeTwips));
  // The checks build on each other: a frame 400 twips wide becomes 600 here, is then below 700,
  // and ends as the docked collapsed strip of 720.
  if (f->width() < Px(kMinSizeTwips)) f->resize(Px(kToolbarTwips), f->height());
  if (f->width() < Px(700)) f->setGeometry(inner - Px(kToolbarTwips), f->y(), Px(kCollapsedTwips), f->height());
  if (placement_ && placement_->WidenEditor()) {
    const int ladder = placement_->LadderWidth();
    if (ladder >= 0 && ladder < Px(kLadderWideTwips)) placement_->DockLadder(f->x());
  }
  resizing_ = false;
}

void FunctionToolbox::closeEvent(QCloseEvent* e) {
  // Only a final close is accepted. Any other one is turned into hiding the frame, so the toolbox
  // and its state live on and can be shown again.
  if (closingForGood_) {
    Q_EMIT shownChanged(false);
    e->accept();
    return;
  }
  e->ignore();
  Frame()->hide();
  Q_EMIT shownChanged(false);
  if (placement_ && placement_->WidenEditor()) {
    // The ladder takes over the freed width. For a collapsed strip that is 720 - 120 = 600 twips,
    // the part that was inside the window.
    placement_->SetLadderWidth(Frame()->width() + placement_->LadderWidth() - Px(120));
  }
}

void FunctionToolbox::Form_Activate() {
  // Expansion modules 1 to 3 map to ExtModuleSelected 0 to 2. Module 0, the base, has no entry
  // there and is not touched.
  for (int i = 1; i < 4; ++i) ShowModulePicture(i, program_.ExtModuleSelected[static_cast<size_t>(i - 1)] != 0);
}

// The modules offered are the program's: a module the program no longer has
// (New, an opened or undone program) is neither shown nor left chosen.
void FunctionToolbox::ShowProgramModules() {
  Form_Activate();
  const int m = editor_.ToolboxModule;
  if (m >= 1 && m <= 3 && program_.ExtModuleSelected[static_cast<size_t>(m - 1)] == 0) Picture5_Click(0);
}

// A comment box shows the start of its text, as every other box does (a
// line edit given a text shows its end).
void FunctionToolbox::ShowComment(QLineEdit* box, const QString& text) {
  // This raises textChanged, so callers set CommentFillActive around it; otherwise the fill would
  // be stored as an edit by the user.
  box->setText(text);
  if (!box->hasFocus()) box->setCursorPosition(0);
}

void FunctionToolbox::ShowModulePicture(int module, bool shown) {
  if (module < 0 || module > 3) return;
  modulePics_[static_cast<size_t>(module)]->setVisible(shown);
  moduleCaptions_[static_cast<size_t>(module)]->setVisible(shown);
}

void FunctionToolbox::SetAnalogButtonEnabled(bool enabled) {
  if (QToolButton* b = button(QStringLiteral("Analog Functions"))) b->setEnabled(enabled);
}

void FunctionToolbox::SetDisplayButtonsEnabled(bool enabled) {
  for (const char* key : {"Text Display", "Z Keys"}) {
    if (QToolButton* b = button(QString::fromLatin1(key))) b->setEnabled(enabled);
  }
}

void FunctionToolbox::SetModelLabel(const QString& text) { modelLabel_->setText(text); }

void FunctionToolbox::SelectElementClass(int cls) {
  // The mirvane:: prefix is needed: inside the class the plain name means this method, and the
  // call would not reach the free function that updates the editor state. The same goes for the
  // two methods below that share a name with a free function.
  if (mirvane::SelectElementClass(editor_, cls)) {
    ShowElementNumberPicker();
    const bool panel = cls == 0 || cls == 3;
    modules_->setVisible(panel);
    if (panel) Form_Activate();
  }
  // Runs even when the class choice reports false, so the marks follow elements used since the
  // last call.
  MarkUsedNumbersInToolbox();
}

void FunctionToolbox::ShowElementNumberPicker() {
  // Only paints the chosen module. Whoever changes the module has to paint the old one white
  // first, as p5_common does.
  PaintModule(editor_.ToolboxModule, 0xC0C000);
  const ToolboxList list = mirvane::ShowElementNumberPicker(editor_, program_, vscroll_->value());
  // Set before the marks are refreshed, since PageBarVisible is what tells them whether the page
  // counts.
  vscroll_->setVisible(list.pageBarVisible);
  editor_.CommentFillActive = true;
  for (int r = 0; r < kToolboxRows; ++r) {
    const ToolboxRow& row = list.rows[static_cast<size_t>(r)];
    Row& w = rows_[static_cast<size_t>(r)];
    // Wipes every highlight, so a pick should not outlive this call; p5_common clears PickedRow
    // before it comes here.
    PaintRow(r, kWhite);
    w.label->setVisible(row.visible);
    w.label->setText(row.label);
    ShowComment(w.text, row.comment);
    w.text->setEnabled(row.visible);
  }
  editor_.CommentFillActive = false;
}

void FunctionToolbox::MarkUsedNumbersInToolbox() {
  const auto marks = mirvane::MarkUsedNumbersInToolbox(editor_, program_, PageBarVisible(), Page());
  for (int r = 0; r < kToolboxRows; ++r) {
    QLabel* m = rows_[static_cast<size_t>(r)].mark;
    const bool used = marks[static_cast<size_t>(r)];
    // RowMarked reads this property, not the picture.
    m->setProperty("marked", used);
    if (used) m->setPixmap(CheckMarkPicture(m->width(), m->height()));
    else m->clear();
  }
}

// Renews just the comment texts and leaves labels, marks and the picked row as they are. Classes
// without an element kind have no comments to show.
void FunctionToolbox::RefillComments() {
  const auto kind = ToolboxElementKind(editor_.ToolboxCategory, editor_.ToolboxModule);
  if (!kind) return;
  // Each page holds 16 elements: on page 1, row 3 shows the comment of element 16 + 3 = 19. With
  // the bar hidden its value is ignored, as it may be left over from another class.
  const int first = PageBarVisible() ? 16 * Page() : 0;
  const int count = ToolboxClass(editor_.ToolboxCategory).rows;
  editor_.CommentFillActive = true;
  for (int r = 0; r < count; ++r) ShowComment(rows_[static_cast<size_t>(r)].text, program_.Comment(*kind, first + r));
  editor_.CommentFillActive = false;
}

void FunctionToolbox::PaintRow(int row, uint32_t bgr) {
  if (row >= 0 && row < kToolboxRows) SetBack(rows_[static_cast<size_t>(row)].back, bgr);
}

void FunctionToolbox::PaintModule(int module, uint32_t bgr) {
  if (module >= 0 && module < 4) SetBack(modulePics_[static_cast<size_t>(module)], bgr);
}

void FunctionToolbox::ClearPickedRow(int row) { PaintRow(row, kWhite); }

void FunctionToolbox::p3_common(int row) {
  if (row < 0 || row >= kToolboxRows) return;
  const int former =
      PickToolboxRow(editor_, row, !rows_[static_cast<size_t>(row)].label->isHidden(), PageBarVisible(), Page());
  // The pick was refused if the editor state does not hold this row now; the colours then stay as
  // they were.
  if (editor_.PickedRow != row) return;
  // White comes before the highlight, because the former row may be the same row picked again.
  if (former >= 0) PaintRow(former, kWhite);
  PaintRow(row, 0xC0C000);
}

void FunctionToolbox::p5_common(int unit) {
  if (unit < 0 || unit > 3) return;
  editor_.PickedRow = kNoPick;
  // Has to run before ToolboxModule is overwritten, while it still names the old module.
  PaintModule(editor_.ToolboxModule, kWhite);
  editor_.ToolboxModule = unit;
  ShowElementNumberPicker();
  MarkUsedNumbersInToolbox();
}

void FunctionToolbox::Command1_Click() {
  // Sent while PickedRow still holds the row, so receivers can see what is being given up. The
  // second signal comes after it is cleared, and both are sent even when nothing was picked.
  Q_EMIT pickCancelling();
  const int row = editor_.PickedRow;
  if (row != kNoPick && row >= 0 && row < kToolboxRows) {
    PaintRow(row, kWhite);
    rows_[static_cast<size_t>(row)].label->setText(
        ToolboxRowLabel(editor_.PickedCodeText, row, PageBarVisible() ? Page() : 0));
    editor_.PickedRow = kNoPick;
  }
  Q_EMIT pickCancelled();
}

void FunctionToolbox::CommentChanged(int row) {
  // The toolbox is filling the boxes itself; storing now would turn every refill into an edit.
  if (editor_.CommentFillActive) return;
  QLineEdit* box = rows_[static_cast<size_t>(row)].text;
  // Pasted text may bring the refused characters too; the file format takes no commas.
  QString text = box->text();
  if (text.contains(u',') || text.contains(u'&')) {
    text.remove(u',').remove(u'&');
    // Setting the stripped text would call this method again. For example, "A,B&C" becomes "ABC"
    // and is stored once, below.
    const QSignalBlocker block(box);
    box->setText(text);
  }
  const auto slot = ToolboxCommentSlot(editor_.ToolboxCategory, editor_.ToolboxModule, Page(), row);
  if (!slot) return;
  program_.Comment(slot->kind, slot->index) = text;
  Q_EMIT elementCommentEdited();
}

bool FunctionToolbox::eventFilter(QObject* watched, QEvent* event) {
  for (int r = 0; r < kToolboxRows; ++r) {
    const Row& row = rows_[static_cast<size_t>(r)];
    if (watched == row.text) {
      if (event->type() == QEvent::FocusIn) {
        // Queued so that it runs after the mouse press that gave the focus; that press places the
        // cursor and would undo a selection made right now.
        QMetaObject::invokeMethod(row.text, &QLineEdit::selectAll, Qt::QueuedConnection);
      } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        if (t == QLatin1String(",") || t == QLatin1String("&")) return true;
        // Arrow keys and the like carry no text, so moving through a comment does not mark the
        // program as changed.
        if (!t.isEmpty() || k->key() == Qt::Key_Backspace) program_.ProgramModified = true;
      }
      return false;
    }
    if ((watched == row.label || watched == row.back) && event->type() == QEvent::MouseButtonPress) {
      p3_common(r);
      return false;
    }
  }
  for (int m = 0; m < 4; ++m) {
    QLabel* pic = modulePics_[static_cast<size_t>(m)];
    if (watched != pic) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      Picture5_Click(m);
      return true;
    }
    // The module pictures and their cursors are drawn when first shown: the
    // start-up shows the toolbox on the inputs, not on the modules.
    if (event->type() == QEvent::Show && pic->pixmap().isNull()) {
      pic->setPixmap(ModulePicture(m, pic->width() - 2));
      // The hot spot is the middle of the 24 pixel cursor.
      pic->setCursor(QCursor(ModulePicture(m, 24), 12, 12));
    }
  }
  return QWidget::eventFilter(watched, event);
}

int FunctionToolbox::Page() const { return vscroll_->value(); }
// These queries use isHidden, not isVisible: isVisible is also false when a parent is hidden, and
// the page and row logic would then change with the window itself being out of sight.
bool FunctionToolbox::PageBarVisible() const { return !vscroll_->isHidden(); }
bool FunctionToolbox::RowVisible(int row) const { return !rows_[static_cast<size_t>(row)].label->isHidden(); }
QString FunctionToolbox::RowLabel(int row) const { return rows_[static_cast<size_t>(row)].label->text(); }
QString FunctionToolbox::RowComment(int row) const { return rows_[static_cast<size_t>(row)].text->text(); }
bool FunctionToolbox::RowMarked(int row) const {
  return rows_[static_cast<size_t>(row)].mark->property("marked").toBool();
}
// Reads the highlight back from the row's stored colour, so the value must stay the same as the
// one p3_common paints.
bool FunctionToolbox::RowPicked(int row) const { return BackOf(rows_[static_cast<size_t>(row)].back) == 0xC0C000; }
bool FunctionToolbox::ModulePanelVisible() const { return !modules_->isHidden(); }
bool FunctionToolbox::ModulePictureVisible(int module) const {
  return !modulePics_[static_cast<size_t>(module)]->isHidden();
}
bool FunctionToolbox::NoteVisible() const { return !noteText_->isHidden(); }
QString FunctionToolbox::NoteText() const { return noteText_->text(); }

}  // namespace mirvane

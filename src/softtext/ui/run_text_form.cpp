/*
 * Puts one soft text message on screen as a grid of cells and turns keys, clicks and buttons into
 * calls on editor_, which holds all the editing state. Most handlers take the same path: change
 * editor_, let SyncBlink match the timer to it, let Paint copy it into the labels, then give the
 * focus back to the display. Nothing reaches the program until OK stores the message through
 * ctx_.document.Change. The Build functions have to run before FinishLoad, which uses the widgets
 * they create. The device screen shares these functions, and a non-null screen_ switches off the
 * editing paths.
 */
#include "softtext/ui/run_text_form.h"

#include "model/Cp1252.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EditorPictures.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"
#include "softtext/ui/VirtualKeyboard.h"
#include "softtext/ui/dlgSoftMsgEmbeddedData.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace mirvane {
namespace {

constexpr int kHelpContext = 119;
constexpr uint32_t kDisplayGreen = 0x8000;
constexpr int kBlinkMs = 300;

// Display geometry in twips.
constexpr double kCellSide = 300;
// Smaller than the cell side, so neighbours overlap by 15 twips (one pixel at 96 DPI) and their
// frames share a line. The row tops step by the same 285.
constexpr double kCellPitch = 285;
constexpr double kCellLeft = 60;
constexpr double kRowTops[3] = {60, 345, 630};

// Growth of the window while the on-screen keyboard shows.
constexpr double kKeyboardHeight = 2250;
constexpr double kKeyboardWidth = 850;
constexpr double kButtonShift = 400;
constexpr double kToggleShift = 350;
constexpr double kFrameGrowth = 600;

// The background shows only on widgets with autoFillBackground on, because Window is the role Qt
// fills with. The text is forced to black so that the desktop theme cannot change it.
void SetBack(QWidget* w, uint32_t bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, BgrColor(bgr));
  pal.setColor(QPalette::WindowText, Qt::black);
  w->setPalette(pal);
}

// Keys that map to Other are the ones whose text HandleEditorKey may pass on as a typed character;
// the named keys act through KeyDown alone.
SoftKey KeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace: return SoftKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return SoftKey::Enter;
    case Qt::Key_Left: return SoftKey::Left;
    case Qt::Key_Up: return SoftKey::Up;
    case Qt::Key_Right: return SoftKey::Right;
    case Qt::Key_Down: return SoftKey::Down;
    case Qt::Key_Delete: return SoftKey::Delete;
    default: return SoftKey::Other;
  }
}

// Works on the stored twip geometry; the caller runs ApplyTwipGeometry once after all its shifts.
void Shift(QWidget* w, double dx, double dy, double dw = 0, double dh = 0) {
  QRectF r = TwipGeometry(w);
  SetTwipGeometry(w, QRectF(r.left() + dx, r.top() + dy, r.width() + dw, r.height() + dh));
}

}  // namespace

run_text_form::run_text_form(const SoftTextContext& ctx, Prompts& prompts, int message, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      prompts_(prompts),
      message_(message),
      editor_(ctx.settings.LanguageOffset) {
  setObjectName(QStringLiteral("run_text_form"));
  setWindowIcon(QIcon(QStringLiteral(":/pictures/shell/window-icon.svg")));
  SetHelpContextId(this, kHelpContext);
  FormKit kit(this, 6800, 2580, QStringLiteral("Soft Text Message"));
  BuildDisplay(kit);
  BuildEditorControls(kit);

  // Comes after both Build calls because it installs the event filter on the children that exist
  // at that moment; a widget created later would keep its keys to itself.
  FinishLoad();
  // The lambda returns a QString by value, so the code is copied out before dlg is destroyed.
  // result() here is the item code, hiding the int result() of QDialog.
  runEmbeddedDialog = [this] {
    dlgSoftMsgEmbeddedData dlg(ctx_, prompts_, this);
    dlg.exec();
    return dlg.result();
  };
}

void run_text_form::FinishLoad() {
  // Created stopped; SyncBlink starts it once the editor asks for blinking.
  Timer1 = new QTimer(this);
  Timer1->setInterval(kBlinkMs);
  connect(Timer1, &QTimer::timeout, this, [this] {
    editor_.BlinkTick();
    Paint();
  });

  // Load: texts, nothing chosen, every cell empty, centred, then the scaling.
  ApplyLanguage(this, ctx_.settings.LanguageOffset);
  gstrEmbeddedChar.clear();
  editor_.Clear();
  // screen_ is set in the constructor's initializer list, so it already tells the two kinds of
  // window apart here.
  frameCommandButtons->setVisible(!screen_);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  KeyboardControl1->Setup();
  ScaleFormToScreen(this, ctx_.scale);
  ScaleFormToDPI(this, ctx_.scale);
  RestorePictureBoxScale(Picture2, ctx_.scale);

  // The window sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

run_text_form::~run_text_form() = default;

void run_text_form::BuildDisplay(FormKit& kit) {
  Picture1 = kit.Place(new QWidget(this), QStringLiteral("Picture1"), {60, 60, 3630, 1095}, ControlKind::Picture);
  Picture1->setAutoFillBackground(true);
  SetBack(Picture1, kDisplayGreen);
  Picture1->setFocusPolicy(Qt::StrongFocus);
  QFont cellFont(QStringLiteral("Liberation Sans"));
  cellFont.setPointSizeF(8.25);
  for (int i = 0; i < kSoftTextBytes; ++i) {
    // Cells run row by row: index kSoftTextColumns is the first cell of the second row, at left 60
    // and top 60 + 285 = 345.
    const int row = i / kSoftTextColumns, col = i % kSoftTextColumns;
    QLabel* l = kit.Label(QStringLiteral("Label1_%1").arg(i),
                          {kCellLeft + kCellPitch * col, kRowTops[row], kCellSide, kCellSide}, QString(), QString(),
                          Picture1);
    l->setFont(cellFont);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAutoFillBackground(true);
    SetBack(l, kSoftCellNormal);
    Label1[i] = l;
  }
  for (int i = 0; i < kSoftTextLabels; ++i) {
    // Only a starting place, two labels to a row (0 and 1 in the first, 4 and 5 in the third).
    // Paint moves each label over the cells of its item.
    QLabel* l = kit.Label(QStringLiteral("Label2_%1").arg(i), {kCellLeft, kRowTops[i / 2], kCellSide, kCellSide},
                          QString(), QString(), Picture1);
    l->setFont(cellFont);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Otherwise QLabel would guess the format and could render a caption that looks like markup as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAutoFillBackground(true);
    l->setCursor(Qt::PointingHandCursor);
    SetBack(l, kSoftLabelNormal);
    l->hide();
    Label2[i] = l;
  }
  lblMessageNum = kit.Label(QStringLiteral("lblMessageNum"), {60, 1215, 3630, 285}, QString());
  QFont bold = lblMessageNum->font();
  bold.setBold(true);
  lblMessageNum->setFont(bold);
  lblMessageNum->setAlignment(Qt::AlignCenter);
}

void run_text_form::BuildEditorControls(FormKit& kit) {
  frameCommandButtons = kit.Frame(QStringLiteral("frameCommandButtons"), {3840, 0, 2835, 1560}, QString());
  Command4 = kit.Button(QStringLiteral("Command4"), {120, 150, 2595, 390}, QStringLiteral("&Insert embedded data"),
                        QStringLiteral("4094"), frameCommandButtons);
  Command5 = kit.Button(QStringLiteral("Command5"), {120, 600, 2595, 390}, QStringLiteral("&Delete embedded data"),
                        QStringLiteral("4095"), frameCommandButtons);
  Command1 = kit.Button(QStringLiteral("Command1"), {120, 1050, 2595, 390}, QStringLiteral("Clear &all"),
                        QStringLiteral("4093"), frameCommandButtons);
  Command5->setEnabled(false);
  Line3 = kit.Line(QStringLiteral("Line3"), 60, 1680, 6740, 1680, true);
  Picture2 = kit.Picture(QStringLiteral("Picture2"), {180, 1830, 480, 480});
  Picture2->setPixmap(ToolboxButtonIcon(QStringLiteral("Text")).pixmap(32, 32));
  Picture2->setAlignment(Qt::AlignCenter);
  chkVirtualKeyboard = kit.Button(QStringLiteral("chkVirtualKeyboard"), {840, 1875, 1920, 390},
                                  QStringLiteral("Virtual Keyboard"), QStringLiteral("115"));
  chkVirtualKeyboard->setCheckable(true);
  Command3 = kit.Button(QStringLiteral("Command3"), {3960, 1875, 1275, 390}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  Command2 = kit.Button(QStringLiteral("Command2"), {5400, 1875, 1275, 390}, QStringLiteral("Ca&ncel"),
                        QStringLiteral("4085"));
  Line4 = kit.Line(QStringLiteral("Line4"), 60, 2460, 6740, 2460, true);
  // Lies below the 2580 twip window, so it is out of view until the toggle grows the form: 2580 +
  // 2250 = 4830, just past the keyboard's bottom edge at 2640 + 2175 = 4815.
  KeyboardControl1 = kit.Place(new VirtualKeyboard(this), QStringLiteral("KeyboardControl1"), {240, 2640, 7095, 2175});
  // Push buttons in a QDialog are auto-default, so Enter could press one. Here Enter is an editing
  // key.
  for (QPushButton* b : {Command4, Command5, Command1, Command3, Command2, chkVirtualKeyboard}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(chkVirtualKeyboard, &QPushButton::toggled, this, [this](bool on) { chkVirtualKeyboard_Click(on); });
  // Takes only the first character of the text and hands it over in both forms, the code page 1252
  // code and the Unicode character, as HandleEditorKey does.
  KeyboardControl1->keyTyped = [this](const QString& text) {
    if (text.isEmpty()) return;
    const QChar ch = text[0];
    editor_.KeyPress(UnicodeToCp1252(ch.unicode()), ch);
    SyncBlink();
    Paint();
  };
  KeyboardControl1->erase = [this] {
    editor_.VirtualErase();
    Paint();
  };
}

// Drops whatever editor_ holds and loads message_ again from ctx_.program. The title is read after
// the load, since the editor supplies it.
void run_text_form::ShowMessage() {
  for (QLabel* l : Label2) l->hide();
  editor_.Clear();
  editor_.ShowSoftTextMessage(ctx_.program, message_);
  setWindowTitle(editor_.caption);
  lblMessageNum->clear();
  Picture1->setEnabled(true);
  Command1->show();
  SyncBlink();
  Paint();
}

void run_text_form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The device screen draws the same Label1 cells from screen_, and loading message_ would paint
  // over them.
  if (screen_) return;
  // The first activation draws the message; later ones (after a message box)
  // must not drop the edits made so far.
  if (!shown_) {
    shown_ = true;
    ShowMessage();
    FocusDisplay();
  }
}

// Copies one way, from editor_ to the widgets, so it can be called at any time and as often as
// needed.
void run_text_form::Paint() {
  const double scale = ctx_.scale.ScreenScale.value_or(1.0);
  for (int i = 0; i < kSoftTextBytes; ++i) {
    Label1[i]->setText(editor_.cells[i]);
    SetBack(Label1[i], editor_.back[i]);
  }
  for (int i = 0; i < kSoftTextLabels; ++i) {
    const SoftTextLabel& s = editor_.labels[i];
    QLabel* l = Label2[i];
    // A hidden slot is left before its cell number is used as an index.
    if (!s.visible) {
      l->hide();
      continue;
    }
    // Over the item's band: the left and top of its first cell, the width of its cells.
    const QRectF first = TwipGeometry(Label1[s.cell]);
    // Takes 13 twips off per cell because the cells overlap. With 300 twip cells at scale 1, a
    // four-cell item gets 1200 - 52 = 1148, close to the 3 * 285 + 300 = 1155 its cells span. A
    // scale of zero or less counts as 1 to keep the division valid.
    const double width = s.width * first.width() - s.width * 13.0 / (scale > 0 ? scale : 1.0);
    SetTwipGeometry(l, QRectF(first.left(), first.top(), width, first.height()));
    // Moves the label in pixels right away, without applying the geometry of the whole form.
    l->setGeometry(TwipRectToPixels(first.left(), first.top(), width, first.height()));
    l->setText(s.caption);
    SetBack(l, s.back);
    l->show();
    // The label has to lie above the cells it covers, also to receive their clicks.
    l->raise();
  }
  Command5->setEnabled(editor_.DeleteEnabled);
  Command1->setEnabled(editor_.ClearAllEnabled);
}

// A running timer is not started again, because that would reset its interval: keys less than 300
// ms apart would keep putting off the next blink.
void run_text_form::SyncBlink() {
  if (editor_.BlinkRunning && !Timer1->isActive()) Timer1->start();
  if (!editor_.BlinkRunning) Timer1->stop();
}

void run_text_form::FocusDisplay() { Picture1->setFocus(Qt::OtherFocusReason); }

// Returns true when the key is used up. As the filter sits on every control, Space or Enter on a
// focused button edits the message instead of pressing the button.
bool run_text_form::HandleEditorKey(QKeyEvent* k) {
  const int key = k->key();
  if (key == Qt::Key_F5 && (k->modifiers() & Qt::ShiftModifier)) {
    ctx_.StopRequest = true;
    ctx_.RunMode = false;
    return true;
  }
  // Left to Qt: Escape rejects the dialog, Tab and Backtab move the focus.
  if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
  if (k->modifiers() & Qt::AltModifier) return false;  // the buttons' mnemonics
  // The keypad flag is masked out so that Ctrl with a keypad key still counts as Ctrl. Ctrl+Shift
  // does not, since the comparison is exact.
  editor_.KeyDown(KeyOf(key), (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
  const QString text = k->text();
  // Control keys carry text too, such as 8 for Backspace or 3 for Ctrl+C; the range test keeps
  // those codes and 127 from being typed into a cell.
  if (KeyOf(key) == SoftKey::Other && text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127) {
    editor_.KeyPress(UnicodeToCp1252(text[0].unicode()), text[0]);
  }
  SyncBlink();
  Paint();
  FocusDisplay();
  return true;
}

// Returning true stops the event before the control sees it. A press on a label becomes its index
// in Label1 or Label2, so a click on an overlay selects the item and not the cell beneath.
bool run_text_form::eventFilter(QObject* watched, QEvent* event) {
  if (screen_) {
    if (event->type() == QEvent::KeyPress) return HandleDeviceKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    if (HandleEditorKey(static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < kSoftTextBytes; ++i) {
      if (watched == Label1[i]) {
        editor_.CellClick(i);
        SyncBlink();
        Paint();
        FocusDisplay();
        return true;
      }
    }
    for (int i = 0; i < kSoftTextLabels; ++i) {
      if (watched == Label2[i]) {
        editor_.LabelClick(i);
        SyncBlink();
        Paint();
        FocusDisplay();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void run_text_form::Command4_Click() {
  // The modal dialog runs its own event loop, in which the timer would go on blinking the cursor.
  // Blinking resumes below only if the editor has set BlinkRunning again.
  editor_.BlinkRunning = false;
  SyncBlink();
  gstrEmbeddedChar = runEmbeddedDialog ? runEmbeddedDialog() : QString();
  const InsertResult r = editor_.InsertEmbeddedItem(gstrEmbeddedChar, ctx_.program);
  // On a refusal the display is brought up to date before the message box covers it, and
  // gstrEmbeddedChar keeps the code; any other result clears it.
  if (r == InsertResult::NoRoom || r == InsertResult::Occupied) {
    Paint();
    prompts_.Message(ResText(r == InsertResult::NoRoom ? kStrSoftNoRoom : kStrSoftOccupied,
                             ctx_.settings.LanguageOffset),
                     PromptIcon::Warning, PromptButtons::Ok);
  } else {
    gstrEmbeddedChar.clear();
  }
  SyncBlink();
  Paint();
  FocusDisplay();
}

void run_text_form::Command5_Click() {
  editor_.DeleteEmbeddedItem();
  SyncBlink();
  Paint();
  FocusDisplay();
}

// Empties only editor_; the stored message stays as it is until OK, so Cancel still keeps it.
void run_text_form::Command1_Click() {
  editor_.ClearAll();
  lblMessageNum->clear();
  SyncBlink();
  Paint();
  FocusDisplay();
}

void run_text_form::Command3_Click() {
  // An edited message is one undo step; an untouched one changes nothing the user sees.
  ctx_.document.Change([this](ProgramData& program) {
    // The snapshot comes before Store, so that undo brings back the old text. recordUndoStep may
    // be unset.
    if (editor_.MessageChanged && recordUndoStep) recordUndoStep();
    editor_.Store(program, message_);
  });
  // Closing only hides the window, and a running timer would go on painting it.
  Timer1->stop();
  accept();
}

void run_text_form::Command2_Click() {
  Timer1->stop();
  reject();
}

// All moves are relative, so calls must alternate between on and off; toggled guarantees that, as
// it fires only on a change. The frame moves by 400 - 300 = 100 and widens by 600, while its
// buttons move 300 inside it, which keeps them centred: their side margins go from 120 to 420.
void run_text_form::chkVirtualKeyboard_Click(bool on) {
  const double s = on ? 1.0 : -1.0;
  const QRectF w = TwipGeometry(this);
  SetTwipGeometry(this, QRectF(w.left(), w.top(), w.width() + s * kKeyboardWidth, w.height() + s * kKeyboardHeight));
  for (TwipLine* line : {Line3, Line4}) {
    line->x2 += s * kKeyboardWidth;
    line->UpdateGeometry();
  }
  for (QWidget* b : {static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command2)}) Shift(b, s * kButtonShift, 0);
  for (QWidget* b : {static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5),
                     static_cast<QWidget*>(Command1)})
    Shift(b, s * (kFrameGrowth / 2), 0);
  Shift(frameCommandButtons, s * (kButtonShift - kFrameGrowth / 2), 0, s * kFrameGrowth, 0);
  Shift(chkVirtualKeyboard, s * kToggleShift, 0);
  ApplyTwipGeometry(this);
  for (TwipLine* line : {Line3, Line4}) line->UpdateGeometry();
  FocusDisplay();
}

void OpenSoftTextEditor(const SoftTextContext& ctx, int message, QWidget* owner,
                        const std::function<void()>& recordUndoStep) {
  // An index outside the message table opens nothing.
  if (message < 0 || message >= kSoftTexts) return;
  run_text_form w(ctx, AppPrompts(), message, owner);
  w.recordUndoStep = recordUndoStep;
  w.exec();
}

}  // namespace mirvane

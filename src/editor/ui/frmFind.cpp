/*
 * Runs a modeless search dialog with a category list, a number box and one button that starts or
 * continues the search. Each press hands the inputs, state_ and a FindTarget of callbacks to
 * PressFind, which reaches the editor only through those callbacks. Changing either input goes
 * through EndSearch, so a running search does not carry over to other criteria. The owner sets
 * goToCell and reselectEditorCell after construction, and the dialog works with either left empty.
 */
#include "editor/ui/frmFind.h"

#include "model/Language.h"
#include "model/TextHelpers.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/ui/FormKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace mirvane {

frmFind::frmFind(ProgramData& program, const EditorState& editor, const Settings& settings,
                 const ScaleFactors& scale, Prompts& prompts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      program_(program),
      editor_(editor),
      settings_(settings),
      scale_(scale),
      prompts_(prompts) {
  setObjectName(QStringLiteral("frmFind"));
  setModal(false);
  FormKit kit(this, 5250, 1665, QStringLiteral("Find"), QStringLiteral("4088"));
  QGroupBox* Frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 90, 3180, 1455}, QStringLiteral("Find what"),
                                QStringLiteral("4020"));
  kit.Label(QStringLiteral("Label1"), {180, 420, 1050, 255}, QStringLiteral("&Category"), QStringLiteral("4021"),
            Frame2);
  cmbFind = kit.ComboBox(QStringLiteral("cmbFind"), {1290, 360, 1725, 315}, Frame2);
  kit.Label(QStringLiteral("Label2"), {180, 930, 1050, 255}, QStringLiteral("Nu&mber"), QStringLiteral("4022"),
            Frame2);
  txtFindVal = kit.TextBox(QStringLiteral("txtFindVal"), {1290, 870, 1725, 315}, QString(), Frame2);
  // Two characters at most, so the largest number that can be entered is 99.
  txtFindVal->setMaxLength(2);
  // Wide enough for the Find Next caption the button takes after a hit.
  btnFind = kit.Button(QStringLiteral("btnFind"), {3450, 180, 1680, 375}, QStringLiteral("&Find"),
                       QStringLiteral("4128"));
  btnClose = kit.Button(QStringLiteral("btnClose"), {3450, 660, 1680, 375}, QStringLiteral("Ca&ncel"),
                        QStringLiteral("4085"));
  // Enter in the number box presses Find. Close gives up autoDefault because a push button with it
  // becomes the default one while it has the focus.
  btnFind->setDefault(true);
  btnClose->setAutoDefault(false);
  for (const auto& c : FindCategories()) cmbFind->addItem(QString::fromLatin1(c.text));
  // Adding the first item to an empty combo box selects it, so the selection is taken back here
  // and the dialog opens with no category. This runs before the signals are connected, so it does
  // not reach EndSearch.
  cmbFind->setCurrentIndex(-1);
  // The buddies make the & shortcuts of the two labels move the focus to the list and the number
  // box.
  if (auto* l = Frame2->findChild<QLabel*>(QStringLiteral("Label1"))) l->setBuddy(cmbFind);
  if (auto* l = Frame2->findChild<QLabel*>(QStringLiteral("Label2"))) l->setBuddy(txtFindVal);

  // Load: texts, centred, a new search, the scaling.
  ApplyLanguage(this, settings_.LanguageOffset);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  state_.FindFirstCell = -1;
  SetFindCaption(kFindStrFind);
  ScaleFormToScreen(this, scale_);
  ScaleFormToDPI(this, scale_);

  txtFindVal->installEventFilter(this);
  // activated comes only from the user and also when the same entry is picked again, so only a
  // real pick moves the focus on to the number. currentIndexChanged below also covers changes made
  // by code.
  connect(cmbFind, &QComboBox::activated, this, [this] {
    EndSearch();
    txtFindVal->setFocus();
  });
  connect(cmbFind, &QComboBox::currentIndexChanged, this, [this] { EndSearch(); });
  connect(txtFindVal, &QLineEdit::textChanged, this, [this] { EndSearch(); });
  connect(btnFind, &QPushButton::clicked, this, [this] { btnFind_Click(); });
  // reject ends in done, as do Esc and the title bar's close box, so the editor's cell is
  // reselected whichever way the dialog closes.
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmFind::SetFindCaption(int id) { btnFind->setText(ResText(id, settings_.LanguageOffset)); }

// Resets the state and the caption together, so the button does not keep offering to continue a
// search that has ended.
void frmFind::EndSearch() {
  state_.EndSearch();
  SetFindCaption(kFindStrFind);
}

void frmFind::btnFind_Click() {
  FindTarget target;
  // Read at the moment of the call, not copied: the dialog is modeless, so the selected cell can
  // change between two presses, and goToCell can change it during one.
  target.selectedCell = [this] { return editor_.SelectedCell; };
  // Without a handler the jump counts as failed.
  target.goToCell = [this](int cell) { return goToCell ? goToCell(cell) : false; };
  target.setButtonCaption = [this](int id) { SetFindCaption(id); };
  PressFind(state_, program_, cmbFind->currentText(), txtFindVal->text(), settings_.LanguageOffset, target,
            prompts_);
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtFindVal) {
    if (event->type() == QEvent::FocusIn) {
      // Put off until the current events are done, because a mouse click that gives the focus is
      // handled after FocusIn and would clear the selection again. With the box as context, the
      // timer is dropped if the box is destroyed first.
      QTimer::singleShot(0, txtFindVal, [box = txtFindVal] { box->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const QString text = k->text();
      // Typed characters pass the digits-only filter; keys that are no typing (arrows, Enter,
      // Esc, Tab to the buttons) go on.
      const int key = k->key();
      if (text.size() == 1 && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape &&
          key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        // Characters outside ASCII go to the filter as 0 instead of being cut down to a code that
        // might pass for a digit.
        const int16_t code = text[0].unicode() < 128 ? static_cast<int16_t>(text[0].unicode()) : 0;
        // Returning true swallows the key before the line edit sees it.
        if (DigitsOnlyKeyAscii(code) == 0) return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool frmFind::event(QEvent* e) {
  // Coming back to the dialog from another window starts at the category again, whatever had the
  // focus before.
  if (e->type() == QEvent::WindowActivate) cmbFind->setFocus();
  return QDialog::event(e);
}

void frmFind::done(int result) {
  // Called before QDialog::done, so it runs while the dialog has not yet been hidden.
  if (reselectEditorCell) reselectEditorCell();
  QDialog::done(result);
}

}  // namespace mirvane

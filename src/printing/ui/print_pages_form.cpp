/*
 * Builds the dialog that asks which pages to print and keeps its answer. SetPageCount must come
 * before the dialog is shown, since showing it runs SelectAll, which enables and ticks the boxes
 * below that count. Ticking a box refreshes the two select buttons through UpdateSelectButtons.
 * The answer is read afterwards from PrintPagesCancelled and Ticked.
 */
#include "printing/ui/print_pages_form.h"

#include "model/ui/ApplyLanguage.h"
#include "platform/ui/FormKit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace mirvane {
namespace {

constexpr double kRowPitch = 300, kBoxHeight = 285, kColumnWidth = 2895;

}  // namespace

print_pages_form::print_pages_form(int languageOffset, const ScaleFactors& scale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("print_pages_form"));
  setModal(true);
  FormKit kit(this, 6465, 5130, QStringLiteral("Print Pages"), QStringLiteral("4132"));
  Frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 60, 6225, 4395}, QString());
  for (int i = 0; i < kDetailMaxPages; ++i) {
    // The first 13 boxes fill the left column and the rest the right one. Box 15 gets column 1 and
    // row 2, so its left is 180 + 3075 = 3255 and its top 240 + 600 = 840.
    const int column = i < 13 ? 0 : 1;
    const int row = i < 13 ? i : i - 13;
    Check1[static_cast<size_t>(i)] =
        kit.CheckBox(QStringLiteral("Check1_%1").arg(i), {180 + column * (kColumnWidth + 180), 240 + row * kRowPitch,
                                                          kColumnWidth, kBoxHeight},
                     DetailPageBoxCaption(i, languageOffset), QString(), Frame1);
    // The slot uses all the boxes and both select buttons, so no box may be toggled until the
    // constructor has created them.
    connect(Check1[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this] { UpdateSelectButtons(); });
  }
  Command1 = kit.Button(QStringLiteral("Command1"), {120, 4575, 1545, 375}, QStringLiteral("&Select all"),
                        QStringLiteral("4091"));
  Command4 = kit.Button(QStringLiteral("Command4"), {1800, 4575, 1545, 375}, QStringLiteral("&Deselect all"),
                        QStringLiteral("4092"));
  Command3 = kit.Button(QStringLiteral("Command3"), {3525, 4575, 1335, 375}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  Command2 = kit.Button(QStringLiteral("Command2"), {5010, 4575, 1335, 375}, QStringLiteral("Ca&ncel"),
                        QStringLiteral("4085"));
  Command3->setDefault(true);
  // Dialog buttons are auto-default unless told otherwise and would take over the Enter key when
  // focused; this leaves it with OK.
  for (QPushButton* b : {Command1, Command2, Command4}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(Command4, &QPushButton::clicked, this, [this] { DeselectAll(); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    PrintPagesCancelled = 0;
    hide();
    done(QDialog::Accepted);
  });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });

  // Load: texts, button states, centred, the scaling.
  ApplyLanguage(this, languageOffset);
  UpdateSelectButtons();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ScaleFormToScreen(this, scale);
  ScaleFormToDPI(this, scale);
}

PageBoxes print_pages_form::Enabled() const {
  PageBoxes e{};
  for (int i = 0; i < kDetailMaxPages; ++i) e[static_cast<size_t>(i)] = Check1[static_cast<size_t>(i)]->isEnabled();
  return e;
}

// Boxes at or past the page count come out false after a showing, as SelectAll and DeselectAll
// both clear them.
PageBoxes print_pages_form::Ticked() const {
  PageBoxes t{};
  for (int i = 0; i < kDetailMaxPages; ++i) t[static_cast<size_t>(i)] = Check1[static_cast<size_t>(i)]->isChecked();
  return t;
}

void print_pages_form::UpdateSelectButtons() {
  const SelectButtonsState s = SelectButtonsFor(Enabled(), Ticked());
  Command1->setEnabled(s.selectAll);
  Command4->setEnabled(s.deselectAll);
}

// With a page count of 3, boxes 0 to 2 become enabled and ticked, and the others disabled and
// cleared.
void print_pages_form::SelectAll() {
  for (int i = 0; i < kDetailMaxPages; ++i) {
    QCheckBox* b = Check1[static_cast<size_t>(i)];
    b->setEnabled(i < pageCount_);
    b->setChecked(i < pageCount_);
  }
  // Still needed after the toggled signals: those ran on half-updated boxes, and enabling a box
  // without changing its tick sends none.
  UpdateSelectButtons();
}

void print_pages_form::DeselectAll() {
  for (int i = 0; i < kDetailMaxPages; ++i) {
    QCheckBox* b = Check1[static_cast<size_t>(i)];
    b->setEnabled(i < pageCount_);
    b->setChecked(false);
  }
  UpdateSelectButtons();
}

void print_pages_form::Form_Activate() { SelectAll(); }

void print_pages_form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

// The close box arrives here and not at the Cancel button, so the flag is set on this path too.
void print_pages_form::closeEvent(QCloseEvent* e) {
  PrintPagesCancelled = 1;
  QDialog::closeEvent(e);
}

// Cancel calls this directly and QDialog calls it for Esc, so both leave the same answer.
void print_pages_form::reject() {
  PrintPagesCancelled = 1;
  hide();
  QDialog::reject();
}

}  // namespace mirvane

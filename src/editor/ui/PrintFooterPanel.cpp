/*
 * Builds the footer widgets on demand and moves their contents to and from FooterFields. Setters
 * that need a widget and the widget accessors call Build first, while Fields, Shown and
 * ApplyLanguage work without it and leave the widgets unmade. The language offset and the first
 * date are therefore held in members, where Build picks them up. The path line and the OK button
 * are siblings of the panel, not its children, so showing and raising must handle all three.
 */
#include "editor/ui/PrintFooterPanel.h"

#include "model/Language.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Twips.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mirvane {
namespace {

// A multi-line footer box that keeps to its character limit.
class FooterBox : public QPlainTextEdit {
 public:
  FooterBox(int maxLength, QWidget* parent) : QPlainTextEdit(parent), max_(maxLength) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cuts after the change, so pasted text is limited as well as typed text: with a limit of 5,
    // "abcdefg" becomes "abcde". The blocker keeps setPlainText from running this handler again,
    // and the cursor is moved because setPlainText puts it back at the start.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      const QString t = toPlainText();
      if (t.size() <= max_) return;
      const QSignalBlocker b(this);
      setPlainText(t.left(max_));
      moveCursor(QTextCursor::End);
    });
  }

 private:
  int max_;
};

}  // namespace

// The date is read once, so Fields gives the same day before and after the build, even if midnight
// passes in between.
PrintFooterPanel::PrintFooterPanel(QWidget* ladder)
    : QObject(ladder), ladder_(ladder), today_(QDate::currentDate()) {}

void PrintFooterPanel::Build() {
  if (panel_) return;
  QWidget* ladder = ladder_;
  panel_ = new QWidget(ladder);
  panel_->setObjectName(QStringLiteral("Picture1"));
  panel_->setGeometry(TwipRectToPixels(0, 7920, 12885, 1215));
  panel_->setAutoFillBackground(true);
  panel_->setStyleSheet(QStringLiteral("#Picture1 { background: #F0F0F0; border: 1px solid #A0A0A0; }"));

  // Made column by column, each top to bottom.
  for (size_t i : {0, 1, 3, 2, 4, 5}) {
    // Only the order of making differs; each label keeps the index of its place, which
    // ApplyLanguage uses to find its string.
    const FooterLabelPlace& l = kFooterLabelPlaces[i];
    labels_[i] = new QLabel(panel_);
    labels_[i]->setGeometry(TwipRectToPixels(l.x, l.y, l.width, kFooterLabelHeight));
  }
  QFont boxFont(QStringLiteral("Liberation Sans"));
  boxFont.setPointSizeF(8.25);
  const struct {
    int x, y, w;
  } boxes[] = {{1350, 120, 3045}, {1350, 540, 3045}, {6480, 120, 1635}, {6480, 540, 1635}};
  for (int i = 0; i < 4; ++i) {
    auto* box = new FooterBox(kFooterTextMax, panel_);
    box->setObjectName(QStringLiteral("Text2_%1").arg(i));
    box->setGeometry(TwipRectToPixels(boxes[i].x, boxes[i].y, boxes[i].w, 315));
    box->setFont(boxFont);
    // The offset is read through the panel at each call, so a later ApplyLanguage needs no new
    // guard.
    InstallCodePageGuard(box, [this] { return languageOffset_; });
    text_[static_cast<size_t>(i)] = box;
  }
  page_ = new FooterBox(kFooterTextMax, panel_);
  page_->setObjectName(QStringLiteral("Text2_5"));
  page_->setGeometry(TwipRectToPixels(10320, 480, 1635, 315));
  page_->setFont(boxFont);
  // Not open to typing; its text comes from SetFields.
  page_->setEnabled(false);
  InstallCodePageGuard(page_, [this] { return languageOffset_; });

  date_ = new QDateEdit(panel_);
  date_->setObjectName(QStringLiteral("DTPPrintDate"));
  date_->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
  date_->setCalendarPopup(true);
  // Set before the signal is connected, so the first date does not count as an edit.
  date_->setDate(today_);
  date_->setGeometry(TwipRectToPixels(10320, 120, 1575, 315));
  connect(date_, &QDateEdit::dateChanged, this, [this] {
    if (!settingDate_) dateEdited_ = true;
  });

  path_ = new QLabel(ladder);
  path_->setObjectName(QStringLiteral("Label1"));
  path_->setGeometry(TwipRectToPixels(5040, 9315, 9255, 255));
  path_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  ok_ = new QPushButton(ladder);
  ok_->setObjectName(QStringLiteral("Command4"));
  ok_->setGeometry(TwipRectToPixels(870, 9255, 1200, 375));
  connect(ok_, &QPushButton::clicked, this, &PrintFooterPanel::okClicked);

  // Both calls rely on panel_ being set already: ApplyLanguage would otherwise return early, and
  // the Build inside SetShown would start over instead of returning at once.
  ApplyLanguage(languageOffset_);
  SetShown(false);
}

QWidget* PrintFooterPanel::panel() {
  Build();
  return panel_;
}

// Takes 0 to 3, unchecked; the page box is not reachable here.
QPlainTextEdit* PrintFooterPanel::field(int i) {
  Build();
  return text_[static_cast<size_t>(i)];
}

QDateEdit* PrintFooterPanel::datePicker() {
  Build();
  return date_;
}

QPushButton* PrintFooterPanel::okButton() {
  Build();
  return ok_;
}

void PrintFooterPanel::ApplyLanguage(int languageOffset) {
  languageOffset_ = languageOffset;
  // The offset is kept even so, and Build applies it later.
  if (!panel_) return;
  for (size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setText(ResText(kFooterLabelPlaces[i].stringId, languageOffset));
  ok_->setText(ResText(4084, languageOffset));
}

FooterFields PrintFooterPanel::Fields() const {
  FooterFields f;
  if (!panel_) {  // what the fields hold when they are made
    f.day = today_.day();
    f.month = today_.month();
    f.year = today_.year();
    return f;
  }
  for (int i = 0; i < 4; ++i) f.text[static_cast<size_t>(i)] = text_[static_cast<size_t>(i)]->toPlainText();
  const QDate d = date_->date();
  f.day = d.day();
  f.month = d.month();
  f.year = d.year();
  f.page = page_->toPlainText();
  f.dateEdited = dateEdited_;
  return f;
}

void PrintFooterPanel::SetFields(const FooterFields& f) {
  Build();
  for (int i = 0; i < 4; ++i) text_[static_cast<size_t>(i)]->setPlainText(f.text[static_cast<size_t>(i)]);
  // Marks the date change as coming from code, so the dateChanged handler does not take it for a
  // user's edit.
  settingDate_ = true;
  const QDate d(f.year, f.month, f.day);
  // An impossible date such as February 30 leaves the picker as it was.
  if (d.isValid()) date_->setDate(d);
  settingDate_ = false;
  // Edits count from this load on; the flag in f is not taken over.
  dateEdited_ = false;
  page_->setPlainText(f.page);
}

void PrintFooterPanel::SetPathLine(const QString& text) {
  Build();
  path_->setText(text);
}

void PrintFooterPanel::SetShown(bool shown) {
  if (!shown && !panel_) return;  // hidden is how it is made
  Build();
  panel_->setVisible(shown);
  ok_->setVisible(shown);
  path_->setVisible(shown);
  labels_[5]->setEnabled(!shown);
  if (shown) {
    // The panel goes up first, so that the button and the path line end above it.
    panel_->raise();
    ok_->raise();
    path_->raise();
  }
}

// isHidden reflects the panel's own state, so this stays true while the ladder window itself is
// not visible.
bool PrintFooterPanel::Shown() const { return panel_ && !panel_->isHidden(); }

}  // namespace mirvane

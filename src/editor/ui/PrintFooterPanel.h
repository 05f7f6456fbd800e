#pragma once
// The footer fields of print-footer mode, laid over the lower part of the
// ladder window: project, author, version, approved by, date and page, the
// program's path line and the OK button that leaves the mode. The widgets are
// made on first use (most sessions never open the mode); until then the
// panel answers as a hidden panel with today's date and empty fields would.

#include "editor/PrintFooterMode.h"

#include <QDate>
#include <QWidget>

#include <array>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mirvane {

class PrintFooterPanel : public QObject {
  Q_OBJECT

 public:
  // The panel, path line and OK button become children of `ladder`.
  explicit PrintFooterPanel(QWidget* ladder);

  FooterFields Fields() const;
  void SetFields(const FooterFields& f);
  void SetPathLine(const QString& text);
  void SetShown(bool shown);
  bool Shown() const;
  void ApplyLanguage(int languageOffset);

  // The widgets (made now if they are not yet).
  QWidget* panel();
  QPlainTextEdit* field(int i);
  QDateEdit* datePicker();
  QPushButton* okButton();
  // Whether the widgets have been made.
  bool Built() const { return panel_ != nullptr; }

 Q_SIGNALS:
  void okClicked();  // Command4

 private:
  void Build();

  QWidget* ladder_;
  int languageOffset_ = 0;
  QDate today_;                                 // the picker's first date
  QWidget* panel_ = nullptr;                    // Picture1
  std::array<QLabel*, 6> labels_{};             // Label4(0..5)
  std::array<QPlainTextEdit*, 4> text_{};       // Text2(0..3)
  QPlainTextEdit* page_ = nullptr;              // Text2(5)
  QDateEdit* date_ = nullptr;                   // DTPPrintDate
  QLabel* path_ = nullptr;                      // Label1
  QPushButton* ok_ = nullptr;                   // Command4
  bool dateEdited_ = false;
  bool settingDate_ = false;
};

}  // namespace mirvane

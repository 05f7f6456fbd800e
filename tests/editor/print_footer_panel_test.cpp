// The print-footer panel is made on first use: until then the ladder window
// has none of its widgets, and whichever call comes first, the panel then
// holds the same fields, captions and OK button as one made at once.

#include "editor/ui/PrintFooterPanel.h"
#include "model/Language.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace mirvane {
namespace {

QStringList Texts(const QList<QLabel*>& labels) {
  QStringList out;
  for (const QLabel* l : labels) out << l->text();
  return out;
}

struct FirstCall {
  const char* name;
  std::function<void(PrintFooterPanel&)> call;
  bool shown;  // the call leaves the panel shown
};

TEST(PrintFooterPanel, MadeOnFirstUseWhicheverCallComesFirst) {
  FooterFields typed;
  typed.text = {QStringLiteral("Pump station"), QStringLiteral("Ana"), QStringLiteral("2"), QStringLiteral("Luis")};
  typed.day = 31;
  typed.month = 1;
  typed.year = 2024;
  typed.page = QStringLiteral("3");

  const FirstCall calls[] = {
      {"show", [](PrintFooterPanel& f) { f.SetShown(true); }, true},
      {"set fields", [&](PrintFooterPanel& f) { f.SetFields(typed); }, false},
      {"path line", [](PrintFooterPanel& f) { f.SetPathLine(QStringLiteral("/tmp/a.kw6")); }, false},
      {"OK button", [](PrintFooterPanel& f) { (void)f.okButton(); }, false},
      {"a field", [](PrintFooterPanel& f) { (void)f.field(2); }, false},
  };
  const QDate today = QDate::currentDate();
  for (const FirstCall& c : calls) {
    SCOPED_TRACE(c.name);
    QWidget ladder;
    PrintFooterPanel footer(&ladder);
    QSignalSpy ok(&footer, &PrintFooterPanel::okClicked);
    footer.ApplyLanguage(kLanguageSpanish);
    footer.SetShown(false);
    EXPECT_TRUE(ladder.findChildren<QWidget*>().isEmpty()) << "nothing is made before it is needed";
    EXPECT_FALSE(footer.Shown());
    const FooterFields before = footer.Fields();
    EXPECT_EQ(before.text, (std::array<QString, 4>{}));
    EXPECT_EQ(QDate(before.year, before.month, before.day), today);
    EXPECT_EQ(before.page, QString());
    EXPECT_FALSE(before.dateEdited);

    c.call(footer);
    EXPECT_TRUE(footer.Built());
    EXPECT_EQ(footer.Shown(), c.shown);
    EXPECT_EQ(ladder.findChildren<QWidget*>(QStringLiteral("Picture1")).size(), 1);
    EXPECT_EQ(Texts(footer.panel()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)),
              (QStringList{QStringLiteral("Proyecto :"), QStringLiteral("Autor :"), QStringLiteral("Versión :"),
                           QStringLiteral("Aprobado por :"), QStringLiteral("Fecha :"),
                           QStringLiteral("Página n.º :")}));
    EXPECT_EQ(footer.okButton()->text(), QStringLiteral("&Aceptar"));

    // The fields read back as they were set, or as a new panel's.
    const FooterFields after = footer.Fields();
    const bool setFirst = std::string(c.name) == "set fields";
    EXPECT_EQ(after.text, setFirst ? typed.text : before.text);
    EXPECT_EQ(QDate(after.year, after.month, after.day), setFirst ? QDate(2024, 1, 31) : today);
    EXPECT_EQ(after.page, setFirst ? typed.page : QString());
    EXPECT_FALSE(after.dateEdited);
    footer.datePicker()->setDate(QDate(2023, 5, 6));
    EXPECT_TRUE(footer.Fields().dateEdited) << "the picker still tells a date the user chose";

    // The footer boxes keep to their limit; OK reports once per click.
    footer.field(0)->setPlainText(QString(60, QLatin1Char('x')));
    EXPECT_EQ(footer.Fields().text[0], QString(kFooterTextMax, QLatin1Char('x')));
    footer.SetShown(true);
    footer.okButton()->click();
    EXPECT_EQ(ok.count(), 1);
    footer.SetShown(false);
    EXPECT_FALSE(footer.Shown());
    EXPECT_TRUE(footer.okButton()->isHidden());
  }
}

}  // namespace
}  // namespace mirvane

// The message boxes on screen stay inside the screen whatever their text: a
// text too long for it scrolls inside the box, its buttons stay where a user
// can click them, and the box is wide enough for a window manager to show its
// whole title.

#include "platform/ui/QtPrompts.h"

#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace mirvane {
namespace {

// What a test saw of the box while it was open.
struct Seen {
  bool open = false;
  QString text;
  QRect box;                     // in screen coordinates
  std::vector<QRect> buttons;    // in screen coordinates, each visible button
  int scrollRange = 0;           // how far the text scrolls (0: it does not)
  int scrolledByPageDown = 0;
};

// Shows `text` in a box with OK and Cancel and records it; then presses OK.
Seen ShowBox(const QString& text, const QString& title, const QString& shotName) {
  Seen seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.open = true;
    seen.text = box->text();
    seen.box = QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    for (QAbstractButton* b : box->buttons())
      if (b->isVisible()) seen.buttons.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
    if (auto* area = box->findChild<QScrollArea*>()) {
      seen.scrollRange = area->verticalScrollBar()->maximum();
      QTest::keyClick(box, Qt::Key_PageDown);
      seen.scrolledByPageDown = area->verticalScrollBar()->value();
    }
    test::Shot(*box, shotName);
    box->button(QMessageBox::Ok)->click();
  });
  QtPrompts prompts;
  EXPECT_EQ(prompts.Message(text, PromptIcon::Warning, PromptButtons::OkCancel, title), PromptAnswer::Ok);
  return seen;
}

QString Lines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) lines << QStringLiteral("line %1").arg(i);
  return lines.join(QStringLiteral("\r\n"));
}

TEST(MessageBoxFit, ALongTextScrollsInsideABoxThatFitsTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  enum Scroll { No, Yes, Either };
  struct Case {
    const char* name;
    QString text;
    Scroll scrolls;
  } cases[] = {
      {"a short text", QStringLiteral("The program has been read successfully."), No},
      {"250 lines", QStringLiteral("Some values could not be taken:\r\n") + Lines(250), Yes},
      {"one long paragraph", QStringLiteral("word ").repeated(3000), Yes},
      {"one word wider than the screen", QStringLiteral("/tmp/") + QStringLiteral("x").repeated(600), Either},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen seen = ShowBox(c.text, kProductTitle, QStringLiteral("message_box_fit_%1").arg(&c - cases));
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_TRUE(screen.contains(seen.box)) << seen.box.x() << "," << seen.box.y() << " " << seen.box.width() << "x"
                                           << seen.box.height();
    ASSERT_EQ(seen.buttons.size(), 2u);
    for (const QRect& b : seen.buttons) {
      EXPECT_TRUE(seen.box.contains(b));
      EXPECT_TRUE(screen.contains(b));
    }
    if (c.scrolls != Either) {
      EXPECT_EQ(seen.scrollRange > 0, c.scrolls == Yes);
    }
    // Page Down reaches the text while the buttons keep the focus.
    if (c.scrolls == Yes) {
      EXPECT_GT(seen.scrolledByPageDown, 0);
    }
  }
}

// Window managers draw the title in a bold font of their own with an icon and
// up to three buttons beside it.
TEST(MessageBoxFit, TheBoxIsWideEnoughForItsTitle) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const QString titles[] = {kProductTitle, QStringLiteral("Mirvane - the firmware of the device has been updated")};
  for (const QString& title : titles) {
    SCOPED_TRACE(title.toStdString());
    const Seen seen = ShowBox(QStringLiteral("Successful!"), title, QStringLiteral("message_box_title"));
    ASSERT_TRUE(seen.open);
    EXPECT_GE(seen.box.width(), QFontMetrics(titleFont).horizontalAdvance(title) + 3 * 24 + 24);
  }
}

}  // namespace
}  // namespace mirvane

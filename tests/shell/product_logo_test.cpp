// The product logo drawn early on a worker thread: the same picture as the
// ordinary drawing, used only for the logo it was started for, and no thread
// left behind.
#include "shell/ui/ShellPictures.h"
#include "shell/ui/opening_form.h"

#include "model/Language.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>

namespace mirvane {
namespace {

struct LogoKey {
  QSize size;
  qreal dpr;
  int language;
};

// Each case has sizes of its own, so the shared cache of drawn logos holds none of them yet.
struct EarlyLogoCase {
  const char* name;
  LogoKey early;  // started on the worker
  LogoKey asked;  // then asked of ProductLogo
  bool taken;     // whether the early drawing is the one used
};

const EarlyLogoCase kEarlyLogoCases[] = {
    {"same logo", {{301, 290}, 1.0, kLanguageEnglish}, {{301, 290}, 1.0, kLanguageEnglish}, true},
    {"same logo, other language", {{302, 291}, 1.0, kLanguageSpanish}, {{302, 291}, 1.0, kLanguageSpanish}, true},
    {"same logo, high density", {{303, 292}, 2.0, kLanguagePolish}, {{303, 292}, 2.0, kLanguagePolish}, true},
    {"language changed since", {{304, 293}, 1.0, kLanguageEnglish}, {{304, 293}, 1.0, kLanguagePolish}, false},
    {"other pixel ratio", {{305, 294}, 1.0, kLanguageEnglish}, {{305, 294}, 1.5, kLanguageEnglish}, false},
    {"other size", {{306, 295}, 1.0, kLanguageEnglish}, {{307, 295}, 1.0, kLanguageEnglish}, false},
};

// The logo drawn the ordinary way, as at start-up. A thread's font cache keeps
// what its earlier windows drew with, which may move the tag lines' glyphs by a
// shade (the first-run test leaves such a cache on the main thread), so it is
// drawn on a thread of its own.
QImage OrdinaryLogo(const QSize& size, qreal dpr, int language) {
  return std::async(std::launch::async, [=] { return DrawProductLogo(size, dpr, language); }).get();
}

TEST(ProductLogoInAdvance, GivesThePictureOfTheOrdinaryDrawingOnlyForItsOwnLogo) {
  for (const EarlyLogoCase& c : kEarlyLogoCases) {
    SCOPED_TRACE(c.name);
    QPixmap logo;
    bool taken = false;
    {
      ProductLogoInAdvance early(c.early.size, c.early.dpr, c.early.language);
      logo = ProductLogo(c.asked.size, c.asked.dpr, c.asked.language);
      taken = early.Taken();
      // Asked again: the kept picture.
      EXPECT_EQ(ProductLogo(c.asked.size, c.asked.dpr, c.asked.language).cacheKey(), logo.cacheKey());
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(logo.size(), c.asked.size * c.asked.dpr);
    EXPECT_EQ(logo.devicePixelRatio(), c.asked.dpr);
    EXPECT_EQ(logo.toImage(), OrdinaryLogo(c.asked.size, c.asked.dpr, c.asked.language));
  }
}

TEST(ProductLogoInAdvance, LanguagesAreNotMixedUp) {
  // Started in Spanish, asked in English and then in Spanish: each gets its own words.
  const QSize size(311, 299);
  ProductLogoInAdvance early(size, 1.0, kLanguageSpanish);
  const QImage english = ProductLogo(size, 1.0, kLanguageEnglish).toImage();
  EXPECT_FALSE(early.Taken());
  const QImage spanish = ProductLogo(size, 1.0, kLanguageSpanish).toImage();
  EXPECT_TRUE(early.Taken());
  EXPECT_EQ(english, OrdinaryLogo(size, 1.0, kLanguageEnglish));
  EXPECT_EQ(spanish, OrdinaryLogo(size, 1.0, kLanguageSpanish));
  EXPECT_NE(english, spanish);
}

TEST(ProductLogoInAdvance, OneAtATime) {
  // A second one made while the first lives neither replaces nor unhooks it.
  const QSize first(313, 301), second(314, 302);
  ProductLogoInAdvance early(first, 1.0, kLanguageEnglish);
  {
    ProductLogoInAdvance another(second, 1.0, kLanguageEnglish);
    ProductLogo(second, 1.0, kLanguageEnglish);
    EXPECT_FALSE(another.Taken());
  }
  EXPECT_EQ(ProductLogo(first, 1.0, kLanguageEnglish).toImage(), OrdinaryLogo(first, 1.0, kLanguageEnglish));
  EXPECT_TRUE(early.Taken());
}

// The process's threads but those of Qt's shared pool, which drawing may start
// and which end on their own when idle.
int ThreadCount() {
  int n = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() != "Thread (pooled)") ++n;
  }
  return n;
}

TEST(ProductLogoInAdvance, LeavesNoThreadBehindWhenItsLogoIsNeverAsked) {
  // As when the start-up ends before the splash ("already open"): made, then dropped unused.
  const int before = ThreadCount();
  {
    ProductLogoInAdvance early(QSize(321, 309), 1.0, kLanguageEnglish);
    EXPECT_FALSE(early.Taken());
  }
  EXPECT_EQ(ThreadCount(), before);
}

TEST(ProductLogoInAdvance, TheSplashAsksForTheLogoTheStartUpDrawsEarly) {
  for (int language : {kLanguageEnglish, kLanguagePortuguese}) {
    QWidget main;
    opening_form splash(language, &main, 60000);
    const QPixmap shown = splash.Picture1()->pixmap();
    EXPECT_EQ(shown.size(), SplashLogoSize() * SplashLogoPixelRatio());
    EXPECT_EQ(shown.devicePixelRatio(), SplashLogoPixelRatio());
    EXPECT_EQ(shown.cacheKey(), ProductLogo(SplashLogoSize(), SplashLogoPixelRatio(), language).cacheKey());
  }
}

}  // namespace
}  // namespace mirvane

// The product logo: the pictures shipped drawn for the splash's usual size are
// the logo as the SVG draws it today, in every language, and are used only for
// the size and ratio they were drawn at.
#include "shell/ui/ShellPictures.h"
#include "shell/ui/opening_form.h"

#include "model/Language.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace mirvane {
namespace {

const int kLanguages[] = {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish};

using testing::DifferingShare;

// MIRVANE_WRITE_LOGOS=<folder> writes today's drawings under the names the
// program looks for; they go to src/resources/pictures/shell/drawn/.
TEST(ShippedLogo, IsTodaysDrawingInEveryLanguage) {
  const QSize size = SplashLogoSize();
  const char* writeTo = std::getenv("MIRVANE_WRITE_LOGOS");
  if (writeTo && *writeTo) {
    const QDir folder(QString::fromLocal8Bit(writeTo));
    QDir().mkpath(folder.path());
    for (int language : kLanguages) {
      const QString name = ShippedLogoPath(size, language).section(u'/', -1);
      ASSERT_TRUE(DrawProductLogo(size, 1.0, language).save(folder.filePath(name), "PNG", 9));
    }
  }
  QImage drawn[std::size(kLanguages)];
  for (size_t i = 0; i < std::size(kLanguages); ++i) drawn[i] = DrawProductLogo(size, 1.0, kLanguages[i]);
  for (size_t i = 0; i < std::size(kLanguages); ++i) {
    SCOPED_TRACE(kLanguages[i]);
    const QString path = ShippedLogoPath(size, kLanguages[i]);
    ASSERT_TRUE(QFile::exists(path)) << "no shipped logo " << path.toStdString()
                                     << ": run this test with MIRVANE_WRITE_LOGOS set to draw it";
    const QImage shipped(path);
    ASSERT_EQ(shipped.size(), size);
    // Another machine's fonts may shape the words a little apart, so the
    // picture is held to be its own language's drawing, nearer to it than to
    // any other language's.
    const double own = DifferingShare(shipped, drawn[i]);
    EXPECT_LT(own, 0.05);
    for (size_t k = 0; k < std::size(kLanguages); ++k) {
      if (k != i) {
        EXPECT_LT(own, DifferingShare(shipped, drawn[k])) << "nearer to language " << kLanguages[k];
      }
    }
  }
}

struct LogoCase {
  const char* name;
  QSize size;  // empty: the splash's own
  qreal dpr;
  int language;
  bool shipped;  // whether the shipped picture is the one shown
};

TEST(ShippedLogo, IsUsedOnlyForTheSizeAndRatioItWasDrawnAt) {
  const LogoCase cases[] = {
      {"splash size, English", {}, 1.0, kLanguageEnglish, true},
      {"splash size, Polish", {}, 1.0, kLanguagePolish, true},
      {"splash size, high density", {}, 2.0, kLanguageSpanish, false},
      {"another size", {301, 290}, 1.0, kLanguagePortuguese, false},
  };
  for (const LogoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QSize size = c.size.isEmpty() ? SplashLogoSize() : c.size;
    const QPixmap logo = ProductLogo(size, c.dpr, c.language);
    EXPECT_EQ(logo.size(), size * c.dpr);
    EXPECT_EQ(logo.devicePixelRatio(), c.dpr);
    const QImage image = logo.toImage();
    if (c.shipped) {
      EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
                QImage(ShippedLogoPath(size, c.language)).convertToFormat(QImage::Format_RGB32));
    } else {
      EXPECT_LT(DifferingShare(image, DrawProductLogo(size, c.dpr, c.language)), 0.002);
    }
    // Drawn once: asked again, the same pixmap.
    EXPECT_EQ(ProductLogo(size, c.dpr, c.language).cacheKey(), logo.cacheKey());
  }
}

// The start-up reads the splash's logo ahead on a worker; asked for another
// language first (the first-run question changed it), each gets its own.
TEST(ShippedLogo, ReadAheadGivesEachLanguageItsOwnPicture) {
  const QSize size = SplashLogoSize();
  ReadProductLogoAhead(size, 1.0, kLanguagePortuguese);
  for (int language : {kLanguageSpanish, kLanguagePortuguese}) {
    SCOPED_TRACE(language);
    EXPECT_EQ(ProductLogo(size, 1.0, language).toImage().convertToFormat(QImage::Format_RGB32),
              QImage(ShippedLogoPath(size, language)).convertToFormat(QImage::Format_RGB32));
  }
}

TEST(ShippedLogo, TheSplashShowsTheLogoOfItsLanguage) {
  for (int language : {kLanguageEnglish, kLanguagePortuguese}) {
    QWidget main;
    opening_form splash(language, &main, 60000);
    const QPixmap shown = splash.Picture1()->pixmap();
    EXPECT_EQ(shown.size(), SplashLogoSize() * SplashLogoPixelRatio());
    EXPECT_EQ(shown.cacheKey(), ProductLogo(SplashLogoSize(), SplashLogoPixelRatio(), language).cacheKey());
  }
}

}  // namespace
}  // namespace mirvane

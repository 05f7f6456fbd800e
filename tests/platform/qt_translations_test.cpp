// Qt's translation of its own texts: one language at a time, and Qt's English
// when the language has none or the translations are not installed.

#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

QString LookIn() { return QCoreApplication::translate("QFileDialog", "Look in:"); }

TEST(QtTranslations, OneLanguageAtATimeAndEnglishWithoutOne) {
  if (QtTranslationFile(QStringLiteral("pl")).isEmpty() || QtTranslationFile(QStringLiteral("es")).isEmpty())
    GTEST_SKIP() << "Qt's translations are not in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                 << ": Debian package qt6-translations-l10n is missing (scripts/setup.sh installs it)";
  EXPECT_EQ(QtTranslationFile(QStringLiteral("pl")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm"));
  EXPECT_TRUE(InstallQtTranslation(QStringLiteral("pl")));
  EXPECT_EQ(LookIn(), QStringLiteral("Szukaj w:"));
  EXPECT_TRUE(InstallQtTranslation(QStringLiteral("es")));
  EXPECT_EQ(LookIn(), QStringLiteral("Ver en:"));
  // English takes away the one language there is, not only the last.
  EXPECT_TRUE(InstallQtTranslation(QString()));
  EXPECT_EQ(LookIn(), QStringLiteral("Look in:"));

  // A language Qt has no translation for: Qt's English, not the one before.
  EXPECT_TRUE(InstallQtTranslation(QStringLiteral("pl")));
  EXPECT_TRUE(QtTranslationFile(QStringLiteral("xx_YY")).isEmpty());
  EXPECT_FALSE(InstallQtTranslation(QStringLiteral("xx_YY")));
  EXPECT_EQ(LookIn(), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace mirvane

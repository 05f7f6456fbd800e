/*
 * Swaps the application's Qt translator when the language changes. The application object owns the
 * installed translator and its object name is the only record of it, so no state is kept here. The
 * old one goes before the new file is looked up, which is why a failure leaves Qt's texts in
 * English.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace mirvane {
namespace {

// The installed translation is a child of the application, found again by
// this name when another language replaces it.
const QString kTranslatorName = QStringLiteral("mirvane_qt_translation");

}  // namespace

QString QtTranslationFile(const QString& locale) {
  if (locale.isEmpty()) return QString();
  const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                           .filePath(QStringLiteral("qtbase_") + locale + QStringLiteral(".qm"));
  return QFileInfo(path).isFile() ? path : QString();
}

bool InstallQtTranslation(const QString& locale) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (auto* previous = app->findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(previous);
    delete previous;
  }
  if (locale.isEmpty()) return true;
  const QString file = QtTranslationFile(locale);
  if (file.isEmpty()) return false;
  auto* translator = new QTranslator(app);
  translator->setObjectName(kTranslatorName);
  if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
    // Deletion also takes it out of the application's children, so the next call finds no
    // translator that was never installed.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace mirvane

// One main for every test executable: a QApplication on the offscreen platform,
// so logic and window tests run alike without a display.
#include "platform/QtTranslations.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A start in another language leaves Qt's translation of its own texts
// installed for the process; each test begins with Qt's English again.
class QtEnglishBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { mirvane::InstallQtTranslation(QString()); }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new QtEnglishBetweenTests);
  return RUN_ALL_TESTS();
}

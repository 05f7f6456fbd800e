// The utilities windows in Portuguese, Polish and Spanish.
#include "support/WindowLanguages.h"
#include "utilities/UtilityFixture.h"
#include "utilities/ui/PasswordPanel.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmDeviceUtilities.h"
#include "utilities/ui/frmDeviceUtilities_Other.h"
#include "utilities/ui/frmSetRstPasswordConf.h"

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// Joins the shared utilities setup with a language parameter, so each test body below runs once
// per language.
class UtilityWindowLanguages : public UtilityFixture, public ::testing::WithParamInterface<UiLanguage> {};

TEST_P(UtilityWindowLanguages, DeviceUtilitiesAndPasswords) {
  const UiLanguage& l = GetParam();
  {
    // The inner scope destroys this window before the next one is built on the same ulink.
    frmDeviceUtilities w(ulink, 9, l.offset);
    ExpectTranslated(w, l, QStringLiteral("frmDeviceUtilities"));
  }
  {
    frmDeviceUtilities_Other w(ulink, 0, l.offset);
    ExpectTranslated(w, l, QStringLiteral("frmDeviceUtilities_Other"));
  }
  frmSetRstPasswordConf w(ulink, l.offset);
  ExpectTranslated(w, l, QStringLiteral("frmSetRstPasswordConf"));
  // The entry boxes and their captions of both levels.
  emu.device().SetModel(9);
  // Bit 1 is set in both flag bytes, 0x03 and 0x0A, so both levels count as enabled. The first
  // password, 04 D2, is 1234, the same number given to typedPassword below.
  emu.device().config = RecordBytes({0x04, 0xD2, 0x03, 1, 0x05, 0x55, 0x16, 0x2E, 0x0A, 0x99, 0xAA});
  // Answers the level question with 3, meaning both levels. It has to be in place before
  // SetPasswordClicked runs.
  w.Panel()->askLevel = [](bool) { return 3; };
  typedPassword = 1234;
  w.Panel()->SetPasswordClicked();
  // Stops here if entry did not start, since the texts compared next belong to the entry state.
  ASSERT_TRUE(w.Panel()->EntryActive());
  ExpectTranslated(w, l, QStringLiteral("frmSetRstPasswordConf_entry"));
}

TEST_P(UtilityWindowLanguages, DeviceClock) {
  // Declared before the window so that it is destroyed after it.
  ClockDialogMemory memory;
  frmClockSettings w(ulink, GetParam().offset, memory);
  ExpectTranslated(w, GetParam(), QStringLiteral("frmClockSettings"));
}

// The lambda makes the language name the test suffix; GoogleTest needs these names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Languages, UtilityWindowLanguages, ::testing::ValuesIn(kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane::test

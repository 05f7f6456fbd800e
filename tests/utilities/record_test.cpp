/*
 * Checks the byte layout of the device configuration record and the rules for entering passwords,
 * with plain values and no window. Raw bytes are decoded into a DeviceConfigRecord, compared by
 * field and encoded back, while smaller tests follow single bits in the flag and config bytes. For
 * password entry, EntryBoxes picks the boxes that apply, CheckEntryBoxes judges the typed text
 * alone, and only then does CheckEntryAgainstRecord compare it with the stored record.
 * ApplyPasswordEntry links both halves by turning an entry into a new record.
 */
#include "utilities/DeviceConfigRecord.h"
#include "utilities/PasswordEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvane::test {
namespace {

struct RecordCase {
  const char* name;
  int size;
  bool endianBig;
  // Must hold exactly size bytes. Only the two password words depend on endianBig: 1234 is 04 D2
  // when true and D2 04 when false.
  std::vector<uint8_t> wire;
  uint16_t password1, password2;
};

TEST(DeviceConfigRecordTable, DecodesAndEncodesBothFormsInWireOrder) {
  const RecordCase cases[] = {
      {"long big", 11, true, {0x04, 0xD2, 0x03, 1, 0xC5, 0x55, 0x16, 0x2E, 0x0B, 0x99, 0xAA}, 1234, 5678},
      {"long little", 11, false, {0xD2, 0x04, 0x03, 1, 0xC5, 0x55, 0x2E, 0x16, 0x0B, 0x99, 0xAA}, 1234, 5678},
      {"short big", 8, true, {0x10, 0xE1, 0x02, 2, 0x87, 0x11, 0x22, 0x33}, 4321, 0},
      {"short little", 8, false, {0xE1, 0x10, 0x02, 2, 0x87, 0x11, 0x22, 0x33}, 4321, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceConfigRecord r = DecodeConfigRecord(c.wire.data(), c.size, c.endianBig);
    EXPECT_EQ(r.Size, c.size);
    EXPECT_EQ(r.Password1, c.password1);
    EXPECT_EQ(r.PasswordFlags1, c.wire[2]);
    EXPECT_EQ(r.BacklightMode, c.wire[3]);
    EXPECT_EQ(r.ConfigBits, c.wire[4]);
    // The 8-byte form has no second password, so the 0 in password2 of the short rows is a filler
    // that is not compared.
    if (c.size == 11) {
      EXPECT_EQ(r.Password2, c.password2);
      EXPECT_EQ(r.PasswordFlags2, c.wire[8]);
    }
    // No row contains 0xEE, so a byte the encoder fails to write shows up as a mismatch. This also
    // covers bytes without a field check above, such as 0x55 at index 5.
    std::vector<uint8_t> back(static_cast<size_t>(c.size), 0xEE);
    EncodeConfigRecord(r, back.data(), c.endianBig);
    EXPECT_EQ(back, c.wire);
  }
}

TEST(DeviceConfigRecordTable, FlagBytesKeepTheirOtherBits) {
  uint16_t word = 1234;
  uint8_t flags = 0xFF;
  RemovePasswordWord(word, flags);
  EXPECT_EQ(word, 0);
  // Removal clears bit 1, the enabled bit, and the upper four bits: 0xFF becomes 0x0D. Bits 0, 2
  // and 3 survive, and setting a password adds bit 1 again, giving 0x0F.
  EXPECT_EQ(flags, 0x0D);
  SetPasswordWord(word, flags, 4321);
  EXPECT_EQ(word, 4321);
  EXPECT_EQ(flags, 0x0F);
}

TEST(DeviceConfigRecordTable, ResetRequirementBits) {
  EXPECT_EQ(ResetRequirement(0xC5), 1);  // bit 7 wins over bit 6
  EXPECT_EQ(ResetRequirement(0x40), 2);
  EXPECT_EQ(ResetRequirement(0x3F), 3);
  // Requirement 3 means bits 7 and 6 are both clear, so 0xC5 drops to 0x05. Going from 2 to 1 must
  // also clear bit 6, hence 0x45 to 0x85.
  EXPECT_EQ(WithResetRequirement(0xC5, 3), 0x05);
  EXPECT_EQ(WithResetRequirement(0x05, 2), 0x45);
  EXPECT_EQ(WithResetRequirement(0x45, 1), 0x85);
}

TEST(DeviceConfigRecordTable, PasswordChangeOnOneLevelDeviceCarriesEverythingElse) {
  // A type 12..15 device: only the first password is touched.
  const std::vector<uint8_t> wire = {0, 0, 0x01, 2, 0x3D, 0x55, 0x12, 0x34, 0x0A, 0x99, 0xAA};
  const DeviceConfigRecord r = DecodeConfigRecord(wire.data(), 11, true);
  PasswordEntry e;
  e.Setting = true;
  e.Text = {QStringLiteral("0042"), QStringLiteral("0042"), {}, {}, {}, {}};
  // TwoLevels is not set, so the change lands in the first three bytes: "0042" is stored as 0, 42
  // and flag byte 0x01 becomes 0x03.
  const DeviceConfigRecord next = ApplyPasswordEntry(e, r);
  std::vector<uint8_t> out(11);
  EncodeConfigRecord(next, out.data(), true);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 42, 0x03, 2, 0x3D, 0x55, 0x12, 0x34, 0x0A, 0x99, 0xAA}));
}

// The Ok checks, in their order; the record has level 1 = 1111 enabled, level 2 off.
TEST(PasswordEntryChecks, FirstFailingCheckWins) {
  DeviceConfigRecord rec;
  rec.Password1 = 1111;
  rec.PasswordFlags1 = 2;
  struct Case {
    const char* name;
    bool setting, two;
    int choice;
    // Order: new, confirm, old for level 1, then the same three for level 2.
    std::array<QString, 6> text;
    int boxMessage, recordMessage, focus;
  } cases[] = {
      {"one: short new", true, false, 0, {"123", "1234", "1111", "", "", ""}, 4301, 0, -1},
      {"one: zero", true, false, 0, {"0000", "0000", "1111", "", "", ""}, 4256, 0, -1},
      {"one: wrong old", true, false, 0, {"1234", "1234", "2222", "", "", ""}, 0, 4235, kBoxOld},
      {"one: confirm differs", true, false, 0, {"1234", "1235", "1111", "", "", ""}, 0, 4236, kBoxConfirm},
      {"one: leading zeros", true, false, 0, {"0123", "123", "1111", "", "", ""}, 4301, 0, -1},
      {"one: good", true, false, 0, {"0123", "0123", "1111", "", "", ""}, 0, 0, -1},
      {"both: level 2 first", true, true, 3, {"123", "1234", "1111", "12", "1234", ""}, 179, 0, -1},
      {"both: level 1 short", true, true, 3, {"123", "1234", "1111", "1234", "1234", ""}, 178, 0, -1},
      {"both: level 2 zero", true, true, 3, {"1234", "1234", "1111", "0000", "0000", ""}, 4256, 0, -1},
      {"both: old 1", true, true, 3, {"1234", "1234", "1112", "5678", "5678", ""}, 0, 174, kBoxOld},
      {"both: confirm 1", true, true, 3, {"1234", "1233", "1111", "5678", "5678", ""}, 0, 175, kBoxConfirm},
      {"both: confirm 2", true, true, 3, {"1234", "1234", "1111", "5678", "5677", ""}, 0, 177, kBoxConfirm2},
      {"remove 1: short old", false, true, 1, {"", "", "111", "", "", ""}, 178, 0, -1},
      {"remove 1: wrong old", false, true, 1, {"", "", "1112", "", "", ""}, 0, 174, kBoxOld},
      {"remove one: right old", false, false, 0, {"", "", "1111", "", "", ""}, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PasswordEntry e;
    e.Setting = c.setting;
    e.TwoLevels = c.two;
    e.Choice = c.choice;
    e.Text = c.text;
    // Level 2 is off in rec, so its old box is hidden, and the empty sixth text must not count as
    // too short.
    e.Visible = EntryBoxes(c.setting, c.two, c.choice, rec);
    const EntryProblem boxes = CheckEntryBoxes(e);
    EXPECT_EQ(boxes.MessageId, c.boxMessage);
    if (boxes) {
      EXPECT_TRUE(boxes.Warning);
      // The record check is not run once the box check fails, so recordMessage and focus are not
      // compared for these rows.
      continue;
    }
    const EntryProblem against = CheckEntryAgainstRecord(e, rec);
    EXPECT_EQ(against.MessageId, c.recordMessage);
    EXPECT_EQ(against.FocusBox, c.focus);
    if (against) {
      EXPECT_FALSE(against.Warning);
    }
  }
}

TEST(PasswordEntryChecks, OldBoxesOnlyWherePasswordIsEnabled) {
  DeviceConfigRecord rec;
  // Only the flag is set, which shows that the old box depends on bit 1 and not on a password
  // value.
  rec.PasswordFlags2 = 2;
  const auto set3 = EntryBoxes(true, true, 3, rec);
  EXPECT_FALSE(set3[kBoxOld]);
  EXPECT_TRUE(set3[kBoxOld2]);
  EXPECT_TRUE(set3[kBoxNew] && set3[kBoxNew2] && set3[kBoxConfirm] && set3[kBoxConfirm2]);
  const auto remove2 = EntryBoxes(false, true, 2, rec);
  EXPECT_EQ(remove2, (std::array<bool, 6>{false, false, false, false, false, true}));
}

}  // namespace
}  // namespace mirvane::test

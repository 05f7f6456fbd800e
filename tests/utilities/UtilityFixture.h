/*
 * Runs utility commands against an emulated device without the main window. SetUp gives the link
 * the emulator's slave id and installs a password hook that answers with typedPassword and counts
 * the questions; an empty value stands for a cancelled one. The helpers filter the emulator's
 * request log, which a test clears to look at one command alone.
 */
#pragma once
// The emulated device behind the utilities windows: the link fixture plus
// the probe and the command hooks the windows borrow from the main window.

#include "comm/BlockTransfer.h"
#include "comm/DeviceRequests.h"
#include "comm/LinkFixture.h"
#include "model/Language.h"
#include "utilities/DeviceCommandStart.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace mirvane::test {

inline QByteArray RecordBytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return b;
}

class UtilityFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    settings.ModbusId = emu.device().slaveId;
    hooks.AskPassword = [this]() -> std::optional<int> {
      ++passwordQuestions;
      return typedPassword;
    };
  }

  std::vector<QByteArray> ItemRequests(int fn, int item) const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == fn && static_cast<uint8_t>(f.bytes[3]) == item)
        out.push_back(f.bytes);
    return out;
  }
  size_t StopFrames() const {
    size_t n = 0;
    for (const auto& f : ItemRequests(kFnWriteItem, kItemRunStop))
      if (f.size() > 6 && static_cast<uint8_t>(f[6]) == 3) ++n;
    return n;
  }
  size_t RecordWrites() const { return ItemRequests(kFnWriteItem, kItemConfig).size(); }
  bool Shown(int id) const { return prompts.texts().contains(ResText(id, 0)); }

  ProbeState probeState;
  ProbeContext probe{link, probeState, [] {}};
  DeviceCommandHooks hooks;
  int portSettingsShown = 0;
  // Built from link, probe and hooks, so it has to stay declared after them: members are
  // initialized in declaration order.
  UtilityLink ulink{link, probe, hooks, [this] { ++portSettingsShown; }};
  std::optional<int> typedPassword;
  int passwordQuestions = 0;
};

}  // namespace mirvane::test

/*
 * Supplies what a transfer needs to run and lets its outcome be read from two sides: the values
 * the host recorded and the frames the emulator logged. RecordingHost stores or counts what it is
 * told, but ReplaceProgram really replaces the rig's program, so an upload changes what the rig
 * holds. FullProgram builds content to send. The context and host are tied to the link, the rig
 * and the settings, so SetUp fills in the settings before a test body starts.
 */
#pragma once
// A program transfer against the emulated device: the link of LinkFixture, a
// probe, a program with its file session (FileHandlingRig) and a host that
// records what the dialog would show.

#include "comm/LinkFixture.h"
#include "support/FileHandlingFixture.h"
#include "support/ProgramBuilder.h"
#include "support/RandomProgram.h"
#include "transfer/ProgramImage.h"
#include "transfer/ProgramTransfer.h"

#include <QStringList>

namespace mirvane::test {

class RecordingHost : public TransferHost {
 public:
  explicit RecordingHost(FileHandlingRig& rig, const Settings& settings) : rig_(rig), settings_(settings) {}
  void EnableControls(bool enable) override { enables.push_back(enable); }
  void SetStatusText(const QString& text) override { statuses << text; }
  void SetProgressVisible(bool visible) override { barVisible = visible; }
  TransferProgress& Progress() override { return bar; }
  bool SaveOpenProgram() override {
    ++saves;
    return saveResult;
  }
  // Takes a new context from the rig on each call and reads the byte order through the settings
  // reference, so a test may change EndianBig after the host is built.
  void ReplaceProgram(int model, const DeviceImageBytes& image, const std::array<int, 3>& modules) override {
    FileContext fc = rig_.ctx();
    ReplaceWithDeviceProgram(fc, model, image, modules, settings_.EndianBig);
  }
  void SelectFirstContact() override { ++firstContact; }

  std::vector<bool> enables;
  QStringList statuses;
  bool barVisible = false;
  TransferProgress bar;
  int saves = 0;
  bool saveResult = true;
  int firstContact = 0;
  std::function<void()> onChange;

 private:
  FileHandlingRig& rig_;
  const Settings& settings_;
};

// Every block kind on the ladder, random block tables, model 9, Ext A and C.
inline ProgramData FullProgram(unsigned seed = 7) {
  using namespace testing;
  ProgramBuilder b;
  b.line(0).contact(I(1)).contactNC(T(1)).coil(Q(1));
  b.line(1).contact(C(2)).contact(A(3)).coil(T(1));
  b.line(2).contact(P(4)).contactNC(H(1)).coil(C(2));
  b.line(3).contact(TS(5)).contact(Z(2)).coil(M(7));
  b.line(4).contact(J(1)).contact(L(3)).coil(X(4));
  b.line(5).contact(M(7)).coil(H(1));
  b.line(6).contact(K(2)).coil(U(1));
  b.line(7).contact(I(2)).coil(W(2));
  ProgramData p = b.build();
  // The same seed has to give the same program. Model and modules are assigned after this call, so
  // they are fixed whatever Fill writes.
  RandomProgramMaker(seed).Fill(p, 0);
  p.DeviceModelIndex = 9;
  p.ExtModuleSelected = {1, 0, 1};
  return p;
}

class TransferFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    settings.ModbusId = emu.device().slaveId;
    settings.EndianBig = true;
  }
  void TearDown() override {
    emu.ReplyHook = nullptr;
    LinkFixture::TearDown();
  }

  // Byte 1 is matched against the function and byte 3 against the item, hence the length test
  // first. The casts matter because a plain char may be signed: 0x91 would otherwise compare as
  // -111.
  std::vector<QByteArray> ItemRequests(int fn, int item) const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == fn && static_cast<uint8_t>(f.bytes[3]) == item)
        out.push_back(f.bytes);
    return out;
  }
  int BlockWrites() const {
    return static_cast<int>(ItemRequests(kFnWriteItem, kItemLadder).size() + ItemRequests(kFnWriteItem, kItemSfb).size() +
                            ItemRequests(kFnWriteItem, kItemConfig).size());
  }

  // Members are built in declaration order: rig has to stay above box, ctx and host, which refer
  // to it, and probe above ctx.
  FileHandlingRig rig;
  ScriptedPrompts& box = rig.prompts;
  ProbeState probeState;
  ProbeContext probe{link, probeState, [] {}};
  CompiledNetwork network;
  ProgramErrorList errors;
  TransferContext ctx{link, probe, rig.program, network, errors, CompileOptions{}, DeviceCommandHooks{},
                      rig.session.AppFolder};
  RecordingHost host{rig, settings};
};

}  // namespace mirvane::test

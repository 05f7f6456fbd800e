// The boot loaders of both device generations: address-less frames of a
// command byte, a 16-bit address (low byte first), a count, data for the write
// commands, and the CRC.

#include "support/emulator/DeviceEmulator.h"

namespace mirvane::test {
namespace {

uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

constexpr int kGen1Memory = 65536;
constexpr int kRegion = 32768;

// Command 45 is no memory write, but its request carries data bytes as well, so its length depends
// on the count too.
bool CarriesData(uint8_t cmd) { return cmd == 4 || cmd == 43 || cmd == 29 || cmd == 28 || cmd == 45; }

// Region 0..2 of a generation-2 command, -1 when it is none.
int WriteRegion(uint8_t cmd) { return cmd == 43 ? 0 : cmd == 29 ? 1 : cmd == 28 ? 2 : -1; }
int ReadRegion(uint8_t cmd) { return cmd == 44 ? 0 : cmd == 34 ? 1 : cmd == 33 ? 2 : -1; }
int EraseRegion(uint8_t cmd) { return cmd == 42 ? 0 : cmd == 24 ? 1 : cmd == 23 ? 2 : -1; }

}  // namespace

// Nullopt means that more bytes are needed. Unlike RequestLength() this never gives 0: an unknown
// command is taken as a six-byte frame, and BootAnswer() refuses it.
std::optional<int> DeviceEmulator::BootRequestLength(const QByteArray& b) {
  if (b.isEmpty()) return std::nullopt;
  if (!CarriesData(U(b, 0))) return 6;
  if (b.size() < 4) return std::nullopt;
  // Command, address, count and CRC make 6 bytes; a write of 128 data bytes is 134 long.
  return 6 + U(b, 3);
}

QByteArray DeviceEmulator::BootAnswer(const QByteArray& req) {
  const uint8_t cmd = U(req, 0);
  const int address = U(req, 1) | (U(req, 2) << 8);
  const int n = U(req, 3);
  const QByteArray data = req.mid(4, CarriesData(cmd) ? n : 0);
  const bool gen2 = dev_.bootGeneration == 2;
  const int memorySize = gen2 ? 3 * kRegion : kGen1Memory;
  // Memory of the wrong size, as on first use or after a change of generation, is replaced by an
  // erased one, all 0xFF.
  if (dev_.bootMemory.size() != memorySize) dev_.bootMemory = QByteArray(memorySize, static_cast<char>(0xFF));
  auto ack = [&](uint8_t status = 0) { return WithCrc(QByteArray() + static_cast<char>(cmd) + static_cast<char>(status)); };
  auto refuse = [&] { return WithCrc(QByteArray() + static_cast<char>(cmd | 0x80) + static_cast<char>(1)); };
  auto readBack = [&](int base, int limit) {
    // A read must lie wholly inside its region; it is refused, not shortened.
    if (n > (gen2 ? 128 : 200) || address + n > limit) return refuse();
    QByteArray r;
    r.append(static_cast<char>(cmd));
    r.append(static_cast<char>(n));
    r.append(dev_.bootMemory.mid(base + address, n));
    return WithCrc(r);
  };
  auto write = [&](int base, int limit) {
    if (n > (gen2 ? 128 : 200)) return refuse();
    // What passes the end of the memory is dropped.
    const int fits = std::max(0, std::min(n, limit - address));
    // Both lengths are equal, so the memory keeps its size. At address 65500 of generation 1, a
    // write of 100 bytes stores 36 and is still acknowledged.
    dev_.bootMemory.replace(base + address, fits, data.left(fits));
    return ack();
  };

  switch (cmd) {
    case 14: return ack();
    case 13:
      // From the next request on, Frame() reads the bytes as ordinary addressed requests again.
      dev_.bootLoader = false;
      ++dev_.rebootCount;
      return ack();
    case 35: return gen2 ? ack() : QByteArray();  // a generation-1 boot loader stays silent
    case 45: {
      if (n != 4) return refuse();
      QByteArray r;
      r.append(static_cast<char>(cmd));
      r.append(static_cast<char>(dev_.bootStatus));
      r.append(2, '\0');
      r.append(static_cast<char>(dev_.protocolLevel));
      r.append(static_cast<char>(dev_.compatModel));
      r.append(static_cast<char>(dev_.series));
      r.append(static_cast<char>(dev_.featureFlag));
      return WithCrc(r);
    }
    default: break;
  }
  // Generation 1 has one memory that is erased as a whole; generation 2 erases, writes and reads
  // by region, with addresses counted from the region's start.
  if (!gen2) {
    switch (cmd) {
      case 1:
        dev_.bootMemory.fill(static_cast<char>(0xFF));
        ++dev_.eraseCount;
        return ack();
      case 4: return write(0, kGen1Memory);
      case 7: return readBack(0, kGen1Memory);
      default: return refuse();
    }
  }
  if (const int r = EraseRegion(cmd); r >= 0) {
    dev_.bootMemory.replace(r * kRegion, kRegion, QByteArray(kRegion, static_cast<char>(0xFF)));
    ++dev_.eraseCount;
    return ack();
  }
  if (const int r = WriteRegion(cmd); r >= 0) {
    // Checked before write(), so a generation-2 write past its region is refused instead of cut
    // and cannot spill into the next one.
    if (address + n > kRegion) return refuse();
    return write(r * kRegion, kRegion);
  }
  if (const int r = ReadRegion(cmd); r >= 0) return readBack(r * kRegion, kRegion);
  return refuse();
}

}  // namespace mirvane::test

/*
 * Builds firmware packages in memory, each starting with the same common header that the
 * generation-specific part is appended to. A generation-1 package continues with length-prefixed
 * records, a generation-2 package with fixed-size blocks that each carry check bytes. Filler comes
 * from fixed seeds, so a test can rebuild the same package, change one field or byte and write the
 * result to disk. Sizes and offsets come from the constants in the transfer code, which keeps the
 * fixtures in step with it.
 */
#pragma once
// Makes firmware packages of both generations from random payloads, so the
// tests never need a real firmware file.

#include "model/Language.h"
#include "transfer/FirmwarePackage.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace mirvane::test {

struct FirmwareHeaderFields {
  std::array<std::uint8_t, 3> date{5, 11, 24};
  std::array<std::uint8_t, 3> time{9, 3, 0};
  QByteArray version = "07.02.015";
  CompatibilityBytes compat{1, 4, 1, 3};  // series 1 belongs to device type 4
};

inline QByteArray RandomBytes(int n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  // Draws int values because the standard does not allow a char type for this distribution.
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(byte(rng));
  return b;
}

inline QByteArray FirmwareCommonHeader(const FirmwareHeaderFields& f = {}) {
  QByteArray h = "QMZ";
  for (auto d : f.date) h.append(static_cast<char>(d));
  for (auto t : f.time) h.append(static_cast<char>(t));
  // Cut or padded with blanks to the fixed length, so the compatibility bytes that follow stay at
  // the same offset whatever version a test sets.
  h.append(f.version.left(kFirmwareVersionLength).leftJustified(kFirmwareVersionLength, ' '));
  for (auto c : f.compat) h.append(static_cast<char>(c));
  return h;
}

// The length goes in low byte first: 240 becomes F0 00. It is written as given and not compared
// with `data`, so a test can also make a record whose length is false.
inline void AppendGen1Record(QByteArray& package, std::int16_t length, const QByteArray& data = {}) {
  package.append(static_cast<char>(length & 0xFF));
  package.append(static_cast<char>((length >> 8) & 0xFF));
  package.append(data);
}

// A generation-1 package whose walk yields exactly `image`: records of `chunk`
// bytes, then empty records up to the walk's limit.
inline QByteArray MakeGen1Package(const QByteArray& image, int chunk = 240, const FirmwareHeaderFields& f = {}) {
  QByteArray p = FirmwareCommonHeader(f);
  // `chunk` must be positive, or the loop would not advance, and must fit the 16-bit length. An
  // image of 500 bytes gives records of 240, 240 and 20.
  for (qsizetype at = 0; at < image.size(); at += chunk) {
    const QByteArray part = image.mid(at, chunk);
    AppendGen1Record(p, static_cast<std::int16_t>(part.size()), part);
  }
  while (p.size() + 1 < kGen1WalkLimitPosition) AppendGen1Record(p, 0);
  return p;
}

// Sums the bytes as unsigned, starting from 5, so FF adds 255 rather than taking 1 away: 01 02 FF
// gives 263.
inline CompatibilityBytes Gen2CheckBytes(const QByteArray& data) {
  std::uint32_t s = 5;
  for (char c : data) s += static_cast<std::uint8_t>(c);
  return ExtractByteFromLong(s);
}

// The 128-byte data blocks of a generation-2 package, random.
inline std::vector<QByteArray> RandomGen2Records(int count = kGen2RecordCount, std::uint32_t seed = 7) {
  std::vector<QByteArray> records;
  // Each record has its own seed (7000, 7001 and so on by default), so blocks differ and a mix-up
  // in their order shows.
  for (int r = 0; r < count; ++r) records.push_back(RandomBytes(kGen2RecordData, seed * 1000 + r));
  return records;
}

inline QByteArray MakeGen2Package(const std::vector<QByteArray>& records, const FirmwareHeaderFields& f = {}) {
  QByteArray p = FirmwareCommonHeader(f);
  // Fills the rest of the header, so record 0 starts at exactly kGen2HeaderSize, where
  // Gen2RecordOffset expects it.
  p.append(RandomBytes(kGen2HeaderSize - p.size(), 99));
  int r = 0;
  for (const QByteArray& data : records) {
    p.append(data);
    for (auto c : Gen2CheckBytes(data)) p.append(static_cast<char>(c));
    // Pads to the full record size. The offsets hold only if each entry of `records` is
    // kGen2RecordData bytes long.
    p.append(RandomBytes(kGen2RecordSize - kGen2RecordData - kGen2CheckBytes, 5000 + r++));
  }
  return p;
}

inline qint64 Gen2RecordOffset(int record) { return kGen2HeaderSize + qint64(record) * kGen2RecordSize; }

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What a package that cannot be read says, by language: a named pipe and a
// folder (%1 is the path).
struct UnreadablePackageTexts {
  int language;
  const char* pipe;
  const char* folder;
};
inline constexpr UnreadablePackageTexts kUnreadablePackageTexts[] = {
    {kLanguageEnglish, "Unable to open file. %1\r\nThis is a named pipe, not a file.",
     "Unable to open file. %1\r\nThis is a folder, not a file."},
    {kLanguagePortuguese, "Não foi possível abrir o arquivo. %1\r\nIsto é um pipe nomeado, não um arquivo.",
     "Não foi possível abrir o arquivo. %1\r\nIsto é uma pasta, não um arquivo."},
    {kLanguagePolish, "Nie można otworzyć pliku. %1\r\nTo jest potok nazwany, a nie plik.",
     "Nie można otworzyć pliku. %1\r\nTo jest folder, a nie plik."},
    {kLanguageSpanish, "No se puede abrir el archivo. %1\r\nEsto es una tubería con nombre, no un archivo.",
     "No se puede abrir el archivo. %1\r\nEsto es una carpeta, no un archivo."},
};

}  // namespace mirvane::test

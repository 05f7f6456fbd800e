// Program files whose ladder cells name no element. Such a file opens as the
// reader reads any file; the program check names the cell, so transfers and
// runs refuse the program; and the image refuses it rather than send another
// element in its place.

#include "check/ProgramCheck.h"
#include "model/FileHandling.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "support/FileHandlingFixture.h"
#include "support/QtPrinters.h"
#include "support/ProgramBuilder.h"
#include "transfer/ProgramImage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

// A row of the program-error list as the list shows it (line, place, column, text).
struct Row {
  int line, place, column;
  std::string text;
  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.line << ", " << r.place << ", " << r.column << ", \"" << r.text << "\"}";
  }
};

std::vector<Row> CheckRows(const ProgramData& p) {
  std::vector<Row> out;
  for (const ErrorRow& r : CheckProgramRules(p, 0))
    out.push_back({r.ErrorRowLine, r.ErrorRowPlace, r.ErrorRowColumn, r.ErrorRowText.toStdString()});
  return out;
}

// The one-rung program the cases damage: contact I1 driving coil Q1.
ProgramData OneRung() {
  ProgramData p = ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).build();
  p.DeviceModelIndex = 3;
  return p;
}

constexpr int kFirstGridLine = 4;  // file lines 5..254 hold the grid (zero-based 4..253)

// Offset of the first byte of grid line `line` in the file.
qsizetype GridLineOffset(const QByteArray& bytes, int line) {
  qsizetype at = 0;
  for (int n = 0; n < kFirstGridLine + line; ++n) at = bytes.indexOf("\r\n", at) + 2;
  return at;
}

// The file with cell `column` of grid line 0 rewritten as the writer writes numbers.
QByteArray WithCell(QByteArray bytes, int column, long value) {
  const qsizetype start = GridLineOffset(bytes, 0);
  const qsizetype end = bytes.indexOf("\r\n", start);
  QList<QByteArray> numbers = bytes.mid(start, end - start).simplified().split(' ');
  numbers[column] = QByteArray::number(value);
  QByteArray line;
  for (const QByteArray& n : numbers) line += (n.startsWith('-') ? n : ' ' + n) + ' ';
  return bytes.replace(start, end - start, line);
}

QString ElementRefusal(int column, int value) {
  return QStringLiteral("Line 1: the element code in cell %1 (value %2) names no element of the device.")
      .arg(column + 1)
      .arg(value);
}

struct DamagedFile {
  const char* name;
  std::function<QByteArray(const QByteArray&)> damage;
  std::vector<Row> rows;            // the program check's rows, English
  std::optional<QString> refusal;   // why the image refuses the program; none: it packs
};

const std::vector<DamagedFile>& DamagedFiles() {
  static const std::vector<DamagedFile> cases = {
      {"the file as written", [](const QByteArray& b) { return b; }, {}, std::nullopt},
      // The contact I1 ("73") made "79": the character O, which is no element
      // letter, as a contact or a coil, on any model.
      {"73 made 79",
       [](const QByteArray& b) {
         QByteArray d = b;
         const qsizetype at = GridLineOffset(d, 0);
         EXPECT_EQ(d.mid(at, 4), " 73 ");
         d[at + 2] = '9';
         return d;
       },
       {{1, ErrorPlaceContact, 1, "Unknown element code 79"}},
       ElementRefusal(0, 79)},
      {"contact code 9999", [](const QByteArray& b) { return WithCell(b, 0, 9999); },
       {{1, ErrorPlaceContact, 1, "Unknown element code 9999"}}, ElementRefusal(0, 9999)},
      // Beyond a byte: 256 would be packed as 0, the device's I.
      {"contact code 256", [](const QByteArray& b) { return WithCell(b, 0, 256); },
       {{1, ErrorPlaceContact, 1, "Unknown element code 256"}}, ElementRefusal(0, 256)},
      {"contact code -1", [](const QByteArray& b) { return WithCell(b, 0, -1); },
       {{1, ErrorPlaceContact, 1, "Unknown element code -1"}}, ElementRefusal(0, -1)},
      {"coil function 999", [](const QByteArray& b) { return WithCell(b, kColCoilMode, 999); },
       {{1, ErrorPlaceCoil, 0, "Unknown coil function 999"}},
       QStringLiteral("Line 1: the coil function in cell 10 (value 999) names no coil function of the device.")},
      {"coil letter 79", [](const QByteArray& b) { return WithCell(b, kColCoilElement, 79); },
       {{1, ErrorPlaceCoil, 0, "Unknown element code 79"}}, ElementRefusal(kColCoilElement, 79)},
      // A wire stands in contact cells only.
      {"coil letter 133", [](const QByteArray& b) { return WithCell(b, kColCoilElement, kCellWire); },
       {{1, ErrorPlaceCoil, 0, "Unknown element code 133"}}, ElementRefusal(kColCoilElement, kCellWire)},
      // The editor's closed soft text contact: the run knows it, the device has
      // no code for it, so only the image refuses it.
      {"closed soft text contact", [](const QByteArray& b) { return WithCell(b, 0, 114); }, {},
       ElementRefusal(0, 114)},
  };
  return cases;
}

class DamagedProgramFile : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedProgramFile, OpensIsNamedByTheCheckAndIsNotPacked) {
  const DamagedFile& c = DamagedFiles()[GetParam()];
  FileHandlingRig rig;
  FileContext ctx = rig.ctx();
  LoadStartupProgram(ctx);
  const QString path = rig.doc(QStringLiteral("OneRung.kw6"));
  ASSERT_TRUE(WriteProgramFile(OneRung(), path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray damaged = c.damage(file.readAll());
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(damaged);
  file.close();

  rig.prompts.clear();
  rig.dialogs.QueueFile(path);
  ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
  EXPECT_TRUE(rig.prompts.texts().isEmpty()) << rig.prompts.texts().join('|').toStdString();
  EXPECT_EQ(CheckRows(rig.program), c.rows);

  ProgramImage image;
  image.fill(0xAA);
  const ImageResult packed = PackImageTables(rig.program, image, true);
  if (!c.refusal) {
    EXPECT_TRUE(packed.ok) << packed.error.toStdString();
    return;
  }
  EXPECT_FALSE(packed.ok);
  EXPECT_EQ(packed.error, *c.refusal);
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0xAA; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProgramFile, ::testing::Range<size_t>(0, DamagedFiles().size()),
                         [](const auto& info) {
                           std::string name = DamagedFiles()[info.param].name;
                           std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return name;
                         });

// The program files of every generation kept as fixtures name only elements:
// they open, the check finds no cell of none, and their images go to the
// device and come back as they went.
TEST(DamagedProgramFile, EveryFixtureFileStillOpensChecksAndPacks) {
  for (const char* name : {"new_program.kw6", "gen5_short.kw6", "gen1_long.jw6", "oldest_long.tw6"}) {
    SCOPED_TRACE(name);
    FileHandlingRig rig;
    FileContext ctx = rig.ctx();
    LoadStartupProgram(ctx);
    rig.prompts.clear();
    // A copy: opening locks the file with a companion beside it, which must not land in the source tree.
    const QString copy = rig.doc(QLatin1String(name));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRVANE_TEST_DATA_DIR "/model/") + QLatin1String(name), copy));
    rig.dialogs.QueueFile(copy);
    ASSERT_EQ(OpenProgramFile(ctx), OpenResult::Opened);
    EXPECT_TRUE(rig.prompts.texts().isEmpty()) << rig.prompts.texts().join('|').toStdString();
    for (const Row& r : CheckRows(rig.program)) EXPECT_FALSE(r.text.starts_with("Unknown")) << r;
    ProgramImage image{};
    ASSERT_TRUE(PackImageTables(rig.program, image, true).ok);
    ProgramData back;
    UnpackProgramImage(image, back, true);
    EXPECT_EQ(back.LadderGrid, rig.program.LadderGrid);
  }
}

// A number beyond the grid's 16 bits is a value too large for its field: the
// file does not open at all.
TEST(DamagedProgramFile, ACodeBeyondSixteenBitsDoesNotOpen) {
  FileHandlingRig rig;
  FileContext ctx = rig.ctx();
  LoadStartupProgram(ctx);
  const QString path = rig.doc(QStringLiteral("Wide.kw6"));
  ASSERT_TRUE(WriteProgramFile(OneRung(), path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray damaged = WithCell(file.readAll(), 0, 40000);
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(damaged);
  file.close();
  rig.prompts.clear();
  rig.dialogs.QueueFile(path);
  EXPECT_EQ(OpenProgramFile(ctx), OpenResult::ReadFailed);
  EXPECT_EQ(rig.prompts.texts(), QStringList{ResText(4226, 0) + QLatin1Char(' ') + path +
                                             QStringLiteral("\r\nLine 5: the value 40000 is out of range.")});
  EXPECT_EQ(rig.program.ProgramTitle, QStringLiteral("Untitled.kw6"));
}

// The refusals reach the user in the chosen language.
TEST(DamagedProgramFile, RefusalsInEveryLanguage) {
  const QString element = ElementRefusal(0, 79);
  const QString function =
      QStringLiteral("Line 1: the coil function in cell 10 (value 999) names no coil function of the device.");
  struct Case {
    int language;
    QString element, function;
  } cases[] = {
      {kLanguageEnglish, element, function},
      {kLanguagePortuguese,
       QStringLiteral("Linha 1: o código de elemento na célula 1 (valor 79) não corresponde a nenhum elemento do dispositivo."),
       QStringLiteral("Linha 1: a função de bobina na célula 10 (valor 999) não corresponde a nenhuma função de bobina do dispositivo.")},
      {kLanguagePolish,
       QStringLiteral("Linia 1: kod elementu w komórce 1 (wartość 79) nie odpowiada żadnemu elementowi urządzenia."),
       QStringLiteral("Linia 1: funkcja cewki w komórce 10 (wartość 999) nie odpowiada żadnej funkcji cewki urządzenia.")},
      {kLanguageSpanish,
       QStringLiteral("Línea 1: el código de elemento en la celda 1 (valor 79) no corresponde a ningún elemento del dispositivo."),
       QStringLiteral("Línea 1: la función de bobina en la celda 10 (valor 999) no corresponde a ninguna función de bobina del dispositivo.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(MessageText(element, c.language), c.element);
    EXPECT_EQ(MessageText(function, c.language), c.function);
  }
}

}  // namespace
}  // namespace mirvane::test

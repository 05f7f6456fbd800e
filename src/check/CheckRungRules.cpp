// Rules on the ladder cells themselves: every element cell names an element
// and every element has its number; and on the junction (link) cells: every
// rung must be joined left and right, vertical links must meet, and every
// vertical group needs an input and an output.
#include "check/CheckRules.h"
#include "model/CellCodes.h"

namespace mirvane::checkrules {

namespace {

const Texts kImproperConnection{"Improper Connection", "Conexão faltante", "Conexión Incorrecta"};
const Texts kSingleArm{"Improper or missing Connection", "Conexão faltante ou imprópria",
                       "Conexión incorrecta o errónea"};
const Texts kLeftMissing{"Left connection missing", "Faltando a conexão da esquerda",
                         "Conexión Izquierda Erronea"};
const Texts kRightMissing{"Right connection missing", "com o botão direito Conexão Em falta",
                          "Conexión Derecha Erronea"};
const Texts kUpOnFirstLine{"UP Connection not required", "Conexões cima não necessária",
                           "Conexión Arriba no Requerida"};
const Texts kUpOpen{"UP Connection open or not required", "Conexões cima aberta ou não necessária",
                    "La conexión Arriba abierta o no requerida"};
const Texts kDownOpen{"DOWN Connection open or not required", "Conexões baixo abertas ou não necessárias.",
                      "Conexión Abajo abierta o no requerida."};
const Texts kDownOnLastLine{"DOWN Connection not required", "Conexões baixo não necessárias.",
                            "Conexión Abajo no requerida."};
const Texts kNumberMissing{"Element number missing", "Faltando o número do elemento",
                           "Falta el número del elemento"};
const HeadTail kUnknownElement{{"Unknown element code ", "Código de elemento desconhecido ", "Código de elemento desconocido "},
                                {"", "", ""}};
const HeadTail kUnknownCoilFunction{{"Unknown coil function ", "Função de bobina desconhecida ", "Función de bobina desconocida "},
                                    {"", "", ""}};
const Texts kWithoutInput{"Rung without input", "Rung without input", "Líneas Sin entrada"};
const Texts kWithoutOutput{"Rung without output", "Rung without output", "Líneas Sin salida"};

bool Has(int16_t link, int arm) { return (link & arm) != 0; }

}  // namespace

void CheckElementCells(RuleContext& c) {
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) {
      const int16_t element = c.Cell(line, ContactElementColumn(k));
      // A number means nothing without its element: the code's row stands for both.
      if (!IsContactCellCode(element))
        c.Add(line, ErrorPlaceContact, k, c.Text(kUnknownElement, ShortText(element)));
      else if (element != kCellEmpty && element != kCellWire && IsMissingNumber(c.Cell(line, ContactNumberColumn(k))))
        c.Add(line, ErrorPlaceContact, k, c.Text(kNumberMissing));
    }
    const int16_t function = c.Cell(line, kColCoilMode);
    const int16_t letter = c.Cell(line, kColCoilElement);
    const bool knownFunction = IsCoilFunctionCode(function);
    const bool knownLetter = IsCoilCellCode(letter);
    if (!knownFunction) c.Add(line, ErrorPlaceCoil, -1, c.Text(kUnknownCoilFunction, ShortText(function)));
    if (!knownLetter) c.Add(line, ErrorPlaceCoil, -1, c.Text(kUnknownElement, ShortText(letter)));
    if (knownFunction && knownLetter && function != kCellEmpty && IsMissingNumber(c.Cell(line, kColCoilNumber)))
      c.Add(line, ErrorPlaceCoil, -1, c.Text(kNumberMissing));
  }
}

void CheckRungConnections(RuleContext& c) {
  const int last = kLadderLines - 1;

  // 1. A line may not start with a wire.
  for (int line = 0; line < kLadderLines; ++line)
    if (c.Cell(line, ContactElementColumn(0)) == kCellWire && c.Cell(line, ContactNumberColumn(0)) == kCellWire)
      c.Add(line, ErrorPlaceContact, 0, c.Text(kImproperConnection));

  // 2. A junction with one arm joins nothing.
  for (int line = 0; line < kLadderLines; ++line)
    for (int k = 0; k < 3; ++k) {
      const int16_t link = c.Cell(line, LinkColumn(k));
      if (link == 129 || link == 130 || link == 132 || link == 136)
        c.Add(line, ErrorPlaceConnection, k, c.Text(kSingleArm));
    }

  // 3. The left arm goes with the contact before the link.
  for (int line = 0; line < kLadderLines; ++line)
    for (int k = 0; k < 3; ++k) {
      const bool element = c.Cell(line, ContactElementColumn(k)) != kCellEmpty;
      if (element != Has(c.Cell(line, LinkColumn(k)), kArmLeft))
        c.Add(line, ErrorPlaceConnection, k, c.Text(kLeftMissing));
    }

  // 4. The right arm goes with the contact (or coil) after the link.
  for (int line = 0; line < kLadderLines; ++line)
    for (int k = 0; k < 3; ++k) {
      const int nextColumn = k < 2 ? ContactElementColumn(k + 1) : kColCoilMode;
      const bool next = c.Cell(line, nextColumn) != kCellEmpty;
      if (next != Has(c.Cell(line, LinkColumn(k)), kArmRight))
        c.Add(line, ErrorPlaceConnection, k, c.Text(kRightMissing));
    }

  // 5. Nothing lies above the first line.
  for (int k = 0; k < 3; ++k)
    if (Has(c.Cell(0, LinkColumn(k)), kArmUp)) c.Add(0, ErrorPlaceConnection, k, c.Text(kUpOnFirstLine));

  // 6. An up arm needs a down arm above it, and the other way round.
  for (int line = 1; line < kLadderLines; ++line)
    for (int k = 0; k < 3; ++k) {
      const bool up = Has(c.Cell(line, LinkColumn(k)), kArmUp);
      const bool downAbove = Has(c.Cell(line - 1, LinkColumn(k)), kArmDown);
      if (up && !downAbove) c.Add(line, ErrorPlaceConnection, k, c.Text(kUpOpen));
      if (!up && downAbove) c.Add(line - 1, ErrorPlaceConnection, k, c.Text(kDownOpen));
    }

  // 7. Nothing lies below the last line.
  for (int k = 0; k < 3; ++k)
    if (Has(c.Cell(last, LinkColumn(k)), kArmDown))
      c.Add(last, ErrorPlaceConnection, k, c.Text(kDownOnLastLine));

  // 8. Each vertical group needs a left arm (input) and a right arm (output)
  // somewhere. The flags carry over from one link column to the next: a group
  // left open at the foot of a column is judged with the next column's first.
  bool noInput = false;
  bool noOutput = false;
  for (int k = 0; k < 3; ++k)
    for (int line = 0; line < kLadderLines; ++line) {
      const int16_t value = c.Cell(line, LinkColumn(k));
      if (value < 0 || value > 255) throw CheckDataError("link cell is not a byte");
      if (value == kCellEmpty) continue;
      if (!Has(value, kArmUp)) noInput = noOutput = true;
      if (Has(value, kArmLeft)) noInput = false;
      if (Has(value, kArmRight)) noOutput = false;
      if (!Has(value, kArmDown)) {
        if (noInput) c.Add(line, ErrorPlaceConnection, k, c.Text(kWithoutInput));
        if (noOutput) c.Add(line, ErrorPlaceConnection, k, c.Text(kWithoutOutput));
      }
    }
}

}  // namespace mirvane::checkrules

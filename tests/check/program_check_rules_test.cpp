// Every rule of the program check, each with a ladder that breaks it and the
// exact rows it must give in English and in Portuguese or Spanish. Whole row
// lists are compared, so a rule that fires where it should not fails too.
#include "check_support.h"

#include "check/CheckRules.h"
#include "shell/AppContext.h"

#include <functional>

namespace mirvane::testing {
namespace {

struct RuleCase {
  const char* name;
  std::function<void(ProgramBuilder&)> build;
  std::vector<std::pair<int, std::vector<Row>>> expected;  // language offset -> rows
};

// Each call builds its own copy of the program and its own list, because the check takes the
// program as writable data and recomputes the used bits in it. A result therefore can't depend on
// the language that was checked before.
std::vector<Row> Checked(const ProgramBuilder& b, int language) {
  ProgramData p = b.build();
  ProgramErrorList list;
  RunProgramCheck(p, language, list);
  return Shown(list.Rows());
}

// The ladder is built once per case and then checked once per language, so the expected lists of a
// case differ by language alone. The comparison covers order, places and duplicates, and a
// mismatch doesn't stop the cases after it. The trace gives the case name and the language number,
// since the failing line is the same for all cases.
void RunCases(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    ProgramBuilder b;
    c.build(b);
    for (const auto& [language, rows] : c.expected) {
      SCOPED_TRACE(std::string(c.name) + " / language " + std::to_string(language));
      EXPECT_EQ(Checked(b, language), rows);
    }
  }
}

// Row texts are joined from literals (UTF-8) and views, whatever their script
// and length: the same text as joining them one by one.
TEST(ProgramCheckRules, ComposeJoinsEveryKindOfPart) {
  // Both strings are named variables because Compose is handed views of them, which must stay
  // valid until the parts are joined. The 300 characters force a result far longer than an
  // ordinary row, and the Polish word has a letter that doesn't fit in one Latin-1 byte.
  const QString longView(300, QChar(u'x'));
  const QString polish = QStringLiteral("Wyj\u015Bcie");
  struct Case {
    const char* name;
    QString composed;
    QString expected;
  };
  // Literals are measured in bytes and the result in UTF-16 units, so a length taken from one
  // can't be used for the other. In "Contador de comparação " the first accent starts after 19
  // plain bytes; the literal has 25 bytes but gives 23 units, and with P2 the row is 25 units
  // long.
  const Case cases[] = {
      {"ASCII literals and a view", checkrules::Compose({"Timer ", QStringView(u"T12"), " used twice"}),
       QStringLiteral("Timer T12 used twice")},
      {"a literal with accents", checkrules::Compose({"Fun\xC3\xA7\xC3\xA3o ", QStringView(u"Q1")}),
       QStringLiteral("Fun\u00E7\u00E3o Q1")},
      {"a view outside Latin-1", checkrules::Compose({"Line 3: ", polish, " missing"}),
       QStringLiteral("Line 3: ") + polish + QStringLiteral(" missing")},
      {"longer than a row usually is", checkrules::Compose({"start ", longView, " end"}),
       QStringLiteral("start ") + longView + QStringLiteral(" end")},
      {"a long literal", checkrules::Compose({"Compare counter uses a counter the program has no coil for ", QStringView(u"C4")}),
       QStringLiteral("Compare counter uses a counter the program has no coil for C4")},
      {"accents past the first sixteen bytes", checkrules::Compose({"Contador de compara\xC3\xA7\xC3\xA3o ", QStringView(u"P2")}),
       QStringLiteral("Contador de compara\u00E7\u00E3o P2")},
      {"nothing", checkrules::Compose({}), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.composed, c.expected) << c.name;
}

TEST(ProgramCheckRules, RungConnections) {
  RunCases({
      {"wire at the start of a line",
       [](ProgramBuilder& b) { b.line(0).wire().contact(I(1)).coil(Q(1)); },
       {{kEnglish, {{1, kContact, 1, "Improper Connection"}}},
        {kPortuguese, {{1, kContact, 1, "Conexão faltante"}}},
        {kSpanish, {{1, kContact, 1, "Conexión Incorrecta"}}}}},
      {"single-arm link on the last line",
       [](ProgramBuilder& b) { b.cell(249, LinkColumn(0), 136); },
       {{kEnglish,
         {{250, kConnection, 1, "Improper or missing Connection"}, {250, kConnection, 1, "DOWN Connection not required"}}},
        {kPortuguese,
         {{250, kConnection, 1, "Conexão faltante ou imprópria"}, {250, kConnection, 1, "Conexões baixo não necessárias."}}},
        {kSpanish,
         {{250, kConnection, 1, "Conexión incorrecta o errónea"}, {250, kConnection, 1, "Conexión Abajo no requerida."}}}}},
      {"left arm without a contact",
       [](ProgramBuilder& b) { b.line(0).skip().contact(I(1)).coil(Q(1)).link(0, kArmLeft | kArmRight); },
       {{kEnglish, {{1, kConnection, 1, "Left connection missing"}}},
        {kPortuguese, {{1, kConnection, 1, "Faltando a conexão da esquerda"}}},
        {kSpanish, {{1, kConnection, 1, "Conexión Izquierda Erronea"}}}}},
      {"right arm into a line without coil",
       [](ProgramBuilder& b) { b.line(4).contact(I(1)).wire().wire(); },
       {{kEnglish, {{5, kConnection, 3, "Right connection missing"}}},
        {kPortuguese, {{5, kConnection, 3, "com o botão direito Conexão Em falta"}}},
        {kSpanish, {{5, kConnection, 3, "Conexión Derecha Erronea"}}}}},
      {"contact 2 missing between two links",
       [](ProgramBuilder& b) { b.line(0).contact(I(1)).skip().wire().coil(Q(1)); },
       {{kEnglish, {{1, kConnection, 1, "Right connection missing"}, {1, kConnection, 2, "Right connection missing"}}}}},
      {"up arm on the first line",
       [](ProgramBuilder& b) { b.line(0).contact(I(1)).junction(kArmLeft | kArmRight | kArmUp).coil(Q(1)); },
       {{kEnglish, {{1, kConnection, 1, "UP Connection not required"}}},
        {kPortuguese, {{1, kConnection, 1, "Conexões cima não necessária"}}},
        {kSpanish, {{1, kConnection, 1, "Conexión Arriba no Requerida"}}}}},
      {"up arm without a down arm above",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(Q(1));
         b.line(1).contact(I(2)).junction(kArmLeft | kArmRight | kArmUp).coil(Q(2));
       },
       {{kEnglish, {{2, kConnection, 1, "UP Connection open or not required"}}},
        {kPortuguese, {{2, kConnection, 1, "Conexões cima aberta ou não necessária"}}},
        {kSpanish, {{2, kConnection, 1, "La conexión Arriba abierta o no requerida"}}}}},
      {"down arm without an up arm below",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).junction(kArmLeft | kArmRight | kArmDown).coil(Q(1));
         b.line(1).contact(I(2)).coil(Q(2));
       },
       {{kEnglish, {{1, kConnection, 1, "DOWN Connection open or not required"}}},
        {kPortuguese, {{1, kConnection, 1, "Conexões baixo abertas ou não necessárias."}}},
        {kSpanish, {{1, kConnection, 1, "Conexión Abajo abierta o no requerida."}}}}},
      {"down arm on the last line",
       [](ProgramBuilder& b) { b.line(249).contact(I(1)).junction(kArmLeft | kArmRight | kArmDown).coil(Q(1)); },
       {{kEnglish, {{250, kConnection, 1, "DOWN Connection not required"}}}}},
      {"two branches joined without a left arm",
       [](ProgramBuilder& b) {
         // The down arm meets the up arm, so neither is open and the two links form one group.
         // Both first contact places are skipped and no link of the group has a left arm, so
         // nothing feeds it. The group gives one row, placed at its last line, 2, and not one row
         // per line.
         b.line(0).skip().contact(I(1)).coil(M(1)).link(0, kArmRight | kArmDown);
         b.line(1).skip().contact(I(2)).coil(M(2)).link(0, kArmRight | kArmUp);
       },
       {{kEnglish, {{2, kConnection, 1, "Rung without input"}}},
        {kPortuguese, {{2, kConnection, 1, "Rung without input"}}},
        {kSpanish, {{2, kConnection, 1, "Líneas Sin entrada"}}}}},
      {"two branches joined without a right arm",
       [](ProgramBuilder& b) {
         // Here both links have a left arm, 137 above and 131 below, but no link of the group has
         // a right arm. As with the missing input, the row is given once, for the group, on its
         // last line.
         b.line(0).contact(I(1)).junction(kArmLeft | kArmDown);
         b.line(1).contact(I(2)).junction(kArmLeft | kArmUp);
       },
       {{kEnglish, {{2, kConnection, 1, "Rung without output"}}},
        {kPortuguese, {{2, kConnection, 1, "Rung without output"}}},
        {kSpanish, {{2, kConnection, 1, "Líneas Sin salida"}}}}},
      {"a group interrupted by an empty link cell goes on below it",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).junction(kArmLeft | kArmDown);
         b.line(2).contact(I(2)).junction(kArmLeft | kArmUp);
       },
       {{kEnglish,
         {{1, kConnection, 1, "DOWN Connection open or not required"}, {3, kConnection, 1, "UP Connection open or not required"},
          {3, kConnection, 1, "Rung without output"}}}}},
      {"parallel contacts into one coil are a clean rung",
       [](ProgramBuilder& b) {
         // The lower link has no right arm of its own, yet no row follows, because the group's
         // right arm is in the link above. Input and output are asked of the whole group, so a
         // rule that looked at each line alone would fail this case.
         b.line(0).contact(I(1)).junction(kArmLeft | kArmRight | kArmDown).coil(Q(1));
         b.line(1).contact(I(2)).junction(kArmLeft | kArmUp);
       },
       {{kEnglish, {}}}},
  });
}

// A coil missing for a contact is reported at each contact that reads it, with line and place.
// Faults among the coils themselves concern several lines at once, so their rows have no place.
// Coils that no contact reads, such as M1 and M2 in the first case, give no row.
TEST(ProgramCheckRules, CoilUsage) {
  RunCases({
      {"Q3 read on lines 4 and 9 without a coil",
       [](ProgramBuilder& b) {
         b.line(3).contact(Q(3)).coil(M(1));
         b.line(8).contact(I(1)).contactNC(Q(3)).coil(M(2));
       },
       {{kEnglish,
         {{4, kContact, 1, "Coil Q3 should be defined, since it is used as a contact"},
          {9, kContact, 2, "Coil Q3 should be defined, since it is used as a contact"}}},
        {kPortuguese,
         {{4, kContact, 1, "Bobina Q3 deve ser definido já que é usado como contato."},
          {9, kContact, 2, "Bobina Q3 deve ser definido já que é usado como contato."}}}}},
      {"normally-closed M7 without a coil",
       [](ProgramBuilder& b) { b.line(0).contactNC(M(7)).coil(Q(1)); },
       {{kSpanish, {{1, kContact, 1, "Bobina M7 debe ser definida, ya que se utiliza como un contacto"}}}}},
      {"Q1 with two impulse coils",
       [](ProgramBuilder& b) {
         // Two coils of the same function count as "more than once". The cases with M5 and M6
         // further down use two different functions on one element and must give the "multiple
         // ways" text instead, without a second row for the repetition.
         b.line(0).contact(I(1)).coil(Q(1), CoilImpulse);
         b.line(1).contact(I(2)).coil(Q(1), CoilImpulse);
       },
       {{kEnglish, {{0, kNone, 0, "Coil Q1 is assigned more than once"}}},
        {kPortuguese, {{0, kNone, 0, "Bobina Q1 atribuída mais de uma vez"}}},
        {kSpanish, {{0, kNone, 0, "Bobina Q1 se asigna más de una vez"}}}}},
      {"W4 with two contactor coils",
       [](ProgramBuilder& b) {
         // All three modules are selected so that the missing-module rule adds no row to the one
         // expected for W4.
         b.modules(true, true, true);
         b.line(0).contact(I(1)).coil(W(4));
         b.line(1).contact(I(2)).coil(W(4));
       },
       {{kEnglish, {{0, kNone, 0, "Coil W4 is assigned more than once"}}}}},
      {"M5 with a contactor and a set coil",
       [](ProgramBuilder& b) {
         // A set coil next to a contactor coil is judged as a mix of functions. It must not also
         // give the Set/Reset row, although the set coil has no reset partner here.
         b.line(0).contact(I(1)).coil(M(5));
         b.line(1).contact(I(2)).coil(M(5), CoilSet);
       },
       {{kEnglish, {{0, kNone, 0, "Coil M5 is assigned in multiple ways"}}},
        {kPortuguese, {{0, kNone, 0, "Bobina M5 atribuída de várias maneiras"}}},
        {kSpanish, {{0, kNone, 0, "Bobina M5 se asigna de múltiples maneras"}}}}},
      {"M6 with an impulse and a reset coil",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(M(6), CoilImpulseRetentive);
         b.line(1).contact(I(2)).coil(M(6), CoilReset);
       },
       {{kEnglish, {{0, kNone, 0, "Coil M6 is assigned in multiple ways"}}}}},
      {"Q2 with only a reset coil",
       [](ProgramBuilder& b) { b.line(0).contact(I(1)).coil(Q(2), CoilReset); },
       {{kEnglish, {{0, kNone, 0, "Coil Q2 Set/ Reset Improper"}}},
        {kPortuguese, {{0, kNone, 0, "Bobina  Q2 Definir/redefinir impróprio"}}},
        {kSpanish, {{0, kNone, 0, "Bobina  Q2 Inicio / reinicio incorrecto."}}}}},
      {"Q2 with two set coils and one reset coil",
       [](ProgramBuilder& b) {
         // Having both functions present isn't enough: two set coils against one reset coil still
         // give the Set/Reset row. The repeated set coil adds no "more than once" row, since set
         // and reset coils are judged as a pair.
         b.line(0).contact(I(1)).coil(Q(2), CoilSet);
         b.line(1).contact(I(2)).coil(Q(2), CoilSet);
         b.line(2).contact(I(3)).coil(Q(2), CoilReset);
       },
       {{kEnglish, {{0, kNone, 0, "Coil Q2 Set/ Reset Improper"}}}}},
      {"M9 with a retentive set and a plain reset",
       [](ProgramBuilder& b) {
         // The pair is complete, one set and one reset, so the plain Set/Reset row must stay away.
         // What differs is that the set coil alone is retentive, which has its own row; the next
         // case makes both retentive and gives none.
         b.line(0).contact(I(1)).coil(M(9), CoilSetRetentive);
         b.line(1).contact(I(2)).coil(M(9), CoilReset);
       },
       {{kEnglish, {{0, kNone, 0, "Coil M9 Set/ Reset Retentivity Properties Error"}}},
        {kPortuguese, {{0, kNone, 0, "Bobina M9 Set/ Reset Retentivity Properties Error"}}},
        {kSpanish, {{0, kNone, 0, "Bobina M9 Inicio / reinicio Propiedades remanencia Error"}}}}},
      {"M9 with a retentive set and a retentive reset",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(M(9), CoilSetRetentive);
         b.line(1).contact(I(2)).coil(M(9), CoilResetRetentive);
       },
       {{kEnglish, {}}}},
      {"rows follow the letter order Q, U, V, W, M, then the retentive pairs",
       [](ProgramBuilder& b) {
         b.modules(true, true, true);
         b.line(0).contact(M(2)).coil(M(3), CoilSetRetentive);
         b.line(1).contact(U(1)).coil(Q(4), CoilSet);
       },
       {{kEnglish,
         {{0, kNone, 0, "Coil Q4 Set/ Reset Improper"},
          {2, kContact, 1, "Coil U1 should be defined, since it is used as a contact"},
          {1, kContact, 1, "Coil M2 should be defined, since it is used as a contact"},
          {0, kNone, 0, "Coil M3 Set/ Reset Improper"},
          {0, kNone, 0, "Coil M3 Set/ Reset Retentivity Properties Error"}}}}},
  });
}

// The three flags of modules() stand for the extension modules A, B and C in that order. A missing
// module is reported at the first contact and the first coil that need it, so that a program full
// of such elements doesn't flood the list.
TEST(ProgramCheckRules, ModulesAndModel) {
  RunCases({
      {"Ext B not selected: first contact and first coil only",
       [](ProgramBuilder& b) {
         b.modules(true, false, true);
         b.line(2).contact(V(2)).coil(M(1));
         b.line(4).contact(K(1)).coil(M(2));
         b.line(6).contact(I(1)).coil(V(2));
       },
       {{kEnglish,
         {{3, kContact, 1, "Extension Module B should be selected in Configuration"},
          {7, kCoil, 0, "Extension Module B should be selected in Configuration"}}},
        {kPortuguese,
         {{3, kContact, 1, "O módulo B de extensão deve ser selecionado na configuração"},
          {7, kCoil, 0, "O módulo B de extensão deve ser selecionado na configuração"}}},
        {kSpanish,
         {{3, kContact, 1, "Extensión Module B debe seleccionarse en Configuración."},
          {7, kCoil, 0, "Extensión Module B debe seleccionarse en Configuración."}}}}},
      {"Ext A selected, Ext C not",
       [](ProgramBuilder& b) {
         // J1 passes because its module is selected, while L1 beside it needs the third one. The
         // row therefore has contact 2, which shows that the rule looks past an accepted contact
         // on the same line.
         b.modules(true, true, false);
         b.line(0).contact(J(1)).contact(L(1)).coil(M(1));
       },
       {{kEnglish, {{1, kContact, 2, "Extension Module C should be selected in Configuration"}}}}},
      {"model 2: analog, soft text and Z key in that order",
       [](ProgramBuilder& b) {
         b.model(2);
         b.line(0).contact(Z(2)).coil(M(1));
         b.line(1).contact(I(1)).coil(X(1));
         b.line(2).contact(I(2)).contactNC(A(3)).coil(M(2));
       },
       {{kEnglish,
         {{3, kContact, 2, "Analog functions are not permitted in AC model"},
          {2, kCoil, 0, "Soft Text Message functions are not permitted in LED model"},
          {1, kContact, 1, "Z-keys functions are not permitted in LED model"}}},
        {kPortuguese,
         {{3, kContact, 2, "Funções analógicas não são permitidas AC modelo"},
          {2, kCoil, 0, "Soft Text Message functions are not permitted in LED model"},
          {1, kContact, 1, "Z-keys functions are not permitted in LED model"}}},
        {kSpanish,
         {{3, kContact, 2, "Funciones analógicas no están permitidos en el modelo AC"},
          {2, kCoil, 0, "Funciones de mensajes de texto no está permitido en el modelo LED"},
          {1, kContact, 1, "Funciones de Teclas Z no están permitidas en el modelo LED"}}}}},
      {"model 1 allows the same program",
       [](ProgramBuilder& b) {
         // The same three rungs with another model index. An empty list here shows that the three
         // rows of the case before come from the model alone and not from some other fault in the
         // ladder.
         b.model(1);
         b.line(0).contact(Z(2)).coil(M(1));
         b.line(1).contact(I(1)).coil(X(1));
         b.line(2).contact(I(2)).contactNC(A(3)).coil(M(2));
       },
       {{kEnglish, {}}}},
  });
}

// Row texts are compared character by character, so their spacing and dashes are part of the
// expectation. The Portuguese trigger row has a long dash when it names a contact, as for T1, and
// a hyphen when it has no place, as for T2. Evening out such differences in the rules would break
// these cases.
TEST(ProgramCheckRules, TimersCountersHourMeters) {
  RunCases({
      {"T1 read on line 10 with a reset coil only",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(T(1), CoilReset);
         b.line(9).contact(I(2)).contact(T(1)).coil(Q(1));
       },
       {{kEnglish, {{10, kContact, 2, "Timer T1 must have Trigger input in Coil column"}}},
        {kPortuguese, {{10, kContact, 2, "Temporizador – T1 deve ter entrada de disparo em coluna bobina."}}},
        {kSpanish, {{10, kContact, 2, "Temporizador - T1  debe tener entrada T en la columna de la bobina"}}}}},
      {"T2 with a reset coil and no contact",
       [](ProgramBuilder& b) { b.line(0).contact(I(1)).coil(T(2), CoilReset); },
       {{kEnglish, {{0, kNone, 0, "Timer T2 must have Trigger input in Coil column"}}},
        {kPortuguese, {{0, kNone, 0, "Temporizador - T2 deve ter entrada de disparo em coluna bobina."}}}}},
      {"T3 triggered twice with a zero preset",
       [](ProgramBuilder& b) {
         // No preset is written, and a timer starts out with zero. The zero preset is reported
         // once for each trigger coil, so two triggers give the same row twice, while the repeated
         // trigger itself gives one row after them.
         b.line(4).contact(I(1)).coil(T(3));
         b.line(7).contact(I(2)).coil(T(3));
       },
       {{kEnglish,
         {{0, kNone, 0, "Timer T3 must have non-zero Preset Time"},
          {0, kNone, 0, "Timer T3 must have non-zero Preset Time"},
          {0, kNone, 0, "Timer T3 Trigger is used more than then once"}}},
        {kPortuguese,
         {{0, kNone, 0, "Temporizador T3 não deve ter zero no tempo presente"},
          {0, kNone, 0, "Temporizador T3 não deve ter zero no tempo presente"},
          {0, kNone, 0, "O acionador do temporizador T3 está sendo usado mais de uma vez"}}},
        {kSpanish,
         {{0, kNone, 0, "Temporizador - T3 debe tener tiempo predefinido distinto de cero"},
          {0, kNone, 0, "Temporizador - T3 debe tener tiempo predefinido distinto de cero"},
          {0, kNone, 0, "Temporizador - T3 Se utiliza de entrada de disparador más de una vez."}}}}},
      {"T4 reset twice; a zero preset without trigger coil is no fault",
       [](ProgramBuilder& b) {
         // T4 gets a preset with one digit other than zero, so its doubled reset coil is the one
         // fault left on it. T5 keeps its zero preset but has no trigger coil; it must get the
         // missing-trigger row and no preset row. The T5 row comes first although T4 stands higher
         // in the ladder.
         b.timerPreset1(4, {0, 0, 1, 0});
         b.line(0).contact(I(1)).coil(T(4));
         b.line(1).contact(I(2)).coil(T(4), CoilReset);
         b.line(2).contact(I(3)).coil(T(4), CoilReset);
         b.line(3).contact(I(4)).coil(T(5), CoilReset);
         b.line(4).contact(T(5)).coil(Q(1));
       },
       {{kEnglish,
         {{5, kContact, 1, "Timer T5 must have Trigger input in Coil column"},
          {0, kNone, 0, "Timer T4 Reset is used more than then once"}}},
        {kPortuguese,
         {{5, kContact, 1, "Temporizador – T5 deve ter entrada de disparo em coluna bobina."},
          {0, kNone, 0, "O reiniciar do temporizador T4 está sendo usado mais de uma vez"}}},
        {kSpanish,
         {{5, kContact, 1, "Temporizador - T5  debe tener entrada T en la columna de la bobina"},
          {0, kNone, 0, "Temporizador - T4 Reset se utiliza más de una vez a continuación."}}}}},
      {"C4 read with a direction coil only",
       [](ProgramBuilder& b) {
         // A direction coil alone doesn't make a counter count, just as a reset coil doesn't start
         // a timer. The row takes the place of the contact that reads C4.
         b.line(0).contact(I(1)).coil(C(4), CoilDirection);
         b.line(1).contact(C(4)).coil(Q(1));
       },
       {{kEnglish, {{2, kContact, 1, "Counter C4 must have Count input in Coil column"}}},
        {kPortuguese, {{2, kContact, 1, "Contador C4 deve ter a entrada da conta na coluna da bobina"}}},
        {kSpanish, {{2, kContact, 1, "Contador C4 debe tener contador de entrada en la columna de la bobina"}}}}},
      {"C1 with every input twice",
       [](ProgramBuilder& b) {
         int line = 0;
         for (CoilFunction f : {CoilDirection, CoilReset, CoilCount, CoilCount, CoilReset, CoilDirection}) {
           b.line(line).contact(I(line + 1)).coil(C(1), f);
           ++line;
         }
       },
       {{kEnglish,
         {{0, kNone, 0, "Counter C1 Count Input is used more than then once"},
          {0, kNone, 0, "Counter C1 Reset is used more than then once"},
          {0, kNone, 0, "Counter C1 Direction is used more than then once"}}},
        {kPortuguese,
         {{0, kNone, 0, "Contador C1 Entrada da conta está sendo usada mais de uma vez"},
          {0, kNone, 0, "Contador C1 Reiniciar está sendo usado mais de uma vez"},
          {0, kNone, 0, "Contador C1  Direção está sendo usada mais de uma vez"}}},
        {kSpanish,
         {{0, kNone, 0, "Contador C1 Se utiliza el conde de entrada más de una vez"},
          {0, kNone, 0, "Contador C1 Reset se utiliza más de una vez a continuación."},
          {0, kNone, 0, "Contador C1  Direction is used more than then once"}}}}},
      {"H3 read with a reset coil only; H1 with every input twice",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).coil(H(3), CoilReset);
         b.line(1).contact(H(3)).coil(Q(1));
         int line = 2;
         for (CoilFunction f : {CoilResetAll, CoilReset, CoilEnable, CoilEnable, CoilReset, CoilResetAll}) {
           b.line(line).contact(I(line + 1)).coil(H(1), f);
           ++line;
         }
       },
       {{kEnglish,
         {{2, kContact, 1, "Hour Meter H3 must have Enable input in Coil column"},
          {0, kNone, 0, "Hour Meter H1 Enable Input is used more than then once"},
          {0, kNone, 0, "Hour Meter H1 Reset is used more than then once"},
          {0, kNone, 0, "Hour Meter H1 Reset All is used more than then once"}}},
        {kPortuguese,
         {{2, kContact, 1, "Hour Meter H3 must have Enable input in Coil column"},
          {0, kNone, 0, "Hour Meter H1 Enable da conta está sendo usada mais de uma vez"},
          {0, kNone, 0, "Hour Meter H1 Reiniciar está sendo usado mais de uma vez"},
          {0, kNone, 0, "Hour Meter H1  Reset All está sendo usada mais de uma vez"}}},
        {kSpanish,
         {{2, kContact, 1, "Cronómetro H3 debe haber entrada de habilitación en la columna de la bobina"},
          {0, kNone, 0, "Cronómetro H1 Entrada de habilitación se utiliza más de una vez"},
          {0, kNone, 0, "Cronómetro H1 Se utiliza Restablecer más de una vez luego"},
          {0, kNone, 0, "Cronómetro H1 Restablecer todo se utiliza más de una vez y luego"}}}}},
      {"H2 with a zero preset, used only as a coil",
       [](ProgramBuilder& b) {
         // Both presets are set to zero by hand, but H4 is used nowhere and must stay silent, so
         // the rule depends on use and not on the table alone. The Polish row is listed as well
         // because its wording differs from the English one: a single space before "Hour Meter"
         // and no full stop.
         b.hourMeterPreset(2, {0, 0, 0, 0, 0}).hourMeterPreset(4, {0, 0, 0, 0, 0});
         b.line(0).contact(I(1)).coil(H(2));
       },
       {{kEnglish, {{0, kNone, 0, "Preset Value of  Hour Meter H2 must be non-zero."}}},
        {kPortuguese, {{0, kNone, 0, "O valor presente do  Hour Meter H2 não deve ser zero."}}},
        {kSpanish, {{0, kNone, 0, "Valor predeterminado de metro de la hora H2 must be non-zero."}}},
        {kPolish, {{0, kNone, 0, "Preset Value of Hour Meter H2 must be non-zero"}}}}},
  });
}

TEST(ProgramCheckRules, CompareAnalogTimeSwitch) {
  RunCases({
      {"P1 comparing C3 with itself, C3 without coil",
       [](ProgramBuilder& b) {
         // The byte holds two counters, four bits each, counted from 0: 0x22 names C3 twice. That
         // breaks two rules, equal operands and a counter without a coil, and the second one is
         // applied to each operand, so its row appears twice. Those rows keep the line of the P1
         // contact but not its position.
         b.data().CompareTable[0][6] = 0x22;
         b.line(5).contact(I(1)).contact(P(1)).coil(Q(1));
       },
       {{kEnglish,
         {{6, kContact, 2, "Parameters of compare counter P1 must not be same"},
          {6, kNone, 0, "Parameters of compare counter P1, Counter C3, must be defined in Coil column"},
          {6, kNone, 0, "Parameters of compare counter P1, Counter C3, must be defined in Coil column"}}},
        {kPortuguese,
         {{6, kContact, 2, "Parâmetro do comparar contador P1 não devem ser iguais."},
          {6, kNone, 0, "Parâmetros de comparam contador P1, Contador C3 deve ser definido na coluna de bobina."},
          {6, kNone, 0, "Parâmetros de comparam contador P1, Contador C3 deve ser definido na coluna de bobina."}}},
        {kSpanish,
         {{6, kContact, 2, "Parámetros de comparar contador de P1 no deben ser los mismos."},
          {6, kNone, 0, "Parámetros de comparar contador de P1, Contador C3, se deben definir en la columna de la bobina"},
          {6, kNone, 0,
           "Parámetros de comparar contador de P1, Contador C3, se deben definir en la columna de la bobina"}}}}},
      {"absolute reference: only the first counter, a reset coil is enough",
       [](ProgramBuilder& b) {
         // P2 uses an absolute reference, so the second half of its 0x55 isn't looked at and the
         // equal halves are no fault. P3 has 0x50, C1 and C6: C6 has a reset coil, which is enough
         // for a comparison, and C1 has none. The reset coil isn't enough for the counter rule
         // itself, which gives the row for C6.
         b.data().CompareTable[1][0] = 128 | 0x08;
         b.data().CompareTable[1][6] = 0x55;
         b.data().CompareTable[2][6] = 0x50;
         b.line(0).contact(I(1)).coil(C(6), CoilReset);
         b.line(1).contact(P(2)).contactNC(P(3)).coil(Q(1));
       },
       {{kEnglish,
         {{0, kNone, 0, "Counter C6 must have Count input in Coil column"},
          {2, kNone, 0, "Parameters of compare counter P3, Counter C1, must be defined in Coil column"}}}}},
      {"analog function comparing V3 with V3, and with the reference",
       [](ProgramBuilder& b) {
         // Model 1 is needed because analog functions would otherwise be refused for the model.
         // Entry 1 of the table belongs to A2, which compares V3 with itself and is reported;
         // entry 2 belongs to A3, which compares with the reference and isn't.
         b.model(1);
         b.data().AnalogTable[1][3] = 0x24;
         b.data().AnalogTable[2][3] = 0x84;
         b.line(0).contact(A(2)).contact(A(3)).coil(Q(1));
       },
       {{kEnglish, {{0, kNone, 0, "Parameters must not be same for Analog Function A2"}}},
        {kSpanish, {{0, kNone, 0, "Los parametros tienen que ser distintos a la funcion analogica A2"}}}}},
      {"used time switch without OFF days",
       [](ProgramBuilder& b) {
         // The two switches differ in one byte: index 1 is filled for both, index 2 just for the
         // second. The row must therefore name CLOCK - 1 and nothing else. Both are read by
         // contacts, so the difference can't come from one of them being unused.
         b.data().TimeSwitchTable[0][1] = 3;
         b.data().TimeSwitchTable[1][1] = 3;
         b.data().TimeSwitchTable[1][2] = 5;
         b.line(0).contact(TS(1)).contact(TS(2)).coil(Q(1));
       },
       {{kEnglish, {{0, kNone, 0, "CLOCK - 1 must have To and From days defined"}}},
        {kPortuguese, {{0, kNone, 0, "Pelo Menos um Bloco de CLOCK - 1 deve ter os dias definidos"}}},
        {kSpanish, {{0, kNone, 0, "Por lo menos un bloque de RELOJ - 1 debe tener definidos los días"}}}}},
  });
}

// A message of 36 blanks with the bytes of one embedded value at `position`.
void MessageWithItem(ProgramBuilder& b, int message, int position, int type, int number, int parameter) {
  // The text goes in first because it covers all 36 positions and would wipe out an item written
  // before it. The item then replaces four blanks with its marker, type, number and parameter.
  // Calling this again for the same message starts it afresh, so further items are added with
  // softTextItem.
  b.softText(message, std::string(36, ' '));
  b.softTextItem(message, position, type, number, parameter);
}

// Three kinds of rule meet here: how often a message is triggered, whether the blocks and channels
// it shows exist, and whether each embedded value fits. Item types seen in these cases are 1 for a
// timer, 2 for a counter, 4 for an analog input, 7 for time or date and 8 for an hour meter.
TEST(ProgramCheckRules, TextMessages) {
  RunCases({
      {"X3 triggered on lines 2 and 40",
       [](ProgramBuilder& b) {
         // Two coils of the default function on one message are a repeated trigger, wherever they
         // stand. In the next case the second coil is a reset, and the pair is accepted.
         b.line(1).contact(I(1)).coil(X(3));
         b.line(39).contact(I(2)).coil(X(3));
       },
       {{kEnglish, {{0, kNone, 0, "Text X3 Trigger Input is used more than then once"}}},
        {kPortuguese, {{0, kNone, 0, "Texto X3 acionador da conta está sendo usada mais de uma vez"}}},
        {kSpanish, {{0, kNone, 0, "Texto X3 Se utiliza de entrada de disparador más de una vez."}}}}},
      {"X3 with a trigger and a reset coil",
       [](ProgramBuilder& b) {
         b.line(1).contact(I(1)).coil(X(3));
         b.line(39).contact(I(2)).coil(X(3), CoilReset);
       },
       {{kEnglish, {}}}},
      {"X5 shows T7, C2, H4 and V5 that the program lacks",
       [](ProgramBuilder& b) {
         // The rows follow the positions in the text, 1, 6, 13 and 25, and not the kind of block.
         // X5 has two coils, yet its message is read once, so four items give four rows. Model 1
         // alone doesn't bring the channel V5, which is why the analog item is reported too.
         b.model(1);
         b.softText(5, std::string(36, ' '));
         b.softTextItem(5, 1, 1, 7, 1).softTextItem(5, 6, 8, 4, 2).softTextItem(5, 13, 2, 2, 0);
         b.softTextItem(5, 25, 4, 5, 0);
         b.line(0).contact(I(1)).coil(X(5));
         b.line(1).contact(I(2)).coil(X(5), CoilReset);
       },
       {{kEnglish,
         {{0, kNone, 0, "Soft Text Message  X5 contain  PV data for Timer T7"},
          {0, kNone, 0, "Soft Text Message  X5 contain OT data for Hour Meter H4"},
          {0, kNone, 0, "Soft Text Message  X5 contain SP data for Counter C2"},
          {0, kNone, 0, "Soft Text Message  X5 contain  V5 Analog data."}}},
        {kSpanish,
         {{0, kNone, 0, "Soft Text Message  X5 contain  PV data for Timer T7"},
          {0, kNone, 0, "Soft Text Message  X5 contain OT data for Hour Meter H4"},
          {0, kNone, 0, "Soft Text Message  X5 contain SP data for Counter C2"},
          {0, kNone, 0, "Soft Text Message  X5 contain  V5 Analog data."}}}}},
      {"parameter names of timers and hour meters",
       [](ProgramBuilder& b) {
         // The same parameter number has a different name for each type: 0 is SP OFF for a timer
         // but SP for an hour meter, and 1 is PV for a counter but MT for an hour meter. Parameter
         // 9 names nothing; its row is still given, with an empty name that leaves three spaces
         // before "data".
         b.model(1);
         b.softText(1, std::string(36, ' '));
         b.softTextItem(1, 1, 1, 1, 0).softTextItem(1, 6, 1, 1, 2).softTextItem(1, 13, 8, 1, 1);
         b.softTextItem(1, 25, 8, 1, 0).softTextItem(1, 32, 1, 1, 9);
         MessageWithItem(b, 2, 1, 2, 1, 1);
         b.line(0).contact(I(1)).coil(X(1));
         b.line(1).contact(I(2)).coil(X(2));
       },
       {{kEnglish,
         {{0, kNone, 0, "Soft Text Message  X1 contain  SP OFF data for Timer T1"},
          {0, kNone, 0, "Soft Text Message  X1 contain  SP data for Timer T1"},
          {0, kNone, 0, "Soft Text Message  X1 contain MT data for Hour Meter H1"},
          {0, kNone, 0, "Soft Text Message  X1 contain SP data for Hour Meter H1"},
          {0, kNone, 0, "Soft Text Message  X1 contain   data for Timer T1"},
          {0, kNone, 0, "Soft Text Message  X2 contain PV data for Counter C1"}}}}},
      {"items of existing blocks and channels are fine; unused messages are not read",
       [](ProgramBuilder& b) {
         // V1 comes with model 1 and V6 needs module B, the one selected here, so both analog
         // items of X4 are accepted.
         b.model(1).modules(false, true, false);
         MessageWithItem(b, 2, 1, 1, 7, 1);  // no X2 coil
         b.softText(4, std::string(36, ' '));
         b.softTextItem(4, 1, 4, 1, 0).softTextItem(4, 13, 4, 6, 0).softTextItem(4, 25, 1, 7, 0);
         b.line(0).contact(I(1)).coil(X(4));
         // A normally-closed contact and a trigger coil make T7 a proper timer, so the item
         // showing it has a block to refer to. The preset two lines down is needed as well:
         // without it the zero-preset rule would add a row to a list expected to be empty.
         b.line(1).contactNC(T(7)).coil(Q(1));
         b.line(2).contact(I(2)).coil(T(7));
         b.timerPreset1(7, {0, 0, 0, 1});
       },
       {{kEnglish, {}}}},
      {"analog value on a model without analog inputs",
       [](ProgramBuilder& b) {
         // No model is set, and the default one accepts the text coil but has no analog inputs.
         // Even V1, which model 1 provides, is then reported.
         MessageWithItem(b, 1, 1, 4, 1, 0);
         b.line(0).contact(I(1)).coil(X(1));
       },
       {{kEnglish, {{0, kNone, 0, "Soft Text Message  X1 contain  V1 Analog data."}}}}},
      {"field widths: past the row end, over text, and exactly fitting",
       [](ProgramBuilder& b) {
         // The 36 positions form three rows of 12, and a value must end in the row where it
         // starts. A counter takes 7 places: from 7 it ends at 13 and fails, from 6 it ends at 12
         // and fits. None of these messages has a coil, so the width rule reads unused messages as
         // well, while the rule about missing blocks stays silent.
         MessageWithItem(b, 6, 7, 2, 1, 0);  // counter field 7..13 crosses into row 2
         MessageWithItem(b, 7, 6, 2, 1, 0);  // 6..12 fits on blanks
         MessageWithItem(b, 8, 8, 7, 0, 1);  // a time field 8..12 fits
         // Type 7 is the same as in the line above, but the parameter changes the width: 5 places
         // for the time, ending at 12, and 8 for the date, ending at 15.
         MessageWithItem(b, 9, 8, 7, 0, 0);  // a date field 8..15 does not
         MessageWithItem(b, 10, 1, 4, 1, 0);
         // Index 6 is position 7, in the middle of the 8 places of the analog value. Reading X10
         // ends with this fault, so the counter at 19 gives no second row. X11 behaves
         // differently: its two overruns, at 10 and 22, each give one.
         b.data().SoftTextTable[9][6] = 'A';  // covered by the analog field 1..8
         b.softTextItem(10, 19, 2, 1, 0);     // past its row end, but never reached
         MessageWithItem(b, 11, 3, 1, 1, 0);
         b.softTextItem(11, 10, 1, 1, 0);  // two fields past their row end
         b.softTextItem(11, 22, 1, 1, 0);
       },
       {{kEnglish,
         {{0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X6"},
          {0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X9"},
          {0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X10"},
          {0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X11"},
          {0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X11"}}}}},
  });
}

// A marker at the very end of a message has no room for its item bytes: the
// message is reported and the rules after it still run.
TEST(ProgramCheckRules, ItemMarkerAtMessageEnd) {
  // An item needs its marker and three more bytes, so 33 is the last position where it fits into
  // 36. These three positions leave two, one and no bytes after the marker.
  for (int position : {34, 35, 36}) {
    SCOPED_TRACE(position);
    ProgramBuilder b;
    b.softText(2, std::string(36, ' '));
    b.data().SoftTextTable[1][position - 1] = 96;
    // A timer type follows the marker where there is still room for it, so the reader must notice
    // the missing number and parameter and not just a missing type. At position 36 the next index
    // lies past the message text and isn't written.
    if (position < 36) b.data().SoftTextTable[1][position] = 1;
    b.line(0).contact(I(1)).coil(X(2));
    // The first day field is filled and the second left at zero, the fault that gives the CLOCK
    // row. It is here as a witness: that row can appear just when the check goes on after the
    // damaged message.
    b.data().TimeSwitchTable[0][1] = 1;
    b.line(1).contact(TS(1)).coil(Q(1));
    EXPECT_EQ(Checked(b, kEnglish),
              (std::vector<Row>{
                  {0, kNone, 0, "Soft text message incompatibility error. Reconfigure Soft text message  X2"},
                  {0, kNone, 0, "CLOCK - 1 must have To and From days defined"}}));
  }
}

// A contact or coil whose number cell holds no number (what an upload leaves
// where the device's number byte named no element) is named where it stands,
// first of all rows, and the block rules go on past it.
TEST(ProgramCheckRules, ElementsWithoutANumber) {
  // The element itself is still known in these cells, so the row can give its exact place. English
  // and Polish share this list because the Polish check uses the English text for it.
  const std::vector<Row> contactAndCoil{{1, kContact, 2, "Element number missing"}, {1, kCoil, 0, "Element number missing"}};
  RunCases({
      {"a contact and a coil",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contactNC(M(2)).coil(Q(1));
         // An empty cell and a wire code both count as no number. M2 has no coil in this ladder,
         // but with its number gone the contact no longer names M2, and no undefined-coil row may
         // appear for it.
         b.cell(0, ContactNumberColumn(1), kCellEmpty).cell(0, kColCoilNumber, kCellWire);
       },
       {{kEnglish, contactAndCoil},
        {kPolish, contactAndCoil},
        {kPortuguese, {{1, kContact, 2, "Faltando o número do elemento"}, {1, kCoil, 0, "Faltando o número do elemento"}}},
        {kSpanish, {{1, kContact, 2, "Falta el número del elemento"}, {1, kCoil, 0, "Falta el número del elemento"}}}}},
      {"a timer trigger coil",
       [](ProgramBuilder& b) { b.line(3).contact(I(1)).coil(T(1)).cell(kColCoilNumber, kCellEmpty); },
       {{kEnglish, {{4, kCoil, 0, "Element number missing"}}}}},
      {"a compare counter contact",
       [](ProgramBuilder& b) {
         b.line(0).contact(C(1)).coil(C(1));
         b.line(1).contact(P(1)).coil(Q(1)).cell(ContactNumberColumn(0), kCellEmpty);
       },
       {{kEnglish, {{2, kContact, 1, "Element number missing"}}}}},
      {"a wire and an empty coil are no elements",
       [](ProgramBuilder& b) { b.line(0).contact(I(1)).wire().wire().coil(Q(1)).cell(kColCoilMode, kCellEmpty); },
       {{kEnglish, {{1, kConnection, 3, "Right connection missing"}}}}},
  });
  // A line of a blank device: I contacts and an I coil without numbers, links without arms.
  ProgramBuilder b;
  // The value 128 lies below 210, the cell for number 1, so it names no element. The element cells
  // hold 73, a valid code, which is why these rows speak of a missing number and not of an unknown
  // code.
  const int16_t zeros[kCellsPerLine] = {73, 128, 0, 73, 128, 0, 73, 128, 0, CoilContactor, 73, 128};
  for (int column = 0; column < kCellsPerLine; ++column) b.cell(6, column, zeros[column]);
  // Sixteen rows in the order of the passes: three contacts and the coil, then the missing left
  // arms of all three links, then their missing right arms, and last the group faults.
  std::vector<Row> rows;
  for (int k = 1; k <= 3; ++k) rows.push_back({7, kContact, k, "Element number missing"});
  rows.push_back({7, kCoil, 0, "Element number missing"});
  for (int k = 1; k <= 3; ++k) rows.push_back({7, kConnection, k, "Left connection missing"});
  for (int k = 1; k <= 3; ++k) rows.push_back({7, kConnection, k, "Right connection missing"});
  // The group rule works through one link column at a time and asks for input and output together,
  // so the two texts alternate here. The loops for left and right arms above run through all links
  // for one text first.
  for (int k = 1; k <= 3; ++k) {
    rows.push_back({7, kConnection, k, "Rung without input"});
    rows.push_back({7, kConnection, k, "Rung without output"});
  }
  EXPECT_EQ(Checked(b, kEnglish), rows);
}

// A cell whose code names no element (a damaged file, a device byte outside
// the device's table) is named where it stands, with its code: the run would
// read such a contact as I1 and the device gets no code for it. The code's row
// stands in for the number's, which means nothing without an element.
TEST(ProgramCheckRules, CellsThatNameNoElement) {
  // Builds the expected rows for one language from the text in front of the code. The code is
  // printed as a signed decimal number, neither cut to a byte nor shown as a character, so 9999
  // and -1 must come out unchanged.
  auto three = [](const char* head) {
    return std::vector<Row>{{1, kContact, 1, std::string(head) + "79"},
                            {1, kContact, 2, std::string(head) + "9999"},
                            {1, kContact, 3, std::string(head) + "-1"}};
  };
  RunCases({
      {"contact codes of no element, beyond a byte and negative",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(1));
         // Columns 0, 3 and 6 are the element cells of the three contact places. The numbers
         // beside them stay valid, so the code alone is at fault.
         b.cell(0, 0, 79).cell(0, 3, 9999).cell(0, 6, -1);
       },
       {{kEnglish, three("Unknown element code ")},
        {kPolish, three("Unknown element code ")},
        {kPortuguese, three("Código de elemento desconhecido ")},
        {kSpanish, three("Código de elemento desconocido ")}}},
      {"a coil function and a coil letter of none",
       [](ProgramBuilder& b) {
         // A coil has two cells that can be unknown, its function and its letter, each with its
         // own text. They are put on separate lines to show that either one is found without the
         // other.
         b.line(0).contact(I(1)).coil(Q(1)).cell(kColCoilMode, 999);
         b.line(1).contact(I(2)).coil(M(1)).cell(kColCoilElement, 79);
       },
       {{kEnglish, {{1, kCoil, 0, "Unknown coil function 999"}, {2, kCoil, 0, "Unknown element code 79"}}},
        {kPortuguese, {{1, kCoil, 0, "Função de bobina desconhecida 999"}, {2, kCoil, 0, "Código de elemento desconhecido 79"}}},
        {kSpanish, {{1, kCoil, 0, "Función de bobina desconocida 999"}, {2, kCoil, 0, "Código de elemento desconocido 79"}}}}},
      {"cells of none without their numbers",
       [](ProgramBuilder& b) {
         // Now everything about the contact and the coil is unreadable at once. The coil gives a
         // row for its function and one for its letter, but neither empty number cell adds a row,
         // so the list has three and not five.
         b.line(0).contact(I(1)).coil(Q(1));
         b.cell(0, 0, 0).cell(0, 1, kCellEmpty).cell(0, kColCoilMode, 0).cell(0, kColCoilElement, 0);
         b.cell(0, kColCoilNumber, kCellEmpty);
       },
       {{kEnglish,
         {{1, kContact, 1, "Unknown element code 0"}, {1, kCoil, 0, "Unknown coil function 0"},
          {1, kCoil, 0, "Unknown element code 0"}}}}},
      {"a wire is no coil letter, every element code is one",
       [](ProgramBuilder& b) {
         // Wire is a normal value in a contact place but not in the coil letter column, so its
         // code 133 is reported like any other unknown one.
         b.line(0).contact(I(1)).coil(Q(1)).cell(kColCoilElement, kCellWire);
         b.line(1).contact(TS(1)).contactNC(TS(2)).contactNC(Z(1)).coil(M(1));
         b.line(2).contactNC(H(1)).coil(H(1));
         // The valid codes must be the sole subject of this case, so other causes for rows are
         // removed: model 1 allows the Z key, and both day fields of the two time switches are
         // filled.
         b.model(1);
         b.data().TimeSwitchTable[0][1] = b.data().TimeSwitchTable[0][2] = 1;
         b.data().TimeSwitchTable[1][1] = b.data().TimeSwitchTable[1][2] = 1;
       },
       {{kEnglish, {{1, kCoil, 0, "Unknown element code 133"}}}}},
  });
}

// Data no editing makes must not pass as a clean program: the rows found so
// far stay, one row says the check is incomplete, and later rules do not run.
TEST(ProgramCheckRules, UnreadableDataEndsTheCheckWithARow) {
  // The text is taken from the function that supplies it, so these cases check where the row
  // stands and that it comes once, not its wording.
  const std::string incomplete = CheckIncompleteText().toStdString();
  {
    ProgramBuilder b;  // a trigger coil numbering timer 21
    // 230 is 209 plus 21, a timer number the check has no place for.
    b.line(0).contact(I(1)).coil(T(1)).cell(kColCoilNumber, 230);
    // Two more faults bracket the failure. Q4 is read without a coil, which an earlier rule finds,
    // so its row must survive. The Z key on model 2 would be refused by a later rule, and the
    // absence of its row shows that this rule didn't run.
    b.line(1).contact(Q(4)).coil(M(1));
    b.model(2).line(2).contact(Z(1)).coil(M(2));
    EXPECT_EQ(Checked(b, kEnglish),
              (std::vector<Row>{{2, kContact, 1, "Coil Q4 should be defined, since it is used as a contact"},
                                {0, kNone, 0, incomplete}}));
  }
  {
    ProgramBuilder b;  // a link cell that is no byte
    // The builder adds 128 to the arms it is given, so 300 - 128 leaves exactly 300 in the cell,
    // more than a byte can hold.
    b.line(0).contact(I(1)).coil(Q(1)).link(2, 300 - 128);
    const std::vector<Row> rows = Checked(b, kEnglish);
    // This has to stop the test when the list is empty, since back() on an empty vector is
    // undefined. Just the last row is compared: what the rules report before the failure isn't the
    // point here.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), (Row{0, kNone, 0, incomplete}));
  }
  {
    ProgramBuilder b;  // a compare counter contact numbering P40
    // 249 is 209 plus 40. The list holds nothing but the incomplete row, so no other rule may
    // report this contact before the failure.
    b.line(0).contact(P(1)).coil(Q(1)).cell(ContactNumberColumn(0), 249);
    EXPECT_EQ(Checked(b, kEnglish), (std::vector<Row>{{0, kNone, 0, incomplete}}));
  }
}

// Several failing steps still give one "incomplete" row, where the first
// failure happened; a step that does not stand alone ends the check.
TEST(ProgramCheckRules, FailingStepsGiveOneIncompleteRow) {
  using checkrules::RuleContext;
  using checkrules::RuleStep;
  const QString incomplete = CheckIncompleteText();
  // Builds a step that leaves a trace of having run. The lambda keeps just the pointer, which is
  // enough because the texts passed in are literals and live as long as the program.
  auto row = [](const char* text) { return [text](RuleContext& c) { c.AddNoPlace(QString::fromLatin1(text)); }; };
  auto fail = [](RuleContext&) { throw checkrules::CheckDataError("unreadable"); };
  // A standard library exception, as a checked table access throws it, must be handled like the
  // check's own error type. The cases use both so that catching one of them alone would fail.
  auto failOther = [](RuleContext&) { throw std::out_of_range("unreadable"); };
  struct Case {
    const char* name;
    // The flag in a step, false when left out, says that the step stands alone: its failure is
    // noted and the next step still runs. A failure without the flag ends the run.
    std::vector<RuleStep> steps;
    std::vector<QString> texts;
  };
  // In the first case five steps give four texts, since the second failure finds the incomplete
  // row already there and adds none. In the second case the row stays where the lone step failed,
  // before "a"; the later failure adds nothing but still ends the run, so "never" must not show
  // up.
  const std::vector<Case> cases = {
      {"two lone steps fail", {{row("a")}, {fail, true}, {row("b")}, {failOther, true}, {row("c")}},
       {"a", incomplete, "b", "c"}},
      {"a lone step, then the check fails", {{fail, true}, {row("a")}, {fail}, {row("never")}},
       {incomplete, "a"}},
      {"the check fails at once", {{failOther}, {fail, true}, {row("never")}}, {incomplete}},
      {"nothing fails", {{row("a")}, {row("b"), true}}, {"a", "b"}},
  };
  const ProgramData p;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    // The context writes its rows into this vector, which is declared first so that it outlives
    // the context and can be read once the steps have run. Each case starts with a new one,
    // because an incomplete row left from the case before would change the result.
    std::vector<ErrorRow> rows;
    RuleContext c(p, kEnglish, rows);
    checkrules::RunRuleSteps(c, cs.steps);
    std::vector<QString> texts;
    for (const ErrorRow& r : rows) texts.push_back(r.ErrorRowText);
    EXPECT_EQ(texts, cs.texts);
  }
}

// The baseline for all cases above: the builder's untouched tables, with their zero timer presets
// and empty day fields, give no rows by themselves. A rule that read the tables without asking
// whether an element is used would fail here first.
TEST(ProgramCheckRules, EmptyProgramHasNoRows) {
  ProgramBuilder b;
  EXPECT_TRUE(Checked(b, kEnglish).empty());
}

}  // namespace
}  // namespace mirvane::testing

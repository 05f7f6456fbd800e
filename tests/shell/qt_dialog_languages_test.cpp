// Qt's own dialogs as the program shows them -- File > Open, File > Save As,
// File > Print and the printer's properties with the page settings -- in the
// language the program started in, normally and right after the first start's
// language question. Their texts are Qt's translations, loaded at start-up.

#include "model/Language.h"
#include "platform/QtTranslations.h"
#include "shell/ui/frmMain.h"
#include "support/ScopedQtFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/StartedProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace mirvane {
namespace {

// What a dialog says, in the order of its widgets: the title, then each shown
// label, button (a picture button by its tool tip), frame title, tab and
// column heading.
QStringList ShownTexts(QWidget& dialog) {
  QStringList out{dialog.windowTitle()};
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&dialog)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      out << label->text();
    } else if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->text().isEmpty()) {
      out << tool->toolTip();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      out << button->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      out << group->title();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
      for (int c = 0; c < tree->header()->count(); ++c)
        if (!tree->isColumnHidden(c)) out << tree->model()->headerData(c, Qt::Horizontal).toString();
    }
  }
  out.removeAll(QString());
  out.removeAll(QStringLiteral("..."));
  return out;
}

// Runs `command` and reads the modal dialog it opens (and, with `inner`, the
// one that dialog's button `inner` opens), then closes them.
struct Seen {
  QStringList outer;
  QStringList inner;
};
Seen ReadDialogs(const std::function<void()>& command, const QString& shot, const char* inner = nullptr) {
  Seen seen;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    seen.outer = ShownTexts(*dialog);
    test::Shot(*dialog, shot);
    // Failures are only noted here: the dialogs must close whatever happens.
    auto* button = inner ? dialog->findChild<QPushButton*>(QString::fromLatin1(inner)) : nullptr;
    if (inner && !button) ADD_FAILURE() << "no button " << inner;
    if (button) {
      QTimer::singleShot(0, [&] {
        QWidget* second = QApplication::activeModalWidget();
        if (!second || second == dialog) {
          ADD_FAILURE() << "no second dialog came";
          return;
        }
        seen.inner = ShownTexts(*second);
        test::Shot(*second, shot + QStringLiteral("_properties"));
        second->close();
      });
      QTest::mouseClick(button, Qt::LeftButton);
    }
    dialog->close();
  });
  command();
  return seen;
}

// Qt's translations are a package of their own; the set-up installs it.
bool QtTranslationsInstalled() {
  for (int offset : {kLanguagePortuguese, kLanguagePolish, kLanguageSpanish})
    if (QtTranslationFile(QtTranslationLocale(offset)).isEmpty()) return false;
  return true;
}
#define SKIP_WITHOUT_QT_TRANSLATIONS()                                                           \
  if (!QtTranslationsInstalled())                                                               \
  GTEST_SKIP() << "Qt's translations (qtbase_pt_BR.qm, qtbase_pl.qm, qtbase_es.qm) are not in " \
               << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()               \
               << ": Debian package qt6-translations-l10n is missing (scripts/setup.sh installs it)"

// The printers' own dialog, not a PDF file named in the environment.
class NoForcedPdf {
 public:
  NoForcedPdf() : saved_(qgetenv("MIRVANE_PRINT_PDF")), had_(qEnvironmentVariableIsSet("MIRVANE_PRINT_PDF")) {
    qunsetenv("MIRVANE_PRINT_PDF");
  }
  ~NoForcedPdf() {
    if (had_) qputenv("MIRVANE_PRINT_PDF", saved_);
  }

 private:
  QByteArray saved_;
  bool had_;
};

struct DialogTexts {
  QStringList open;        // File > Open
  QStringList saveAs;      // File > Save As
  QStringList print;       // File > Print > Program in Short: the printer dialog
  QStringList properties;  // its Properties: page size, orientation, margins
};

// The open dialog's texts with the save dialog's title and button in place.
QStringList SaveDialog(QStringList open, const QString& title, const QString& button) {
  open[0] = title;
  open[13] = button;  // the accept button
  return open;
}

DialogTexts Expected(int offset) {
  switch (offset) {
    case kLanguagePortuguese: {
      const QStringList open{"Abrir", "Procurar em:", "Voltar", "Avançar", "Pasta superior", "Criar nova pasta",
                             "Exibição em lista", "Exibição detalhada", "Nome", "Tamanho", "Tipo",
                             "Data de modificação", "&Nome do arquivo:", "&Abrir", "Cancelar", "Arquivos do tipo:"};
      return {open, SaveDialog(open, "Salvar como", "&Salvar"),
              {"Imprimir", "Impressora", "&Nome:", "P&ropriedades", "Localização:", "Arquivo local", "Tipo:",
               "Gravar arquivo PDF", "Arquivo de &saída:", "&Imprimir", "Cancelar", "&Opções >>"},
              {"Propriedades da impressora", "Página", "Opções da tarefa", "Avançado", "Papel", "Tamanho da página:",
               "Largura:", "Altura:", "Orientação", "Retrato", "Paisagem", "Margens", "Layout da página",
               "Ordem da página:", "Páginas por folha:", "OK", "Cancelar"}};
    }
    case kLanguagePolish: {
      const QStringList open{"Otwórz", "Szukaj w:", "Powrót", "Do przodu", "Katalog wyżej", "Utwórz nowy katalog",
                             "Lista", "Szczegóły", "Nazwa", "Rozmiar", "Rodzaj", "Data modyfikacji",
                             "Nazwa &pliku:", "&Otwórz", "Anuluj", "Pliki rodzaju:"};
      // Qt's Polish has no "Advanced".
      return {open, SaveDialog(open, "Zachowaj jako", "&Zachowaj"),
              {"Drukowanie", "Drukarka", "&Nazwa:", "&Właściwości", "Położenie:", "Plik lokalny", "Typ:",
               "Zapisz do pliku PDF", "&Plik wyjściowy:", "Wy&drukuj", "Anuluj", "&Opcje >>"},
              {"Właściwości drukarki", "Strona", "Opcje zadania", "Advanced", "Papier", "Rozmiar strony:",
               "Szerokość:", "Wysokość:", "Położenie", "Portret", "Pejzaż", "Marginesy", "Rozmieszczenie stron",
               "Kolejność stron:", "Ilość stron na kartce:", "OK", "Anuluj"}};
    }
    case kLanguageSpanish: {
      const QStringList open{"Abrir", "Ver en:", "Atrás", "Siguiente", "Directorio superior", "Crear nueva carpeta",
                             "Vista de lista", "Vista detallada", "Nombre", "Tamaño", "Tipo",
                             "Última modificación", "&Nombre de fichero:", "&Abrir", "Cancelar",
                             "Ficheros de tipo:"};
      // Qt's Spanish has no "Advanced" either.
      return {open, SaveDialog(open, "Guardar como", "&Guardar"),
              {"Imprimir", "Impresora", "&Nombre:", "P&ropiedades", "Ubicación:", "Archivo local", "Tipo:",
               "Escribir archivo PDF", "&Fichero de salida:", "Im&primir", "Cancelar", "&Opciones >>"},
              {"Propiedades de impresora", "Página", "Opciones de trabajo", "Advanced", "Papel",
               "Tamaño de página:", "Ancho:", "Alto:", "Orientación", "Vertical", "Apaisado", "Márgenes",
               "Diseño de página", "Orden de páginas:", "Páginas por hoja:", "Aceptar", "Cancelar"}};
    }
    default: {
      const QStringList open{"Open", "Look in:", "Back", "Forward", "Parent Directory", "Create New Folder",
                             "List View", "Detail View", "Name", "Size", "Type", "Date Modified", "File &name:",
                             "&Open", "Cancel", "Files of type:"};
      return {open, SaveDialog(open, "Save As", "&Save"),
              {"Print", "Printer", "&Name:", "P&roperties", "Location:", "Local file", "Type:", "Write PDF file",
               "Output &file:", "&Print", "Cancel", "&Options >>"},
              {"Printer Properties", "Page", "Job Options", "Advanced", "Paper", "Page size:", "Width:", "Height:",
               "Orientation", "Portrait", "Landscape", "Margins", "Page Layout", "Page order:", "Pages per sheet:",
               "OK", "Cancel"}};
    }
  }
}

const char* LanguageName(int offset) {
  switch (offset) {
    case kLanguagePortuguese: return "pt";
    case kLanguagePolish: return "pl";
    case kLanguageSpanish: return "es";
    default: return "en";
  }
}

// Opens the dialogs through the program's commands; the pictures are named
// qt_<dialog>_<language>.
DialogTexts ShownDialogs(frmMain& w, int offset) {
  const QString lang = QString::fromLatin1(LanguageName(offset));
  test::ScopedQtFileDialogs dialogs;
  NoForcedPdf printers;
  DialogTexts shown;
  shown.open = ReadDialogs([&] { w.action(CommandId::mnuFileOpen)->trigger(); }, "qt_open_" + lang).outer;
  shown.saveAs = ReadDialogs([&] { w.action(CommandId::mnuFileSaveAs)->trigger(); }, "qt_save_as_" + lang).outer;
  const Seen print =
      ReadDialogs([&] { w.action(CommandId::mnuFilePrintShort)->trigger(); }, "qt_print_" + lang, "properties");
  shown.print = print.outer;
  shown.properties = print.inner;
  return shown;
}

// gtest may print a QString as its bytes: a failure shows the texts joined.
std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

void ExpectDialogs(const DialogTexts& shown, int offset) {
  const DialogTexts expected = Expected(offset);
  EXPECT_EQ(shown.open, expected.open) << Joined(shown.open);
  EXPECT_EQ(shown.saveAs, expected.saveAs) << Joined(shown.saveAs);
  EXPECT_EQ(shown.print, expected.print) << Joined(shown.print);
  EXPECT_EQ(shown.properties, expected.properties) << Joined(shown.properties);
}

// English last: a start in English after the others has Qt's own texts again.
TEST(QtDialogLanguages, OpenSaveAndPrintDialogsSpeakTheLanguageOfTheStart) {
  SKIP_WITHOUT_QT_TRANSLATIONS();
  for (int offset : {kLanguagePolish, kLanguagePortuguese, kLanguageSpanish, kLanguageEnglish}) {
    SCOPED_TRACE(LanguageName(offset));
    test::StartedProgram program(offset);
    test::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(program.Start(prompts));
    EXPECT_FALSE(program.asked);
    ExpectDialogs(ShownDialogs(*program.w, offset), offset);
    // Cancelled dialogs say nothing more.
    EXPECT_EQ(prompts.texts(), QStringList()) << Joined(prompts.texts());
  }
}

// The first start knows its language only once the question is answered.
TEST(QtDialogLanguages, TheFirstStartsAnswerGivesTheirLanguage) {
  SKIP_WITHOUT_QT_TRANSLATIONS();
  struct Answer {
    int entry;  // of the language question
    int offset;
  };
  for (const Answer& a : {Answer{1, kLanguagePortuguese}, Answer{0, kLanguageEnglish}}) {
    SCOPED_TRACE(LanguageName(a.offset));
    test::StartedProgram program(std::nullopt);
    test::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(program.Start(prompts, QString(), a.entry));
    EXPECT_TRUE(program.asked);
    ASSERT_EQ(program.ctx.settings.LanguageOffset, a.offset);
    ExpectDialogs(ShownDialogs(*program.w, a.offset), a.offset);
  }
}

}  // namespace
}  // namespace mirvane
